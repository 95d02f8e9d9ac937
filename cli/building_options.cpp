#include "building_options.h"

#include "building_class.h"

#include <array>
#include <utility>

namespace tarnvik {
namespace {

// The window's caption for each option, accepted as a batch header too.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> headerNames{{
    {optionName::label, "名称"},
    {optionName::buildingClass, "建筑类型"},
    {optionName::total, "设计总人数"},
    {optionName::quota, "污水定额"},
    {optionName::users, "实际使用人数"},
    {optionName::hours, "水力停留时间"},
    {optionName::days, "清掏周期"},
    {optionName::discharge, "排放方式"},
    {optionName::structure, "结构"},
    {optionName::cover, "有覆土"},
    {optionName::vehicle, "可过汽车"},
    {optionName::groundwater, "有地下水"},
}};

// Text1 and Text2 hold at most this many characters (UTF-16 units, as the window counts them).
constexpr std::size_t quotaMaxLength = 3;
constexpr std::size_t totalMaxLength = 10;

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (char byte : utf8) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c & 0xC0) != 0x80) ++units;  // a lead byte
        if (c >= 0xF0) ++units;           // a character beyond the first plane takes two
    }
    return units;
}

std::string join(std::initializer_list<std::string_view> pieces) {
    std::string joined;
    for (std::string_view piece : pieces) joined.append(piece);
    return joined;
}

std::string badValue(std::string_view name, std::string_view value, std::string_view allowed) {
    return join({name, "：无效的值“", value, "”，可选：", allowed});
}

std::optional<bool> yesNo(std::string_view value) {
    if (value == "yes" || value == "是" || value == "有") return true;
    if (value == "no" || value == "否" || value == "无") return false;
    return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string_view optionForHeader(std::string_view header) {
    header = trimmed(header);
    for (const auto& [name, caption] : headerNames)
        if (header == name || header == caption) return name;
    return {};
}

std::optional<std::string> setBuildingOption(BuildingOptions& options, std::string_view name,
                                             std::string_view value) {
    namespace n = optionName;
    DesignInputs& d = options.design;
    // Choices may come with blanks around them from a spreadsheet; texts are kept as they are.
    const std::string_view choice = trimmed(value);
    if (name == n::buildingClass) {
        for (int i = 0; i < static_cast<int>(buildingClassNames.size()); ++i) {
            const char digit[] = {static_cast<char>('1' + i), '\0'};
            if (choice == digit || choice == buildingClassNames[static_cast<std::size_t>(i)]) {
                options.buildingClassIndex = i;
                return std::nullopt;
            }
        }
        return badValue(name, choice, "1、2、3、4");
    }
    if (name == n::total || name == n::quota) {
        const std::size_t limit = name == n::total ? totalMaxLength : quotaMaxLength;
        if (utf16Length(value) > limit)
            return join(
                {name, "：“", value, "”过长，最多", name == n::total ? "10" : "3", "个字符"});
        (name == n::total ? options.totalPersonsText : options.sewageQuotaText) = value;
        return std::nullopt;
    }
    if (name == n::users) {
        options.actualUsersText = std::string(value);
        return std::nullopt;
    }
    if (name == n::hours) {
        if (choice == "12" || choice == "24" || choice == "36") {
            d.retentionHours = choice == "12" ? 12 : choice == "24" ? 24 : 36;
            return std::nullopt;
        }
        return badValue(name, choice, "12、24、36");
    }
    if (name == n::days) {
        if (choice == "90" || choice == "180" || choice == "360") {
            d.cleaningDays = choice == "90" ? 90 : choice == "180" ? 180 : 360;
            return std::nullopt;
        }
        return badValue(name, choice, "90、180、360");
    }
    if (name == n::discharge) {
        if (choice == "combined" || choice == "污废合流")
            d.combinedDischarge = true;
        else if (choice == "toilet-only" || choice == "粪便单排")
            d.combinedDischarge = false;
        else
            return badValue(name, choice, "combined、toilet-only");
        return std::nullopt;
    }
    if (name == n::structure) {
        if (choice == "brick" || choice == "砖砌") {
            d.brickStructure = true;
            d.highInlet = false;
        } else if (choice == "concrete-high" || choice == "高孔位") {
            d.brickStructure = false;
            d.highInlet = true;
        } else if (choice == "concrete-low" || choice == "低孔位") {
            d.brickStructure = false;
            d.highInlet = false;
        } else {
            return badValue(name, choice, "brick、concrete-high、concrete-low");
        }
        return std::nullopt;
    }
    if (name == n::cover || name == n::vehicle || name == n::groundwater) {
        const auto flag = yesNo(choice);
        if (!flag) return badValue(name, choice, "yes、no");
        (name == n::cover     ? d.soilCover
         : name == n::vehicle ? d.vehicleLoad
                              : d.groundwater) = *flag;
        return std::nullopt;
    }
    return join({"未知的选项：", name});
}

BuildingOutcome evaluateBuilding(const BuildingOptions& options) {
    BuildingOutcome evaluated{options.design, BuildingNotice{}};
    DesignInputs& inputs = evaluated.inputs;
    // Choosing a class refuses such a total and empties Text2, which ends the calculation.
    if (isTotalPersonsRefused(options.totalPersonsText)) {
        evaluated.outcome = BuildingNotice{noticeText::totalPersonsUnreal, "Text2"};
        return evaluated;
    }
    inputs.totalPersonsText = options.totalPersonsText;
    inputs.sewageQuotaText = options.sewageQuotaText;
    inputs.actualUsersText = options.actualUsersText ? *options.actualUsersText
                                                     : deriveActualUsers(options.buildingClassIndex,
                                                                         options.totalPersonsText);
    const CalculateOutcome outcome = calculate(inputs);
    if (const auto* notice = std::get_if<Notice>(&outcome))
        evaluated.outcome = BuildingNotice{
            notice->message, notice->focus == InputField::sewageQuota ? "Text1" : "Text3"};
    else if (const auto* result = std::get_if<CalculationResult>(&outcome))
        evaluated.outcome = *result;
    else
        evaluated.outcome = BuildingNotice{emptyTotalMessage, "Text2"};
    return evaluated;
}

}  // namespace tarnvik
