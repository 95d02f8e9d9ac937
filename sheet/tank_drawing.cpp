/*
 * Builds a to-scale sketch of the chosen tank as plain lists of lines and anchored texts in paper
 * millimetres, and writes that list out as SVG. tankDrawing draws the proportional compartment
 * strips when the result carries compartment volumes, and otherwise the catalogue tank's plan.
 * Both paths push the title as their first text, and the private helpers only append to the
 * drawing's lists. renderDrawingSvg emits every line first and every text after, so the texts
 * paint over the lines.
 */
#include "sheet/tank_drawing.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "sheet/calculation_sheet.h"
#include "sheet/sheet_render.h"
#include "sheet/sheet_text.h"

#include <algorithm>
#include <initializer_list>

namespace tarnvik {
namespace {

// The sketch is 86 mm wide. The plan's scale is chosen so that it fits between margin and
// rightRoom and is no taller than largestPlanHeight.
constexpr double drawingWidth = 86;
constexpr double margin = 8;      // left of the plan, for the inlet
constexpr double titleRoom = 7;   // above the plan
constexpr double rightRoom = 34;  // right of the plan, for B and B3
constexpr double belowRoom = 12;  // under the plan, for L and L3
constexpr double largestPlanHeight = 28;
constexpr double tick = 1.2;

// A length of the catalogue in metres, "7.12m", as a number.
double metresOf(std::string_view length) {
    // Catalogue lengths carry their unit, so "7.12m" becomes 7.12. A text that still fails to
    // parse gives 0.
    if (length.ends_with('m')) length.remove_suffix(1);
    return parseStrictNumber(length).value_or(0);
}

// Draws the four sides as separate lines, clockwise from the top-left corner, all with the same
// weight.
void outline(TankDrawing& drawing, double x, double y, double width, double height, bool thin) {
    drawing.lines.push_back({x, y, x + width, y, thin});
    drawing.lines.push_back({x + width, y, x + width, y + height, thin});
    drawing.lines.push_back({x + width, y + height, x, y + height, thin});
    drawing.lines.push_back({x, y + height, x, y, thin});
}

// A horizontal dimension line with its ticks and its figure above its middle.
void lengthDimension(TankDrawing& drawing, double x1, double x2, double y, std::string figure) {
    drawing.lines.push_back({x1, y, x2, y, true});
    drawing.lines.push_back({x1, y - tick, x1, y + tick, true});
    drawing.lines.push_back({x2, y - tick, x2, y + tick, true});
    // The figure is centred on the line, with its baseline 0.8 mm above it.
    drawing.texts.push_back({(x1 + x2) / 2, y - 0.8, std::move(figure), DrawnText::Anchor::middle});
}

// A vertical dimension line with its ticks; its figure is written apart, beside the plan.
void widthDimension(TankDrawing& drawing, double x, double y1, double y2) {
    drawing.lines.push_back({x, y1, x, y2, true});
    drawing.lines.push_back({x - tick, y1, x + tick, y1, true});
    drawing.lines.push_back({x - tick, y2, x + tick, y2, true});
}

TankDrawing catalogueTank(const TankSelection& selection) {
    namespace t = sheetText;
    const double slabLength = metresOf(selection.slabLength);
    const double slabWidth = metresOf(selection.slabWidth);
    const double bodyLength = metresOf(selection.bodyLength);
    const double bodyWidth = metresOf(selection.bodyWidth);
    // For example, slab 7.12 × 3.88 gives min(44/7.12, 28/3.88) = min(6.18, 7.22). That is 6.18 mm
    // per metre, so the plan is 44 × 23.98 mm and the length is the binding side.
    const double scale =
        std::min((drawingWidth - margin - rightRoom) / slabLength, largestPlanHeight / slabWidth);
    TankDrawing drawing;
    drawing.width = drawingWidth;
    const double left = margin, top = titleRoom;
    const double length = slabLength * scale, width = slabWidth * scale;
    // The body is centred on the slab by splitting the difference on both sides: (7.12 − 6.72) ×
    // 6.18 / 2 ≈ 1.24 mm in from the slab's left.
    const double bodyLeft = left + (slabLength - bodyLength) * scale / 2;
    const double bodyTop = top + (slabWidth - bodyWidth) * scale / 2;
    drawing.texts.push_back(
        {drawingWidth / 2, 3.5, std::string(t::drawingTitle), DrawnText::Anchor::middle});
    outline(drawing, left, top, length, width, false);
    outline(drawing, bodyLeft, bodyTop, bodyLength * scale, bodyWidth * scale, true);
    // The inlet comes in at the left, the outlet leaves at the right, on the middle line.
    const double middle = top + width / 2;
    // The 6 mm stubs fit inside the 8 mm margin on the left and start the 34 mm right room on the
    // right. The texts sit 1 mm above the stubs.
    drawing.lines.push_back({left - 6, middle, left, middle, false});
    drawing.lines.push_back({left + length, middle, left + length + 6, middle, false});
    drawing.texts.push_back(
        {left - 0.8, middle - 1, std::string(t::inlet), DrawnText::Anchor::end});
    drawing.texts.push_back(
        {left + length + 0.8, middle - 1, std::string(t::outlet), DrawnText::Anchor::start});
    // L sits 5 mm under the plan and L3 sits 10.5 mm under it. The lower ticks reach 11.7 mm,
    // inside belowRoom's 12.
    lengthDimension(drawing, left, left + length, top + width + 5,
                    concat({"L = ", selection.slabLength}));
    lengthDimension(drawing, bodyLeft, bodyLeft + bodyLength * scale, top + width + 10.5,
                    concat({"L3 = ", selection.bodyLength}));
    // The vertical dimensions sit 8 and 11 mm right of the slab, and their figures start at 13 mm.
    // That leaves 21 mm of rightRoom for the text.
    const double right = left + length + 8;
    widthDimension(drawing, right, top, top + width);
    widthDimension(drawing, right + 3, bodyTop, bodyTop + bodyWidth * scale);
    // The figures as the catalogue writes them, as the table beside the sketch does.
    drawing.texts.push_back(
        {right + 5, middle - 0.5, concat({"B = ", selection.slabWidth}), DrawnText::Anchor::start});
    // B3 is written 4.3 mm below B's baseline, one text size of 3.4 mm plus a gap.
    drawing.texts.push_back({right + 5, middle + 3.8, concat({"B3 = ", selection.bodyWidth}),
                             DrawnText::Anchor::start});
    drawing.height = top + width + belowRoom;
    return drawing;
}

// Each tank a strip whose compartments are in proportion with their volumes, each written in its
// compartment.
TankDrawing compartmentStrips(const CompartmentVolumes& shares) {
    namespace t = sheetText;
    TankDrawing drawing;
    drawing.width = drawingWidth;
    drawing.texts.push_back(
        {drawingWidth / 2, 3.5, std::string(t::compartmentsTitle), DrawnText::Anchor::middle});
    // Volumes arrive as text and are parsed here; any that fail count as 0. The second of two
    // compartments is whatever of the total the first leaves.
    const double total = parseStrictNumber(shares.computed).value_or(0);
    const double firstOfTwo = parseStrictNumber(shares.firstOfTwo).value_or(0);
    const double secondOfTwo = subtract(total, firstOfTwo).value_or(0);
    const double firstOfThree = parseStrictNumber(shares.firstOfThree).value_or(0);
    const double otherOfThree = parseStrictNumber(shares.otherOfThree).value_or(0);
    constexpr double stripHeight = 9;
    // The strip length is 70 mm. With total 112.336, first of two 84.252, first of three 67.402
    // and other 22.467, the two-compartment strip splits 52.5 + 17.5 mm and the three-compartment
    // strip about 42.0 + 14.0 + 14.0 mm.
    const double length = drawingWidth - 2 * margin;
    double top = titleRoom + 5;
    const auto strip = [&](std::string_view caption, std::initializer_list<double> volumes) {
        drawing.texts.push_back(
            {margin, top - 1.2, std::string(caption), DrawnText::Anchor::start});
        double left = margin;
        for (const double volume : volumes) {
            // With a total of 0 or less, every part is 0 wide rather than divided by zero.
            // Otherwise the parts sum to the full length when the volumes sum to the total.
            const double part = total > 0 ? length * volume / total : 0;
            outline(drawing, left, top, part, stripHeight, false);
            // The figure is centred in its compartment, with the baseline 1.2 mm below the strip's
            // middle so the text sits roughly midway. It goes through volumeToThreeDecimals and
            // then threeDecimals.
            drawing.texts.push_back({left + part / 2, top + stripHeight / 2 + 1.2,
                                     threeDecimals(volumeToThreeDecimals(volume)),
                                     DrawnText::Anchor::middle});
            left += part;
        }
        // Each strip takes 9 mm plus 8 mm of gap for the next caption. After two strips top is 46,
        // and the height of 42 leaves 4 mm under the last strip, which ends at 38.
        top += stripHeight + 8;
    };
    strip(t::twoCompartments, {firstOfTwo, secondOfTwo});
    strip(t::threeCompartments, {firstOfThree, otherOfThree, otherOfThree});
    drawing.height = top - 4;
    return drawing;
}

// Coordinates are written rounded to two decimals, a hundredth of a millimetre.
std::string coordinate(double millimetres) { return numberToText(roundDecimals(millimetres, 2)); }

}  // namespace

TankDrawing tankDrawing(const CalculationResult& result) {
    // Compartment strips take precedence, and the catalogue plan is drawn only when the result has
    // no compartments.
    if (result.compartments) return compartmentStrips(*result.compartments);
    return catalogueTank(result.selection);
}

std::string renderDrawingSvg(const TankDrawing& drawing) {
    // The width and height are in mm, and the viewBox uses the same numbers, so one user unit is
    // one millimetre and the drawing's coordinates carry over unchanged.
    std::string svg =
        concat({"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", coordinate(drawing.width),
                "mm\" height=\"", coordinate(drawing.height), "mm\" viewBox=\"0 0 ",
                coordinate(drawing.width), " ", coordinate(drawing.height), "\" font-size=\"",
                coordinate(drawing.textSize), "\" role=\"img\" aria-label=\""});
    // The first text is each drawing's title and labels the image. An empty list leaves the label
    // empty.
    if (!drawing.texts.empty()) appendEscapedHtml(svg, drawing.texts.front().text);
    svg += "\">";
    for (const DrawnLine& line : drawing.lines)
        svg += concat({"<line x1=\"", coordinate(line.x1), "\" y1=\"", coordinate(line.y1),
                       "\" x2=\"", coordinate(line.x2), "\" y2=\"", coordinate(line.y2),
                       "\" stroke=\"#000\" stroke-width=\"", line.thin ? "0.18" : "0.45", "\"/>"});
    for (const DrawnText& text : drawing.texts) {
        const std::string_view anchor = text.anchor == DrawnText::Anchor::start ? "start"
                                        : text.anchor == DrawnText::Anchor::end ? "end"
                                                                                : "middle";
        svg += concat({"<text x=\"", coordinate(text.x), "\" y=\"", coordinate(text.y),
                       "\" text-anchor=\"", anchor, "\">"});
        appendEscapedHtml(svg, text.text);
        svg += "</text>";
    }
    return svg + "</svg>";
}

}  // namespace tarnvik
