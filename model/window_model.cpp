#include "window_model.h"

#include <cstdlib>
#include <utility>

namespace tarnvik {
namespace {

// The whole characters of a UTF-8 text that fit in `limit` UTF-16 units; 0 is no limit.
std::string_view firstCharacters(std::string_view text, int limit) {
    if (limit <= 0) return text;
    std::size_t units = 0;
    for (std::size_t start = 0, end; start < text.size(); start = end) {
        end = start + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        units += utf16Length(text.substr(start, end - start));
        if (units > static_cast<std::size_t>(limit)) return text.substr(0, start);
    }
    return text;
}

std::size_t indexOf(const Control& control) {
    return static_cast<std::size_t>(&control - controls().data());
}

}  // namespace

WindowModel::WindowModel(int platformFamilyId) : title_(windowTitle(platformFamilyId)) {
    for (const Control& control : controls()) {
        std::string text = control.kind == ControlKind::label ? displayLines(control.caption)
                                                              : std::string(control.caption);
        states_.push_back({std::move(text), control.visible, control.checked});
    }
    buildingClassChosen(1);
    focused_ = startFocus;
}

const ControlState& WindowModel::state(std::string_view name) const {
    const Control* control = findControl(name);
    if (!control)
        std::abort();  // a view asking for a control the window lacks is a programming fault
    return states_[indexOf(*control)];
}

ControlState& WindowModel::at(std::string_view name) {
    return const_cast<ControlState&>(std::as_const(*this).state(name));
}

bool WindowModel::actsOn(std::string_view name, ControlKind kind) const {
    const Control* control = findControl(name);
    return control && control->kind == kind && states_[indexOf(*control)].visible;
}

Reaction WindowModel::textEdited(std::string_view box, std::string_view text) {
    if (!actsOn(box, ControlKind::textBox)) return {};
    const std::string_view accepted = firstCharacters(text, findControl(box)->maxLength);
    if (box == "Text2")
        setTotalPersons(accepted);
    else
        at(box).text = accepted;
    return {};
}

void WindowModel::setTotalPersons(std::string_view text) {
    at("Text2").text = text;
    deriveActualUsers();
    totalPersonsTooltip_ = text;
}

void WindowModel::deriveActualUsers() {
    at("Text3").text = tarnvik::deriveActualUsers(buildingClass_, at("Text2").text);
}

Reaction WindowModel::buildingClassChosen(int entry) {
    if (entry < 0 || entry >= static_cast<int>(buildingClassNames.size())) return {};
    buildingClass_ = entry;
    at("Combo1").text = buildingClassNames[static_cast<std::size_t>(entry)];
    if (isTotalPersonsRefused(at("Text2").text)) {
        setTotalPersons("");
        return {std::string(noticeText::totalPersonsUnreal), {}};
    }
    deriveActualUsers();
    return {};
}

Reaction WindowModel::optionChosen(std::string_view option) {
    if (!actsOn(option, ControlKind::optionButton)) return {};
    const std::string_view group = findControl(option)->container;
    for (const Control& control : controls())
        if (control.kind == ControlKind::optionButton && control.container == group)
            at(control.name).checked = control.name == option;
    if (option == "Option6") concreteChosen();
    if (option == "Option7") brickChosen();
    Reaction reaction;
    keepFocusVisible(reaction);
    return reaction;
}

void WindowModel::concreteChosen() {
    at("Option6").visible = false;
    at("Option10").visible = true;
    at("Option11").visible = true;
    at("Option7").checked = false;
    at("Option10").checked = true;
    at("Option6").checked = false;  // the group's exclusion
}

void WindowModel::brickChosen() {
    at("Option6").visible = true;
    at("Option10").visible = false;
    at("Option11").visible = false;
    at("Option7").checked = true;
    at("Option10").checked = false;
    at("Option11").checked = false;
}

// When a reaction hides the focused option button, the focus goes to the button selected in its
// place, so that the keyboard never rests on a control that is gone.
void WindowModel::keepFocusVisible(Reaction& reaction) {
    const Control* focused = findControl(focused_);
    if (!focused || states_[indexOf(*focused)].visible) return;
    if (focused->kind != ControlKind::optionButton) return;
    const std::string_view chosen = chosenOption(focused->container);
    if (chosen.empty()) return;
    focused_ = chosen;
    reaction.focus = chosen;
}

std::string_view WindowModel::chosenOption(std::string_view group) const {
    for (const Control& control : controls()) {
        const ControlState& state = states_[indexOf(control)];
        if (control.kind == ControlKind::optionButton && control.container == group &&
            state.visible && state.checked)
            return control.name;
    }
    return {};
}

Reaction WindowModel::checkSet(std::string_view box, bool ticked) {
    if (actsOn(box, ControlKind::checkBox)) at(box).checked = ticked;
    return {};
}

Reaction WindowModel::enterPressed(std::string_view box) {
    if (!actsOn(box, ControlKind::textBox) || (box != "Text1" && box != "Text2")) return {};
    focused_ = "Command1";
    return {{}, "Command1"};
}

Reaction WindowModel::pressed(std::string_view button) {
    if (!actsOn(button, ControlKind::pushButton)) return {};
    Reaction reaction;
    if (button == "Command1") calculate(reaction);
    if (button == "Command2") {
        at("Text4").visible = false;
        at("Label8").visible = true;
    }
    return reaction;
}

DesignInputs WindowModel::designInputs() const {
    DesignInputs inputs;
    inputs.totalPersonsText = at("Text2").text;
    inputs.sewageQuotaText = at("Text1").text;
    inputs.actualUsersText = at("Text3").text;
    inputs.combinedDischarge = at("Option8").checked;
    inputs.retentionHours = at("Option1").checked ? 12 : at("Option2").checked ? 24 : 36;
    inputs.cleaningDays = at("Option3").checked ? 90 : at("Option4").checked ? 180 : 360;
    inputs.brickStructure = at("Option7").checked;
    inputs.highInlet = at("Option10").checked;
    inputs.soilCover = at("Check1").checked;
    inputs.vehicleLoad = at("Check2").checked;
    inputs.groundwater = at("Check3").checked;
    return inputs;
}

void WindowModel::calculate(Reaction& reaction) {
    const DesignInputs inputs = designInputs();
    const CalculateOutcome outcome = tarnvik::calculate(inputs);
    if (const auto* notice = std::get_if<Notice>(&outcome)) {
        reaction.notice = notice->message;
        reaction.focus = controlOf(notice->focus);
        focused_ = reaction.focus;
        return;
    }
    const auto* result = std::get_if<CalculationResult>(&outcome);
    if (!result) return;
    shownCalculation_ = ShownCalculation{inputs, at("Combo1").text, *result};
    reaction.calculated = true;
    at("Label6").visible = true;
    at("Label7").visible = true;
    at("Label7").text = result->volumeCaption;
    at("Label9").text = result->shownNominal;
    at("Text4").text = displayLines(result->report);
    at("Text4").visible = true;
    at("Label8").visible = false;
}

std::optional<CalculationSheet> WindowModel::shownSheet(std::string_view date) const {
    if (!shownCalculation_) return std::nullopt;
    return buildCalculationSheet(shownCalculation_->inputs, shownCalculation_->buildingClass,
                                 shownCalculation_->result, date);
}

void WindowModel::totalPersonsHovered() { totalPersonsTooltip_ = at("Text2").text; }

void WindowModel::focusEntered(std::string_view control) {
    if (const Control* entry = findControl(control); entry && takesFocus(entry->kind))
        focused_ = control;
}

std::vector<std::string_view> WindowModel::tabStops() const {
    std::vector<std::string_view> stops;
    for (const Control* control : documentOrder()) {
        const ControlState& state = states_[indexOf(*control)];
        if (!takesFocus(control->kind) || !state.visible) continue;
        if (control->kind == ControlKind::optionButton && !state.checked) continue;
        stops.push_back(control->name);
    }
    return stops;
}

}  // namespace tarnvik
