/*
 * Matches a batch file's header cells to columns. readHeader reduces a cell to a key with
 * headerKey and tries the matches in a fixed order, and the first one wins: a result column of an
 * earlier output, the shared-tank and row-kind columns, then each option's name, Chinese caption
 * and synonyms, then the project fields, then the names read past. A header with no match gives
 * nothing. unknownHeadersMessage turns such headers into one Chinese refusal text, suggesting for
 * each the nearest of everyName's names and listing every column name.
 */
#include "batch/batch_header.h"

#include "batch/batch_rows.h"
#include "batch/nearest_name.h"
#include "engine/concat.h"
#include "engine/utf8_text.h"
#include "model/option_values.h"
#include "model/refusals.h"

#include <array>
#include <optional>
#include <vector>

namespace tarnvik {
namespace {

// The names institutes' tables give each column, besides the option's own and the window's
// caption, in one table.
struct Synonyms {
    std::string_view option;
    // headerSynonyms counts names only up to the first empty slot, so a name placed after an empty
    // one is never matched.
    std::array<std::string_view, 10> names;  // the unused ones empty
};
constexpr Synonyms synonyms[] = {
    {optionName::label,
     {"楼号", "楼栋", "楼栋号", "栋号", "建筑名称", "建筑物名称", "单体名称", "子项", "建筑物"}},
    {optionName::buildingClass,
     {"建筑类别", "建筑物类型", "建筑物类别", "类型", "类别", "建筑性质", "使用性质"}},
    {optionName::total, {"总人数", "设计人数", "人数", "服务人数"}},
    {optionName::quota, {"污水量定额", "排水定额", "生活污水定额", "污水排放定额", "定额"}},
    {optionName::users, {"使用人数", "实际人数"}},
    {optionName::hours, {"停留时间", "污水停留时间"}},
    {optionName::days, {"清掏期", "污泥清掏周期"}},
    {optionName::discharge, {"排水方式", "排水体制"}},
    {optionName::structure, {"结构形式", "池体结构", "化粪池结构"}},
    {optionName::cover, {"覆土", "是否有覆土"}},
    {optionName::vehicle, {"过车", "是否过车", "是否可过汽车"}},
    {optionName::groundwater, {"地下水", "是否有地下水"}},
};

// Institutes' tables number their rows and leave room for remarks; the batch reads past these.
constexpr std::string_view readPast[] = {"序号", "编号", "备注", "说明", "附注",
                                         "no",   "no.",  "remark", "remarks", "note", "notes"};

// A header as two spellings of it compare: without blanks, line breaks and units in brackets
// (half- or full-width, square or lenticular), full-width forms folded, letters in lower case.
std::string headerKey(std::string_view header) {
    const std::string word = normalizedWord(header);
    std::string key;
    // Counts open brackets, so text at any depth is dropped: "定额[L/(人·d)]" goes 1, 2, 1, 0 and
    // keeps "定额". A closing bracket at depth 0 is kept as a character.
    int depth = 0;
    for (std::size_t i = 0; i < word.size();) {
        const std::string_view rest = std::string_view(word).substr(i);
        const auto opens = [&](std::string_view bracket) { return rest.starts_with(bracket); };
        if (opens("(") || opens("[") || opens("【")) {
            ++depth;
        } else if (depth > 0 && (opens(")") || opens("]") || opens("】"))) {
            --depth;
        } else if (depth == 0 && !opens(" ") && !opens("\t") && !opens("\n") && !opens("\r") &&
                   !opens("\u3000")) {
            // Whole UTF-8 characters are copied, with characterEnd, so a multi-byte character is
            // never split.
            key.append(rest.substr(0, characterEnd(rest, 0)));
        }
        i += characterEnd(rest, 0);
    }
    // A column marked as required (*设计总人数) or ending in a colon (污水定额：).
    while (key.starts_with('*')) key.erase(0, 1);
    while (key.ends_with(':') || key.ends_with('*')) key.pop_back();
    return key;
}

// Every name of every column, for the nearest one to a name that is none.
std::vector<std::string_view> everyName() {
    // The candidates nearestName chooses from: options with their synonyms, project fields and the
    // shared-tank column. The row-kind column and the names read past are not among them.
    std::vector<std::string_view> names;
    for (const BuildingOption& option : buildingOptions()) {
        names.push_back(option.name);
        names.push_back(optionCaption(option, Language::chinese));
        for (std::string_view synonym : headerSynonyms(option)) names.push_back(synonym);
    }
    for (const ProjectField& field : projectFields) {
        if (field.member == &ProjectInfo::building) continue;  // the label's
        names.push_back(field.key);
        names.push_back(field.caption);
    }
    names.push_back(sharedTankColumn.english);
    names.push_back(sharedTankColumn.chinese);
    return names;
}

}  // namespace

// A linear search of the table; the span points into the constexpr array and stays valid. An
// option without an entry gets an empty span.
std::span<const std::string_view> headerSynonyms(const BuildingOption& option) {
    for (const Synonyms& each : synonyms) {
        if (each.option != option.name) continue;
        std::size_t used = 0;
        while (used < each.names.size() && !each.names[used].empty()) ++used;
        return {each.names.data(), used};
    }
    return {};
}

std::span<const std::string_view> columnsReadPast() { return readPast; }

std::optional<ColumnMeaning> readHeader(std::string_view header) {
    // Tried on the raw text first, since the key would lose a result column's unit: "有效容积V(m3)"
    // becomes "有效容积V", which no column is named.
    if (isResultColumn(header)) return ColumnMeaning{};
    const std::string key = headerKey(header);
    // A cell of only blanks or a bracketed unit is read past, not refused.
    if (key.empty()) return ColumnMeaning{};
    // Checked before the project fields, which skip the building field, so this caption always
    // names the label option.
    if (key == projectCaption::building) return ColumnMeaning{findBuildingOption(optionName::label)};
    for (std::string_view name : {sharedTankColumn.english, sharedTankColumn.chinese,
                                  std::string_view("化粪池名称"), std::string_view("所属化粪池")})
        if (key == name) return ColumnMeaning{nullptr, nullptr, ColumnMeaning::Batch::sharedTank};
    if (key == rowKindColumn.english || key == rowKindColumn.chinese)
        return ColumnMeaning{nullptr, nullptr, ColumnMeaning::Batch::rowKind};
    // Options are tried in buildingOptions order, so a name shared by two options would go to the
    // earlier one.
    for (const BuildingOption& option : buildingOptions()) {
        if (key == option.name || key == optionCaption(option, Language::chinese))
            return ColumnMeaning{&option};
        for (std::string_view synonym : headerSynonyms(option))
            if (key == synonym) return ColumnMeaning{&option};
    }
    // field.key is normalized like the key before comparing; the caption is compared as it is.
    for (const ProjectField& field : projectFields)
        if (field.member != &ProjectInfo::building &&
            (key == normalizedWord(field.key) || key == field.caption))
            return ColumnMeaning{nullptr, &field};
    // The lower-case "no", "remark" and "note" entries match because the key is already in lower
    // case.
    for (std::string_view name : readPast)
        if (key == name) return ColumnMeaning{};
    if (isResultColumn(key)) return ColumnMeaning{};
    return std::nullopt;
}

// Each header is shown as written, while its nearest name is looked up by its key.
std::string unknownHeadersMessage(const std::vector<std::string>& headers) {
    const std::vector<std::string_view> names = everyName();
    std::vector<std::string> each;
    for (const std::string& header : headers)
        each.push_back(concat({"“", header, "”（是否应为“",
                               nearestName(headerKey(header), names, Nearness::any), "”？）"}));
    // The same names as everyName but without synonyms, which the message sends to --help-all.
    std::vector<std::string_view> english, chinese;
    for (const BuildingOption& option : buildingOptions()) {
        english.push_back(option.name);
        chinese.push_back(optionCaption(option, Language::chinese));
    }
    for (const ProjectField& field : projectFields) {
        if (field.member == &ProjectInfo::building) continue;  // the label's
        english.push_back(field.key);
        chinese.push_back(field.caption);
    }
    english.push_back(sharedTankColumn.english);
    chinese.push_back(sharedTankColumn.chinese);
    return concat({refusal::unknownColumn.text, "：", joined(each), "。可用的列名：", joined(english),
                   "；或窗口中的名称：", joined(chinese), "（其他名称见 --help-all）；不参与计算的列：",
                   joined(std::vector<std::string_view>(std::begin(readPast), std::end(readPast)))});
}

}  // namespace tarnvik
