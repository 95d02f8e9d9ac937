/*
 * Turns parsed arguments into one task or one usage refusal. Help and version win over everything
 * else. Otherwise checkCombination tests the options in a fixed order and returns the first
 * conflict it finds, so a command line with several mistakes reports only the earliest.
 */
#include "cli/usage.h"

#include "engine/concat.h"

#include <initializer_list>

namespace tarnvik {
namespace {

namespace a = argumentName;

Refusal conflict(std::string_view detail) {
    return refusedWith(refusal::conflictingOptions, detail);
}

// A value of --format or --lang that is not one of those listed.
std::optional<Refusal> checkChoice(const Arguments& arguments, std::string_view name,
                                   std::initializer_list<std::string_view> accepted) {
    const std::optional<std::string> value = arguments.value(name);
    // An option that was not given needs no check; a given one must match an accepted value
    // exactly, including case.
    if (!value) return std::nullopt;
    for (std::string_view each : accepted)
        if (*value == each) return std::nullopt;
    return invalidValue(name, concat({"--", name}), *value, concat({"可选：", joined(accepted)}));
}

std::optional<Refusal> checkCombination(const Arguments& arguments) {
    const bool sheet = arguments.isSet(a::sheet);
    const bool batch = arguments.isSet(a::batch);
    if (arguments.calculationFile && !sheet)
        return conflict(concat({"计算文件仅用于 --sheet：tarnvik --sheet ",
                                *arguments.calculationFile, "；不带其他参数时在窗口中打开"}));
    // Equal flags mean that both or neither were given.
    if (sheet == batch)
        return conflict(sheet ? "--sheet 与 --batch 只能给出其一" : "请给出 --sheet 或 --batch");
    if (sheet) {
        for (std::string_view batchOnly : {a::output, a::lang, a::worksheet})
            if (arguments.isSet(batchOnly))
                return conflict(concat({"--", batchOnly, " 仅用于 --batch"}));
        return checkChoice(arguments, a::format, {"text", "json"});
    }
    if (hasProjectOption(arguments) && !arguments.isSet(a::pdf))
        return conflict("工程信息选项（--project 等）仅用于计算书：--sheet，或 --batch 与 --pdf");
    // Any option whose spec names a building field is refused in batch mode; as the message says,
    // such values come from the file's columns.
    for (const auto& [spec, value] : arguments.given)
        if (!spec->building.empty())
            return conflict(
                concat({"--", spec->name, " 不能与 --batch 同用：请写在 CSV 文件的列中"}));
    if (auto refusal = checkChoice(arguments, a::format, {"csv", "json", "xlsx"})) return refusal;
    const std::string output = arguments.value(a::output).value_or("-");
    // The output defaults to standard output, so --pdf - clashes unless --output names a file.
    if (arguments.value(a::pdf) == "-" && output == "-")
        return conflict("--pdf - 与结果不能同时写到标准输出：请用 --output 给出结果文件");
    // Reached only with a format other than xlsx, so writesWorkbook can be true here only through
    // the output's .xlsx ending.
    if (const auto format = arguments.value(a::format);
        format && *format != "xlsx" && writesWorkbook(arguments))
        return conflict(concat({"--format ", *format, " 与以 .xlsx 结尾的 --output"}));
    return checkChoice(arguments, a::lang, {"zh", "en"});
}

}  // namespace

bool writesWorkbook(const Arguments& arguments) {
    if (const auto format = arguments.value(a::format); format == "xlsx") return true;
    std::string output = arguments.value(a::output).value_or("-");
    // Only ASCII letters are lowered, so R.XLSX counts. The name must be longer than five bytes,
    // so a bare .xlsx does not.
    for (char& ch : output)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return output.size() > 5 && output.ends_with(".xlsx");
}

std::variant<Task, Refusal> usageOf(const Arguments& arguments) {
    if (arguments.isSet(a::help) || arguments.isSet(a::helpAll)) return Task::help;
    if (arguments.isSet(a::version)) return Task::version;
    if (auto refusal = checkCombination(arguments)) return *refusal;
    return arguments.isSet(a::sheet) ? Task::sheet : Task::batch;
}

}  // namespace tarnvik
