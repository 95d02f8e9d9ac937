#pragma once

#include "calculate.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnvik {

// One line of the sheet: a caption and its value, or a caption alone.
struct SheetEntry {
    std::string caption;
    std::string value;
};

// The calculation sheet handed to the design review: the inputs, the formula with its numbers, the
// two terms, the volume and the result, all as the window writes them.
// The project a sheet belongs to, as the engineer gives it; any field may be empty.
struct ProjectInfo {
    std::string projectName;
    std::string projectNumber;
    std::string building;  // the building (子项) of the project
    std::string designer;
    std::string checker;
    std::string approver;

    bool operator==(const ProjectInfo&) const = default;
};

// Each field of the project: the name a view stores it under, its caption on the sheet, and where
// ProjectInfo holds it.
struct ProjectField {
    std::string_view key;
    std::string_view caption;
    std::string ProjectInfo::*member;
};

// A constant of the formula: its symbol, its value and what it stands for.
struct SheetConstant {
    std::string symbol;
    std::string value;
    std::string meaning;
};

struct CalculationSheet {
    std::string title;
    std::string date;
    std::vector<SheetEntry> project;  // name, number and building; an empty field is a blank line
    std::vector<SheetEntry> inputs;
    std::vector<std::string> formula;  // the formula, then with the numbers put in
    std::vector<SheetConstant> constants;
    std::vector<SheetEntry> volumes;  // Vw, Vn, V and the whole volume
    std::vector<std::string> result;  // the report's lines, then the undersize note if any
    // Designer, checker and approver, each a name or a line to sign on, and the date.
    std::vector<SheetEntry> signatures;
    std::string program;  // the program and version every page names
};

namespace sheetText {
inline constexpr std::string_view title = "化粪池有效容积计算书";
inline constexpr std::string_view projectName = "工程名称";
inline constexpr std::string_view projectNumber = "工程编号";
inline constexpr std::string_view building = "子项名称";
inline constexpr std::string_view designer = "设计";
inline constexpr std::string_view checker = "校对";
inline constexpr std::string_view approver = "审核";
inline constexpr std::string_view signingLine = "______________";
inline constexpr std::string_view programName = "Tarnvik";
inline constexpr std::string_view pageBefore = "第 ";
inline constexpr std::string_view pageBetween = " 页 共 ";
inline constexpr std::string_view pageAfter = " 页";
inline constexpr std::string_view estateTitle = "化粪池计算汇总表";
inline constexpr std::string_view estateUsers = "实际使用人数";
inline constexpr std::string_view estateTank = "选用化粪池";
inline constexpr std::string_view estateRemark = "说明";
inline constexpr std::string_view beyondCatalogue = "超出标准图集";
inline constexpr std::string_view firstOfTwo = "双格第一格 ";
inline constexpr std::string_view firstOfThree = "三格第一格 ";
inline constexpr std::string_view otherOfThree = "第二、三格各 ";
inline constexpr std::string_view date = "计算日期";
inline constexpr std::string_view inputsHeading = "一、设计参数";
inline constexpr std::string_view formulaHeading = "二、计算公式";
inline constexpr std::string_view volumesHeading = "三、计算结果";
inline constexpr std::string_view resultHeading = "四、选型";
inline constexpr std::string_view buildingClass = "建筑类型";
inline constexpr std::string_view totalPersons = "设计总人数 N";
inline constexpr std::string_view actualUsers = "实际使用人数 α×N";
inline constexpr std::string_view sewageQuota = "污水定额 q";
inline constexpr std::string_view sludgePerPerson = "每人每日污泥量 a";
inline constexpr std::string_view retentionTime = "污水停留时间 t";
inline constexpr std::string_view cleaningCycle = "污泥清掏周期 t1";
inline constexpr std::string_view discharge = "排放方式";
inline constexpr std::string_view combinedDischarge = "污废合流";
inline constexpr std::string_view toiletOnly = "粪便单排";
inline constexpr std::string_view structure = "结构";
inline constexpr std::string_view brick = "砖砌";
inline constexpr std::string_view concreteHighInlet = "混凝土，高孔位";
inline constexpr std::string_view concreteLowInlet = "混凝土，低孔位";
inline constexpr std::string_view soilCover = "覆土";
inline constexpr std::string_view vehicleLoad = "汽车荷载";
inline constexpr std::string_view groundwater = "地下水";
inline constexpr std::string_view yes = "有";
inline constexpr std::string_view no = "无";
inline constexpr std::string_view vehiclesPass = "可过汽车";
inline constexpr std::string_view noVehicles = "不过汽车";
inline constexpr std::string_view persons = "人";
inline constexpr std::string_view quotaUnit = "L/(人·d)";
inline constexpr std::string_view hours = "h";
inline constexpr std::string_view days = "天";
inline constexpr std::string_view cubicMetres = "m³";
inline constexpr std::string_view constantsIntro = "式中：";
inline constexpr std::string_view share = "使用卫生器具人数占总人数的比例";
inline constexpr std::string_view sludgePerPersonMeaning = "每人每日污泥量";
inline constexpr std::string_view freshSludgeWater = "新鲜污泥含水率";
inline constexpr std::string_view thickenedSludgeWater = "化粪池内发酵浓缩后污泥含水率";
inline constexpr std::string_view digestionReduction = "污泥发酵后体积缩减系数";
inline constexpr std::string_view ripeSludgeLeft = "清掏污泥后遗留的熟污泥量容积系数";
inline constexpr std::string_view undersizeWarning = "注意：选用化粪池的有效容积 ";
inline constexpr std::string_view undersizeBelow = " 小于计算容积 V = ";
inline constexpr std::string_view undersizeNextSize = "；能容纳 V 的是下一档有效容积 ";
inline constexpr std::string_view undersizeNextSizeEnd = " 的化粪池";
inline constexpr std::string_view undersizeNoSize = "；标准图集中没有能容纳 V 的化粪池";
inline constexpr std::string_view sewageTerm = "污水部分 Vw";
inline constexpr std::string_view sludgeTerm = "污泥部分 Vn";
inline constexpr std::string_view volume = "有效容积 V";
inline constexpr std::string_view wholeVolume = "取整容积";
inline constexpr std::string_view fieldSeparator = "：";
inline constexpr std::string_view termSeparator = "，";
inline constexpr std::string_view sumFormula = "V = Vw + Vn";
inline constexpr std::string_view sewageFormula = "Vw = α×N×q×t/24/1000";
inline constexpr std::string_view sludgeFormula = "Vn = α×N×a×t1×(1-b)×K×m/(1-c)/1000";
}  // namespace sheetText

