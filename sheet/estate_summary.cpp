/*
 * Turns calculated buildings into the rows of an estate's summary and writes those rows as one
 * HTML table. estateLine fills a row from a calculation result, or from a notice or refusal that
 * left nothing to calculate; renderEstateSummaryHtml escapes every cell and gives the header cells
 * fixed widths. When `opening` is set, a centred title and a small table of the project's fields
 * and the date come first; a later page holds only the bare table. The heading row sits in a thead
 * so that it repeats on every page the table runs over.
 */
#include "sheet/estate_summary.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "sheet/calculation_sheet.h"
#include "sheet/sheet_render.h"
#include "sheet/sheet_text.h"

#include <initializer_list>

namespace tarnvik {

EstateLine estateLine(std::string_view building, const DesignInputs& inputs,
                      const CalculationResult& result) {
    namespace t = sheetText;
    // V comes from the caption the result already carries and the whole volume from its number;
    // both pass through sheetVolume, so each gets three decimals and the unit. The tank and remark
    // are filled in below.
    EstateLine line{std::string(building),
                    inputs.actualUsersText,
                    sheetVolume(result.volumeCaption),
                    sheetVolume(numberToText(result.design.wholeVolume)),
                    {},
                    {}};
    // With compartments no catalogue tank is chosen: the remark lists the three shares, each
    // rounded to three decimals as V is and joined by the term separator.
    if (const auto& shares = result.compartments) {
        line.tank = t::beyondCatalogue;
        const auto share = [](std::string_view volume) {
            return sheetVolume(compartmentVolume(volume));
        };
        line.remark = concat({t::firstOfTwo, share(shares->firstOfTwo), t::termSeparator,
                              t::firstOfThree, share(shares->firstOfThree), t::termSeparator,
                              t::otherOfThree, share(shares->otherOfThree)});
    } else {
        // A catalogue tank is its shown nominal volume followed by its model code. The remark is
        // the undersize note, or empty when the tank holds V.
        line.tank = concat({sheetVolume(result.shownNominal), " ", result.modelCode});
        line.remark = undersizeNote(result).value_or("");
    }
    return line;
}

// A building given a notice or refused keeps its name and users, leaves the volume, whole volume
// and tank cells empty, and puts the reason in the remark column.
EstateLine estateLine(std::string_view building, std::string_view users, std::string_view reason) {
    return {std::string(building), std::string(users), {}, {}, {}, std::string(reason)};
}

std::string renderEstateSummaryHtml(std::span<const EstateLine> lines, const ProjectInfo& project,
                                    std::string_view date, bool opening) {
    namespace t = sheetText;
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
    appendEscapedHtml(html, t::estateTitle);
    html += "</title></head><body>";
    const auto row = [&html](std::initializer_list<std::string_view> cells, bool heading) {
        // The columns' widths are fixed, in CSS pixels, so that every part of a long table lays out
        // alike, and without measuring the columns.
        static constexpr std::string_view widths[] = {"96", "64", "77", "77", "128", "198"};
        html += "<tr>";
        std::size_t column = 0;
        for (std::string_view cell : cells) {
            // Only header cells carry widths; the body cells follow their columns. Indexing by
            // column modulo six keeps a row longer than six cells inside the array.
            html += heading ? concat({"<th align=\"left\" width=\"", widths[column++ % 6], "\">"})
                            : std::string("<td>");
            appendEscapedHtml(html, cell);
            html += heading ? "</th>" : "</td>";
        }
        html += "</tr>";
    };
    const auto given = [](const std::string& value) {
        // An empty project field prints as a line to fill in by hand.
        return value.empty() ? t::signingLine : std::string_view(value);
    };
    if (opening) {
        html += "<h1 align=\"center\">";
        appendEscapedHtml(html, t::estateTitle);
        html += "</h1><table cellpadding=\"3\">";
        // The project's building is left out because the summary covers many buildings.
        for (const ProjectField& field : projectFields)
            if (field.member != &ProjectInfo::building)
                row({field.caption, given(project.*field.member)}, false);
        row({t::date, date}, false);
        html += "</table><br>";
    }
    html += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">";
    // The heading row stands at the top of every page the table runs on.
    html += "<thead>";
    row({t::building, t::estateUsers, t::volume, t::wholeVolume, t::estateTank, t::estateRemark},
        true);
    html += "</thead><tbody>";
    for (const EstateLine& line : lines)
        row({line.building, line.users, line.volume, line.wholeVolume, line.tank, line.remark},
            false);
    html += "</tbody></table></body></html>";
    return html;
}

}  // namespace tarnvik
