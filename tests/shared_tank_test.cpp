#include "batch/batch.h"
#include "batch_run.h"
#include "engine/building_class.h"
#include "engine/calculate.h"
#include "engine/numeric_text.h"
#include "model/building.h"
#include "model/controls.h"
#include "model/option_values.h"
#include "sheet/calculation_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

BatchResult runOn(const std::string& input, BatchFormat format = BatchFormat::csv,
                  std::function<void(const SharedTank&)> eachTank = {}) {
    BatchOptions options;
    options.eachTank = std::move(eachTank);
    options.format = format;
    options.byteOrderMark = false;
    return runBatchOn(input, options);
}

// The output's row of a tank, by its name: from the kind column on.
std::string tankLine(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if ((line.starts_with(",tank,") || line.starts_with(",化粪池,")) &&
            line.find("," + name + ",") != std::string::npos)
            return line;
    return "<no row for " + name + ">";
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream stream(line);
    for (std::string cell; std::getline(stream, cell, ',');) cells.push_back(cell);
    return cells;
}

// Shared tanks drawn at random (2 to 6 buildings each, mixed classes, totals and quotas; each tank
// with its own discharge, retention, cleaning cycle and structure), their rows shuffled through
// the file: every tank's V is its buildings' sewage terms summed in the file's order plus their
// sludge terms summed alike, each building computed alone on a window, to the last digit; its
// whole volume and tank follow from that V.
TEST(SharedTanks, AddTheirBuildingsTermsInTheFilesOrder) {
    std::mt19937_64 random(20261213);
    const auto draw = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    struct Row {
        std::string tank, cells;
        Building building;
    };
    std::vector<Row> rows;
    constexpr int tanks = 150;
    for (int t = 0; t < tanks; ++t) {
        const char* discharge = draw(0, 3) ? "combined" : "toilet-only";
        const char* structure[] = {"brick", "concrete-high", "concrete-low"};
        std::string settings = discharge;
        for (const std::string& each : {std::to_string(12 * draw(1, 3)),
                                        std::to_string(90 << draw(0, 2)),
                                        std::string(structure[draw(0, 2)])})
            settings.append(",").append(each);
        for (int b = draw(2, 6); b > 0; --b) {
            const std::string cls = std::to_string(draw(1, 4));
            const std::string total = std::to_string(draw(1, 1999));
            const std::string quota = std::to_string(draw(20, 400));
            std::string cells = cls;
            cells.append(",").append(total).append(",").append(quota).append(",").append(settings);
            rows.push_back({std::string("T").append(std::to_string(t)), cells, {}});
        }
    }
    std::shuffle(rows.begin(), rows.end(), random);
    std::string file = "shared_tank,class,total,quota,discharge,hours,days,structure\n";
    for (const Row& row : rows) file.append(row.tank).append(",").append(row.cells).append("\n");
    // Each tank's sheet: its buildings' printed terms add up to the printed sums, and those to V.
    const auto thousandths = [](const std::string& text) {
        return static_cast<long long>(roundDecimals(parseStrictNumber(text).value() * 1000, 0));
    };
    int sheets = 0;
    const BatchResult run = runOn(file, BatchFormat::csv, [&](const SharedTank& tank) {
        if (!tank.result) return;
        ++sheets;
        const CalculationSheet sheet = buildSharedTankSheet(tank.name, tank.buildings, tank.settings,
                                                            *tank.result, "2026-12-13");
        ASSERT_EQ(sheet.buildings.size(), tank.buildings.size() + 2);
        long long sewage = 0, sludge = 0;
        for (std::size_t r = 1; r + 1 < sheet.buildings.size(); ++r) {
            sewage += thousandths(sheet.buildings[r][5]);
            sludge += thousandths(sheet.buildings[r][6]);
        }
        EXPECT_EQ(sewage, thousandths(sheet.buildings.back()[5])) << tank.name;
        EXPECT_EQ(sludge, thousandths(sheet.buildings.back()[6])) << tank.name;
        EXPECT_EQ(sewage + sludge, thousandths(tank.result->volumeCaption)) << tank.name;
    });
    EXPECT_GT(sheets, tanks / 2);
    EXPECT_EQ(run.counts.tanks, tanks);
    EXPECT_EQ(run.counts.tanksRefused, 0) << run.reports;

    // Each building alone, as a window computes it; its terms summed per tank in file order.
    std::map<std::string, std::pair<double, double>> sums;
    std::map<std::string, DesignInputs> settings;
    BuildingReplay replay;
    std::istringstream lines(file);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const std::vector<std::string> cell = fields(line);
        Building building;
        const std::string header[] = {"", "class", "total", "quota", "discharge", "hours", "days",
                                      "structure"};
        for (std::size_t k = 1; k < cell.size(); ++k)
            ASSERT_FALSE(readOptionValue(building, *findBuildingOption(header[k]), cell[k],
                                         header[k], Reading::strict));
        const BuildingOutcome outcome = replay.replay(building);
        if (!outcome.calculated) continue;  // the class refuses 2000 persons and more
        const ShownCalculation& shown = *outcome.window->shownCalculation();
        auto& [sewage, sludge] = sums[cell[0]];
        sewage += shown.result.design.sewageTerm;
        sludge += shown.result.design.sludgeTerm;
        settings[cell[0]] = shown.inputs;
    }
    for (const auto& [tank, terms] : sums) {
        SCOPED_TRACE(tank);
        const double volume = terms.first + terms.second;
        const std::vector<std::string> row = fields(tankLine(run.output, tank));
        ASSERT_GT(row.size(), 20u);
        // row, kind, label, 11 inputs, the tank's name, then V, Vw, Vn, whole volume, tank, nominal,
        // model code.
        EXPECT_EQ(row[15], numberToText(roundDecimals(volume, 3)));
        const std::int32_t whole = wholeVolumeOf(volume);
        EXPECT_EQ(row[18], numberToText(whole));
        const DesignInputs& set = settings[tank];
        if (whole <= 100) {
            const TankSelection selection = selectTank(whole, set.groundwater, set.brickStructure);
            EXPECT_EQ(row[19], selection.tankNumber);
            EXPECT_EQ(row[20], selection.nominalVolume);
        }
        // The printed terms add up to the printed V.
        EXPECT_EQ(numberToText(roundDecimals(parseStrictNumber(row[16]).value() +
                                                 parseStrictNumber(row[17]).value(),
                                             3)),
                  row[15]);
    }
}

