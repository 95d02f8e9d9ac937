/*
 * Tests the engineer's calculation sheet built from DesignInputs and a calculation result,
 * rendered as plain text and as HTML. It also tests the estate summary table, which gives one line
 * per building. The last tests check that the printed sewage and sludge terms add up exactly to
 * the printed volume over the whole range the window accepts. startValues and calculated come from
 * the shared engine cases, and sheetOf fixes the date so rendered text can be compared literally.
 */
#include "sheet/calculation_sheet.h"
#include "engine/building_class.h"
#include "engine/numeric_text.h"
#include "engine_cases.h"
#include "sheet/estate_summary.h"
#include "sheet/sheet_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

// Without a project, each project line renders as a blank underline to write on.
CalculationSheet sheetOf(const DesignInputs& inputs, std::string_view buildingClass) {
    return buildCalculationSheet(inputs, buildingClass, calculated(inputs), "2026-12-12");
}

TEST(CalculationSheet, CatalogueCaseAsText) {
    // Worked case for class 1: α 0.7 × 150 persons gives 105 users. Vw = 105×200×12/24/1000 =
    // 10.5. Vn = 105×0.7×180×0.05×0.8×1.2/0.1/1000 = 6.3504, printed as 6.350. V = 16.850 rounds
    // to 17, and the next catalogue tank is 20 m³.
    EXPECT_EQ(renderSheetText(sheetOf(startValues(), buildingClassNames[1])),
              "化粪池有效容积计算书\n"
              "工程名称：______________\n"
              "工程编号：______________\n"
              "子项名称：______________\n"
              "计算日期：2026-12-12\n"
              "\n"
              "一、设计参数\n"
              "建筑类型：住宅、集体宿舍、招待所、旅馆\n"
              "设计总人数 N：150人\n"
              "实际使用人数 α×N：105人\n"
              "污水定额 q：200L/(人·d)\n"
              "每人每日污泥量 a：0.7L/(人·d)\n"
              "污水停留时间 t：12h\n"
              "污泥清掏周期 t1：180天\n"
              "排放方式：污废合流\n"
              "结构：砖砌\n"
              "覆土：有覆土\n"
              "汽车荷载：可过汽车\n"
              "地下水：有地下水\n"
              "\n"
              "二、计算公式\n"
              "V = Vw + Vn\n"
              "Vw = α×N×q×t/24/1000\n"
              "Vn = α×N×a×t1×(1-b)×K×m/(1-c)/1000\n"
              "Vw = 105×200×12/24/1000 = 10.500m³\n"
              "Vn = 105×0.7×180×(1-0.95)×0.8×1.2/(1-0.9)/1000 = 6.350m³\n"
              "V = 10.500 + 6.350 = 16.850m³\n"
              "式中：\n"
              "α = 0.7，使用卫生器具人数占总人数的比例\n"
              "a = 0.7L/(人·d)，每人每日污泥量\n"
              "b = 0.95，新鲜污泥含水率\n"
              "c = 0.9，化粪池内发酵浓缩后污泥含水率\n"
              "K = 0.8，污泥发酵后体积缩减系数\n"
              "m = 1.2，清掏污泥后遗留的熟污泥量容积系数\n"
              "\n"
              "三、计算结果\n"
              "污水部分 Vw：10.500m³\n"
              "污泥部分 Vn：6.350m³\n"
              "有效容积 V：16.850m³\n"
              "取整容积：17.000m³\n"
              "\n"
              "四、选型\n"
              "选用化粪池有效容积：20.000m³\n"
              "型号：Z7-20SQF\n"
              "标准图集：02S701\n"
              "底板 L × B：7.12m × 3.88m\n"
              "池身 L3 × B3：6.72m × 3.48m\n"
              "\n"
              "设计：______________\n"
              "校对：______________\n"
              "审核：______________\n"
              "计算日期：2026-12-12\n"
              "Tarnvik 1.0.0\n");
}

