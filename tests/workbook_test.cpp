#include "batch/batch.h"
#include "batch/csv_table.h"
#include "batch_run.h"
#include "cli/workbook_reader.h"
#include "cli/workbook_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace tarnvik {
namespace {

// An estate as an institute keeps it (a title merged across the table, units in the headers, 序号
// and 备注, class, structure and groundwater merged down blocks, a total given by a formula, a 合计
// row), saved by a spreadsheet program as .xlsx, .ods, .xls, and as CSV with the merges left in;
// estate-filled.csv is the same table with every merged value written out.
const std::string data = TARNVIK_ESTATE_DATA;

BatchResult runCsv(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    CsvTable table(file);
    return runBatchOn(table);
}

BatchResult runWorkbook(const std::string& path, const std::optional<std::string>& worksheet = {}) {
    OpenedWorkbook opened = openWorkbook(path, workbookKind(path), worksheet);
    EXPECT_TRUE(opened.table) << opened.failure;
    if (!opened.table) return {};
    return runBatchOn(*opened.table);
}

class EveryFormat : public testing::TestWithParam<std::string> {};

TEST_P(EveryFormat, GivesTheEstateAsTheCsvWithItsMergedValuesWrittenOut) {
    const BatchResult filled = runCsv(data + "/estate-filled.csv");
    ASSERT_EQ(filled.counts.computed, 8) << filled.reports;
    EXPECT_EQ(filled.counts.titles, 1);
    EXPECT_EQ(filled.counts.sums, 1);
    EXPECT_EQ(filled.reports, "第11行：合计行，不是一栋建筑，未计算\n");

    const BatchResult workbook = runWorkbook(data + "/estate." + GetParam());
    EXPECT_EQ(workbook.output, filled.output);
    EXPECT_EQ(workbook.reports, filled.reports);
}

INSTANTIATE_TEST_SUITE_P(Workbooks, EveryFormat, testing::Values("xlsx", "ods", "xls"));

// A spreadsheet saves a merged cell as CSV in its first row only: the rows under it are refused,
// naming the column, and the others computed; no value is guessed.
TEST(MergedCells, SavedAsCsvRefuseTheRowsWithEmptyCells) {
    const BatchResult run = runCsv(data + "/estate-merged.csv");
    EXPECT_EQ(run.counts.computed, 3);
    EXPECT_EQ(run.counts.badRows, 5);
    const std::string empty =
        "：“建筑类型”为空，未计算；合并的单元格另存为CSV时，只有第一行有值，其余各行为空\n";
    EXPECT_EQ(run.reports, "第4行" + empty + "第5行" + empty + "第7行" + empty + "第8行" + empty +
                               "第10行" + empty + "第11行：合计行，不是一栋建筑，未计算\n");
}

TEST(Cells, AreReadAsTheyHoldTheirValues) {
    BatchOptions json;
    json.format = BatchFormat::json;
    OpenedWorkbook opened = openWorkbook(data + "/cells.xlsx", WorkbookKind::xlsx, "建筑");
    ASSERT_TRUE(opened.table) << opened.failure;
    const BatchResult run = runBatchOn(*opened.table, json);
    // A truth value ticks or not; a date is no quota; an error no total; a number as the
    // spreadsheet shows it (0.1 + 0.2 + 149.7 is 150).
    EXPECT_NE(run.output.find("\"label\":\"真值\",\"inputs\":{\"class\":2,\"total\":800,\"quota\":150"),
              std::string::npos);
    EXPECT_NE(run.output.find("\"groundwater\":false}"), std::string::npos);
    EXPECT_EQ(run.reports,
              "第3行：“污水定额”是日期，不是此列的值（2026-01-05）\n"
              "第5行：“设计总人数”是错误值“#DIV/0!”\n");
    EXPECT_NE(run.output.find("\"label\":\"误差\",\"inputs\":{\"class\":2,\"total\":800,\"quota\":150"),
              std::string::npos);
}

TEST(Worksheets, AreChosenByNameAndNamedWhenMissing) {
    const OpenedWorkbook missing = openWorkbook(data + "/cells.xlsx", WorkbookKind::xlsx, "无");
    EXPECT_FALSE(missing.table);
    EXPECT_NE(missing.failure.find("工作簿中没有名为“无”的工作表；有：说明、建筑"), std::string::npos);
    // The first sheet holds a note only: no header, and the message points to the others.
    const BatchResult first = runWorkbook(data + "/cells.xlsx");
    EXPECT_TRUE(first.counts.headerRefused);
    EXPECT_NE(first.reports.find("--worksheet"), std::string::npos) << first.reports;
    for (const char* format : {"ods", "xls"}) {
        const std::string path = data + "/estate." + format;
        const OpenedWorkbook other = openWorkbook(path, workbookKind(path), "无");
        std::string failure = other.failure;
        if (other.table) failure = runBatchOn(*other.table).reports;
        EXPECT_NE(failure.find("没有名为“无”的工作表；有：化粪池"), std::string::npos) << failure;
    }
}

TEST(Kinds, AreToldByContentNotByName) {
    const std::string copy = testing::TempDir() + "/estate-named.csv";
    std::filesystem::copy_file(data + "/estate.ods", copy,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(workbookKind(copy), WorkbookKind::ods);
    EXPECT_EQ(workbookKind(data + "/estate.xlsx"), WorkbookKind::xlsx);
    EXPECT_EQ(workbookKind(data + "/estate.xls"), WorkbookKind::xls);
    EXPECT_EQ(workbookKind(data + "/estate-filled.csv"), WorkbookKind::none);
    const std::string damaged = testing::TempDir() + "/damaged.xlsx";
    std::ifstream whole(data + "/estate.xlsx", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const OpenedWorkbook opened = openWorkbook(damaged, WorkbookKind::xlsx, std::nullopt);
    EXPECT_FALSE(opened.table);
    EXPECT_NE(opened.failure.find("工作簿已损坏"), std::string::npos);
}

// The results as a workbook: numbers as numbers, texts as texts, and read again as a batch it
// computes the same buildings.
TEST(Results, WrittenAsAWorkbookReadBackAsTheSame) {
    const std::string path = testing::TempDir() + "/results.xlsx";
    std::filesystem::remove(path);
    {
        std::ifstream file(data + "/estate-filled.csv", std::ios::binary);
        CsvTable table(file);
        WorkbookWriter writer(path);
        ASSERT_EQ(writer.open(), "");
        BatchOptions options;
        options.format = BatchFormat::table;
        options.tableRow = [&](const OutputRow& row) { writer.write(row); };
        runBatchOn(table, options);
        ASSERT_EQ(writer.finish(), "");
    }
    OpenedWorkbook opened = openWorkbook(path, workbookKind(path), std::nullopt);
    ASSERT_TRUE(opened.table) << opened.failure;
    TableRow header, first;
    ASSERT_TRUE(opened.table->next(header));
    ASSERT_TRUE(opened.table->next(first));
    EXPECT_EQ(header.cells[3].text, "设计总人数(人)");
    EXPECT_EQ(first.cells[1].kind, CellKind::text);
    EXPECT_EQ(first.cells[1].text, "1号楼");
    EXPECT_EQ(first.cells[3].kind, CellKind::number);
    EXPECT_EQ(first.cells[13].kind, CellKind::number);  // the volume
    EXPECT_EQ(first.cells[13].text, "53.921");

    // Read again: the same buildings (the rows' numbers aside, the file now starting with its
    // header), and the 合计 row written out is a 合计 row again.
    const BatchResult again = runWorkbook(path);
    const BatchResult original = runCsv(data + "/estate-filled.csv");
    const auto rows = [](const std::string& csv) {
        return std::regex_replace(csv, std::regex("\r\n\\d+,"), "\r\n#,");
    };
    EXPECT_EQ(rows(again.output), rows(original.output));
    EXPECT_EQ(again.counts.computed, 8);
}

TEST(Results, AreWrittenWholeOrNotAtAll) {
    const std::string folder = testing::TempDir() + "/no-such-folder/results.xlsx";
    WorkbookWriter writer(folder);
    EXPECT_NE(writer.open(), "");
}

}  // namespace
}  // namespace tarnvik
