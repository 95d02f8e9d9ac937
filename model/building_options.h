#pragma once

#include "errors.h"
#include "window_model.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One building as the command line, a batch file and a saved calculation give it, replayed on the
// window model as the user's acts: the command line is a view of the same window, with no rule,
// default or derivation of its own.
namespace tarnvik {

// The option names, as the command line spells them without dashes and as batch headers.
namespace optionName {
inline constexpr std::string_view label = "label";
inline constexpr std::string_view buildingClass = "class";
inline constexpr std::string_view total = "total";
inline constexpr std::string_view quota = "quota";
inline constexpr std::string_view users = "users";
inline constexpr std::string_view hours = "hours";
inline constexpr std::string_view days = "days";
inline constexpr std::string_view discharge = "discharge";
inline constexpr std::string_view structure = "structure";
inline constexpr std::string_view cover = "cover";
inline constexpr std::string_view vehicle = "vehicle";
inline constexpr std::string_view groundwater = "groundwater";
}  // namespace optionName

enum class Language { english, chinese };

struct BuildingOption {
    std::string_view name;
    std::string_view control;         // what it sets: a box, Combo1, an option group, a check box
    std::string_view captionControl;  // the control whose caption is its Chinese name
};

// Every option, in the order of the output's columns; the label first.
std::span<const BuildingOption> buildingOptions();
const BuildingOption* findBuildingOption(std::string_view name);
// The kind of control an option sets; the label, which no control holds, counts as a label.
ControlKind optionKind(const BuildingOption& option);
// The option's own name, or its Chinese name as the window captions it.
std::string_view optionCaption(const BuildingOption& option, Language language);
// The option a header names, by either name; blanks around, full-width forms and case aside.
const BuildingOption* optionForHeader(std::string_view header);
// The field of the project a header names, by its key or its caption on the sheet (the building
// is the label's); nothing if none. A batch file may give the project's fields in columns.
const ProjectField* projectFieldForHeader(std::string_view header);
// The name, in either language, closest to a header that names no option.
std::string_view closestHeader(std::string_view header);
// The option whose value a control holds.
const BuildingOption* optionOfControl(std::string_view control);

// A building as the user's acts on the window, in the order they are given.
struct Building {
    std::string label;
    std::optional<int> buildingClass;                             // Combo1's entry, from 0
    std::vector<std::pair<std::string_view, std::string>> typed;  // a box, its text
    std::vector<std::string_view> chosen;                         // option buttons
    std::vector<std::pair<std::string_view, bool>> ticked;        // check boxes

    // Empty again, keeping the room it has taken, for the next building of a batch.
    void clear() {
        label.clear();
        buildingClass.reset();
        typed.clear();
        chosen.clear();
        ticked.clear();
    }
};

// Reads one option's text as a person writes it in a form or a spreadsheet cell, strictly: a
// number must be a number as a whole, a choice one of the words the option accepts. An empty
// total or quota is typed as empty (the window then stops or asks for it); an empty choice or
// count of users leaves the window's own. `writtenAs` names the option as the user wrote it
// ("--total", "设计总人数"), for the message, which also lists what is accepted in its language.
std::optional<Refusal> setBuildingOption(Building& building, const BuildingOption& option,
                                         std::string_view value, std::string_view writtenAs);

// The same for a saved calculation, whose boxes hold their texts as the user typed them: a box's
// text is typed as it is, refused only when longer than the box takes or not one line.
std::optional<Refusal> setBoxText(Building& building, const BuildingOption& option,
                                  std::string_view text, std::string_view writtenAs);

// Whether a text holds a control character, which no line the user typed does.
bool hasControlCharacter(std::string_view text);

// A saved calculation's boxes read as the command line reads its options: a text that is no
// number as a whole ("abc", "12abc") is refused, one the window would read otherwise than it is
// written ("1,200" as 1) is typed as the number it writes, so that nothing the command line puts
// out is calculated from a text it could not read.
std::optional<Refusal> readTypedAsNumbers(Building& building);

// What one building gave: a calculation, or a notice, or the silent stop, each with its code.
struct BuildingOutcome {
    const Building* building = nullptr;
    const WindowModel* window = nullptr;  // the window as the building left it
    bool calculated = false;
    std::string_view code;  // noticeCode:: or refusal::; empty with a calculation
    std::string message;
    std::string_view control;  // the control the notice concerns
};

// Plays a building on a window as the user's acts: types the total, chooses the building class
// (given or the one shown, so that 2000 persons or more are refused as the window refuses them),
// types the other boxes given, chooses the options, ticks the boxes and presses Calculate, unless
// the class was refused. Gives the last reaction.
Reaction playBuilding(WindowModel& window, const Building& building);

// Plays buildings, each on a window as start-up leaves it. The outcome refers to the building and
// to this replay's window, until the next replay.
class BuildingReplay {
public:
    BuildingOutcome replay(const Building& building);
    const WindowModel& startWindow() const { return start_; }
    // The project every building's sheet names.
    void setProject(ProjectInfo project) { start_.setProject(std::move(project)); }

private:
    WindowModel start_;
    WindowModel window_;
};

// The value of an option as a window holds it, in the words of a language: what a batch file may
// give again to compute the same building.
std::string windowValue(const WindowModel& window, const BuildingOption& option, Language language);
// The same for a building's outcome, with the texts as typed (a refused total is emptied).
std::string inputText(const BuildingOutcome& outcome, const BuildingOption& option,
                      Language language);

// The values a choice accepts, each as its word and as the window captions it; besides these, a
// yes/no choice accepts true/false, 1/0, y/n, 有/无 and a class its caption.
std::vector<std::pair<std::string, std::string>> optionChoices(const BuildingOption& option);

}  // namespace tarnvik
