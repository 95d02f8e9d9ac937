#pragma once

#include "model/controls.h"
#include "model/project.h"
#include "model/window_model.h"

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

// What one building gave: a calculation, or a notice, or the silent stop, each with its code.
struct BuildingOutcome {
    const Building* building = nullptr;
    const WindowModel* window = nullptr;  // the window as the building left it
    bool calculated = false;
    std::string_view code;  // noticeCode:: or refusal::; empty with a calculation
    std::string message;
    std::string_view control;  // the control the notice concerns
};

// The button of a group that only switches its layout (reinforced concrete, whose inlet buttons
// appear in its place); nothing for a group without one.
const Control* layoutSwitch(std::string_view group);

// Plays a building on a window as the user's acts: types the total, chooses the building class
// (given or the one shown, so that 2000 persons or more are refused as the window refuses them),
// types the other boxes given, chooses the options, ticks the boxes and presses Calculate, unless
// the class was refused or `calculate` is false. Gives the last reaction.
Reaction playBuilding(WindowModel& window, const Building& building, bool calculate = true);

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

}  // namespace tarnvik
