/*
 * Maps the options a building is given by, name for name, to the window's controls, and replays a
 * building on a window model the way a person would fill it in. playBuilding types the total,
 * chooses the class, types the other boxes, picks option buttons and sets check boxes, then
 * presses calculate. BuildingReplay resets its window to a starting copy for each building and
 * turns the window's reaction into an outcome with a code, a message and the control at fault.
 * optionKind caches the kinds of the table's own entries, since a batch asks for them on every
 * cell.
 */
#include "model/building.h"

#include "model/refusals.h"

#include <algorithm>
#include <array>
#include <functional>

namespace tarnvik {
namespace {

namespace c = control;

// Each entry gives the option's name, the control it sets and the control whose caption names it.
// The label has neither control, and a grouped option takes its caption from its group.
constexpr BuildingOption options[] = {
    {optionName::label, {}, {}},
    {optionName::buildingClass, c::buildingClass, c::buildingClassLabel},
    {optionName::total, c::totalPersons, c::totalPersonsLabel},
    {optionName::quota, c::sewageQuota, c::sewageQuotaLabel},
    {optionName::users, c::actualUsers, c::actualUsersLabel},
    {optionName::hours, c::retentionGroup, c::retentionGroup},
    {optionName::days, c::cleaningGroup, c::cleaningGroup},
    {optionName::discharge, c::dischargeGroup, c::dischargeGroup},
    {optionName::structure, c::structureGroup, c::structureGroup},
    {optionName::cover, c::soilCover, c::soilCover},
    {optionName::vehicle, c::vehicleLoad, c::vehicleLoad},
    {optionName::groundwater, c::groundwater, c::groundwater},
};
// The label names a building; no control holds it.
constexpr std::string_view labelCaption = "名称";

// Any name that findControl does not find counts as a label.
ControlKind kindOfControl(std::string_view name) {
    const Control* control = findControl(name);
    return control ? control->kind : ControlKind::label;
}

}  // namespace

std::span<const BuildingOption> buildingOptions() { return options; }

const BuildingOption* findBuildingOption(std::string_view name) {
    for (const BuildingOption& option : options)
        if (option.name == name) return &option;
    return nullptr;
}

ControlKind optionKind(const BuildingOption& option) {
    // Asked for every cell of a batch: the table's kinds are looked up once.
    static const std::array<ControlKind, std::size(options)> kinds = [] {
        std::array<ControlKind, std::size(options)> found{};
        for (std::size_t i = 0; i < found.size(); ++i) found[i] = kindOfControl(options[i].control);
        return found;
    }();
    // std::less orders any two pointers, so the range test is defined even for an option outside
    // the table; such an option is looked up each time.
    const std::less<const BuildingOption*> before;
    if (!before(&option, std::begin(options)) && before(&option, std::end(options)))
        return kinds[static_cast<std::size_t>(&option - std::begin(options))];
    return kindOfControl(option.control);
}

std::string_view optionCaption(const BuildingOption& option, Language language) {
    if (language == Language::english) return option.name;
    // Other languages take the caption control's caption; the label, which has no caption control,
    // uses the fixed caption.
    return option.captionControl.empty() ? labelCaption
                                         : findControl(option.captionControl)->caption;
}

const BuildingOption* optionOfControl(std::string_view control) {
    for (const BuildingOption& option : options)
        if (!option.control.empty() && option.control == control) return &option;
    return nullptr;
}

const Control* layoutSwitch(std::string_view group) {
    // Returns the first button of the group whose value is empty, or null when the group has none.
    for (const Control* button : optionButtons(group))
        if (button->value.empty()) return button;
    return nullptr;
}

Reaction playBuilding(WindowModel& window, const Building& building, bool calculate) {
    // The typed boxes are run over twice: the total on one pass and every other box on the other.
    const auto typeInto = [&](bool total) {
        for (const auto& [box, text] : building.typed)
            if ((box == c::totalPersons) == total) window.textEdited(box, text);
    };
    // The total is in place before the class is chosen, and the other boxes are typed after the
    // choice, so their texts override anything the choice set.
    typeInto(true);
    const Reaction classChosen =
        window.buildingClassChosen(building.buildingClass.value_or(window.buildingClass()));
    typeInto(false);
    for (std::string_view button : building.chosen) {
        // A hidden button is first reached by choosing its container's layout switch, when the
        // container has one.
        if (!window.state(button).visible)
            if (const Control* through = layoutSwitch(findControl(button)->container))
                window.optionChosen(through->name);
        window.optionChosen(button);
    }
    for (const auto& [box, ticked] : building.ticked) window.checkSet(box, ticked);

    // Refused with the class, the building is not calculated: the window has emptied the total.
    if (!classChosen.notice.empty() || !calculate) return classChosen;
    // Calculate is pressed only when the class was accepted and calculate is asked for.
    return window.pressed(c::calculate);
}

BuildingOutcome BuildingReplay::replay(const Building& building) {
    // Copying the start each time keeps every replay independent of the one before it.
    window_ = start_;
    // The outcome points at the replay's own window, which the next replay resets.
    BuildingOutcome outcome{&building, &window_, false, {}, {}, {}};
    const Reaction reaction = playBuilding(window_, building);
    if (!reaction.notice.empty()) {
        outcome.code = reaction.noticeCode;
        outcome.message = reaction.notice;
        const Control* focused = findControl(reaction.focus);
        // A notice whose focus names no control is placed on the total.
        outcome.control = focused ? focused->name : c::totalPersons;
        // Users the window derived stand for the total they were derived from.
        const bool usersTyped =
            std::any_of(building.typed.begin(), building.typed.end(),
                        [](const auto& typed) { return typed.first == c::actualUsers; });
        // When the window derived the users rather than the building typing them, the notice
        // points back at the total they came from.
        if (outcome.control == c::actualUsers && !usersTyped) outcome.control = c::totalPersons;
    } else if (reaction.calculated) {
        outcome.calculated = true;
    } else {
        // A reaction with neither a notice nor a calculation is reported as an empty total, with
        // that refusal's code and text.
        outcome.code = refusal::totalEmpty.code;
        outcome.message = refusal::totalEmpty.text;
        outcome.control = c::totalPersons;
    }
    return outcome;
}

}  // namespace tarnvik
