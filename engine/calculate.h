#pragma once

#include "engine/design_volume.h"
#include "engine/report.h"
#include "engine/tank_catalogue.h"

#include <optional>
#include <string>
#include <variant>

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

// Whether the standard tank chosen holds less than V: the whole volume was rounded down to its
// nominal volume (28 persons of a hospital: V = 4.493, the 4 m³ tank). Never for compartments.
bool tankHoldsLessThanVolume(const CalculationResult& result);

}  // namespace tarnvik
