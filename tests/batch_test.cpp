#include "batch/batch.h"
#include "batch_run.h"
#include "engine/numeric_text.h"
#include "model/building.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

BatchOptions json() {
    BatchOptions options;
    options.format = BatchFormat::json;
    return options;
}

constexpr std::string_view bom = "\xEF\xBB\xBF";
const std::string englishHeader =
    "row,label,class,total,quota,users,hours,days,discharge,structure,cover,vehicle,groundwater,"
    "volume(m3),sewageTerm(m3),sludgeTerm(m3),wholeVolume(m3),tank,nominal(m3),modelCode,atlas,"
    "L(m),B(m),L3(m),B3(m),firstOfTwo(m3),firstOfThree(m3),otherOfThree(m3),undersized,code,"
    "message\r\n";
// The start-up building's inputs as the output echoes them.
const std::string startInputs = "2,150,200,105,12,180,combined,brick,yes,yes,yes";

TEST(Batch, EchoesTheInputsThenGivesTheResultsAsPlainNumbers) {
    const auto run = runBatchOn("label,total\nA,150\nB,1000\n");
    EXPECT_EQ(run.output,
              std::string(bom) + englishHeader + "2,A," + startInputs +
                  ",16.85,10.5,6.35,17,7,20,Z7-20SQF,02S701,7.12,3.88,6.72,3.48,,,,,,\r\n"
                  "3,B,2,1000,200,700,12,180,combined,brick,yes,yes,yes,112.336,70,42.336,112,,,,"
                  "02S701,,,,,84.252,67.402,22.467,,,\r\n");
    EXPECT_EQ(run.counts.computed, 2);
    EXPECT_EQ(run.reports, "");
    BatchOptions noMark;
    noMark.byteOrderMark = false;
    EXPECT_TRUE(runBatchOn("label\nA\n", noMark).output.starts_with("row,"));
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
    const auto fromUtf8 = runBatchOn(std::string(bom) + utf8);
    const auto fromGb18030 = runBatchOn(gb18030);
    EXPECT_EQ(fromUtf8.counts.computed, 1) << fromUtf8.reports;
    EXPECT_EQ(fromGb18030.output, fromUtf8.output) << fromGb18030.reports;
    // A Chinese header gets a Chinese header back, and the inputs in the window's words.
    EXPECT_NE(fromUtf8.output.find("行号,名称,建筑类型,设计总人数,"), std::string::npos);
    EXPECT_NE(fromUtf8.output.find("\r\n2,一号楼,医院、疗养院、幼儿园,100,200,100,12小时,180天,"
                                   "污废合流,砖砌,是,是,是,"),
              std::string::npos);
}

TEST(Batch, ReportsBadRowsAndComputesTheOthers) {
    const auto run = runBatchOn(
        "label,class,quota\n"
        "good,2,200\n"
        "unknown class,9,200\n"
        "quote\"inside,2,200\n"
        "too many,2,200,1\n"
        ",,\n"
        "merged,2,\n"
        "\"quoted, \"\"label\"\"\",2,200\n"
        "\"broken,2,200\n"
        "never closed,2,200\n");
    EXPECT_EQ(run.counts.computed, 2);
    EXPECT_EQ(run.counts.notices, 0);
    EXPECT_EQ(run.counts.badRows, 5);
    EXPECT_EQ(run.counts.blank, 1);
    EXPECT_EQ(run.reports,
              "第3行：class：无效的值“9”，可选：1、2、3、4\n"
              "第4行：未加引号的字段中有引号\n"
              "第5行：列数与列名行不符：应为3，实为4\n"
              "第7行：“quota”为空，未计算；合并的单元格另存为CSV时，只有第一行有值，其余各行为空\n"
              "第9行：引号字段未闭合\n");
    const std::string empties(27, ',');
    EXPECT_NE(run.output.find("\r\n3,unknown class" + empties +
                              ",class-invalid,class：无效的值“9”，可选：1、2、3、4\r\n"),
              std::string::npos);
    EXPECT_NE(run.output.find("\r\n4," + empties + ",quote-in-field,未加引号的字段中有引号\r\n"),
              std::string::npos);
    // A row of too many fields keeps what can be read of its label.
    EXPECT_NE(run.output.find("\r\n5,too many" + std::string(28, ',') +
                              "column-count,列数与列名行不符：应为3，实为4\r\n"),
              std::string::npos);
    EXPECT_NE(run.output.find("\r\n7,merged" + empties + ",cell-empty,“quota”为空，未计算；"),
              std::string::npos);
    EXPECT_NE(run.output.find("\r\n8,\"quoted, \"\"label\"\"\",2,150,200,105,"), std::string::npos);
}

