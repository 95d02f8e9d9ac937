/*
 * Turns the design inputs into what Calculate puts on the window. computeDesignVolume yields a
 * silent stop, a notice or a volume, and only a volume goes on to resultForVolume. That step picks
 * the tank, model code, atlas and compartments, then writes the report from them.
 * sharedDesignVolume builds a volume from several buildings' terms for the same path, and
 * tankHoldsLessThanVolume reads a finished result.
 */
#include "engine/calculate.h"

#include "engine/numeric_text.h"
#include "engine/report.h"
#include "engine/tank_catalogue.h"

namespace tarnvik {

CalculateOutcome calculate(const DesignInputs& inputs) {
    auto stage = computeDesignVolume(inputs);
    // A stop or a notice passes through unchanged as its own alternative of the outcome, so the
    // std::get below is reached only when the stage holds a DesignVolume.
    if (auto* stop = std::get_if<SilentStop>(&stage)) return *stop;
    if (auto* notice = std::get_if<Notice>(&stage)) return *notice;
    return resultForVolume(std::get<DesignVolume>(stage), inputs);
}

CalculationResult resultForVolume(const DesignVolume& design, const DesignInputs& inputs) {
    const SuffixCodes codes =
        makeSuffixCodes(inputs.brickStructure, inputs.groundwater, inputs.vehicleLoad,
                        inputs.soilCover, inputs.highInlet);
    // The catalogue is searched by the whole volume, not by V itself, so the tank's nominal volume
    // can fall below V.
    const TankSelection selection =
        selectTank(design.wholeVolume, inputs.groundwater, inputs.brickStructure);
    const std::string shownNominal(selection.nominalVolume);
    const std::string modelCode = makeModelCode(inputs.brickStructure, selection, codes);
    const std::string_view atlas = chooseAtlas(inputs.brickStructure);
    auto compartments = compartmentsFor(design.wholeVolume, design.volume);
    // The report reads the compartments before they are moved into the result; moving first would
    // hand buildReport an emptied optional.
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

std::optional<DesignVolume> sharedDesignVolume(const std::vector<double>& sewageTerms,
                                               const std::vector<double>& sludgeTerms) {
    // Adds in the order given; the first add that reports overflow abandons the whole sum.
    const auto sum = [](const std::vector<double>& terms) -> std::optional<double> {
        double total = 0;
        for (double term : terms) {
            const auto next = add(total, term);
            if (!next) return std::nullopt;
            total = *next;
        }
        return total;
    };
    const auto sewage = sum(sewageTerms), sludge = sum(sludgeTerms);
    if (!sewage || !sludge) return std::nullopt;
    const auto volume = add(*sewage, *sludge);
    if (!volume) return std::nullopt;
    return DesignVolume{volume, wholeVolumeOf(volume), *sewage, *sludge};
}

bool tankHoldsLessThanVolume(const CalculationResult& result) {
    const auto nominal = parseStrictNumber(result.selection.nominalVolume);
    // True for 28 hospital persons: V = 4.493, nominal 4, and 4 < 4.493. It is false with
    // compartments, with a nominal that is not a strict number, or with V absent, which counts as
    // 0.
    return !result.compartments && nominal && *nominal < result.design.volume.value_or(0);
}

}  // namespace tarnvik
