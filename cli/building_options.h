#pragma once

#include "calculate.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

// One building as the command line and the batch file give it: each option a text read by the
// rules of the window's control it stands for.
namespace tarnvik {

struct BuildingOptions {
    int buildingClassIndex = 1;  // Combo1 entry 2 at start-up
    std::string totalPersonsText = "150";
    std::string sewageQuotaText = "200";
    std::optional<std::string> actualUsersText;  // nothing: derived as the window derives it
    DesignInputs design;                         // the choices; its texts are filled in
};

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

// The option a batch header names, by its own name or the window's caption; empty if none.
std::string_view optionForHeader(std::string_view header);

// Sets one option from its text; a failure says why, in the user's language.
std::optional<std::string> setBuildingOption(BuildingOptions& options, std::string_view name,
                                             std::string_view value);

// A notice as the window would show it, with the control it concerns.
struct BuildingNotice {
    std::string_view message;
    std::string_view field;  // "Text1", "Text2" or "Text3"
};

struct BuildingOutcome {
    DesignInputs inputs;
    std::variant<BuildingNotice, CalculationResult> outcome;
};

inline constexpr std::string_view emptyTotalMessage = "“设计总人数”为空，未计算";

// Chooses the class (refusing 2000 persons or more, as the window does), derives the users unless
// given, and calculates. An empty total, where the window stops without a word, is reported.
BuildingOutcome evaluateBuilding(const BuildingOptions& options);

}  // namespace tarnvik
