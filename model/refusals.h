#pragma once

#include "engine/concat.h"

#include <string>
#include <string_view>

// Every refusal of the command line, the batch reader and a saved calculation's reader: a stable
// code, for a script that must not match Chinese text, beside the text a person reads. The window's
// own notices carry theirs (noticeCode, beside noticeText).
namespace tarnvik {

struct Refusal {
    std::string code;
    std::string message;
};

struct RefusalKind {
    std::string_view code;
    std::string_view text;  // the message, or its fixed part
};

namespace refusal {
// A building's values. The code of a value that cannot be read is the option's name followed by
// "-invalid" ("total-invalid"), of one longer than its box takes by "-too-long".
inline constexpr std::string_view invalidSuffix = "-invalid";
inline constexpr std::string_view tooLongSuffix = "-too-long";
inline constexpr RefusalKind totalEmpty{"total-empty", "“设计总人数”为空，未计算"};

// The command line's own usage.
inline constexpr RefusalKind unknownOption{"option-unknown", "未知的选项"};
inline constexpr RefusalKind missingValue{"value-missing", "缺少选项的值"};
inline constexpr RefusalKind unexpectedValue{"value-unexpected", "不接受值的选项"};
inline constexpr RefusalKind unexpectedArgument{"argument-unexpected", "多余的参数"};
inline constexpr RefusalKind conflictingOptions{"options-conflict", "选项冲突"};

// Files.
inline constexpr RefusalKind unreadableFile{"file-unreadable", "无法读取文件"};
inline constexpr RefusalKind unwritableFile{"file-unwritable", "无法写入文件"};
inline constexpr RefusalKind unwritableOutput{"output-unwritable", "无法写入标准输出"};
inline constexpr RefusalKind noGb18030{"gb18030-unsupported",
                                       "本系统不支持GB18030编码转换，无法读取批量文件"};

// A batch file's header and records.
inline constexpr RefusalKind noHeader{"header-missing", "文件中没有列名行"};
inline constexpr RefusalKind unknownColumn{"header-unknown", "未知的列名"};
inline constexpr RefusalKind repeatedColumn{"header-repeated", "重复的列名"};
inline constexpr RefusalKind notUtf8{"encoding-invalid", "不是有效的UTF-8文本"};
inline constexpr RefusalKind notGb18030{"encoding-invalid", "不是有效的GB18030文本"};
inline constexpr RefusalKind neitherEncoding{"encoding-invalid",
                                             "既不是有效的UTF-8文本，也不是有效的GB18030文本"};
inline constexpr RefusalKind utf8InGb18030{"encoding-invalid",
                                           "是UTF-8文本，而前面的行是GB18030文本"};
inline constexpr RefusalKind unclosedQuote{"quote-unclosed", "引号字段未闭合"};
inline constexpr RefusalKind textAfterQuote{"quote-trailing-text", "引号字段之后还有其他字符"};
inline constexpr RefusalKind quoteInUnquoted{"quote-in-field", "未加引号的字段中有引号"};
inline constexpr RefusalKind columnCount{"column-count", "列数与列名行不符"};
inline constexpr RefusalKind recordTooLong{"record-too-long", "记录过长"};
inline constexpr RefusalKind workbookDamaged{"workbook-damaged", "工作簿已损坏，无法读取"};
// A cell, named by its column as the header writes it: "“结构”为空，未计算".
inline constexpr RefusalKind emptyCell{"cell-empty", "为空，未计算"};
inline constexpr RefusalKind dateCell{"cell-date", "是日期，不是此列的值"};
inline constexpr RefusalKind errorCell{"cell-error", "是错误值"};
inline constexpr RefusalKind controlCharacter{"cell-control", "含有控制字符"};
inline constexpr RefusalKind sumRow{"row-sum", "合计行，不是一栋建筑，未计算"};
// A tank several buildings share; each message names the tank and says why, these end it.
inline constexpr RefusalKind tankBuildingRefused{"tank-building-refused", "化粪池未计算"};
inline constexpr RefusalKind tankSettingsDiffer{"tank-settings-differ", "化粪池未计算"};
inline constexpr RefusalKind tankTooLarge{"tank-too-large", "化粪池未计算"};

// A saved calculation, as a file or a link, from anyone's machine.
inline constexpr RefusalKind calculationTooLarge{"calculation-too-large",
                                                 "文件超过64 KiB，不是计算文件"};
inline constexpr RefusalKind calculationMalformed{"calculation-malformed", "文件不是有效的JSON"};
inline constexpr RefusalKind calculationWrongFormat{"calculation-format", "不是Tarnvik计算文件"};
inline constexpr RefusalKind calculationFutureVersion{
    "calculation-version", "文件由更新版本的程序保存，本程序只能打开版本1的计算文件"};
inline constexpr RefusalKind calculationBadMember{"calculation-member", "文件中有无效的项"};
inline constexpr RefusalKind linkMalformed{"link-malformed", "链接格式有误"};
inline constexpr RefusalKind linkFutureVersion{
    "link-version", "链接由更新版本的程序生成，本程序只能打开版本1的链接"};
}  // namespace refusal

inline Refusal refused(const RefusalKind& kind) {
    return {std::string(kind.code), std::string(kind.text)};
}

// A refusal of a kind with what it concerns: "未知的选项：--totl".
inline Refusal refusedWith(const RefusalKind& kind, std::string_view detail) {
    return {std::string(kind.code), concat({kind.text, "：", detail})};
}

// Why a file could not be read: its path and the reason, in the user's language.
namespace unreadableReason {
inline constexpr std::string_view missing = "文件不存在";
inline constexpr std::string_view denied = "没有读取权限";
inline constexpr std::string_view folder = "这是一个文件夹";
}  // namespace unreadableReason

inline Refusal unreadable(std::string_view path, std::string_view reason) {
    return {std::string(refusal::unreadableFile.code),
            concat({refusal::unreadableFile.text, "“", path, "”：", reason})};
}

// A value of an option that cannot be taken: `writtenAs` names the option as the user wrote it
// ("--total", "设计总人数"), `expected` says what it takes ("可选：…", "应为一个数…").
inline Refusal invalidValue(std::string_view option, std::string_view writtenAs,
                            std::string_view value, std::string_view expected) {
    return {concat({option, refusal::invalidSuffix}),
            concat({writtenAs, "：无效的值“", value, "”，", expected})};
}

}  // namespace tarnvik
