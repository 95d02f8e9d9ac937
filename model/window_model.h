#pragma once

#include "engine/building_class.h"
#include "engine/calculate.h"
#include "model/controls.h"
#include "model/project.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The window's state and every reaction to the user, for any view to show. A view reports what the
// user did, shows the notice that comes back (if any), then shows the state and moves the focus.
namespace tarnvik {

// What one control shows now.
struct ControlState {
    std::string text;  // a box's text, a label's caption (one LF between lines), Combo1's class
    bool visible = true;
    bool checked = false;
};

// What a view does besides showing the new state: a modal notice (titled noticeText::title, with
// one button) to show first, then the control to give the keyboard focus to. Empty: none.
struct Reaction {
    std::string notice;
    std::string_view noticeCode;  // the notice's stable code (noticeCode::), for scripts
    std::string focus;
    bool calculated = false;  // Calculate gave a new report
};

// The calculation behind the report on display: what it read, the building class, what it gave.
struct ShownCalculation {
    DesignInputs inputs;
    std::string buildingClass;
    CalculationResult result;
    std::time_t calculatedAt = 0;  // the sheet is dated by it
};

// Whether a view offers the sheet of the result (to print, copy or export), and why not.
struct SheetOffer {
    bool shown = false;       // the report shows, and with it the page's print button
    bool offered = false;     // the result is fresh: it belongs to the inputs in the window
    std::string_view reason;  // why the sheet is not offered; empty when it is
};

// What a view shows where the result is, besides the result itself.
struct ResultMarks {
    // An input changed since the calculation: the volume, its terms and the report are shown
    // greyed, with this line (输入已更改，请重新计算); empty while the result is fresh.
    std::string_view staleLine;
    // The tank chosen holds less than V: 注意：所选化粪池有效容积 4m³ 小于计算容积 4.493m³.
    std::string undersizeLine;
};

class WindowModel {
public:
    // The window as start-up leaves it: the title for the platform family, the second building
    // class chosen (which derives Text3), and the focus in Text2 with its whole text selected.
    explicit WindowModel(int platformFamilyId = 0);

    // Every control back as start-up leaves it, for a saved calculation to be played on; the
    // title and the project stay.
    void startAgain();

    // The user's acts. An act on a control the window does not have, or one now hidden, does
    // nothing; so does an act that does not suit the control's kind.
    Reaction textEdited(std::string_view box, std::string_view text);  // Text1, Text2, Text3
    Reaction buildingClassChosen(int entry);  // from 0; the entry already shown counts too
    Reaction optionChosen(std::string_view option);
    Reaction checkSet(std::string_view box, bool ticked);
    Reaction enterPressed(std::string_view box);
    Reaction pressed(std::string_view button);  // Command1 calculates, Command2 returns
    void totalPersonsHovered();
    void focusEntered(std::string_view control);  // the view moved the focus, the user's way

    const ControlState& state(std::string_view name) const;
    const std::string& title() const { return title_; }
    int buildingClass() const { return buildingClass_; }  // -1 before start-up chose one
    const std::string& totalPersonsTooltip() const { return totalPersonsTooltip_; }
    const std::string& focused() const { return focused_; }
    // Whether Text3 holds a count of users the user typed, not the one derived from the total.
    bool actualUsersTyped() const;
    // What Calculate reads from the window now.
    DesignInputs designInputs() const;
    // The calculation whose report Text4 holds, if any; a stop leaves it as it was.
    const std::optional<ShownCalculation>& shownCalculation() const { return shownCalculation_; }
    // The project the sheet names; not an input of the calculation, so changing it leaves the
    // report current.
    void setProject(ProjectInfo project) { project_ = std::move(project); }
    const ProjectInfo& project() const { return project_; }
    // Whether the report on display belongs to the inputs now in the window: none of them has
    // changed since its calculation (a later Calculate that ends in a notice or a stop leaves
    // changed inputs behind). Only then is its sheet offered.
    bool sheetIsCurrent() const;
    // The sheet's actions as every view offers them.
    SheetOffer sheetOffer() const;
    // The marks of the result on display; none before any result.
    ResultMarks resultMarks() const;
    // The file the calculation was opened from or saved to, which the window's title names after
    // its caption; empty for none.
    void setFileName(std::string name) { fileName_ = std::move(name); }
    std::string documentTitle() const;
    // The day of the calculation whose report shows, as the sheet prints it; empty before any.
    std::string calculationDate() const;
    // The option button chosen, and shown, in a group (its frame); empty when none is.
    std::string_view chosenOption(std::string_view group) const;
    // The controls the Tab key stops at now, in order: each option group once, at its selected
    // button. A view whose toolkit does not keep one stop per group itself follows it.
    std::vector<std::string_view> tabStops() const;

private:
    ControlState& at(std::string_view name);
    const ControlState& at(std::string_view name) const { return state(name); }
    // A control named by its constant, found without a lookup after the first.
    template <const std::string_view& name>
    ControlState& at();
    template <const std::string_view& name>
    const ControlState& at() const;
    bool actsOn(std::string_view name, ControlKind kind) const;
    void setTotalPersons(std::string_view text);
    void deriveActualUsers();
    void concreteChosen();
    void brickChosen();
    void calculate(Reaction& reaction);
    int chosenNumber(std::string_view group) const;
    void keepFocusVisible(Reaction& reaction);

    std::vector<ControlState> states_;  // in the order of controls()
    std::string title_;
    int buildingClass_ = -1;
    std::string totalPersonsTooltip_;
    std::string focused_;
    std::optional<ShownCalculation> shownCalculation_;
    ProjectInfo project_;
    std::string fileName_;
};

// The box a notice of the calculation hands the focus to.
inline std::string_view controlOf(InputField field) {
    switch (field) {
        case InputField::totalPersons:
            return control::totalPersons;
        case InputField::sewageQuota:
            return control::sewageQuota;
        case InputField::actualUsers:
            break;
    }
    return control::actualUsers;
}

// The caption of every notice's one button; noticeText::title is its title.
inline constexpr std::string_view noticeButton = "确定";

// The action that prints the calculation sheet of the shown report.
inline constexpr std::string_view printSheetCaption = "打印计算书";

// Where a view edits the project the sheet names.
inline constexpr std::string_view projectInfoCaption = "项目信息";

// Why the sheet's actions are not offered: the result is not current, or there is none.
inline constexpr std::string_view staleSheetReason = "输入已更改，请重新计算";
inline constexpr std::string_view noResultReason = "尚未计算，请先按“计算--->”";

// Where the focus rests when the window is first shown; that box's whole text is selected.
inline constexpr std::string_view startFocus = control::totalPersons;

}  // namespace tarnvik
