/*
 * Keeps one ControlState per control, in the order of controls(), and turns each user act into
 * changes of those states plus a Reaction for the view. Every act first passes actsOn, so a
 * control that is unknown, hidden or of another kind is ignored. The total of persons drives
 * Text3: each change of the total or of the building class derives the actual users again.
 * Calculate reads designInputs(), hands them to the engine and either returns its notice with a
 * focus or keeps a ShownCalculation. sheetIsCurrent() later compares that record with the window's
 * present inputs, which decides the sheet offer and the result marks.
 */
#include "model/window_model.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "model/calendar.h"

#include <cstdlib>
#include <utility>

namespace tarnvik {
namespace {

// The whole characters of a UTF-8 text that fit in `limit` UTF-16 units; 0 is no limit.
std::string_view firstCharacters(std::string_view text, int limit) {
    // Counts UTF-16 units because maxLength is given in them; the cut falls before the character
    // that overflows. For "ab" followed by an emoji, with a limit of 3, the units run 1, 2, then
    // 4, so "ab" is returned and a surrogate pair is never split.
    if (limit <= 0) return text;
    std::size_t units = 0;
    for (std::size_t start = 0, end; start < text.size(); start = end) {
        end = characterEnd(text, start);
        units += utf16Length(text.substr(start, end - start));
        if (units > static_cast<std::size_t>(limit)) return text.substr(0, start);
    }
    return text;
}

std::size_t indexOf(const Control& control) {
    // The control's offset within controls(), which is also its index in states_; the reference
    // must point into that same sequence.
    return static_cast<std::size_t>(&control - controls().data());
}

// The place of a control named by its constant, looked up once: the reactions ask for the same
// few controls for every building of a batch.
template <const std::string_view& name>
std::size_t placeOf() {
    // One static per name, shared by every WindowModel, so this assumes controls() is the same
    // sequence for all of them; the lookup runs on the first call only.
    static const std::size_t place = indexOf(*findControl(name));
    return place;
}

}  // namespace

template <const std::string_view& name>
ControlState& WindowModel::at() {
    return states_[placeOf<name>()];
}

template <const std::string_view& name>
const ControlState& WindowModel::at() const {
    return states_[placeOf<name>()];
}

// Each state starts from the control's caption (a label's passed through displayLines), its
// visibility and its check. The class must be chosen after states_ is filled, because choosing it
// writes the class box and derives Text3 through at<>().
WindowModel::WindowModel(int platformFamilyId) : title_(windowTitle(platformFamilyId)) {
    for (const Control& control : controls()) {
        std::string text = control.kind == ControlKind::label ? displayLines(control.caption)
                                                              : std::string(control.caption);
        states_.push_back({std::move(text), control.visible, control.checked});
    }
    // Until this call buildingClass_ is -1.
    buildingClassChosen(startBuildingClass);
    focused_ = startFocus;
}

// A default-built model replaces everything else, so the report, the shown calculation, the focus
// and fileName_ all return to start-up values. Title and project are moved out before the
// move-assignment overwrites *this.
void WindowModel::startAgain() {
    WindowModel start;
    start.title_ = std::move(title_);
    start.project_ = std::move(project_);
    *this = std::move(start);
}

// Compares Text3 with what derivation would give now, so a count the user types that equals the
// derived one counts as not typed.
bool WindowModel::actualUsersTyped() const {
    return at<control::actualUsers>().text !=
           tarnvik::deriveActualUsers(buildingClass_, at<control::totalPersons>().text);
}

const ControlState& WindowModel::state(std::string_view name) const {
    const Control* control = findControl(name);
    if (!control)
        std::abort();  // a view asking for a control the window lacks is a programming fault
    return states_[indexOf(*control)];
}

ControlState& WindowModel::at(std::string_view name) {
    // The const lookup is reused; casting the const away is sound here because *this is non-const.
    return const_cast<ControlState&>(std::as_const(*this).state(name));
}

bool WindowModel::actsOn(std::string_view name, ControlKind kind) const {
    const Control* control = findControl(name);
    return control && control->kind == kind && states_[indexOf(*control)].visible;
}

Reaction WindowModel::textEdited(std::string_view box, std::string_view text) {
    if (!actsOn(box, ControlKind::textBox)) return {};
    // Text longer than the box's maxLength is cut silently. The total goes through
    // setTotalPersons, so editing it overwrites any count typed into Text3 and refreshes the
    // tooltip.
    const std::string_view accepted = firstCharacters(text, findControl(box)->maxLength);
    if (box == control::totalPersons)
        setTotalPersons(accepted);
    else
        at(box).text = accepted;
    return {};
}

void WindowModel::setTotalPersons(std::string_view text) {
    at<control::totalPersons>().text = text;
    deriveActualUsers();
    totalPersonsTooltip_ = text;
}

void WindowModel::deriveActualUsers() {
    at<control::actualUsers>().text =
        tarnvik::deriveActualUsers(buildingClass_, at<control::totalPersons>().text);
}

Reaction WindowModel::buildingClassChosen(int entry) {
    if (entry < 0 || entry >= static_cast<int>(buildingClassNames.size())) return {};
    buildingClass_ = entry;
    at<control::buildingClass>().text = buildingClassNames[static_cast<std::size_t>(entry)];
    // A total that the new class refuses is cleared, which also derives Text3 from the empty text.
    // The notice returns before the usual derivation, which would only repeat it.
    if (isTotalPersonsRefused(at<control::totalPersons>().text)) {
        setTotalPersons("");
        return {std::string(noticeText::totalPersonsUnreal), noticeCode::totalPersonsUnreal, {}};
    }
    deriveActualUsers();
    return {};
}

Reaction WindowModel::optionChosen(std::string_view option) {
    if (!actsOn(option, ControlKind::optionButton)) return {};
    const Control* chosen = findControl(option);
    // Exactly the chosen button in its container ends up checked.
    for (const Control* button : optionButtons(chosen->container))
        states_[indexOf(*button)].checked = button == chosen;
    if (sameName(chosen->name, control::concrete)) concreteChosen();
    if (sameName(chosen->name, control::brick)) brickChosen();
    Reaction reaction;
    // Must run after concreteChosen or brickChosen, since those hide buttons that may hold the
    // focus.
    keepFocusVisible(reaction);
    return reaction;
}

// With concrete chosen, the concrete button itself is hidden and the inlet buttons take its place
// with the high inlet selected, so designInputs reads brickStructure false and highInlet true.
void WindowModel::concreteChosen() {
    at<control::concrete>().visible = false;
    at<control::highInlet>().visible = true;
    at<control::lowInlet>().visible = true;
    at<control::brick>().checked = false;
    at<control::highInlet>().checked = true;
    at<control::concrete>().checked = false;  // the group's exclusion
}

// The reverse of concreteChosen: both inlet buttons are hidden and unchecked, so designInputs
// reads highInlet false whatever was chosen before.
void WindowModel::brickChosen() {
    at<control::concrete>().visible = true;
    at<control::highInlet>().visible = false;
    at<control::lowInlet>().visible = false;
    at<control::brick>().checked = true;
    at<control::highInlet>().checked = false;
    at<control::lowInlet>().checked = false;
}

// When a reaction hides the focused option button, the focus goes to the button selected in its
// place, so that the keyboard never rests on a control that is gone.
void WindowModel::keepFocusVisible(Reaction& reaction) {
    // Does nothing when the focused control is unknown or still visible, is not an option button,
    // or its group has no visible checked button left.
    const Control* focused = findControl(focused_);
    if (!focused || states_[indexOf(*focused)].visible) return;
    if (focused->kind != ControlKind::optionButton) return;
    const std::string_view chosen = chosenOption(focused->container);
    if (chosen.empty()) return;
    focused_ = chosen;
    reaction.focus = chosen;
}

std::string_view WindowModel::chosenOption(std::string_view group) const {
    for (const Control* button : optionButtons(group)) {
        const ControlState& state = states_[indexOf(*button)];
        if (state.visible && state.checked) return button->name;
    }
    return {};
}

Reaction WindowModel::checkSet(std::string_view box, bool ticked) {
    if (actsOn(box, ControlKind::checkBox)) at(box).checked = ticked;
    return {};
}

Reaction WindowModel::enterPressed(std::string_view box) {
    // Enter only moves the focus to Calculate, and only from the quota and total boxes; it never
    // calculates.
    if (!actsOn(box, ControlKind::textBox) ||
        (box != control::sewageQuota && box != control::totalPersons))
        return {};
    focused_ = control::calculate;
    Reaction reaction;
    reaction.focus = control::calculate;
    return reaction;
}

Reaction WindowModel::pressed(std::string_view button) {
    if (!actsOn(button, ControlKind::pushButton)) return {};
    Reaction reaction;
    if (button == control::calculate) calculate(reaction);
    // Returning swaps which of the report and the formula shows; shownCalculation_ is kept, so a
    // later sheet offer can still use it.
    if (button == control::returnToFormula) {
        at<control::report>().visible = false;
        at<control::formula>().visible = true;
    }
    return reaction;
}

// The hours or days of a group's selected button; those of its last button when none is selected,
// since the last is what remains when the others are not.
int WindowModel::chosenNumber(std::string_view group) const {
    // Each button's number read from its value once: a batch asks for every building.
    static const std::vector<int> numbers = [] {
        // Each control's value is read as a number once for the process; a value that does not
        // read becomes 0.
        std::vector<int> read;
        for (const Control& control : controls())
            read.push_back(static_cast<int>(parseStrictNumber(control.value).value_or(0)));
        return read;
    }();
    int number = 0;
    // number is overwritten for each button until a checked one stops the loop. With buttons
    // valued 12 and 24 and none checked the result is 24; an empty group gives 0.
    for (const Control* button : optionButtons(group)) {
        number = numbers[indexOf(*button)];
        if (states_[indexOf(*button)].checked) break;
    }
    return number;
}

DesignInputs WindowModel::designInputs() const {
    DesignInputs inputs;
    inputs.totalPersonsText = at<control::totalPersons>().text;
    inputs.sewageQuotaText = at<control::sewageQuota>().text;
    inputs.actualUsersText = at<control::actualUsers>().text;
    inputs.combinedDischarge = at<control::combined>().checked;
    inputs.retentionHours = chosenNumber(control::retentionGroup);
    inputs.cleaningDays = chosenNumber(control::cleaningGroup);
    inputs.brickStructure = at<control::brick>().checked;
    inputs.highInlet = at<control::highInlet>().checked;
    inputs.soilCover = at<control::soilCover>().checked;
    inputs.vehicleLoad = at<control::vehicleLoad>().checked;
    inputs.groundwater = at<control::groundwater>().checked;
    return inputs;
}

void WindowModel::calculate(Reaction& reaction) {
    DesignInputs inputs = designInputs();
    CalculateOutcome outcome = tarnvik::calculate(inputs);
    // A notice leaves the report and shownCalculation_ as they were; only the focus moves, to the
    // box the notice names.
    if (const auto* notice = std::get_if<Notice>(&outcome)) {
        reaction.notice = notice->message;
        reaction.noticeCode = notice->code;
        reaction.focus = controlOf(notice->focus);
        focused_ = reaction.focus;
        return;
    }
    auto* calculated = std::get_if<CalculationResult>(&outcome);
    // An outcome that is neither a notice nor a result changes nothing.
    if (!calculated) return;
    reaction.calculated = true;
    at<control::volumeHeading>().visible = true;
    at<control::volume>().visible = true;
    at<control::volume>().text = calculated->volumeCaption;
    at<control::nominalVolume>().text = calculated->shownNominal;
    displayLinesInto(at<control::report>().text, calculated->report);
    at<control::report>().visible = true;
    // The inputs are moved only after the engine has used them. The class text and the time are
    // kept so that sheetIsCurrent and calculationDate can use them later.
    shownCalculation_ = ShownCalculation{std::move(inputs), at<control::buildingClass>().text,
                                         std::move(*calculated), std::time(nullptr)};
    at<control::formula>().visible = false;
}

bool WindowModel::sheetIsCurrent() const {
    // The project is left out of the comparison, so editing it keeps the sheet current.
    return shownCalculation_ && shownCalculation_->inputs == designInputs() &&
           shownCalculation_->buildingClass == at<control::buildingClass>().text;
}

SheetOffer WindowModel::sheetOffer() const {
    // Only for the inputs the result was calculated from.
    SheetOffer offer;
    // Returning to the formula hides the report, so shown turns false even while the calculation
    // is kept.
    offer.shown = shownCalculation_ && at<control::report>().visible;
    offer.offered = sheetIsCurrent();
    if (!offer.offered) offer.reason = shownCalculation_ ? staleSheetReason : noResultReason;
    return offer;
}

ResultMarks WindowModel::resultMarks() const {
    ResultMarks marks;
    if (!shownCalculation_) return marks;
    if (!sheetIsCurrent()) marks.staleLine = staleSheetReason;
    const CalculationResult& result = shownCalculation_->result;
    // The line uses the same nominal volume and V caption the window shows.
    if (tankHoldsLessThanVolume(result))
        marks.undersizeLine = concat({"注意：所选化粪池有效容积 ", result.selection.nominalVolume,
                                      "m³ 小于计算容积 ", result.volumeCaption, "m³"});
    return marks;
}

std::string WindowModel::documentTitle() const {
    return fileName_.empty() ? title_ : concat({title_, " - ", fileName_});
}

std::string WindowModel::calculationDate() const {
    return shownCalculation_ ? dateText(shownCalculation_->calculatedAt) : std::string();
}

void WindowModel::totalPersonsHovered() { totalPersonsTooltip_ = at<control::totalPersons>().text; }

void WindowModel::focusEntered(std::string_view control) {
    // Controls whose kind takes no focus are not recorded.
    if (const Control* entry = findControl(control); entry && takesFocus(entry->kind))
        focused_ = control;
}

std::vector<std::string_view> WindowModel::tabStops() const {
    std::vector<std::string_view> stops;
    // Hidden controls are skipped, and so is every unchecked option button, so a group with
    // nothing checked has no stop at all.
    for (const Control* control : documentOrder()) {
        const ControlState& state = states_[indexOf(*control)];
        if (!takesFocus(control->kind) || !state.visible) continue;
        if (control->kind == ControlKind::optionButton && !state.checked) continue;
        stops.push_back(control->name);
    }
    return stops;
}

}  // namespace tarnvik
