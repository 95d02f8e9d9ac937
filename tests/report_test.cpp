/*
 * Checks the calculation's text output: model codes built from a tank selection and suffix codes,
 * the atlas chosen by structure, and whole reports from calculated(). Reports are covered for
 * catalogue-sized volumes, for volumes above the catalogue, and at the point where buildReport
 * changes layout. Expected reports are written as lists of lines joined by the lines helper.
 * compartmentReport rebuilds the above-catalogue text from a volume, its 75%, 60% and 20% shares,
 * and the atlas.
 */
#include "engine/report.h"
#include "engine/calculate.h"
#include "engine_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnvik {
namespace {

std::string lines(const std::vector<std::string>& all) {
    std::string joined;
    // CRLF goes between lines, with none after the last: {"a","b"} gives "a\r\nb", so expected
    // reports carry no trailing break.
    for (std::size_t i = 0; i < all.size(); ++i) joined += (i ? "\r\n" : "") + all[i];
    return joined;
}

struct ModelCase {
    bool brick;
    bool groundwater;
    bool vehicleLoad;
    bool soilCover;
    bool highInlet;
    std::string expected;
};

class MakeModelCode : public testing::TestWithParam<ModelCase> {};

TEST_P(MakeModelCode, JoinsNumberVolumeAndCodes) {
    const ModelCase& c = GetParam();
    // Every row selects for whole volume 17, so each code carries tank 7 and nominal volume 20;
    // only the structure prefix and the suffix vary.
    const TankSelection tank7 = selectTank(17, c.groundwater, c.brick);
    const SuffixCodes codes =
        makeSuffixCodes(c.brick, c.groundwater, c.vehicleLoad, c.soilCover, c.highInlet);
    EXPECT_EQ(makeModelCode(c.brick, tank7, codes), c.expected);
}

// For brick, groundwater adds S, vehicle load Q and soil cover F, and highInlet changes nothing.
// For concrete, highInlet picks B over A, and groundwater and vehicle load follow as digits 1 or
// 0; soil cover changes nothing, as the two 7-20B11 rows show.
INSTANTIATE_TEST_SUITE_P(Options, MakeModelCode,
                         testing::Values(ModelCase{true, true, true, true, false, "Z7-20SQF"},
                                         ModelCase{true, true, false, true, true, "Z7-20SF"},
                                         ModelCase{true, false, true, false, false, "Z7-20Q"},
                                         ModelCase{true, false, false, false, true, "Z7-20"},
                                         ModelCase{false, true, true, true, true, "7-20B11"},
                                         ModelCase{false, true, true, false, true, "7-20B11"},
                                         ModelCase{false, true, false, true, true, "7-20B10"},
                                         ModelCase{false, false, true, false, false, "7-20A01"},
                                         ModelCase{false, true, true, true, false, "7-20A11"},
                                         ModelCase{false, false, false, true, true, "7-20B00"}));

TEST(ChooseAtlas, ByStructure) {
    EXPECT_EQ(chooseAtlas(true), "02S701");
    EXPECT_EQ(chooseAtlas(false), "03S702");
}

TEST(Calculate, CatalogueReportForBrick) {
    // The start values give a computed volume of 16.85, shown with the selected tank's nominal 20
    // and its catalogue dimensions.
    const CalculationResult result = calculated(startValues());
    EXPECT_EQ(result.volumeCaption, "16.85");
    EXPECT_EQ(result.shownNominal, "20");
    EXPECT_EQ(result.report, lines({"选择化粪池的有效容积为：20m3", "化粪池的型号为:Z7-20SQF",
                                    "标准图集:02S701", "外形尺寸:", "化粪池底板的长(L):7.12m",
                                    "宽(B):3.88m", "化粪池池身的长(L3):6.72m", "宽(B3):3.48m"}));
}

TEST(Calculate, CatalogueReportForReinforcedConcrete) {
    DesignInputs inputs = startValues();
    inputs.brickStructure = false;
    inputs.highInlet = true;
    inputs.vehicleLoad = false;
    // Both soil-cover settings must give the identical report, since the concrete code ignores
    // that option.
    for (bool soilCover : {true, false}) {
        inputs.soilCover = soilCover;
        EXPECT_EQ(calculated(inputs).report,
                  lines({"选择化粪池的有效容积为：20m3", "化粪池的型号为:7-20B10",
                         "标准图集:03S702", "外形尺寸:", "化粪池底板的长(L):7.15m", "宽(B):3.10m",
                         "化粪池池身的长(L3):5.80m", "宽(B3):2.90m"}));
    }
}

// All figures arrive as already formatted text, so the helper only places them; the blank second
// line separates the volume from the guidance.
std::string compartmentReport(const std::string& volume, const std::string& share75,
                              const std::string& share60, const std::string& share20,
                              const std::string& atlas) {
    return lines({"计算化粪池的容积为：" + volume + "m3", "",
                  "    化粪池的深度(水面至池底)不得小于1.3m，宽度不得小于0.75m，长度不得小于1.0m，"
                  "圆形化粪池直径不得小于1.0m；",
                  "    双格化粪池第一格的容量宜为计算总容量的75％,即:" + share75 + "m3,",
                  "    三格化粪池第一格的容量宜为总容量的60％,即:" + share60 +
                      "m3,第二格和第三格各宜为总容量的20％,即:" + share20 +
                      "m3,其构造要求参阅国家标准图集" + atlas + ";"});
}

struct CompartmentCase {
    std::string users;
    int days;
    bool brick;
    std::string caption;
    std::string report;
};

class CalculateCompartments : public testing::TestWithParam<CompartmentCase> {};

// Every row's volume lies above the catalogue, yet the shown nominal stays "100" while the caption
// carries the computed volume.
TEST_P(CalculateCompartments, AboveTheCatalogue) {
    DesignInputs inputs = startValues();
    inputs.actualUsersText = GetParam().users;
    inputs.cleaningDays = GetParam().days;
    inputs.brickStructure = GetParam().brick;
    const CalculationResult result = calculated(inputs);
    EXPECT_EQ(result.volumeCaption, GetParam().caption);
    EXPECT_EQ(result.shownNominal, "100");
    EXPECT_EQ(result.report, GetParam().report);
}

// For example, 160.48 × 0.75 = 120.36, × 0.6 = 96.288 and × 0.2 = 32.096. In the 2793-user row,
// the caption rounds 617.14128… to 617.141, while the shares keep their 15-digit tails.
INSTANTIATE_TEST_SUITE_P(
    Volumes, CalculateCompartments,
    testing::Values(
        CompartmentCase{"1000", 180, true, "160.48",
                        compartmentReport("160.48", "120.36", "96.288", "32.096", "02S701")},
        CompartmentCase{"1000", 180, false, "160.48",
                        compartmentReport("160.48", "120.36", "96.288", "32.096", "03S702")},
        // The shares are of the volume as written to 15 digits, not of V itself.
        CompartmentCase{"2793", 360, true, "617.141",
                        compartmentReport("617.141280000001", "462.855960000001",
                                          "370.284768000001", "123.428256", "02S701")},
        // Far beyond a 32-bit whole volume: still the compartment report, never tank 1.
        CompartmentCase{"1E+12", 180, true, "160480000000",
                        compartmentReport("160480000000", "120360000000", "96288000000",
                                          "32096000000", "02S701")}));

// The layout follows the whole volume passed to compartmentsFor, not the exact one: whole 100 with
// 100.4 keeps the catalogue heading, whole 101 with 100.6 prints the computed 100.6.
TEST(BuildReport, LayoutTurnsOnTheWholeVolumeAbove100) {
    const TankSelection tank13 = selectTank(100, true, true);
    const std::string at100 =
        buildReport(compartmentsFor(100, 100.4), "100", "Z13-100SQF", "02S701", tank13);
    // Only the first line is compared; if there were no CRLF, find would give npos and substr
    // would take the whole text.
    EXPECT_EQ(at100.substr(0, at100.find("\r\n")), "选择化粪池的有效容积为：100m3");
    const std::string at101 =
        buildReport(compartmentsFor(101, 100.6), "100", "Z13-100SQF", "02S701", tank13);
    EXPECT_EQ(at101.substr(0, at101.find("\r\n")), "计算化粪池的容积为：100.6m3");
}

// A tenth of a user still gives tank 1 with nominal 2, for brick and for high-inlet concrete
// alike.
TEST(Calculate, TheSmallestVolumeGivesTheSmallestTank) {
    DesignInputs inputs = startValues();
    inputs.actualUsersText = "0.1";
    EXPECT_TRUE(calculated(inputs).report.starts_with(
        "选择化粪池的有效容积为：2m3\r\n化粪池的型号为:Z1-2SQF\r\n"));
    inputs.brickStructure = false;
    inputs.highInlet = true;
    EXPECT_TRUE(calculated(inputs).report.starts_with(
        "选择化粪池的有效容积为：2m3\r\n化粪池的型号为:1-2B11\r\n"));
}

}  // namespace
}  // namespace tarnvik
