#include "batch.h"
#include "building_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tarnvik {
namespace {

struct BatchRunResult {
    BatchCounts counts;
    std::string output;
    std::string reports;
};

BatchRunResult runOn(const std::string& input, BatchFormat format = BatchFormat::csv) {
    std::istringstream stream(input);
    BatchRunResult result;
    const std::function<void(std::string_view)> write = [&](std::string_view piece) {
        result.output.append(piece);
    };
    const std::function<void(std::string_view)> report = [&](std::string_view line) {
        result.reports.append(line).append("\n");
    };
    result.counts = runBatch(stream, format, write, report);
    return result;
}

constexpr std::string_view bom = "\xEF\xBB\xBF";
const std::string outputHeader =
    "row,label,volume,tank,nominal,modelCode,atlas,L,B,L3,B3,firstOfTwo,firstOfThree,"
    "otherOfThree,notice,field,error\r\n";

TEST(Batch, ComputesEachRowWithDefaultsForMissingColumns) {
    const auto run = runOn("label,total\nA,150\nB,1000\n");
    EXPECT_EQ(run.output, std::string(bom) + outputHeader +
                              "2,A,16.85,7,20,Z7-20SQF,02S701,7.12m,3.88m,6.72m,3.48m,,,,,,\r\n"
                              "3,B,112.336,,,,02S701,,,,,84.252,67.4016,22.4672,,,\r\n");
    EXPECT_EQ(run.counts.computed, 2);
    EXPECT_EQ(run.reports, "");
}

// The same file saved by a spreadsheet as UTF-8 with a byte order mark and as GB18030.
TEST(Batch, ReadsUtf8WithByteOrderMarkAndGb18030Alike) {
    const std::string utf8 =
        "名称,建筑类型,设计总人数,结构\r\n一号楼,医院、疗养院、幼儿园,100,砖砌\r\n";
    // "名称,建筑类型,设计总人数,结构" and "一号楼,医院、疗养院、幼儿园,100,砖砌" in GB18030.
    const std::string gb18030 =
        "\xC3\xFB\xB3\xC6,\xBD\xA8\xD6\xFE\xC0\xE0\xD0\xCD,"
        "\xC9\xE8\xBC\xC6\xD7\xDC\xC8\xCB\xCA\xFD,"
        "\xBD\xE1\xB9\xB9\r\n"
        "\xD2\xBB\xBA\xC5\xC2\xA5,\xD2\xBD\xD4\xBA\xA1\xA2\xC1\xC6\xD1\xF8\xD4\xBA\xA1\xA2\xD3\xD7"
        "\xB6\xF9\xD4\xB0,100,\xD7\xA9\xC6\xF6\r\n";
    const auto fromUtf8 = runOn(std::string(bom) + utf8);
    const auto fromGb18030 = runOn(gb18030);
    EXPECT_EQ(fromUtf8.counts.computed, 1) << fromUtf8.reports;
    EXPECT_EQ(fromGb18030.output, fromUtf8.output) << fromGb18030.reports;
    EXPECT_NE(fromUtf8.output.find("2,一号楼,"), std::string::npos);
}

TEST(Batch, ReportsBadRowsAndComputesTheOthers) {
    const auto run = runOn(
        "label,class,quota\n"
        "good,2,200\n"
        "unknown class,9,200\n"
        "quote\"inside,2,200\n"
        "too many,2,200,1\n"
        ",,\n"
        "notice,2,\n"
        "\"quoted, \"\"label\"\"\",2,200\n"
        "\"broken,2,200\n"
        "never closed,2,200\n");
    EXPECT_EQ(run.counts.computed, 2);
    EXPECT_EQ(run.counts.notices, 1);
    EXPECT_EQ(run.counts.badRows, 4);
    EXPECT_EQ(run.counts.blank, 1);
    EXPECT_EQ(run.reports,
              "第3行：class：无效的值“9”，可选：1、2、3、4\n"
              "第4行：未加引号的字段中有引号\n"
              "第5行：列数与列名行不符：应为3，实为4\n"
              "第7行：请输入“污水定额”\n"
              "第9行：引号字段未闭合\n");
    EXPECT_NE(
        run.output.find("3,unknown class,,,,,,,,,,,,,,,class：无效的值“9”，可选：1、2、3、4\r\n"),
        std::string::npos);
    EXPECT_NE(run.output.find("7,notice,,,,,,,,,,,,,请输入“污水定额”,Text1,\r\n"),
              std::string::npos);
    EXPECT_NE(run.output.find("8,\"quoted, \"\"label\"\"\",16.85,"), std::string::npos);
}

// A spreadsheet writes a line feed inside a quoted field as it is: the record goes on to the next
// line and is reported by its first; its tail is never read as a building of its own.
TEST(Batch, ReadsAQuotedFieldAcrossLines) {
    const auto run = runOn("label,total\n\"A\r\nB\",300\r\nC,150\n\"D\"\"\nE\",150\n");
    EXPECT_EQ(run.counts.computed, 3) << run.reports;
    EXPECT_EQ(run.counts.records, 4);
    EXPECT_EQ(run.counts.lines, 6);
    EXPECT_NE(run.output.find("\r\n2,\"A\nB\",33.701,"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\r\n4,C,16.85,"), std::string::npos);
    EXPECT_NE(run.output.find("\r\n5,\"D\"\"\nE\",16.85,"), std::string::npos);
    EXPECT_EQ(run.reports, "");
}

// Memory stays bounded whatever the file: an over-long line or record is reported and skipped up
// to its end, and the reading goes on after it.
TEST(Batch, ReportsARecordOverTheLimitAndGoesOn) {
    const std::string longLabel(70 * 1024, 'x');
    const std::string longQuoted =
        "\"" + std::string(40 * 1024, 'y') + "\n" + std::string(40 * 1024, 'z') + "\n2,150\",150\n";
    const auto run = runOn("label,total\n" + longLabel + ",150\nA,150\n" + longQuoted + "B,150\n");
    EXPECT_EQ(run.counts.computed, 2) << run.reports;
    EXPECT_EQ(run.counts.badRows, 2);
    EXPECT_EQ(run.reports, "第2行：记录过长，超过65536字节\n第4行：记录过长，超过65536字节\n");
    EXPECT_NE(run.output.find("\r\n7,B,16.85,"), std::string::npos);
    EXPECT_TRUE(runOn(longLabel + "\n").counts.headerRefused);
}

// The file comes from someone else: a label that a spreadsheet would run as a formula stays text.
TEST(Batch, KeepsFormulaLikeLabelsAsText) {
    const auto run = runOn("label\n\"=HYPERLINK(\"\"x\"\")\"\n@SUM(A1)\n-1\n");
    EXPECT_NE(run.output.find("\r\n2,\"'=HYPERLINK(\"\"x\"\")\",16.85,"), std::string::npos);
    EXPECT_NE(run.output.find("\r\n3,'@SUM(A1),16.85,"), std::string::npos);
    EXPECT_NE(run.output.find("\r\n4,'-1,16.85,"), std::string::npos);
    EXPECT_NE(runOn("label\n=1\n", BatchFormat::json).output.find("\"label\":\"=1\""),
              std::string::npos);
}

TEST(Batch, RefusesAnUnknownOrRepeatedColumnBeforeWritingAnything) {
    for (const char* header : {"label,qouta\n", "total,设计总人数\n", "\"label\n", ""}) {
        const auto run = runOn(std::string(header) + "1,2\n");
        EXPECT_TRUE(run.counts.headerRefused) << header;
        EXPECT_EQ(run.output, "") << header;
        EXPECT_NE(run.reports, "") << header;
    }
}

TEST(Batch, RefusesALineThatIsNotInTheFilesEncoding) {
    const auto run = runOn("label,total\n一,150\n\xC3\xFB,150\n");
    EXPECT_EQ(run.counts.computed, 1);
    EXPECT_EQ(run.reports, "第3行：不是有效的UTF-8文本\n");
}

// "一号楼" in UTF-8, and "名称" in GB18030 (not valid UTF-8).
constexpr std::string_view utf8Label = "\xE4\xB8\x80\xE5\x8F\xB7\xE6\xA5\xBC";
constexpr std::string_view gb18030Label = "\xC3\xFB\xB3\xC6";
// Bytes that are neither UTF-8 nor GB18030.
constexpr std::string_view neitherLabel = "\xFF\xFF";

// The encoding is decided by the first record that is not ASCII and reads in one of them; a record
// that contradicts the decision is a bad row, never decoded into wrong characters.
TEST(Batch, DecidesTheEncodingOnlyOnARecordThatReadsInIt) {
    const auto line = [](std::string_view label) { return std::string(label) + ",150\n"; };
    const auto neitherFirst = runOn("label,total\n" + line(neitherLabel) + line(utf8Label));
    EXPECT_EQ(neitherFirst.reports, "第2行：既不是有效的UTF-8文本，也不是有效的GB18030文本\n");
    EXPECT_NE(neitherFirst.output.find("\r\n3,一号楼,16.85,"), std::string::npos);

    const auto gbThenUtf8 = runOn("label,total\n" + line(gb18030Label) + line(utf8Label));
    EXPECT_NE(gbThenUtf8.output.find("\r\n2,名称,16.85,"), std::string::npos);
    EXPECT_EQ(gbThenUtf8.reports, "第3行：是UTF-8文本，而前面的行是GB18030文本\n");
    EXPECT_EQ(gbThenUtf8.counts.computed, 1);

    const auto gbThenNeither = runOn("label,total\n" + line(gb18030Label) + line(neitherLabel));
    EXPECT_EQ(gbThenNeither.reports, "第3行：不是有效的GB18030文本\n");
}

TEST(Batch, WritesAJsonArrayOfSheetObjects) {
    const auto run = runOn("label,users\nA,105\nB,abc\n", BatchFormat::json);
    EXPECT_EQ(run.output,
              "[\n"
              "{\"label\":\"A\",\"row\":2,\"volume\":\"16.85\",\"nominal\":\"20\",\"tank\":\"7\","
              "\"modelCode\":\"Z7-20SQF\",\"atlas\":\"02S701\",\"dimensions\":{\"L\":\"7.12m\","
              "\"B\":\"3.88m\",\"L3\":\"6.72m\",\"B3\":\"3.48m\"},\"sewageTerm\":\"10.5\","
              "\"sludgeTerm\":\"6.35040000000001\",\"wholeVolume\":17,\"report\":["
              "\"选择化粪池的有效容积为：20m3\",\"化粪池的型号为:Z7-20SQF\",\"标准图集:02S701\","
              "\"外形尺寸:\",\"化粪池底板的长(L):7.12m\",\"宽(B):3.88m\","
              "\"化粪池池身的长(L3):6.72m\",\"宽(B3):3.48m\"]},\n"
              "{\"label\":\"B\",\"row\":3,\"notice\":\"请输入有效的“实际使用人数”\","
              "\"field\":\"Text3\"}\n"
              "]\n");
    EXPECT_EQ(runOn("label\n", BatchFormat::json).output, "[]\n");
}

struct OptionCase {
    std::string name;
    std::string value;
    bool accepted;
};

class SetBuildingOption : public testing::TestWithParam<OptionCase> {};

TEST_P(SetBuildingOption, AcceptsOnlyTheOptionsSet) {
    BuildingOptions options;
    const OptionCase& c = GetParam();
    EXPECT_EQ(!setBuildingOption(options, c.name, c.value).has_value(), c.accepted) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Values, SetBuildingOption,
    testing::Values(OptionCase{"class", "4", true}, OptionCase{"class", "5", false},
                    OptionCase{"class", "0", false}, OptionCase{"class", " 1 ", true},
                    OptionCase{"class", "办公楼、教学楼、工业企业生活间", true},
                    OptionCase{"hours", "24", true}, OptionCase{"hours", "48", false},
                    OptionCase{"days", "360", true}, OptionCase{"days", "30", false},
                    OptionCase{"structure", "concrete-low", true},
                    OptionCase{"structure", "steel", false}, OptionCase{"cover", "no", true},
                    OptionCase{"cover", "maybe", false}, OptionCase{"discharge", "粪便单排", true},
                    // Text1 holds 3 characters and Text2 10: a longer text is never computed.
                    OptionCase{"quota", "999", true}, OptionCase{"quota", "2000", false},
                    OptionCase{"total", "1234567890", true},
                    OptionCase{"total", "12345678901", false}, OptionCase{"colour", "red", false}));

struct UsersCase {
    std::string buildingClass;
    std::string total;
    std::string outcomeVolume;  // empty: the 2000-person notice
};

class EvaluateBuilding : public testing::TestWithParam<UsersCase> {};

TEST_P(EvaluateBuilding, DerivesTheUsersAsTheWindowDoes) {
    const UsersCase& c = GetParam();
    BuildingOptions options;
    ASSERT_FALSE(setBuildingOption(options, "class", c.buildingClass));
    ASSERT_FALSE(setBuildingOption(options, "total", c.total));
    const BuildingOutcome outcome = evaluateBuilding(options);
    if (c.outcomeVolume.empty()) {
        const auto* notice = std::get_if<BuildingNotice>(&outcome.outcome);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->message, "请输入真实的设计总人数");
        EXPECT_EQ(notice->field, "Text2");
        return;
    }
    const auto* result = std::get_if<CalculationResult>(&outcome.outcome);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->volumeCaption, c.outcomeVolume);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, EvaluateBuilding,
    testing::Values(UsersCase{"1", "150", "24.072"}, UsersCase{"2", "150", "16.85"},
                    UsersCase{"4", "150", "2.407"}, UsersCase{"2", "1999.99", "224.671"},
                    UsersCase{"2", "2000", ""}, UsersCase{"1", "2000abc", ""}));

}  // namespace
}  // namespace tarnvik
