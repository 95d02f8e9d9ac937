/*
 * The fixed Chinese wording of the calculation sheet and of the estate's summary table, kept as
 * string_view constants in one namespace so that the text and HTML renderings, and the sketch
 * titles, share the same words. Some entries are whole captions. Others are fragments with leading
 * or trailing spaces or punctuation that are meant to be joined around figures. Changing one entry
 * changes every place that uses it.
 */
#pragma once

#include "model/project.h"

#include <string_view>

// Every text of the calculation sheet and the estate's summary, in one place.
namespace tarnvik {

namespace sheetText {
inline constexpr std::string_view title = "化粪池有效容积计算书";
// The six project captions are taken from projectCaption rather than written again, so the sheet's
// labels and the project's own captions are one text and cannot drift apart.
inline constexpr std::string_view projectName = projectCaption::projectName;
inline constexpr std::string_view projectNumber = projectCaption::projectNumber;
inline constexpr std::string_view building = projectCaption::building;
inline constexpr std::string_view designer = projectCaption::designer;
inline constexpr std::string_view checker = projectCaption::checker;
inline constexpr std::string_view approver = projectCaption::approver;
// A blank run of underscores set against a name caption, leaving room to sign on paper.
inline constexpr std::string_view signingLine = "______________";
inline constexpr std::string_view programName = "Tarnvik";
// These three wrap the two page numbers of pageFooter: for page 3 of 5 they join as pageBefore, 3,
// pageBetween, 5, pageAfter. Their spaces are part of the text, so the numbers need no padding of
// their own.
inline constexpr std::string_view pageBefore = "第 ";
inline constexpr std::string_view pageBetween = " 页 共 ";
inline constexpr std::string_view pageAfter = " 页";
inline constexpr std::string_view estateTitle = "化粪池计算汇总表";
inline constexpr std::string_view estateUsers = "实际使用人数";
inline constexpr std::string_view estateTank = "选用化粪池";
inline constexpr std::string_view estateRemark = "说明";
inline constexpr std::string_view beyondCatalogue = "超出标准图集";
// These fragments end in a space, so a volume appended straight after them stays apart from the
// words.
inline constexpr std::string_view firstOfTwo = "双格第一格 ";
inline constexpr std::string_view firstOfThree = "三格第一格 ";
inline constexpr std::string_view otherOfThree = "第二、三格各 ";
inline constexpr std::string_view date = "计算日期";
inline constexpr std::string_view inputsHeading = "一、设计参数";
inline constexpr std::string_view formulaHeading = "二、计算公式";
inline constexpr std::string_view volumesHeading = "三、计算结果";
inline constexpr std::string_view resultHeading = "四、选型";
// A tank several buildings share: its buildings in a table, their terms summed.
inline constexpr std::string_view sharedTank = "化粪池";
inline constexpr std::string_view tankBuildings = "接入本化粪池的建筑：";
// The seven headings, in column order, of the table of buildings that one shared tank serves.
// tankSum heads the row that adds their terms up, and shareInTable stands in a field whose value
// is listed per building in that table.
inline constexpr std::string_view tankBuildingColumns[] = {
    "子项", "建筑类型", "N（人）", "α×N（人）", "q（L/(人·d)）", "Vw（m³）", "Vn（m³）"};
inline constexpr std::string_view tankSum = "合计";
inline constexpr std::string_view shareInTable = "见上表";
inline constexpr std::string_view chosenVolume = "选用化粪池有效容积";
inline constexpr std::string_view modelCode = "型号";
inline constexpr std::string_view atlas = "标准图集";
inline constexpr std::string_view slab = "底板 L × B";
inline constexpr std::string_view body = "池身 L3 × B3";
inline constexpr std::string_view computedVolume = "计算容积";
inline constexpr std::string_view firstOfTwoCompartments = "双格化粪池第一格";
inline constexpr std::string_view firstOfThreeCompartments = "三格化粪池第一格";
inline constexpr std::string_view otherOfThreeCompartments = "三格化粪池第二、三格各";
inline constexpr std::string_view construction = "构造要求参阅标准图集";
// by goes between two lengths, as in the slab's L × B. Its spaces belong to it.
inline constexpr std::string_view by = " × ";
inline constexpr std::string_view metres = "m";
inline constexpr std::string_view sentenceEnd = "。";
// These titles are pushed first into each sketch, so renderDrawingSvg also takes them as the SVG's
// accessible label.
inline constexpr std::string_view drawingTitle = "化粪池外形尺寸示意（非施工图）";
inline constexpr std::string_view compartmentsTitle = "化粪池各格容积示意（非施工图）";
inline constexpr std::string_view twoCompartments = "双格化粪池（m³）";
inline constexpr std::string_view threeCompartments = "三格化粪池（m³）";
inline constexpr std::string_view inlet = "进水";
inline constexpr std::string_view outlet = "出水";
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
// An undersize warning is built by joining these fragments around the figures, each figure
// followed by cubicMetres. A 4.000 tank against V = 4.493, with 6.000 the next size, gives the
// note seen in the batch output. undersizeNoSize replaces the last two fragments when no catalogue
// tank holds V.
inline constexpr std::string_view undersizeWarning = "注意：选用化粪池的有效容积 ";
inline constexpr std::string_view undersizeBelow = " 小于计算容积 V = ";
inline constexpr std::string_view undersizeNextSize = "；能容纳 V 的是下一档有效容积 ";
inline constexpr std::string_view undersizeNextSizeEnd = " 的化粪池";
inline constexpr std::string_view undersizeNoSize = "；标准图集中没有能容纳 V 的化粪池";
inline constexpr std::string_view sewageTerm = "污水部分 Vw";
inline constexpr std::string_view sludgeTerm = "污泥部分 Vn";
inline constexpr std::string_view volume = "有效容积 V";
inline constexpr std::string_view wholeVolume = "取整容积";
// These are full-width marks, matching the Chinese text they join. The first comes between a
// caption and its value, the second between terms on one line.
inline constexpr std::string_view fieldSeparator = "：";
inline constexpr std::string_view termSeparator = "，";
// As a worked example, 1,200 persons of class 2 give α×N = 840. With q = 200 and t = 12, Vw =
// 840×200×12/24/1000 = 84. The sludge term then makes V = 84 + 50.803 = 134.803.
inline constexpr std::string_view sumFormula = "V = Vw + Vn";
inline constexpr std::string_view sewageFormula = "Vw = α×N×q×t/24/1000";
inline constexpr std::string_view sludgeFormula = "Vn = α×N×a×t1×(1-b)×K×m/(1-c)/1000";
}  // namespace sheetText

}  // namespace tarnvik
