/*
 * Keeps one table of every command-line option and reads it in three ways. parseArguments matches
 * each argument to a spec and keeps the pair with its value, in order. readBuilding and
 * readProject replay those pairs into a building or a project, and helpText prints the same table.
 * Building options take their help, defaults and choices from the window's model, so their rows
 * carry only a name and a value label. A switch such as --no-cover is a spec with a preset, which
 * readBuilding passes on as if it had been typed.
 */
#include "cli/arguments.h"

#include "batch/batch_header.h"
#include "batch/batch_rows.h"
#include "batch/nearest_name.h"
#include "engine/building_class.h"
#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "engine/utf8_text.h"
#include "model/calculation_file.h"
#include "model/controls.h"
#include "model/option_values.h"

#include <algorithm>

namespace tarnvik {
namespace {

namespace a = argumentName;
namespace o = optionName;

// The value label of every yes/no option. The assertion ties its two halves to yesWord and noWord,
// so the help names the words the parser accepts.
constexpr std::string_view tickValueName = "yes|no";
static_assert(tickValueName.starts_with(yesWord) && tickValueName.ends_with(noWord));

// Rows print in this order in --help. Fields follow ArgumentSpec: name, short name, value label,
// help, building option, preset and, for project options, the ProjectInfo member they set.
// Building options leave help empty, and it is built from the window.
constexpr ArgumentSpec specs[] = {
    {a::sheet, {}, {}, "计算一栋建筑，输出计算书", {}, {}},
    {a::batch,
     {},
     "文件",
     "逐行计算建筑列表中的建筑：CSV 文件或工作簿（.xlsx、.ods、.xls）；- 为标准输入",
     {},
     {}},
    {a::worksheet, {}, "名称", "--batch 读取工作簿中的此工作表（默认为第一个）", {}, {}},
    {a::output,
     {},
     "文件",
     "--batch 的结果写入此文件（默认及 - 为标准输出）；以 .xlsx 结尾时写成工作簿",
     {},
     {}},
    {a::format,
     {},
     "格式",
     "输出格式：--sheet 为 text（默认）或 json，--batch 为 csv（默认）、json 或 xlsx",
     {},
     {}},
    {a::pdf,
     {},
     "文件",
     "同时把计算书写成 A4 PDF 文件（- 为标准输出）；与 --batch 同用时为整个小区：先汇总表，再每栋建筑的计算书",
     {},
     {}},
    {a::lang, {}, "zh|en", "--batch 输出 CSV 的列名语言（默认与输入文件的列名相同）", {}, {}},
    {a::project, {}, "名称", "计算书上的工程名称", {}, {}, &ProjectInfo::projectName},
    {a::projectNumber, {}, "编号", "计算书上的工程编号", {}, {}, &ProjectInfo::projectNumber},
    {a::building, {}, "名称", "计算书上的子项名称（建筑）", {}, {}, &ProjectInfo::building},
    {a::designer, {}, "姓名", "计算书上的设计人", {}, {}, &ProjectInfo::designer},
    {a::checker, {}, "姓名", "计算书上的校对人", {}, {}, &ProjectInfo::checker},
    {a::approver, {}, "姓名", "计算书上的审核人", {}, {}, &ProjectInfo::approver},
    {o::buildingClass, {}, "1..4", {}, o::buildingClass, {}},
    {o::total, {}, "人数", {}, o::total, {}},
    {o::quota, {}, "L/d", {}, o::quota, {}},
    {o::users, {}, "人数", {}, o::users, {}},
    {o::hours, {}, "小时", {}, o::hours, {}},
    {o::days, {}, "天", {}, o::days, {}},
    {o::discharge, {}, "方式", {}, o::discharge, {}},
    {o::structure, {}, "结构", {}, o::structure, {}},
    {o::cover, {}, tickValueName, {}, o::cover, {}},
    {o::vehicle, {}, tickValueName, {}, o::vehicle, {}},
    {o::groundwater, {}, tickValueName, {}, o::groundwater, {}},
    // Switches for a value; their help names it.
    {"toilet-only", {}, {}, {}, o::discharge, "toilet-only"},
    {"no-cover", {}, {}, {}, o::cover, noWord},
    {"no-vehicle", {}, {}, {}, o::vehicle, noWord},
    {"no-groundwater", {}, {}, {}, o::groundwater, noWord},
    {a::help, "-h", {}, "显示本帮助", {}, {}},
    {a::helpAll, {}, {}, "显示本帮助，以及批量文件的列和各列可用的值", {}, {}},
    {a::version, "-v", {}, "显示版本", {}, {}},
};

// A linear search by the name without its dashes; nothing for an unknown name.
const ArgumentSpec* findSpec(std::string_view name) {
    for (const ArgumentSpec& spec : specs)
        if (spec.name == name) return &spec;
    return nullptr;
}

// Specs without a short name are skipped, so an empty name never matches. "-?" has no spec of its
// own and is taken as help.
const ArgumentSpec* findShort(std::string_view name) {
    for (const ArgumentSpec& spec : specs)
        if (!spec.shortName.empty() && spec.shortName == name) return &spec;
    return name == "-?" ? findSpec(a::help) : nullptr;
}

// For example, "cover" becomes "--cover".
std::string dashed(std::string_view name) { return concat({"--", name}); }

// A choice's word, with the window's caption where that says more ("brick 砖砌", but "12").
std::string choiceText(const std::pair<std::string, std::string>& choice,
                       std::string_view between) {
    const auto& [word, caption] = choice;
    // A caption that already begins with the word adds nothing, so the word alone is returned.
    if (caption.starts_with(word)) return word;
    return concat({word, between, caption});
}

// Every option's name, for the one nearest to a misspelt one.
std::vector<std::string_view> optionNames() {
    // Built anew on each call; it is used only when an option is unknown.
    std::vector<std::string_view> names;
    for (const ArgumentSpec& spec : specs) names.push_back(spec.name);
    return names;
}

}  // namespace

bool Arguments::isSet(std::string_view name) const {
    // True if the option appears at least once, whatever its value.
    return std::any_of(given.begin(), given.end(),
                       [name](const auto& argument) { return argument.first->name == name; });
}

std::optional<std::string> Arguments::value(std::string_view name) const {
    // Scans every pair, so a repeated option yields its last value: "--total 5 --total 8" gives
    // "8".
    std::optional<std::string> last;
    for (const auto& [spec, value] : given)
        if (spec->name == name) last = value;
    return last;
}

bool namesBuildingList(std::string_view path) {
    // Lowercases ASCII letters only, so ".CSV" matches and the bytes of multibyte characters are
    // left as they are.
    std::string lower(path);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    for (std::string_view ending : {".csv", ".xlsx", ".ods", ".xls"})
        if (lower.size() > ending.size() && lower.ends_with(ending)) return true;
    return false;
}

ParsedArguments parseArguments(std::span<const std::string> arguments) {
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--", every argument is a plain argument, even one that starts with a dash. A lone
        // "-" is never an option, because its size must exceed 1.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        // Only the first calculation file is taken. A second one falls through to the
        // unexpected-argument refusal.
        if (!isOption && namesCalculationFile(argument) && !parsed.arguments.calculationFile) {
            parsed.arguments.calculationFile = argument;
            continue;
        }
        if (!isOption) {
            std::string message = argument;
            // A building list given without --batch is refused with the --batch command line that
            // would read it.
            if (namesBuildingList(argument))
                message += concat({"（计算建筑列表请用 --batch ", argument, "）"});
            parsed.refusal = refusedWith(refusal::unexpectedArgument, message);
            return parsed;
        }
        const std::size_t equals = argument.find('=');
        // The name stops at the first '='. When there is none, npos is clamped to the size, so the
        // name runs to the end.
        const std::string_view name =
            std::string_view(argument).substr(0, std::min(equals, argument.size()));
        const ArgumentSpec* spec =
            name.starts_with("--") ? findSpec(name.substr(2)) : findShort(name);
        if (!spec) {
            std::string message(name);
            // A suggestion is offered only for a long name, chosen among every name in the table.
            const std::string_view nearest =
                name.starts_with("--") ? nearestName(name.substr(2), optionNames(), Nearness::close)
                                       : std::string_view();
            if (!nearest.empty()) message += concat({"，是否应为 ", dashed(nearest), "？"});
            parsed.refusal = refusedWith(refusal::unknownOption, message);
            return parsed;
        }
        std::string value;
        // A switch takes no value, so "--sheet=x" is refused. A valued option takes the text after
        // '=', even when it is empty as in "--project=". Otherwise it takes the next argument,
        // even one that starts with a dash.
        if (spec->valueName.empty()) {
            if (equals != std::string::npos) {
                parsed.refusal = refusedWith(refusal::unexpectedValue, dashed(spec->name));
                return parsed;
            }
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            parsed.refusal = refusedWith(refusal::missingValue, dashed(spec->name));
            return parsed;
        }
        // Kept in command-line order, so every reader sees repeats in sequence.
        parsed.arguments.given.emplace_back(spec, std::move(value));
    }
    return parsed;
}

