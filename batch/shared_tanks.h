#pragma once

#include "engine/calculate.h"
#include "model/building.h"
#include "model/refusals.h"
#include "sheet/calculation_sheet.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Several buildings of a batch draining to one septic tank, named in a column of their own
// (shared_tank, 化粪池编号). Each building is computed on its window as any other; the tank's V is
// the sum of their sewage terms plus the sum of their sludge terms, each taken in the order of the
// rows, and its tank follows from V as a building's does. The retention time, the cleaning cycle,
// the discharge, the structure and the site belong to the tank: its buildings must agree on them.
namespace tarnvik {

// One building of a tank, as the tank's sheet lists it.
using TankBuilding = TankBuildingTerms;

// A tank once every row is read: its result, or why it has none.
struct SharedTank {
    std::string name;
    std::vector<long long> lines;          // its buildings' lines, in the file's order
    std::vector<TankBuilding> buildings;   // those computed
    DesignInputs settings;                 // the tank's own settings, from its first building
    // Those settings in the output's words, by option name (hours, days, ... groundwater).
    std::vector<std::pair<std::string_view, std::string>> settingWords;
    std::optional<CalculationResult> result;
    std::optional<Refusal> refusal;
};

class SharedTanks {
public:
    // `fieldName` names an option as the file's header does, for a refusal.
    explicit SharedTanks(std::function<std::string(const BuildingOption&)> fieldName,
                         Language language)
        : fieldName_(std::move(fieldName)), language_(language) {}

    // A building of the tank `name`: computed (its window shows the calculation), or not.
    void add(std::string_view name, long long line, const BuildingOutcome* outcome);
    // Every tank, in the order each was first named, with its result or refusal.
    std::vector<SharedTank> finish() const;
    bool empty() const { return tanks_.empty(); }

private:
    struct Collected {
        SharedTank tank;
        std::vector<std::vector<std::string>> settings;  // each computed building's, in words
        std::optional<long long> refusedLine;            // the first building not computed
    };
    std::function<std::string(const BuildingOption&)> fieldName_;
    Language language_;
    std::vector<Collected> tanks_;
};

}  // namespace tarnvik
