#pragma once

#include "sheet/calculation_sheet.h"

#include <string>
#include <string_view>

// The calculation sheet written out: as plain text (the clipboard, the command line) and as an
// HTML document (the clipboard, paper, PDF, the page's print).
namespace tarnvik {

// Plain text, lines joined by "\n" with one after the last.
std::string renderSheetText(const CalculationSheet& sheet);

// How the HTML gives the tank's sketch: as SVG, for a browser, or as an image of this name that a
// painter draws in its place (Qt's documents draw no SVG).
enum class DrawingForm { svg, painted };
inline constexpr std::string_view drawingImageName = "tarnvik-drawing";

// A whole HTML document for printing; every text escaped.
std::string renderSheetHtml(const CalculationSheet& sheet, DrawingForm drawing = DrawingForm::svg);

// The foot of a printed page: 第 i 页 共 n 页, and the program that wrote it.
std::string pageFooter(int page, int pages);
// The same foot as a CSS rule, for a browser that prints the sheet.
std::string sheetPageRule();

// Appends a text to HTML, its markup characters escaped.
void appendEscapedHtml(std::string& html, std::string_view text);

}  // namespace tarnvik
