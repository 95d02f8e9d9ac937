/*
 * Turns a batch's rows and shared tanks into estate summary lines and calculation sheets. A row or
 * tank with a result takes both its line and its sheet from the calculation the window shows. One
 * without a result gets a line that gives its message, after its line number for a row, and no
 * sheet. Row sheets start from the estate's project and take the row's own non-empty project
 * fields over it.
 */
#include "batch/estate.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "model/controls.h"
#include "sheet/sheet_text.h"

namespace tarnvik {
namespace {

std::string lineNumbered(long long line, std::string_view message) {
    return concat({"第", numberToText(static_cast<double>(line)), "行：", message});
}

}  // namespace

EstateLine rowEstateLine(const BatchRow& row) {
    const BuildingOutcome* outcome = row.outcome;
    // No outcome means the row was refused before calculating: the inputs column stays empty and
    // the refusal's message is shown.
    if (!outcome) return estateLine(row.label, "", lineNumbered(row.line, row.refusal->message));
    const std::string& users = outcome->window->state(control::actualUsers).text;
    // Not calculated: the users as the window holds them are still shown, beside the outcome's
    // message.
    if (!outcome->calculated)
        return estateLine(row.label, users, lineNumbered(row.line, outcome->message));
    const ShownCalculation& shown = *outcome->window->shownCalculation();
    // Dereferenced only after the calculated check above.
    return estateLine(row.label, shown.inputs, shown.result);
}

std::optional<CalculationSheet> rowSheet(const BatchRow& row, const ProjectInfo& estateProject,
                                         std::string_view date) {
    if (!row.outcome || !row.outcome->calculated) return std::nullopt;
    ProjectInfo project = estateProject;
    // Only fields the row sets non-empty replace the estate's, so an empty project column keeps
    // the estate's value.
    for (const ProjectField& field : projectFields)
        if (row.project && !(row.project->*field.member).empty())
            project.*field.member = row.project->*field.member;
    if (!row.label.empty()) project.building = row.label;
    const ShownCalculation& shown = *row.outcome->window->shownCalculation();
    return buildCalculationSheet(shown.inputs, shown.buildingClass, shown.result, date, project);
}

EstateLine tankEstateLine(const SharedTank& tank) {
    std::vector<std::string_view> labels;
    for (const TankBuilding& building : tank.buildings) labels.push_back(building.label);
    // The caption lists the buildings' labels in full-width brackets, or nothing when the tank has
    // none.
    const std::string caption = concat({sheetText::sharedTank, tank.name,
                                        labels.empty() ? "" : concat({"（", joined(labels), "）"})});
    if (!tank.result) return estateLine(caption, "", tank.refusal->message);
    DesignInputs summed = tank.settings;
    double users = 0;
    for (const TankBuilding& building : tank.buildings)
        users = add(users, parseStrictNumber(building.users).value_or(0)).value_or(users);
    // The first building's settings, with the users summed over all buildings, stand for the whole
    // tank.
    summed.actualUsersText = numberToText(users);
    return estateLine(caption, summed, *tank.result);
}

std::optional<CalculationSheet> tankSheet(const SharedTank& tank, const ProjectInfo& project,
                                          std::string_view date) {
    if (!tank.result) return std::nullopt;
    return buildSharedTankSheet(tank.name, tank.buildings, tank.settings, *tank.result, date,
                                project);
}

}  // namespace tarnvik
