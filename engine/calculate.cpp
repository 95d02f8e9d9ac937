#include "engine/calculate.h"

#include "engine/numeric_text.h"
#include "engine/report.h"
#include "engine/tank_catalogue.h"

namespace tarnvik {

CalculateOutcome calculate(const DesignInputs& inputs) {
    auto stage = computeDesignVolume(inputs);
    if (auto* stop = std::get_if<SilentStop>(&stage)) return *stop;
    if (auto* notice = std::get_if<Notice>(&stage)) return *notice;
    const auto& design = std::get<DesignVolume>(stage);

    const SuffixCodes codes =
        makeSuffixCodes(inputs.brickStructure, inputs.groundwater, inputs.vehicleLoad,
                        inputs.soilCover, inputs.highInlet);
    const TankSelection selection =
        selectTank(design.wholeVolume, inputs.groundwater, inputs.brickStructure);
    const std::string shownNominal(selection.nominalVolume);
    const std::string modelCode = makeModelCode(inputs.brickStructure, selection, codes);
    const std::string_view atlas = chooseAtlas(inputs.brickStructure);
    auto compartments = compartmentsFor(design.wholeVolume, design.volume);
    std::string report = buildReport(compartments, shownNominal, modelCode, atlas, selection);
    return CalculationResult{volumeCaption(design),
                             shownNominal,
                             std::move(report),
                             design,
                             selection,
                             modelCode,
                             atlas,
                             std::move(compartments)};
}

bool tankHoldsLessThanVolume(const CalculationResult& result) {
    const auto nominal = parseStrictNumber(result.selection.nominalVolume);
    return !result.compartments && nominal && *nominal < result.design.volume.value_or(0);
}

}  // namespace tarnvik
