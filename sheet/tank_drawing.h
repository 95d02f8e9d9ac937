#pragma once

#include "engine/calculate.h"

#include <string>
#include <vector>

// A sketch of the chosen tank for the sheet, to scale: one description, drawn as SVG for a browser
// and with a painter for paper and PDF. Lengths are millimetres on paper; y grows downwards.
namespace tarnvik {

struct DrawnLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool thin = false;  // a dimension line, or an outline
};

struct DrawnText {
    enum class Anchor { start, middle, end };
    double x = 0, y = 0;  // the baseline's point the text is anchored at
    std::string text;
    Anchor anchor = Anchor::middle;
};

struct TankDrawing {
    double width = 0;  // of the whole sketch
    double height = 0;
    double textSize = 3.4;  // of every text, in millimetres (9.6 points)
    std::vector<DrawnLine> lines;
    std::vector<DrawnText> texts;
};

// The plan of a standard tank: the slab L × B and the body L3 × B3 as outlines, centred on one
// another, with dimension lines and their figures in metres, the inlet and the outlet marked,
// titled as a sketch of the outside dimensions. Above the catalogue: the two- and the
// three-compartment tank as strips, each compartment in proportion with its volume.
TankDrawing tankDrawing(const CalculationResult& result);

// The sketch as an SVG element of its own size in millimetres, every text escaped.
std::string renderDrawingSvg(const TankDrawing& drawing);

}  // namespace tarnvik
