#include "calculation_sheet.h"
#include "building_class.h"
#include "engine_cases.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnvik {
namespace {

CalculationSheet sheetOf(const DesignInputs& inputs, std::string_view buildingClass) {
    return buildCalculationSheet(inputs, buildingClass, calculated(inputs), "2026-12-12");
}

TEST(CalculationSheet, CatalogueCaseAsText) {
    EXPECT_EQ(renderSheetText(sheetOf(startValues(), buildingClassNames[1])),
              "化粪池有效容积计算书\n"
              "计算日期：2026-12-12\n"
              "\n"
              "一、设计参数\n"
              "建筑类型：住宅、集体宿舍、招待所、旅馆\n"
              "设计总人数 N：150人\n"
              "实际使用人数 α×N：105人\n"
              "污水定额 q：200L/人*d\n"
              "每人每日污泥量 a：0.7L/人*d\n"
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
              "Vw = 105×200×12/24/1000 = 10.5m3\n"
              "Vn = 105×0.7×180×(1-0.95)×0.8×1.2/(1-0.9)/1000 = 6.35040000000001m3\n"
              "V = 10.5 + 6.35040000000001 = 16.8504m3\n"
              "\n"
              "三、计算结果\n"
              "污水部分 Vw：10.5m3\n"
              "污泥部分 Vn：6.35040000000001m3\n"
              "有效容积 V：16.85m3\n"
              "取整容积：17m3\n"
              "\n"
              "四、选型\n"
              "选择化粪池的有效容积为：20m3\n"
              "化粪池的型号为:Z7-20SQF\n"
              "标准图集:02S701\n"
              "外形尺寸:\n"
              "化粪池底板的长(L):7.12m\n"
              "宽(B):3.88m\n"
              "化粪池池身的长(L3):6.72m\n"
              "宽(B3):3.48m\n");
}

TEST(CalculationSheet, CompartmentCaseGivesTheCompartmentReport) {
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
    EXPECT_EQ(sheet.volumes[2].value, "130.24m3");
    EXPECT_EQ(sheet.volumes[3].value, "130m3");
    ASSERT_EQ(sheet.result.size(), 5u);
    EXPECT_EQ(sheet.result[0], "计算化粪池的容积为：130.24m3");
    EXPECT_EQ(sheet.result[1], "");
    EXPECT_NE(sheet.result[4].find("03S702"), std::string::npos);
}

TEST(CalculationSheet, ToiletOnlyShowsItsFixedQuotaAndSludge) {
    DesignInputs inputs = startValues();
    inputs.combinedDischarge = false;
    inputs.sewageQuotaText = "abc";  // not read under toilet waste only
    const CalculationSheet sheet = sheetOf(inputs, buildingClassNames[1]);
    EXPECT_EQ(sheet.inputs[3].value, "粪便单排，25L/人*d");
    EXPECT_EQ(sheet.inputs[4].value, "0.4L/人*d");
    EXPECT_EQ(sheet.inputs[7].value, "粪便单排");
    EXPECT_EQ(sheet.formula[3], "Vw = 105×25×12/24/1000 = 1.3125m3");
    EXPECT_EQ(sheet.formula[4], "Vn = 105×0.4×180×(1-0.95)×0.8×1.2/(1-0.9)/1000 = 3.6288m3");
    EXPECT_EQ(sheet.volumes[2].value, "4.941m3");
    EXPECT_EQ(sheet.result[1], "化粪池的型号为:Z3-6SQF");
}

TEST(CalculationSheet, TooltipNamesBothTerms) {
    const auto outcome = calculate(startValues());
    EXPECT_EQ(volumeTermsText(std::get<CalculationResult>(outcome)),
              "污水部分 Vw = 10.5m3，污泥部分 Vn = 6.35040000000001m3");
}

TEST(CalculationSheet, HtmlEscapesEveryText) {
    CalculationSheet sheet = sheetOf(startValues(), "<b>&\"");
    const std::string html = renderSheetHtml(sheet);
    EXPECT_NE(html.find("&lt;b&gt;&amp;&quot;"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("V = 10.5 + 6.35040000000001 = 16.8504m3"), std::string::npos);
}

}  // namespace
}  // namespace tarnvik
