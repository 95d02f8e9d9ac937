/*
 * Builds the names suggested for saving from the project's building: trimmed of blanks, with each
 * character file systems refuse turned into '-', then given either the calculation file's ending
 * or the sheet's PDF form with the window's calculation date. Both names go through
 * buildingFileName, so they treat a building alike.
 */
#include "model/file_names.h"

#include "engine/concat.h"
#include "model/calculation_file.h"

namespace tarnvik {
namespace {

constexpr std::string_view refusedInFileNames = "\\/:*?\"<>|";
constexpr std::string_view ideographicSpace = "\u3000";

// Blanks around cut off, the ideographic space among them.
std::string_view trimmed(std::string_view text) {
    while (true) {
        const std::size_t before = text.size();
        while (!text.empty() &&
               std::string_view(" \t\r\n").find(text.front()) != std::string_view::npos)
            text.remove_prefix(1);
        while (!text.empty() &&
               std::string_view(" \t\r\n").find(text.back()) != std::string_view::npos)
            text.remove_suffix(1);
        if (text.starts_with(ideographicSpace)) text.remove_prefix(ideographicSpace.size());
        if (text.ends_with(ideographicSpace)) text.remove_suffix(ideographicSpace.size());
        if (text.size() == before) return text;
    }
}

// The building as a file name can hold it; empty when the project names none.
std::string buildingFileName(const ProjectInfo& project) {
    std::string name(trimmed(project.building));
    for (char& ch : name)
        if (refusedInFileNames.find(ch) != std::string_view::npos) ch = '-';
    return name;
}

}  // namespace

std::string suggestedCalculationFileName(const ProjectInfo& project) {
    const std::string building = buildingFileName(project);
    if (building.empty()) return std::string(savedCalculation::untitledFile);
    return concat({building, savedCalculation::fileSuffix});
}

std::string suggestedSheetFileName(const WindowModel& window) {
    const std::string building = buildingFileName(window.project());
    // Without a building the joining dash is dropped too, so the name never holds two dashes in a
    // row.
    return concat(
        {"化粪池计算书-", building, building.empty() ? "" : "-", window.calculationDate(), ".pdf"});
}

}  // namespace tarnvik
