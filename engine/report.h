#pragma once

#include "engine/tank_catalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnvik {

// Each code is empty or one character: letters for brick, digits and A/B for reinforced concrete.
struct SuffixCodes {
    std::string_view groundwaterCode;
    std::string_view vehicleCode;
    std::string_view coverOrInletCode;
};

SuffixCodes makeSuffixCodes(bool brickStructure, bool groundwater, bool vehicleLoad, bool soilCover,
                            bool highInlet);

// Brick: "Z7-20SQF"; reinforced concrete puts the inlet code first: "7-20B11".
std::string makeModelCode(bool brickStructure, const TankSelection& selection,
                          const SuffixCodes& codes);

std::string_view chooseAtlas(bool brickStructure);

// Whole volumes above the largest standard tank get the compartment report.
inline constexpr std::int32_t largestCatalogueVolume = TankCatalogue.back().maxWholeVolume;
constexpr bool exceedsCatalogue(std::int32_t wholeVolume) {
    return wholeVolume > largestCatalogueVolume;
}

// The least sizes of any tank built to the compartment report, as its third line gives them.
inline constexpr std::string_view compartmentMinimumSizes =
    "化粪池的深度(水面至池底)不得小于1.3m，宽度不得小于0.75m，长度不得小于1."
    "0m，圆形化粪池直径不得小于1.0m";

// The compartment report's volumes, in cubic metres, as its lines write them.
struct CompartmentVolumes {
    std::string computed;      // the volume as its text reads back
    std::string firstOfTwo;    // 75％ of it
    std::string firstOfThree;  // 60％
    std::string otherOfThree;  // 20％, the second and the third each
};

CompartmentVolumes compartmentVolumes(std::optional<double> volume);

// The one choice between a standard tank and compartments: up to the largest catalogue volume a
// tank (nothing here), above it the compartments' volumes.
std::optional<CompartmentVolumes> compartmentsFor(std::int32_t wholeVolume,
                                                  std::optional<double> volume);

// The catalogue report (8 lines) for a standard tank, the compartment report (5 lines) where there
// are compartments; lines joined by "\r\n", none after the last.
std::string buildReport(const std::optional<CompartmentVolumes>& compartments,
                        std::string_view shownNominal, std::string_view modelCode,
                        std::string_view atlas, const TankSelection& selection);

// The report's lines, each without its line break.
std::vector<std::string_view> reportLines(std::string_view report);

}  // namespace tarnvik