inline constexpr std::array<ProjectField, 6> projectFields{{
    {"projectName", sheetText::projectName, &ProjectInfo::projectName},
    {"projectNumber", sheetText::projectNumber, &ProjectInfo::projectNumber},
    {"building", sheetText::building, &ProjectInfo::building},
    {"designer", sheetText::designer, &ProjectInfo::designer},
    {"checker", sheetText::checker, &ProjectInfo::checker},
    {"approver", sheetText::approver, &ProjectInfo::approver},
}};

// The sheet of a calculation that gave a result; `buildingClass` is the class's name and `date`
// the day of the calculation as it is to be printed.
CalculationSheet buildCalculationSheet(const DesignInputs& inputs, std::string_view buildingClass,
                                       const CalculationResult& result, std::string_view date,
                                       const ProjectInfo& project = {});

// The program and its version, as the sheet's pages and --version name it: "Tarnvik 1.0.0".
std::string_view programVersion();

// The foot of a printed page: 第 i 页 共 n 页, and the program that wrote it.
std::string pageFooter(int page, int pages);
// The same foot as a CSS rule, for a browser that prints the sheet.
std::string sheetPageRule();

// Label7's tooltip: 污水部分 Vw = …m³，污泥部分 Vn = …m³, each to three decimals as Label7 gives V.
std::string volumeTermsText(const CalculationResult& result);

// A volume to three decimals, as Label7 gives V; the sheet gives Vw, Vn and V so, that the three
// visibly add up.
std::string volumeToThreeDecimals(double volume);

// One line when the standard tank chosen holds less than V (the whole volume was rounded down to
// its nominal volume): the tank's volume, V, and the next size that holds V, or that none does.
// Nothing when the tank holds V, and for the compartment report.
std::optional<std::string> undersizeNote(const CalculationResult& result);

// One building of an estate's summary: its name and what came of it.
struct EstateLine {
    std::string building;
    std::string users;        // the actual users, as the window held them
    std::string volume;       // V, to three decimals
    std::string wholeVolume;  // V as a whole number
    std::string tank;         // the nominal volume and model code, or that it exceeds the catalogue
    std::string remark;       // the compartment volumes, the undersize note, a notice or a refusal
};

// The summary line of a building that was calculated, or of one that gave a notice or was refused.
EstateLine estateLine(std::string_view building, const DesignInputs& inputs,
                      const CalculationResult& result);
EstateLine estateLine(std::string_view building, std::string_view users, std::string_view reason);

// The summary table that opens an estate's sheets, as an HTML document.
std::string renderEstateSummaryHtml(const std::vector<EstateLine>& lines,
                                    const ProjectInfo& project, std::string_view date);

// Plain text, lines joined by "\n" with one after the last.
std::string renderSheetText(const CalculationSheet& sheet);

// A whole HTML document for printing; every text escaped.
std::string renderSheetHtml(const CalculationSheet& sheet);

}  // namespace tarnvik