// A spreadsheet writes a line feed inside a quoted field as it is: the record goes on to the next
// line and is reported by its first; its tail is never read as a building of its own.
TEST(Batch, ReadsAQuotedFieldAcrossLines) {
    const auto run = runBatchOn("label,total\n\"A\r\nB\",300\r\nC,150\n\"D\"\"\nE\",150\n");
    EXPECT_EQ(run.counts.computed, 3) << run.reports;
    EXPECT_EQ(run.counts.records, 4);
    EXPECT_EQ(run.counts.lines, 6);
    EXPECT_NE(run.output.find("\r\n2,\"A\nB\",2,300,"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\r\n4,C,2,150,"), std::string::npos);
    EXPECT_NE(run.output.find("\r\n5,\"D\"\"\nE\",2,150,"), std::string::npos);
    EXPECT_EQ(run.reports, "");
}

// The file is read in pieces of 64 KiB: a quoted field with a separator, a doubled quote and a
// line feed reads alike wherever a piece ends in it.
TEST(Batch, ReadsAQuotedFieldWhereverAPieceOfTheFileEnds) {
    const std::string header = "label,total\n";
    for (std::size_t before = 65536 - 14; before <= 65536 + 2; ++before) {
        // Rows of six bytes ("A,150\n"), the first one longer, so that the quoted record starts
        // `before` bytes into the file.
        const std::size_t rows = (before - header.size()) / 6;
        std::string input = header + std::string((before - header.size()) % 6, 'A');
        for (std::size_t i = 0; i < rows; ++i) input += "A,150\n";
        input += "\"D,\"\"\nE\",150\nF,150\n";
        ASSERT_EQ(input.find("\"D"), before);
        const auto run = runBatchOn(input);
        const std::string line = std::to_string(rows + 2);
        EXPECT_EQ(run.counts.computed, static_cast<long long>(rows) + 2) << before << run.reports;
        EXPECT_NE(run.output.find("\r\n" + line + ",\"D,\"\"\nE\",2,150,"), std::string::npos)
            << before;
        EXPECT_NE(run.output.find("\r\n" + std::to_string(rows + 4) + ",F,2,150,"),
                  std::string::npos)
            << before;
    }
}

// Memory stays bounded whatever the file: an over-long line or record is reported and skipped up
// to its end, and the reading goes on after it.
TEST(Batch, ReportsARecordOverTheLimitAndGoesOn) {
    const std::string longLabel(70 * 1024, 'x');
    const std::string longQuoted =
        "\"" + std::string(40 * 1024, 'y') + "\n" + std::string(40 * 1024, 'z') + "\n2,150\",150\n";
    const auto run = runBatchOn("label,total\n" + longLabel + ",150\nA,150\n" + longQuoted + "B,150\n");
    EXPECT_EQ(run.counts.computed, 2) << run.reports;
    EXPECT_EQ(run.counts.badRows, 2);
    EXPECT_EQ(run.reports, "第2行：记录过长，超过65536字节\n第4行：记录过长，超过65536字节\n");
    EXPECT_NE(run.output.find("\r\n7,B,2,150,"), std::string::npos);
    EXPECT_TRUE(runBatchOn(longLabel + "\n").counts.headerRefused);
}

// The file comes from someone else: a label that a spreadsheet would run as a formula stays text,
// marked by the apostrophe a spreadsheet takes for that mark, and reading it again takes the mark
// away. A number, signed or not, is a number to a spreadsheet and is never marked.
TEST(Batch, KeepsFormulaLikeLabelsAsTextAndReadsThemBack) {
    const auto run = runBatchOn(
        "label,total\n\"=HYPERLINK(\"\"x\"\")\",150\n@SUM(A1),150\n-1,150\n-1层车库,+150\n");
    EXPECT_NE(run.output.find("\r\n2,\"'=HYPERLINK(\"\"x\"\")\",2,"), std::string::npos);
    EXPECT_NE(run.output.find("\r\n3,'@SUM(A1),2,"), std::string::npos);
    EXPECT_NE(run.output.find("\r\n4,-1,2,"), std::string::npos);
    EXPECT_NE(run.output.find("\r\n5,'-1层车库,2,+150,"), std::string::npos) << run.output;
    EXPECT_NE(runBatchOn("label\n=1\n", json()).output.find("\"label\":\"=1\""), std::string::npos);

    // The output read again computes the same buildings, with the same labels.
    const auto again = runBatchOn(run.output.substr(bom.size()));
    EXPECT_EQ(again.reports, "");
    const auto rows = [](const std::string& csv) {
        return std::regex_replace(csv, std::regex("\r\n\\d+,"), "\r\n#,");
    };
    EXPECT_EQ(rows(again.output), rows(run.output));
}

struct HeaderCase {
    std::string file;
    std::string report;  // empty: only that the file is refused
};

class RefusedHeader : public testing::TestWithParam<HeaderCase> {};

// A header that names no option refuses the file before anything is written, and says what was
// meant and what may be written.
TEST_P(RefusedHeader, BeforeWritingAnything) {
    const auto run = runBatchOn(GetParam().file + "1,2\n");
    EXPECT_TRUE(run.counts.headerRefused);
    EXPECT_EQ(run.output, "");
    if (GetParam().report.empty())
        EXPECT_NE(run.reports, "");
    else
        EXPECT_TRUE(run.reports.starts_with(GetParam().report)) << run.reports;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedHeader,
    testing::Values(
        HeaderCase{"label,qouta\n",
                   "第1行：未知的列名：“qouta”（是否应为“quota”？）。可用的列名：label、"
                   "class、total、quota、users、hours、days、discharge、structure、"
                   "cover、vehicle、groundwater、projectName、projectNumber、designer、checker、"
                   "approver、shared_tank；或窗口中的名称：名称、建筑类型、"},
        HeaderCase{"名称,设计总数\n", "第1行：未知的列名：“设计总数”（是否应为“设计总人数”？）。"},
        // Every unknown column in one message, not one a run.
        HeaderCase{"楼层,名称,颜色(色号)\n",
                   "第1行：未知的列名：“楼层”（是否应为“楼号”？）、“颜色(色号)”（是否应为"},
        HeaderCase{"total,设计总人数\n", "第1行：重复的列名：设计总人数"},
        HeaderCase{"\"label\n", "第1行：引号字段未闭合"}, HeaderCase{"", ""}));

TEST(Batch, RefusesALineThatIsNotInTheFilesEncoding) {
    const auto run = runBatchOn("label,total\n一,150\n\xC3\xFB,150\n");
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
    const auto neitherFirst = runBatchOn("label,total\n" + line(neitherLabel) + line(utf8Label));
    EXPECT_EQ(neitherFirst.reports, "第2行：既不是有效的UTF-8文本，也不是有效的GB18030文本\n");
    EXPECT_NE(neitherFirst.output.find("\r\n3,一号楼,2,150,"), std::string::npos);

    const auto gbThenUtf8 = runBatchOn("label,total\n" + line(gb18030Label) + line(utf8Label));
    EXPECT_NE(gbThenUtf8.output.find("\r\n2,名称,2,150,"), std::string::npos);
    EXPECT_EQ(gbThenUtf8.reports, "第3行：是UTF-8文本，而前面的行是GB18030文本\n");
    EXPECT_EQ(gbThenUtf8.counts.computed, 1);

    const auto gbThenNeither = runBatchOn("label,total\n" + line(gb18030Label) + line(neitherLabel));
    EXPECT_EQ(gbThenNeither.reports, "第3行：不是有效的GB18030文本\n");
}

TEST(Batch, WritesAJsonArrayWithNumbersCodesAndTheFieldAsWritten) {
    const auto run = runBatchOn("label,实际使用人数\nA,105\nB,-1\nC,abc\n", json());
    EXPECT_EQ(
        run.output,
        "[\n"
        "{\"row\":2,\"label\":\"A\",\"inputs\":{\"class\":2,\"total\":150,\"quota\":200,"
        "\"users\":105,\"hours\":12,\"days\":180,\"discharge\":\"combined\",\"structure\":"
        "\"brick\",\"cover\":true,\"vehicle\":true,\"groundwater\":true},\"volume\":16.85,"
        "\"sewageTerm\":10.5,\"sludgeTerm\":6.35,\"wholeVolume\":17,\"tank\":7,"
        "\"nominal\":20,\"modelCode\":\"Z7-20SQF\",\"atlas\":\"02S701\",\"dimensions\":{\"L\":7.12,"
        "\"B\":3.88,\"L3\":6.72,\"B3\":3.48},\"compartments\":null,\"undersized\":null,\"report\":["
        "\"选择化粪池的有效容积为：20m3\",\"化粪池的型号为:Z7-20SQF\",\"标准图集:02S701\","
        "\"外形尺寸:\",\"化粪池底板的长(L):7.12m\",\"宽(B):3.88m\","
        "\"化粪池池身的长(L3):6.72m\",\"宽(B3):3.48m\"]},\n"
        "{\"row\":3,\"label\":\"B\",\"inputs\":{\"class\":2,\"total\":150,\"quota\":200,"
        "\"users\":-1,\"hours\":12,\"days\":180,\"discharge\":\"combined\",\"structure\":"
        "\"brick\",\"cover\":true,\"vehicle\":true,\"groundwater\":true},\"code\":"
        "\"users-invalid\",\"message\":\"请输入有效的“实际使用人数”\",\"field\":\"实际使用人数\"},"
        "\n"
        "{\"row\":4,\"label\":\"C\",\"code\":\"users-invalid\",\"message\":\"实际使用人数：无效的值"
        "“abc”，应为一个数，如 800、1,200 或 ８００\",\"field\":\"实际使用人数\"}\n"
        "]\n");
    EXPECT_EQ(runBatchOn("label\n", json()).output, "[]\n");
}

struct DialectCase {
    std::string file;      // a header and one row
    std::string expected;  // the start of the output row after "2,": the echoed inputs
};

class Dialects : public testing::TestWithParam<DialectCase> {};

// Files as Excel and WPS save them in China: semicolons or tabs, ticks as TRUE, 是 or 1, grouped
// thousands, full-width digits, the window's and the sheet's words.
TEST_P(Dialects, ReadAsTheSameBuilding) {
    BatchOptions english;
    english.language = Language::english;
    const auto run = runBatchOn(GetParam().file, english);
    EXPECT_EQ(run.reports, "") << GetParam().file;
    EXPECT_NE(run.output.find(",A," + GetParam().expected), std::string::npos)
        << GetParam().file << "\n"
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Dialects,
    testing::Values(DialectCase{"label;total;quota\nA;\"1,200\";150\n", "2,1200,150,840,"},
                    DialectCase{"sep=;\nlabel;total\nA;1,200\n", "2,1200,200,840,"},
                    DialectCase{"label\ttotal\tgroundwater\nA\t800\tFALSE\n",
                                "2,800,200,560,12,180,combined,"
                                "brick,yes,yes,no,"},
                    DialectCase{"label,total,quota,users\nA,\"1,234.5\",１５０,\" ８４０ \"\n",
                                "2,1234.5,150,840,"},
                    DialectCase{"LABEL, Total ,cover,vehicle,groundwater\nA,８００,是,0,有\n",
                                "2,800,200,560,12,180,combined,brick,yes,no,yes,"},
                    DialectCase{"label,cover,vehicle,groundwater\nA,y,N,True\n",
                                "2,150,200,105,12,180,combined,brick,yes,no,yes,"},
                    DialectCase{"label,structure\nA,混凝土高孔位\n",
                                "2,150,200,105,12,180,combined,concrete-high,"},
                    DialectCase{"label,结构\nA,混凝土，低孔位\n",
                                "2,150,200,105,12,180,combined,concrete-low,"},
                    DialectCase{"label,structure\nA,Concrete-High\n",
                                "2,150,200,105,12,180,combined,concrete-high,"},
                    DialectCase{"label,discharge,hours,days\nA,粪便单排,２４,360天\n",
                                "2,150,200,105,24,360,toilet-only,"},
                    DialectCase{"label,class\nA,办公楼、教学楼、工业企业生活间\n", "3,150,200,60,"},
                    DialectCase{"label,class,total\nA,４,\"1,000\"\n", "4,1000,200,100,"},
                    DialectCase{"label,class\nA,\" 1 \"\n", "1,150,200,150,"},
                    // An output file read again: the result columns are not read, the inputs are.
                    DialectCase{
                        englishHeader + "9,A," + startInputs + ",1,1,1,1,1,1,x,x,1,1,1,1,,,,,,\n",
                        startInputs + ",16.85,"}));

struct RefusedValueCase {
    std::string header;
    std::string value;
    std::string message;  // after "第2行："
};

class RefusedValues : public testing::TestWithParam<RefusedValueCase> {};

// A value is read as a whole or refused, with what is accepted in the header's own words.
TEST_P(RefusedValues, AreBadRowsWithTheirReason) {
    const RefusedValueCase& c = GetParam();
    const auto run = runBatchOn("label," + c.header + "\nA,\"" + c.value + "\"\n");
    EXPECT_EQ(run.counts.badRows, 1);
    EXPECT_EQ(run.reports, "第2行：" + c.message + "\n");
}

constexpr std::string_view notANumber = "”，应为一个数，如 800、1,200 或 ８００";

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValues,
    testing::Values(
        RefusedValueCase{"total", "1,200 persons",
                         "total：无效的值“1,200 persons" + std::string(notANumber)},
        RefusedValueCase{"total", "1,20", "total：无效的值“1,20" + std::string(notANumber)},
        RefusedValueCase{"total", "0x10", "total：无效的值“0x10" + std::string(notANumber)},
        RefusedValueCase{"设计总人数", "12abc",
                         "设计总人数：无效的值“12abc" + std::string(notANumber)},
        RefusedValueCase{"users", "1 500", "users：无效的值“1 500" + std::string(notANumber)},
        RefusedValueCase{"total", "12345678901", "total：“12345678901”过长，输入框最多10个字符"},
        RefusedValueCase{"quota", "1,000", "quota：“1,000”过长，输入框最多3个字符"},
        RefusedValueCase{"structure", "steel",
                         "structure：无效的值“steel”，可选：brick、concrete-high、concrete-low"},
        RefusedValueCase{"结构", "钢",
                         "结构：无效的值“钢”，可选：砖砌、混凝土高孔位、混凝土低孔位"},
        RefusedValueCase{"hours", "48", "hours：无效的值“48”，可选：12、24、36"},
        RefusedValueCase{"清掏周期", "30", "清掏周期：无效的值“30”，可选：90天、180天、360天"},
        RefusedValueCase{"cover", "maybe",
                         "cover：无效的值“maybe”，可选：yes、no、true、false、1、0"},
        RefusedValueCase{"有地下水", "也许", "有地下水：无效的值“也许”，可选：是、否、有、无"},
        RefusedValueCase{"class", "5", "class：无效的值“5”，可选：1、2、3、4"}));

struct ReplayCase {
    std::string file;  // "label,..." and one row
    std::string code;  // empty: computed
    std::string volume;
};

class Replay : public testing::TestWithParam<ReplayCase> {};

// Each row is the user's acts on a window as it starts: the class chosen after the total refuses
// 2000 persons, the users are derived unless given, an empty total stops without a word.
TEST_P(Replay, GivesWhatTheWindowGives) {
    const auto run = runBatchOn(GetParam().file, json());
    if (GetParam().code.empty()) {
        EXPECT_EQ(run.counts.computed, 1) << run.reports;
        EXPECT_NE(run.output.find("\"volume\":" + GetParam().volume + ","), std::string::npos)
            << run.output;
    } else {
        EXPECT_NE(run.output.find("\"code\":\"" + GetParam().code + "\""), std::string::npos)
            << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buildings, Replay,
    testing::Values(ReplayCase{"label,class,total\nA,1,150\n", "", "24.072"},
                    ReplayCase{"label,class,total\nA,4,150\n", "", "2.407"},
                    ReplayCase{"label,class,total\nA,2,1999.99\n", "", "224.671"},
                    ReplayCase{"label,total,users\nA,1999,10\n", "", "1.605"},
                    ReplayCase{"label,class,total\nA,2,2000\n", "total-unreal", ""},
                    ReplayCase{"label,total,users\nA,2000,10\n", "total-unreal", ""},
                    ReplayCase{"label,total\nA,\n", "cell-empty", ""},
                    ReplayCase{"label,quota\nA,\n", "cell-empty", ""},
                    ReplayCase{"label,quota\nA,-5\n", "quota-invalid", ""},
                    ReplayCase{"label,quota,discharge\nA,-5,toilet-only\n", "", "4.941"},
                    ReplayCase{"label,structure,groundwater\nA,concrete-low,no\n", "", "16.85"}));

// The tank stays the one the whole volume selects; a field says when it holds less than V.
TEST(Batch, SaysWhenTheTankHoldsLessThanTheVolume) {
    const std::string note =
        "注意：选用化粪池的有效容积 4.000m³ 小于计算容积 V = 4.493m³；"
        "能容纳 V 的是下一档有效容积 6.000m³ 的化粪池";
    const std::string file = "label,class,total\nA,1,28\n";
    EXPECT_NE(runBatchOn(file, json()).output.find("\"undersized\":\"" + note + "\""),
              std::string::npos);
    EXPECT_NE(runBatchOn(file).output.find(",Z2-4SQF,02S701,5.38,1.89,4.98,1.49,,,," + note + ",,\r\n"),
              std::string::npos);
}

// The project's fields may come as columns, for each building's sheet; they are not inputs.
TEST(Batch, HandsEachRowItsProjectColumns) {
    BatchOptions options = json();
    std::vector<std::string> seen;
    options.eachRow = [&seen](const BatchRow& row) {
        seen.push_back(std::string(row.label) + "|" + row.project->projectName + "|" +
                       row.project->designer + "|" +
                       (row.outcome ? "computed" : row.refusal->code));
    };
    const auto run = runBatchOn(
        "子项名称,工程名称,designer,total\n1号楼, 滨江花园 ,张工,150\n2号楼,,,abc\n", options);
    EXPECT_EQ(run.counts.computed, 1) << run.reports;
    EXPECT_EQ(seen,
              (std::vector<std::string>{"1号楼|滨江花园|张工|computed", "2号楼|||total-invalid"}));
    EXPECT_EQ(run.output.find("滨江花园"), std::string::npos);  // the outputs give the inputs only
}

// A notice about users the window derived points at the total they came from.
// A total of no one is refused by the window at Calculate, in the words of the file's header.
TEST(Batch, RefusesATotalOfNoOneNamingItsColumn) {
    const auto run = runBatchOn("label,设计总人数\nA,-10\n", json());
    EXPECT_NE(run.output.find("\"code\":\"total-invalid\",\"message\":\"请输入有效的“设计总人数”\","
                              "\"field\":\"设计总人数\""),
              std::string::npos)
        << run.output;
}

// Files carry the digits a person reads on the sheet: V to three decimals, Vw and Vn as the sheet
// prints them (adding up to V), compartments to three decimals; never a binary real's noise, a
// run of six 0s or 9s among the decimals (50.8032000000001).
TEST(Batch, NumbersCarryNoNoise) {
    std::string input = "class,total,quota,days\n";
    for (int total = 1; total < 2000; total += 7)
        for (const char* row : {"2,@,150,360\n", "3,@,200,90\n", "1,@,250,180\n"}) {
            std::string line = row;
            line.replace(line.find('@'), 1, numberToText(total));
            input += line;
        }
    const std::regex noise(R"(\.\d*(000000|999999))");
    for (const BatchOptions& options : {BatchOptions{}, json()}) {
        const auto run = runBatchOn(input, options);
        EXPECT_EQ(run.counts.computed, 3 * 286);
        std::smatch found;
        EXPECT_FALSE(std::regex_search(run.output, found, noise)) << found.str();
    }
    // The help's own example.
    const auto example = runBatchOn("label,total\nA,\"1,200\"\n", json());
    EXPECT_NE(example.output.find("\"volume\":134.803,\"sewageTerm\":84,\"sludgeTerm\":50.803,"),
              std::string::npos)
        << example.output;
}

}  // namespace
}  // namespace tarnvik

