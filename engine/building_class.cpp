#include "engine/building_class.h"

#include "engine/numeric_text.h"

namespace tarnvik {

bool isTotalPersonsRefused(std::string_view totalPersonsText) {
    return parseLeadingNumber(totalPersonsText) >= totalPersonsLimit;
}

namespace {

// The shares of all persons that use the fixtures, by class; any index beyond counts as the last.
constexpr std::array<double, 4> shares{1.0, 0.7, 0.4, 0.1};

double shareOf(int buildingClassIndex) {
    return buildingClassIndex >= 0 && buildingClassIndex < static_cast<int>(shares.size())
               ? shares[static_cast<std::size_t>(buildingClassIndex)]
               : shares.back();
}

}  // namespace

double buildingClassShare(std::string_view className) {
    for (std::size_t i = 0; i + 1 < buildingClassNames.size(); ++i)
        if (className == buildingClassNames[i]) return shares[i];
    return shares.back();
}

std::string deriveActualUsers(int buildingClassIndex, std::string_view totalPersonsText) {
    // The first class's users are its total, as typed.
    if (buildingClassIndex == 0) return std::string(totalPersonsText);
    if (totalPersonsText.empty()) return "0";
    return numberToText(
        multiply(parseLeadingNumber(totalPersonsText), shareOf(buildingClassIndex)));
}

}  // namespace tarnvik
