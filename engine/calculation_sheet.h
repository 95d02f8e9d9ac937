#pragma once

#include "calculate.h"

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
struct CalculationSheet {
    std::string title;
    std::string date;
    std::vector<SheetEntry> inputs;
    std::vector<std::string> formula;  // the formula, then with the numbers put in
    std::vector<SheetEntry> volumes;   // Vw, Vn, V and the whole volume
    std::vector<std::string> result;   // the report's lines
};

namespace sheetText {
inline constexpr std::string_view title = "化粪池有效容积计算书";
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
inline constexpr std::string_view quotaUnit = "L/人*d";
inline constexpr std::string_view hours = "h";
inline constexpr std::string_view days = "天";
inline constexpr std::string_view cubicMetres = "m3";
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

// The sheet of a calculation that gave a result; `buildingClass` is the class's name and `date`
// the day of the calculation as it is to be printed.
CalculationSheet buildCalculationSheet(const DesignInputs& inputs, std::string_view buildingClass,
                                       const CalculationResult& result, std::string_view date);

// Label7's tooltip: 污水部分 Vw = …m3，污泥部分 Vn = …m3.
std::string volumeTermsText(const CalculationResult& result);

// Plain text, lines joined by "\n" with one after the last.
std::string renderSheetText(const CalculationSheet& sheet);

// A whole HTML document for printing; every text escaped.
std::string renderSheetHtml(const CalculationSheet& sheet);

}  // namespace tarnvik