std::optional<Refusal> readBuilding(const Arguments& arguments, Building& building) {
    // Options are replayed in order, so a later one overwrites an earlier one. A switch supplies
    // its preset, and the first value readOptionValue refuses ends the loop, naming the option
    // with its dashes.
    for (const auto& [spec, value] : arguments.given) {
        if (spec->building.empty()) continue;
        const std::string_view text = spec->valueName.empty() ? spec->preset : value;
        if (auto refusal = readOptionValue(building, *findBuildingOption(spec->building), text,
                                           dashed(spec->name), Reading::strict))
            return refusal;
    }
    return std::nullopt;
}

ProjectInfo readProject(const Arguments& arguments, ProjectInfo project) {
    // The project is taken by value and only the given fields are overwritten. The last --designer
    // wins, and fields not given keep what the caller passed.
    for (const auto& [spec, value] : arguments.given)
        if (spec->project) project.*spec->project = value;
    return project;
}

bool hasProjectOption(const Arguments& arguments) {
    return std::any_of(arguments.given.begin(), arguments.given.end(),
                       [](const auto& given) { return given.first->project != nullptr; });
}

std::string helpText(const WindowModel& startWindow, bool all) {
    // Explicit help wins. A switch points to its option and preset, so toilet-only reads "同
    // --discharge toilet-only". The other building options are described from the window.
    const auto optionHelp = [&](const ArgumentSpec& spec) -> std::string {
        if (!spec.help.empty() || spec.building.empty()) return std::string(spec.help);
        if (!spec.preset.empty()) return concat({"同 ", dashed(spec.building), " ", spec.preset});
        const BuildingOption& option = *findBuildingOption(spec.building);
        // The default shown is the start window's value in English words, the same words the
        // option accepts.
        const std::string start = windowValue(startWindow, option, Language::english);
        std::string help(optionCaption(option, Language::chinese));
        // Total, quota and users get their own wording. Every other building option lists its
        // choices and then its default.
        if (option.name == o::total)
            return concat({help, "（默认 ", start, "；", numberToText(totalPersonsLimit),
                           " 及以上不予计算）"});
        if (option.name == o::quota)
            return concat({help, "，", findControl(control::quotaUnitLabel)->caption, "（默认 ",
                           start, "）"});
        if (option.name == o::users) return concat({help, "（默认由建筑类型和设计总人数导出）"});
        std::string choices;
        for (const auto& choice : optionChoices(option))
            choices += concat({choices.empty() ? "" : "；", choiceText(choice, " ")});
        return concat({help, "：", choices, "（默认 ", start, "）"});
    };

    std::string text =
        "用法：tarnvik [选项] [计算文件.tarnvik]\n"
        "建筑化粪池有效容积计算及标准池选型。不带参数时打开窗口；只给一个文件时在窗口中打开它。"
        "\n"
        "数值可写全角数字（８００）和千位分隔（1,200）；整个值必须是一个数。\n\n"
        "选项：\n";
    for (const ArgumentSpec& spec : specs) {
        // The names are measured by display width, not bytes, because value labels may be Chinese.
        std::string names = spec.shortName.empty() ? "  " : concat({spec.shortName, ", "});
        names = concat({"  ", names, dashed(spec.name)});
        if (!spec.valueName.empty()) names += concat({" ", spec.valueName});
        const std::size_t width = displayWidth(names);
        // The help column starts at 28. A 20-wide name gets 8 spaces, while a 30-wide one puts its
        // help on the next line, indented 28.
        names +=
            width < 28 ? std::string(28 - width, ' ') : std::string("\n") + std::string(28, ' ');
        text += concat({names, optionHelp(spec), "\n"});
    }
    text +=
        "\n示例：\n"
        "  tarnvik --sheet --class 3 --total 800 --quota 150 --structure concrete-low --pdf "
        "计算书.pdf\n"
        "  tarnvik --sheet --total 1,200 --format json\n"
        "  tarnvik --sheet 3号楼.tarnvik --quota 150    （计算文件中的输入，选项优先）\n"
        "  tarnvik --batch 小区.csv --output 结果.csv --pdf 小区计算书.pdf --project 滨江花园\n"
        "  tarnvik --batch 小区.xlsx --worksheet 化粪池 --output 结果.xlsx\n"
        "\n退出状态：0 全部算出；1 有提示、坏行，或文件无法读写；2 用法错误。\n";
    // Plain --help ends here; --help-all goes on to the batch file's columns.
    if (!all) return text;

    text +=
        "\n建筑列表：CSV 文件（UTF-8、GB18030 或 UTF-16）或工作簿（.xlsx、.ods、.xls，按内容识别；"
        "合并的单元格按所示的值读取）。列名行之上只有一个值的行（标题）不读；列名中括号内的单位不计；"
        "合计、小计行报告后不计算。列中的空单元格不取默认值，该行不予计算（实际使用人数、名称和"
        "工程信息可空）。\n"
        "\n列（英文名、窗口中的名称或常用名称；缺少的列取窗口的初始值）：\n";
    // One line per building option: its English name, its Chinese caption, any header synonyms,
    // then what it accepts.
    for (const BuildingOption& option : buildingOptions()) {
        std::string line =
            concat({"  ", option.name, " / ", optionCaption(option, Language::chinese)});
        if (const auto synonyms = headerSynonyms(option); !synonyms.empty())
            line += concat({" / ", joined(synonyms, " / ")});
        std::string accepted;
        for (const auto& choice : optionChoices(option))
            accepted += concat({accepted.empty() ? "" : "；", choiceText(choice, " ")});
        // An option without a control is free text. One with a control but no choices takes a
        // number.
        if (option.control.empty())
            accepted = concat({"任意文字，计算书的", projectCaption::building, "（列名也可写",
                               projectCaption::building, "）"});
        else if (accepted.empty())
            accepted = "一个数";
        text += concat({line, "：", accepted, "\n"});
    }
    for (const ProjectField& field : projectFields)
        if (field.member != &ProjectInfo::building)
            text += concat({"  ", field.key, " / ", field.caption,
                            "：任意文字，与 --pdf 同用时印在该建筑的计算书上\n"});
    text += concat({"  ", sharedTankColumn.english, " / ", sharedTankColumn.chinese,
                    "：几栋建筑共用的化粪池的名称；空白为单独一座。各建筑的停留时间、清掏周期、排放方式、结构、"
                    "覆土、汽车、地下水须相同。输出的每行另有 ", rowKindColumn.english, " / ",
                    rowKindColumn.chinese, " 列，建筑之后每座化粪池一行（再读入时略过）\n"});
    text += concat({"  不参与计算、读时略过的列：", joined(columnsReadPast()), "\n"});
    text += concat({"  是/否也可写 ", tickSynonyms(),
                    "；字段以逗号、分号或制表符分隔。\n"
                    "\n输出的列（CSV；--output 以 .xlsx 结尾时为同样的列的工作簿）：\n  "});
    std::string header = csvLine(outputHeader(Language::english));
    // Drops the last two bytes that csvLine appends, so the header is followed by the help's own
    // newline and indent.
    header.resize(header.size() - 2);
    text += concat({header, "\n  "});
    header = csvLine(outputHeader(Language::chinese));
    header.resize(header.size() - 2);
    text += concat({header, "\n"});
    return text;
}

}  // namespace tarnvik
