#pragma once

#include "engine/calculate.h"

#include <gtest/gtest.h>

#include <variant>

namespace tarnvik {

// The window's start values: 105 users of 150, 200 L/d, combined, 12 h, 180 days, brick, all boxes
// ticked.
inline DesignInputs startValues() {
    DesignInputs inputs;
    inputs.totalPersonsText = "150";
    inputs.sewageQuotaText = "200";
    inputs.actualUsersText = "105";
    inputs.combinedDischarge = true;
    inputs.retentionHours = 12;
    inputs.cleaningDays = 180;
    inputs.brickStructure = true;
    inputs.soilCover = inputs.vehicleLoad = inputs.groundwater = true;
    return inputs;
}

// The result of a calculation that must give one; a failed expectation otherwise.
inline CalculationResult calculated(const DesignInputs& inputs) {
    const auto outcome = calculate(inputs);
    const auto* result = std::get_if<CalculationResult>(&outcome);
    EXPECT_NE(result, nullptr);
    return result ? *result : CalculationResult{};
}

}  // namespace tarnvik