// The project as given heads the sheet and signs it; what is not given is a line to write on.
TEST(CalculationSheet, NamesTheProjectAndItsSigners) {
    // The empty checker field tests the blank-line rule alongside filled ones.
    const ProjectInfo project{"滨江花园", "2026-017", "3号楼", "张工", "", "李总"};
    const CalculationSheet sheet = buildCalculationSheet(
        startValues(), buildingClassNames[1], calculated(startValues()), "2026-12-12", project);
    const std::string text = renderSheetText(sheet);
    for (const char* line : {"工程名称：滨江花园\n", "工程编号：2026-017\n", "子项名称：3号楼\n",
                             "设计：张工\n", "校对：______________\n", "审核：李总\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    const std::string html = renderSheetHtml(sheet);
    EXPECT_NE(html.find("<td width=\"160\">设计：张工</td><td width=\"160\">校对：______________</td>"
                        "<td width=\"160\">审核：李总</td>"),
              std::string::npos);
    EXPECT_EQ(html.find("undefined"), std::string::npos);
    // The footer puts page numbers first and the program name after four spaces.
    EXPECT_EQ(pageFooter(2, 3), "第 2 页 共 3 页    Tarnvik 1.0.0");
}

TEST(CalculationSheet, CompartmentCaseGivesTheCompartmentReport) {
    // Vw = 1000×200×12/24/1000 = 100. Vn = 1000×0.7×90×0.05×0.96/0.1/1000 = 30.24, so V = 130.24.
    // That is past the catalogue, so the selection splits it into compartments.
    DesignInputs inputs = startValues();
    inputs.totalPersonsText = "1000";
    inputs.actualUsersText = "1000";
    inputs.cleaningDays = 90;
    inputs.brickStructure = false;
    inputs.highInlet = false;
    inputs.groundwater = false;
    const CalculationSheet sheet = sheetOf(inputs, buildingClassNames[0]);
    EXPECT_EQ(sheet.inputs[8].value, "混凝土，低孔位");
    EXPECT_EQ(sheet.inputs[11].value, "无地下水");
    EXPECT_EQ(sheet.constants[0].value, "1");  // every person of a hospital uses the fixtures
    EXPECT_EQ(sheet.volumes[2].value, "130.240m³");
    EXPECT_EQ(sheet.volumes[3].value, "130.000m³");
    // Five entries: the volume, the first compartment of two, the first of three, each further
    // compartment of three, and the atlas.
    ASSERT_EQ(sheet.selection.size(), 5u);
    EXPECT_EQ(sheet.selection[0].value, "130.240m³");
    EXPECT_EQ(sheet.selection[1].value, "97.680m³");  // 75 %
    EXPECT_EQ(sheet.selection[2].value, "78.144m³");  // 60 %
    EXPECT_EQ(sheet.selection[3].value, "26.048m³");  // 20 %, each
    EXPECT_EQ(sheet.selection[4].value, "03S702");
    ASSERT_EQ(sheet.notes.size(), 1u);
    EXPECT_TRUE(sheet.notes[0].starts_with("化粪池的深度(水面至池底)不得小于1.3m"));
}

TEST(CalculationSheet, ToiletOnlyShowsItsFixedQuotaAndSludge) {
    // Toilet-only uses a fixed quota of 25 and sludge of 0.4, which is why the unreadable quota
    // text does no harm.
    DesignInputs inputs = startValues();
    inputs.combinedDischarge = false;
    inputs.sewageQuotaText = "abc";  // not read under toilet waste only
    const CalculationSheet sheet = sheetOf(inputs, buildingClassNames[1]);
    EXPECT_EQ(sheet.inputs[3].value, "粪便单排，25L/(人·d)");
    EXPECT_EQ(sheet.inputs[4].value, "0.4L/(人·d)");
    EXPECT_EQ(sheet.inputs[7].value, "粪便单排");
    // 1.3125 is an exact half: to the even 1.312, as Label7 rounds.
    EXPECT_EQ(sheet.formula[3], "Vw = 105×25×12/24/1000 = 1.312m³");
    // Vn = 105×0.4×180×0.05×0.96/0.1/1000 = 3.6288, printed as 3.629.
    EXPECT_EQ(sheet.formula[4], "Vn = 105×0.4×180×(1-0.95)×0.8×1.2/(1-0.9)/1000 = 3.629m³");
    EXPECT_EQ(sheet.formula[5], "V = 1.312 + 3.629 = 4.941m³");
    EXPECT_EQ(sheet.constants[1].value, "0.4L/(人·d)");
    EXPECT_EQ(sheet.volumes[2].value, "4.941m³");
    EXPECT_EQ(sheet.selection[1].value, "Z3-6SQF");
}

TEST(CalculationSheet, TooltipNamesBothTermsToThreeDecimals) {
    const auto outcome = calculate(startValues());
    // The tooltip drops trailing zeros (10.5, 6.35), where the sheet pads to three decimals.
    EXPECT_EQ(volumeTermsText(std::get<CalculationResult>(outcome)),
              "污水部分 Vw = 10.5m³，污泥部分 Vn = 6.35m³");
}

struct UndersizeCase {
    std::string users;
    std::string note;  // empty: none
};

class Undersize : public testing::TestWithParam<UndersizeCase> {};

// The whole volume rounds down to a tank's nominal volume: the tank stays, the sheet says so.
TEST_P(Undersize, IsSaidInOneLine) {
    // Class index 0 with α 1, so these users equal the volume's person count.
    DesignInputs inputs = startValues();
    inputs.actualUsersText = GetParam().users;
    const CalculationSheet sheet = sheetOf(inputs, buildingClassNames[0]);
    const auto note = undersizeNote(calculated(inputs));
    EXPECT_EQ(note.value_or(""), GetParam().note);
    // The note must be the sheet's last note exactly when undersizeNote gives one.
    EXPECT_EQ(!sheet.notes.empty() && sheet.notes.back() == GetParam().note,
              !GetParam().note.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Users, Undersize,
    testing::Values(
        // 28 persons of a hospital: V = 4.493 m³, whole 4, the 4 m³ tank.
        UndersizeCase{"28",
                      "注意：选用化粪池的有效容积 4.000m³ 小于计算容积 V = 4.493m³；"
                      "能容纳 V 的是下一档有效容积 6.000m³ 的化粪池"},
        UndersizeCase{"624",
                      "注意：选用化粪池的有效容积 100.000m³ 小于计算容积 V = 100.140m³；"
                      "标准图集中没有能容纳 V 的化粪池"},
        UndersizeCase{"105", ""}, UndersizeCase{"1000", ""}));

// Every number the sheet writes itself is one an engineer writes: no run of seven 0s or 9s left
// over from binary arithmetic, over the whole range of users and every option.
TEST(CalculationSheet, WritesNoNoiseDigits) {
    const auto noisy = [](const std::string& line) {
        // Only digits after the first point are searched, so whole numbers such as 10000000 do not
        // count.
        const std::size_t point = line.find('.');
        return point != std::string::npos && (line.find("0000000", point) != std::string::npos ||
                                              line.find("9999999", point) != std::string::npos);
    };
    // Users 1, 4, … 1999 give 667 values. Two discharges × three retention times × three cycles
    // make 18 sheets for each.
    int sheets = 0;
    for (int users = 1; users < 2000; users += 3)
        for (const bool combined : {true, false})
            for (const int hours : {12, 24, 36})
                for (const int days : {90, 180, 360}) {
                    DesignInputs inputs = startValues();
                    inputs.actualUsersText = std::to_string(users);
                    inputs.combinedDischarge = combined;
                    inputs.retentionHours = hours;
                    inputs.cleaningDays = days;
                    const CalculationSheet sheet = sheetOf(inputs, buildingClassNames[1]);
                    std::vector<std::string> lines = sheet.formula;
                    for (const SheetEntry& entry : sheet.volumes) lines.push_back(entry.value);
                    for (const SheetConstant& constant : sheet.constants)
                        lines.push_back(constant.value);
                    if (auto note = undersizeNote(calculated(inputs))) lines.push_back(*note);
                    for (const std::string& line : lines)
                        ASSERT_FALSE(noisy(line)) << users << " users: " << line;
                    ++sheets;
                }
    EXPECT_EQ(sheets, 667 * 18);
}

TEST(CalculationSheet, HtmlEscapesEveryText) {
    // The class name is written straight into the sheet, so special characters in it test
    // escaping.
    CalculationSheet sheet = sheetOf(startValues(), "<b>&\"");
    const std::string html = renderSheetHtml(sheet);
    EXPECT_NE(html.find("&lt;b&gt;&amp;&quot;"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("V = 10.500 + 6.350 = 16.850m³"), std::string::npos);
    EXPECT_NE(html.find("<td width=\"20\">K</td><td width=\"80\">0.8</td>"
                        "<td width=\"220\">污泥发酵后体积缩减系数</td>"),
              std::string::npos);
    // The sketch, as SVG for a browser, or as the image a painter draws in its place.
    EXPECT_NE(html.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    // The painted form puts an image placeholder where the SVG would be.
    EXPECT_NE(renderSheetHtml(sheet, DrawingForm::painted).find("<img src=\"tarnvik-drawing\">"),
              std::string::npos);
}

// An estate's summary gives one line to every building, whatever came of it.
TEST(EstateSummary, GivesEveryBuildingOneLine) {
    DesignInputs large = startValues();
    large.actualUsersText = "1000";
    DesignInputs small = startValues();
    small.actualUsersText = "28";
    // Line D comes from a failed calculation. It carries only the message, which becomes its
    // remark and leaves users empty.
    const std::vector<EstateLine> lines{
        estateLine("A", startValues(), calculated(startValues())),
        estateLine("B<", large, calculated(large)),
        estateLine("C", small, calculated(small)),
        estateLine("D", "", "structure：无效的值“steel”"),
    };
    EXPECT_EQ(lines[0].users, "105");
    EXPECT_EQ(lines[0].volume, "16.850m³");
    EXPECT_EQ(lines[0].wholeVolume, "17.000m³");
    EXPECT_EQ(lines[0].tank, "20.000m³ Z7-20SQF");
    EXPECT_EQ(lines[0].remark, "");
    EXPECT_EQ(lines[1].tank, "超出标准图集");
    // V = 100 + 60.48 = 160.48. 75 %, 60 % and 20 % of it give 120.360, 96.288 and 32.096.
    EXPECT_EQ(lines[1].remark, "双格第一格 120.360m³，三格第一格 96.288m³，第二、三格各 32.096m³");
    // Only the prefix before the first '4' is checked, so the test does not fix the volumes in the
    // note.
    EXPECT_EQ(lines[2].remark.substr(0, lines[2].remark.find('4')), "注意：选用化粪池的有效容积 ");
    EXPECT_EQ(lines[3].remark, "structure：无效的值“steel”");

    const std::string html = renderEstateSummaryHtml(
        lines, ProjectInfo{"滨江花园", "", "", "张工", "", ""}, "2026-12-12");
    for (const char* text :
         {"<h1 align=\"center\">化粪池计算汇总表</h1>", "<td>工程名称</td><td>滨江花园</td>",
          "<td>工程编号</td><td>______________</td>", "<td>设计</td><td>张工</td>",
          "<td>B&lt;</td><td>1000</td><td>160.480m³</td>", "<td>D</td><td></td>"})
        EXPECT_NE(html.find(text), std::string::npos) << text;
    EXPECT_EQ(html.find("子项名称</td>"), std::string::npos);  // each line names its building
}

// A printed volume, which holds at most three decimals, in whole thousandths.
std::optional<long long> printedThousandths(const std::string& text) {
    // With no point, min turns npos into the text's length, so the whole text is the integer part.
    // For example, "16.85" pads to fraction "850" and gives 16850.
    const std::size_t point = std::min(text.find('.'), text.size());
    if (text.find_first_not_of("0123456789.") != std::string::npos || text.size() - point > 4)
        return std::nullopt;
    std::string fraction = point < text.size() ? text.substr(point + 1) : "";
    fraction.resize(3, '0');
    return std::stoll(text.substr(0, point)) * 1000 + std::stoll(fraction);
}

// A checker adding the printed Vw and Vn gets the printed V, in every case the window can take:
// every building class, totals of 1 to 1999 persons, the usual quotas, every retention time,
// cleaning cycle and discharge (the other options leave the volume alone). And no printed term is a
// thousandth or more from its value.
TEST(PrintedVolumes, AddUpInEveryCaseTheWindowTakes) {
    // 4 classes × 1999 totals × 6 quota settings × 3 hours × 3 cycles.
    long long cases = 0;
    DesignInputs inputs = startValues();
    for (int entry = 0; entry < 4; ++entry) {
        for (int total = 1; total < 2000; ++total) {
            inputs.totalPersonsText = numberToText(total);
            // Actual users follow the class share, as the window fills them in.
            inputs.actualUsersText = deriveActualUsers(entry, inputs.totalPersonsText);
            for (const char* quota : {"", "100", "150", "200", "250", "300"}) {
                // An empty quota entry selects toilet-only discharge. The quota text is then set
                // to "200", which the calculation does not read.
                inputs.combinedDischarge = *quota != '\0';
                inputs.sewageQuotaText = inputs.combinedDischarge ? quota : "200";
                for (const int hours : {12, 24, 36}) {
                    for (const int days : {90, 180, 360}) {
                        inputs.retentionHours = hours;
                        inputs.cleaningDays = days;
                        const auto outcome = calculate(inputs);
                        const auto* result = std::get_if<CalculationResult>(&outcome);
                        ASSERT_NE(result, nullptr) << inputs.actualUsersText;
                        const PrintedVolumes printed = printedVolumes(*result);
                        const auto sewage = printedThousandths(printed.sewageTerm);
                        const auto sludge = printedThousandths(printed.sludgeTerm);
                        const auto volume = printedThousandths(printed.volume);
                        ASSERT_TRUE(sewage && sludge && volume)
                            << printed.sewageTerm << " " << printed.sludgeTerm;
                        // Comparing in integer thousandths keeps floating-point error out of the
                        // sum.
                        ASSERT_EQ(*sewage + *sludge, *volume)
                            << printed.sewageTerm << " + " << printed.sludgeTerm << " = "
                            << printed.volume << " (" << inputs.actualUsersText << " users, "
                            << quota << " L, " << hours << " h, " << days << " d)";
                        ASSERT_EQ(printed.volume, result->volumeCaption);
                        // Each term written as the engine writes its number.
                        ASSERT_EQ(printed.sewageTerm,
                                  numberToText(parseStrictNumber(printed.sewageTerm)));
                        ASSERT_EQ(printed.sludgeTerm,
                                  numberToText(parseStrictNumber(printed.sludgeTerm)));
                        // Each printed term stays within a thousandth of its unrounded value.
                        ASSERT_LT(std::abs(static_cast<double>(*sewage) / 1000.0 -
                                           result->design.sewageTerm),
                                  0.001);
                        ASSERT_LT(std::abs(static_cast<double>(*sludge) / 1000.0 -
                                           result->design.sludgeTerm),
                                  0.001);
                        ++cases;
                    }
                }
            }
        }
    }
    EXPECT_EQ(cases, 4 * 1999 * 6 * 9);
}

// The example of 109 persons of housing: rounded each on its own, the terms gave
// 5.722 + 9.229 = 14.952 where V is 14.951.
TEST(PrintedVolumes, TheSheetsEquationHoldsAsPrinted) {
    // Class 1 with 109 persons, quota 150 and a 360-day cycle. The equation must appear on the
    // sheet exactly as assembled from the printed parts.
    DesignInputs inputs = startValues();
    inputs.totalPersonsText = "109";
    inputs.actualUsersText = deriveActualUsers(1, "109");
    inputs.sewageQuotaText = "150";
    inputs.cleaningDays = 360;
    const CalculationResult result = calculated(inputs);
    const PrintedVolumes printed = printedVolumes(result);
    const std::string equation =
        "V = " + printed.sewageTerm + " + " + printed.sludgeTerm + " = " + printed.volume + "m³";
    const std::string text = renderSheetText(sheetOf(inputs, buildingClassNames[1]));
    EXPECT_NE(text.find(equation), std::string::npos) << text;
    EXPECT_EQ(printedThousandths(printed.sewageTerm).value() +
                  printedThousandths(printed.sludgeTerm).value(),
              printedThousandths(printed.volume).value());
}

}  // namespace
}  // namespace tarnvik