struct DisagreementCase {
    std::string header;
    std::string first, second;  // the setting of two buildings of one tank
    std::string message;
};

class Disagreements : public testing::TestWithParam<DisagreementCase> {};

// The tank's own settings, as the window holds them after each building (yes is 是, a column left
// out is the start-up value for all): buildings that differ on one refuse their tank, naming the
// column as the file does and the lines of each value.
TEST_P(Disagreements, RefuseTheTank) {
    const DisagreementCase& each = GetParam();
    const BatchResult run = runOn("名称,化粪池编号,设计总人数," + each.header + "\nA,T,100," + each.first +
                          "\nB,T,200," + each.second + "\n");
    EXPECT_EQ(run.counts.computed, 2);
    EXPECT_EQ(run.counts.tanksRefused, each.message.empty() ? 0 : 1) << run.reports;
    if (!each.message.empty()) {
        EXPECT_EQ(run.reports, "化粪池“T”的各建筑“" + each.header + "”不同：" + each.message +
                                   "；化粪池未计算\n");
        EXPECT_NE(tankLine(run.output, "T").find(",tank-settings-differ,"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Disagreements,
    testing::Values(DisagreementCase{"水力停留时间", "12", "24", "第2行为12小时，第3行为24小时"},
                    DisagreementCase{"清掏周期", "90", "360天", "第2行为90天，第3行为360天"},
                    DisagreementCase{"排放方式", "combined", "粪便单排",
                                     "第2行为污废合流，第3行为粪便单排"},
                    DisagreementCase{"结构", "混凝土高孔位", "混凝土，低孔位",
                                     "第2行为混凝土高孔位，第3行为混凝土低孔位"},
                    DisagreementCase{"有覆土", "是", "no", "第2行为是，第3行为否"},
                    DisagreementCase{"可过汽车", "0", "有", "第2行为否，第3行为是"},
                    DisagreementCase{"有地下水", "FALSE", "TRUE", "第2行为否，第3行为是"},
                    // Alike as the window holds them.
                    DisagreementCase{"有地下水", "yes", "是", ""},
                    DisagreementCase{"结构", "concrete-low", "混凝土低孔位", ""}));

// A tank with a building that gave no result would be too small: refused, naming that building's
// line; the buildings keep their own rows either way. Rows of a tank need not be next to each
// other, and a building without a tank is one of its own.
TEST(SharedTanks, WithABuildingWithoutResultAreRefused) {
    const BatchResult run = runOn(
        "label,shared_tank,class,total\n"
        "A,T1,2,100\n"
        "alone,,2,100\n"
        "B,T2,9,100\n"
        "C,T1,2,300\n"
        "D,T2,2,100\n"
        "E,T3,1,2500\n"
        "F,T3,2,100\n");
    EXPECT_EQ(run.counts.tanks, 3);
    EXPECT_EQ(run.counts.tanksRefused, 2);
    EXPECT_NE(run.reports.find("化粪池“T2”：第4行的建筑未算出，化粪池未计算\n"), std::string::npos)
        << run.reports;
    EXPECT_NE(run.reports.find("化粪池“T3”：第7行的建筑未算出，化粪池未计算\n"), std::string::npos);
    // The tank's settings, then its result: 7 + 21 and 4.234 + 12.701.
    EXPECT_TRUE(tankLine(run.output, "T1")
                    .starts_with(",tank,,,,,,12,180,combined,brick,yes,yes,yes,T1,44.934,28,16.934,"));
    EXPECT_NE(run.output.find("\r\n3,building,alone,2,100,"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\r\n5,building,C,2,300,200,210,12,180,combined,brick,yes,yes,yes,T1,"),
              std::string::npos);
}

// The output read again computes the same buildings and tanks: its tank rows are read past.
TEST(SharedTanks, OutputReadAgainGivesTheSame) {
    const std::string file =
        "名称,化粪池编号,设计总人数\n1号楼,A,300\n2号楼,B,200\n3号楼,A,500\n商铺,,80\n";
    const BatchResult first = runOn(file);
    const BatchResult again = runOn(first.output);
    EXPECT_EQ(again.output, first.output);
    EXPECT_EQ(again.counts.tankRows, 2);
    EXPECT_EQ(again.reports, "");

    const BatchResult json = runOn(file, BatchFormat::json);
    EXPECT_TRUE(json.output.starts_with("{\"buildings\":[\n{\"row\":2,\"label\":\"1号楼\""));
    EXPECT_NE(json.output.find("\"sharedTank\":\"A\"}"), std::string::npos);
    EXPECT_NE(json.output.find("\"sharedTank\":\"\"}"), std::string::npos);
    EXPECT_NE(json.output.find("],\n\"tanks\":[\n{\"sharedTank\":\"A\",\"rows\":[2,4],\"volume\":"),
              std::string::npos)
        << json.output;
    EXPECT_TRUE(json.output.ends_with("]}\n"));
}

}  // namespace
}  // namespace tarnvik
