/*
 * Tests the command-line checks and the nearest-name suggestion. Each usage row is parsed first
 * and must pass parsing, then usageOf either gives the expected task or refuses with the expected
 * message. The refusal code is derived from the message, and the conflict prefix picks between the
 * two kinds. The nearest-name rows run against a fixed list of English and Chinese names, under
 * close or any nearness.
 */
#include "cli/usage.h"

#include "batch/nearest_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnvik {
namespace {

struct UsageCase {
    std::string name;
    std::vector<std::string> arguments;
    // When no task is given the row expects a refusal, and message is compared only then.
    std::optional<Task> task;  // nothing: refused with `message`
    std::string message;
};

class Usage : public testing::TestWithParam<UsageCase> {};

TEST_P(Usage, AllowsOnlyOptionsThatGoTogether) {
    const UsageCase& c = GetParam();
    const ParsedArguments parsed = parseArguments(c.arguments);
    // The streamed message is built only on failure, so the refusal is dereferenced only when it
    // exists.
    ASSERT_FALSE(parsed.refusal) << parsed.refusal->message;
    const auto usage = usageOf(parsed.arguments);
    if (c.task) {
        ASSERT_TRUE(std::holds_alternative<Task>(usage)) << std::get<Refusal>(usage).message;
        EXPECT_EQ(std::get<Task>(usage), *c.task);
    } else {
        ASSERT_TRUE(std::holds_alternative<Refusal>(usage));
        EXPECT_EQ(std::get<Refusal>(usage).message, c.message);
        // Conflicts share one code; any other refusal is named after its first argument, so
        // {"--format","csv","--sheet"} gives "format-invalid" and {"--lang","fr",...} gives
        // "lang-invalid".
        EXPECT_EQ(std::get<Refusal>(usage).code, c.message.starts_with("选项冲突")
                                                     ? "options-conflict"
                                                     : c.arguments.front().substr(2) + "-invalid");
    }
}

// Help is accepted even with a format no sheet allows, and a file name counts as a sheet input
// only together with --sheet.
INSTANTIATE_TEST_SUITE_P(
    Rows, Usage,
    testing::Values(
        UsageCase{"help_before_anything", {"--help", "--format", "xml"}, Task::help, ""},
        UsageCase{"version", {"--version"}, Task::version, ""},
        UsageCase{"sheet", {"--sheet", "--total", "800", "--format", "json"}, Task::sheet, ""},
        UsageCase{"sheet_of_a_file", {"--sheet", "3号楼.tarnvik"}, Task::sheet, ""},
        UsageCase{"batch", {"--batch", "-", "--lang", "zh", "--format", "csv"}, Task::batch, ""},
        UsageCase{"batch_with_project_and_pdf",
                  {"--batch", "-", "--pdf", "a.pdf", "--project", "滨江花园"},
                  Task::batch,
                  ""},
        UsageCase{"neither", {"--format", "json"}, {}, "选项冲突：请给出 --sheet 或 --batch"},
        UsageCase{
            "both", {"--sheet", "--batch", "-"}, {}, "选项冲突：--sheet 与 --batch 只能给出其一"},
        UsageCase{"file_without_sheet",
                  {"--batch", "-", "3号楼.tarnvik"},
                  {},
                  "选项冲突：计算文件仅用于 --sheet：tarnvik --sheet "
                  "3号楼.tarnvik；不带其他参数时在窗口中打开"},
        UsageCase{"output_with_sheet",
                  {"--sheet", "--output", "a.csv"},
                  {},
                  "选项冲突：--output 仅用于 --batch"},
        UsageCase{
            "project_without_pdf",
            {"--batch", "-", "--project", "滨江花园"},
            {},
            "选项冲突：工程信息选项（--project 等）仅用于计算书：--sheet，或 --batch 与 --pdf"},
        UsageCase{"building_option_with_batch",
                  {"--batch", "-", "--total", "100"},
                  {},
                  "选项冲突：--total 不能与 --batch 同用：请写在 CSV 文件的列中"},
        UsageCase{"sheet_format",
                  {"--format", "csv", "--sheet"},
                  {},
                  "--format：无效的值“csv”，可选：text、json"},
        UsageCase{"batch_lang",
                  {"--lang", "fr", "--batch", "-"},
                  {},
                  "--lang：无效的值“fr”，可选：zh、en"}),
    [](const auto& info) { return info.param.name; });

struct NearestCase {
    std::string written;
    Nearness nearness;
    std::string nearest;
};

class NearestName : public testing::TestWithParam<NearestCase> {};

// Distances are counted in characters: one missing Chinese character is one edit, not the several
// bytes it takes in UTF-8.
TEST_P(NearestName, CountsCharactersNotBytes) {
    const std::vector<std::string_view> names{"total", "quota", "cover", "设计总人数", "污水定额"};
    const NearestCase& c = GetParam();
    EXPECT_EQ(nearestName(c.written, names, c.nearness), c.nearest);
}

// Close accepts a missing letter or a swapped pair, but returns an empty string for colour; any
// still returns the nearest name.
INSTANTIATE_TEST_SUITE_P(Rows, NearestName,
                         testing::Values(NearestCase{"toal", Nearness::close, "total"},
                                         NearestCase{"qouta", Nearness::close, "quota"},
                                         NearestCase{"colour", Nearness::close, ""},
                                         NearestCase{"colour", Nearness::any, "cover"},
                                         NearestCase{"设计人数", Nearness::close, "设计总人数"},
                                         NearestCase{"污水", Nearness::any, "污水定额"}));

}  // namespace
}  // namespace tarnvik