namespace tarnvik {
namespace {

struct InstituteCase {
    std::string file;
    std::string expected;  // the start of the output row after its number: the label, the inputs
};

class InstituteTables : public testing::TestWithParam<InstituteCase> {};

// Tables as design institutes make them: a title above the header, units in the headers, the
// columns' common Chinese names, 序号 and 备注 columns, line ends of any system, UTF-16.
TEST_P(InstituteTables, ReadAsTheSameBuilding) {
    BatchOptions english;
    english.language = Language::english;
    const auto run = runBatchOn(GetParam().file, english);
    EXPECT_EQ(run.reports, "") << GetParam().file;
    EXPECT_EQ(run.counts.computed, 1) << run.output;
    EXPECT_NE(run.output.find("," + GetParam().expected), std::string::npos) << run.output;
}

// "楼号\t设计总人数\r\n1号楼\t800\r\n" as UTF-16, little- and big-endian, with its byte order mark.
std::string utf16(bool little) {
    const std::u16string text = u"楼号\t设计总人数\r\n1号楼\t800\r\n";
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, InstituteTables,
    testing::Values(
        InstituteCase{"楼号,设计总人数(人),污水定额(L/人·d),水力停留时间(h),清掏周期(d)\n"
                      "1号楼,800,150,24,360\n",
                      "1号楼,2,800,150,560,24,360,"},
        InstituteCase{"建筑名称,总人数（人）,污水量定额（L/人·d）,停留时间[h],结构形式\n"
                      "1号楼,800,150,24,混凝土低孔位\n",
                      "1号楼,2,800,150,560,24,180,combined,concrete-low,"},
        InstituteCase{"滨江花园化粪池计算表,,,\n\n序号,楼栋,设计人数,备注\n1,1号楼,800,含商铺\n",
                      "1号楼,2,800,200,560,"},
        InstituteCase{"\"设计总人数\n(人)\",\"*名称\",是否有地下水\n800,1号楼,否\n",
                      "1号楼,2,800,200,560,12,180,combined,brick,yes,yes,no,"},
        InstituteCase{"label,total\r1号楼,800\r", "1号楼,2,800,"},
        InstituteCase{utf16(true), "1号楼,2,800,"},
        InstituteCase{utf16(false), "1号楼,2,800,"}));

// A 合计 row adds up the rows above it: said, written out under its word, never computed, and no
// fault of the file.
TEST(Batch, ReportsASumRowAndComputesNone) {
    const auto run = runBatchOn("序号,名称,设计总人数\n1,A,100\n合计,,100\n,小 计,100\n");
    EXPECT_EQ(run.counts.computed, 1);
    EXPECT_EQ(run.counts.sums, 2);
    EXPECT_EQ(run.counts.badRows, 0);
    EXPECT_EQ(run.reports,
              "第3行：合计行，不是一栋建筑，未计算\n第4行：合计行，不是一栋建筑，未计算\n");
    EXPECT_NE(run.output.find("\r\n3,合计,"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(",row-sum,合计行，不是一栋建筑，未计算\r\n"), std::string::npos);
}

// A cell left empty in a column the table has is never taken for the window's start-up value;
// the users are derived, the label and the project may be empty.
TEST(Batch, RefusesAnEmptyCellNamingItsColumn) {
    const auto run = runBatchOn("名称,建筑类型,设计总人数,实际使用人数,结构,工程名称\n"
                           ",医院、疗养院、幼儿园,100,,砖砌,\n"
                           "B,,100,,砖砌,\n"
                           "C,医院、疗养院、幼儿园,100,,\u3000,\n");
    EXPECT_EQ(run.counts.computed, 1) << run.reports;
    EXPECT_EQ(run.reports,
              "第3行：“建筑类型”为空，未计算；合并的单元格另存为CSV时，只有第一行有值，其余各行为空\n"
              "第4行：“结构”为空，未计算；合并的单元格另存为CSV时，只有第一行有值，其余各行为空\n");
    EXPECT_NE(run.output.find("\r\n3,B,"), std::string::npos);
    EXPECT_NE(run.output.find(",cell-empty,“建筑类型”为空"), std::string::npos);
}

// A control character in a cell refuses its row; no message and no output writes it raw, so a
// terminal shows the message as it is.
TEST(Batch, RefusesControlCharactersAndNeverWritesThemRaw) {
    const auto run = runBatchOn(std::string("label,total\n\x1b[2J,150\nA") + '\0' + "B,150\nC,1\x07\n");
    EXPECT_EQ(run.counts.badRows, 3);
    EXPECT_EQ(run.reports,
              "第2行：“label”含有控制字符“U+001B[2J”\n"
              "第3行：“label”含有控制字符“AU+0000B”\n"
              "第4行：“total”含有控制字符“1U+0007”\n");
    for (const std::string& text : {run.output, run.reports})
        for (char ch : text)
            EXPECT_FALSE((static_cast<unsigned char>(ch) < 0x20 && ch != '\r' && ch != '\n') ||
                         ch == 0x7F)
                << static_cast<int>(ch);
}

}  // namespace
}  // namespace tarnvik
