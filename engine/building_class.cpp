#include "building_class.h"

#include "numeric_text.h"

namespace tarnvik {

bool isTotalPersonsRefused(std::string_view totalPersonsText) {
    return parseLeadingNumber(totalPersonsText) >= totalPersonsLimit;
}

std::string deriveActualUsers(int buildingClassIndex, std::string_view totalPersonsText) {
    if (buildingClassIndex == 0) return std::string(totalPersonsText);
    // Shares of all persons that use the fixtures.
    const double share = buildingClassIndex == 1 ? 0.7 : buildingClassIndex == 2 ? 0.4 : 0.1;
    if (totalPersonsText.empty()) return "0";
    return numberToText(multiply(parseLeadingNumber(totalPersonsText), share));
}

}  // namespace tarnvik
