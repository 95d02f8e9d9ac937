#pragma once

#include "engine/design_volume.h"
#include "engine/report.h"
#include "engine/tank_catalogue.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnvik {

// What a finished calculation puts on the window.
struct CalculationResult {
    std::string volumeCaption;  // Label7, shown with Label6
    std::string shownNominal;   // Label9, never shown
    std::string report;         // Text4, shown in place of the formula
    // What the report was written from, for the calculation sheet and the command line.
    DesignVolume design;
    TankSelection selection;
    std::string modelCode;
    std::string_view atlas;
    // Above the largest standard tank, the compartments the report gives in place of a tank; every
    // output that writes a result asks this, never the volume again.
    std::optional<CompartmentVolumes> compartments;
};

// The whole Calculate operation: stop silently, show a notice and focus a field, or show a result.
using CalculateOutcome = std::variant<SilentStop, Notice, CalculationResult>;

CalculateOutcome calculate(const DesignInputs& inputs);

// The tank for a design volume, chosen as Calculate chooses it: the catalogue by the whole volume,
// the model code by the structure and the site, or the compartments above the catalogue. Only the
// structure, inlet and site of the inputs are read.
CalculationResult resultForVolume(const DesignVolume& design, const DesignInputs& inputs);

// The design volume of a tank several buildings share: their sewage terms and their sludge terms
// each summed in the order given, then V = ΣVw + ΣVn with the formula's arithmetic; nothing when a
// sum overflows.
std::optional<DesignVolume> sharedDesignVolume(const std::vector<double>& sewageTerms,
                                               const std::vector<double>& sludgeTerms);

// Whether the standard tank chosen holds less than V: the whole volume was rounded down to its
// nominal volume (28 persons of a hospital: V = 4.493, the 4 m³ tank). Never for compartments.
bool tankHoldsLessThanVolume(const CalculationResult& result);

}  // namespace tarnvik
