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

}  // namespace

std::string suggestedCalculationFileName(const ProjectInfo& project) {
    std::string name(trimmed(project.building));
    if (name.empty()) return std::string(savedCalculation::untitledFile);
    for (char& ch : name)
        if (refusedInFileNames.find(ch) != std::string_view::npos) ch = '-';
    return concat({name, savedCalculation::fileSuffix});
}

std::string suggestedSheetFileName(const WindowModel& window) {
    return concat({"化粪池计算书-", window.calculationDate(), ".pdf"});
}

}  // namespace tarnvik
