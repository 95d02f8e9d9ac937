// The whole Calculate on arbitrary texts and choices: it ends in one of its three ways, and a
// result always holds a well-formed report.
#include "engine/calculate.h"
#include "engine/numeric_text.h"
#include "sheet/calculation_sheet.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

std::size_t lineBreaks(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++count;
    return count;
}

}  // namespace

// Input: one byte of choices, then the three texts separated by '\x01'.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned choices = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string texts[3];
    for (std::string& text : texts) {
        const auto end = std::min(rest.find('\x01'), rest.size());
        text = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }

    tarnvik::DesignInputs inputs;
    inputs.totalPersonsText = texts[0];
    inputs.sewageQuotaText = texts[1];
    inputs.actualUsersText = texts[2];
    inputs.combinedDischarge = choices & 1u;
    inputs.retentionHours = 12 * static_cast<int>(1 + (choices >> 1 & 1u) + (choices >> 2 & 1u));
    inputs.cleaningDays = choices & 8u ? 90 : 360;
    inputs.brickStructure = choices & 16u;
    inputs.highInlet = choices & 32u;
    inputs.groundwater = choices & 64u;
    inputs.vehicleLoad = choices & 128u;

    const auto outcome = tarnvik::calculate(inputs);
    if (const auto* result = std::get_if<tarnvik::CalculationResult>(&outcome)) {
        require(!result->volumeCaption.empty() && !result->shownNominal.empty());
        const std::size_t breaks = lineBreaks(result->report);
        require(breaks == 7 || breaks == 4);
        require(!result->report.ends_with("\r\n"));
        // The sheet shows the two terms whose sum the window shows as V.
        require(tarnvik::add(result->design.sewageTerm, result->design.sludgeTerm) ==
                result->design.volume);
        const auto sheet = tarnvik::buildCalculationSheet(inputs, "", *result, "");
        // The tank, or the compartments, in five rows; a note when the tank holds less than V, or
        // the compartments' least sizes; and the sketch.
        require(sheet.selection.size() == 5);
        require(sheet.notes.size() ==
                (result->compartments || tarnvik::undersizeNote(*result) ? 1u : 0u));
        require(sheet.drawing.width > 0 && sheet.drawing.height > 0);
    } else if (std::holds_alternative<tarnvik::SilentStop>(outcome)) {
        require(inputs.totalPersonsText.empty());
    }
    return 0;
}
