/*
 * Turns the text options of one building, whether from the command line or from batch columns,
 * into BuildingOptions and then into an outcome. optionForHeader maps a batch header to an option
 * name, either by that name or by the caption of the window control it stands for.
 * setBuildingOption checks one value against that name's rules, stores it, and returns a message
 * when the value is refused. Options can be set in any order, and a later value replaces an
 * earlier one. evaluateBuilding runs last: it applies the window's refusal of the total, derives
 * the actual users when none were given, and turns calculate's answer into a notice or a result.
 */
#include "building_options.h"

#include "building_class.h"
#include "concat.h"
#include "controls.h"
#include "window_model.h"
#include "numeric_text.h"

#include <array>
#include <utility>

namespace tarnvik {
namespace {

// The window's control each option stands for; its caption is accepted as a batch header too.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> optionControls{{
    {optionName::buildingClass, "Label1"},
    {optionName::total, "Label4"},
    {optionName::quota, "Label2"},
    {optionName::users, "Label5"},
    {optionName::hours, "Frame2"},
    {optionName::days, "Frame3"},
    {optionName::discharge, "Frame5"},
    {optionName::structure, "Frame4"},
    {optionName::cover, "Check1"},
    {optionName::vehicle, "Check2"},
    {optionName::groundwater, "Check3"},
}};
// The label has no control of its own.
constexpr std::string_view labelHeader = "名称";

// Gives the text the window shows for a control, which is accepted as a second spelling of an
// option or a choice.
std::string_view caption(std::string_view control) { return findControl(control)->caption; }

// For example, badValue("hours", "6", "12、24、36") gives "hours：无效的值“6”，可选：12、24、36".
std::string badValue(std::string_view name, std::string_view value, std::string_view allowed) {
    return concat({name, "：无效的值“", value, "”，可选：", allowed});
}

// Each answer has an English spelling and two Chinese spellings; anything else, including empty
// text, gives nullopt, and the caller reports that as a bad value.
std::optional<bool> yesNo(std::string_view value) {
    if (value == "yes" || value == "是" || value == "有") return true;
    if (value == "no" || value == "否" || value == "无") return false;
    return std::nullopt;
}

// Strips only spaces and tabs, at both ends. "  24\t" has its first kept character at 2 and its
// last at 3, so substr(2, 2) gives "24"; an all-blank text gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// The header is trimmed first. The label is checked on its own because it has no window control to
// take a caption from. The result is one of the optionName constants, or empty when nothing
// matches.
std::string_view optionForHeader(std::string_view header) {
    header = trimmed(header);
    if (header == optionName::label || header == labelHeader) return optionName::label;
    for (const auto& [name, control] : optionControls)
        if (header == name || header == caption(control)) return name;
    return {};
}

// Choices are compared after trimming, but total, quota and users are stored exactly as given.
// nullopt means the value was accepted.
std::optional<std::string> setBuildingOption(BuildingOptions& options, std::string_view name,
                                             std::string_view value) {
    namespace n = optionName;
    DesignInputs& d = options.design;
    // Choices may come with blanks around them from a spreadsheet; texts are kept as they are.
    const std::string_view choice = trimmed(value);
    // Accepts either the entry's one-digit number, counted from 1, or its name, and stores the
    // index counted from 0. "2" matches when i is 1, so buildingClassIndex becomes 1.
    if (name == n::buildingClass) {
        for (int i = 0; i < static_cast<int>(buildingClassNames.size()); ++i) {
            // A one-character C string: "1" when i is 0, "2" when i is 1, and so on.
            const char digit[] = {static_cast<char>('1' + i), '\0'};
            if (choice == digit || choice == buildingClassNames[static_cast<std::size_t>(i)]) {
                options.buildingClassIndex = i;
                return std::nullopt;
            }
        }
        return badValue(name, choice, "1、2、3、4");
    }
    if (name == n::total || name == n::quota) {
        // The box it stands for accepts no more.
        const auto* box = findControl(name == n::total ? "Text2" : "Text1");
        // Length is counted in UTF-16 units against the box's maxLength, using the untrimmed
        // value, so surrounding blanks count toward the limit.
        if (utf16Length(value) > static_cast<std::size_t>(box->maxLength))
            return concat({name, "：“", value, "”过长，最多",
                         numberToText(static_cast<double>(box->maxLength)), "个字符"});
        (name == n::total ? options.totalPersonsText : options.sewageQuotaText) = value;
        return std::nullopt;
    }
    // Any text is stored, even an empty one. Once set, the optional stops evaluateBuilding from
    // deriving the users.
    if (name == n::users) {
        options.actualUsersText = std::string(value);
        return std::nullopt;
    }
    if (name == n::hours) {
        // Only these three texts are accepted; the chained conditional turns the matched text into
        // its number.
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
        // Each choice may be spelled as an English keyword or as the caption of the window's
        // matching radio option.
        if (choice == "combined" || choice == caption("Option8"))
            d.combinedDischarge = true;
        else if (choice == "toilet-only" || choice == caption("Option9"))
            d.combinedDischarge = false;
        else
            return badValue(name, choice, "combined、toilet-only");
        return std::nullopt;
    }
    if (name == n::structure) {
        // The three choices are stored as two flags: brick always clears highInlet, and the two
        // concrete choices differ only in highInlet.
        if (choice == "brick" || choice == caption("Option7")) {
            d.brickStructure = true;
            d.highInlet = false;
        } else if (choice == "concrete-high" || choice == caption("Option10")) {
            d.brickStructure = false;
            d.highInlet = true;
        } else if (choice == "concrete-low" || choice == caption("Option11")) {
            d.brickStructure = false;
            d.highInlet = false;
        } else {
            return badValue(name, choice, "brick、concrete-high、concrete-low");
        }
        return std::nullopt;
    }
    // The three yes/no options share the same parsing; the conditional picks which flag receives
    // the answer.
    if (name == n::cover || name == n::vehicle || name == n::groundwater) {
        const auto flag = yesNo(choice);
        if (!flag) return badValue(name, choice, "yes、no");
        (name == n::cover     ? d.soilCover
         : name == n::vehicle ? d.vehicleLoad
                              : d.groundwater) = *flag;
        return std::nullopt;
    }
    // Reached by any name that none of the branches above handles, including label, which this
    // function does not set.
    return concat({"未知的选项：", name});
}

// Starts from a copy of the design choices and an empty notice, which the steps below replace.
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
    // Given users win; otherwise they are derived from the class index and the total text.
    inputs.actualUsersText = options.actualUsersText ? *options.actualUsersText
                                                     : deriveActualUsers(options.buildingClassIndex,
                                                                         options.totalPersonsText);
    const CalculateOutcome outcome = calculate(inputs);
    // The notice's focus is turned into the name of the control it concerns.
    if (const auto* notice = std::get_if<Notice>(&outcome))
        evaluated.outcome = BuildingNotice{notice->message, controlOf(notice->focus)};
    else if (const auto* result = std::get_if<CalculationResult>(&outcome))
        evaluated.outcome = *result;
    else
        evaluated.outcome = BuildingNotice{emptyTotalMessage, "Text2"};
    return evaluated;
}

}  // namespace tarnvik
