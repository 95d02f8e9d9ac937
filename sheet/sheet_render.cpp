/*
 * Renders a CalculationSheet as plain text or as an HTML page, and supplies the page footer that
 * both forms print. renderSheetText and renderSheetHtml walk the sheet in the same order: title,
 * project and date, inputs, any shared-tank buildings, formula and constants, volumes, selection
 * with its notes, and signatures. In the HTML every piece of sheet text passes through
 * appendEscapedHtml before it joins the markup. pageFooter writes a fixed "page of pages" line,
 * and sheetPageRule writes the same words as a CSS @page rule whose counters the renderer fills
 * in.
 */
#include "sheet/sheet_render.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "sheet/sheet_text.h"

#include <initializer_list>

namespace tarnvik {

// Only &, <, > and the double quote are replaced, which is enough inside element text and
// double-quoted attributes. Every other byte, including each byte of a UTF-8 sequence, is copied
// unchanged.
void appendEscapedHtml(std::string& html, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '"':
                html += "&quot;";
                break;
            default:
                html += c;
        }
    }
}

std::string pageFooter(int page, int pages) {
    return concat({sheetText::pageBefore, numberToText(page), sheetText::pageBetween,
                   numberToText(pages), sheetText::pageAfter, "    ", programVersion()});
}

std::string sheetPageRule() {
    // The quotes close and reopen the CSS content string around counter(page) and counter(pages).
    // The text pieces go in unescaped, so they must hold no double quote.
    return concat({"@page { @bottom-center { content: \"", sheetText::pageBefore,
                   "\" counter(page) \"", sheetText::pageBetween, "\" counter(pages) \"",
                   sheetText::pageAfter, "    ", programVersion(), "\"; } }"});
}

std::string renderSheetText(const CalculationSheet& sheet) {
    std::string text;
    // Each call writes its pieces and then a newline, so line({}) is the blank line between
    // sections.
    const auto line = [&text](std::initializer_list<std::string_view> pieces) {
        for (std::string_view piece : pieces) text.append(piece);
        text += '\n';
    };
    const auto entries = [&line](const std::vector<SheetEntry>& list) {
        for (const SheetEntry& entry : list)
            line({entry.caption, sheetText::fieldSeparator, entry.value});
    };
    line({sheet.title});
    entries(sheet.project);
    line({sheetText::date, sheetText::fieldSeparator, sheet.date});
    line({});
    line({sheetText::inputsHeading});
    entries(sheet.inputs);
    // The heading appears only for a shared tank; each of its rows is printed on one line, with
    // two spaces between cells.
    if (!sheet.buildings.empty()) line({sheetText::tankBuildings});
    for (const std::vector<std::string>& row : sheet.buildings) line({joined(row, "  ")});
    line({});
    line({sheetText::formulaHeading});
    for (const std::string& formula : sheet.formula) line({formula});
    line({sheetText::constantsIntro});
    for (const SheetConstant& constant : sheet.constants)
        line({constant.symbol, " = ", constant.value, sheetText::termSeparator, constant.meaning});
    line({});
    line({sheetText::volumesHeading});
    entries(sheet.volumes);
    line({});
    line({sheetText::resultHeading});
    entries(sheet.selection);
    for (const std::string& note : sheet.notes) line({note});
    line({});
    entries(sheet.signatures);
    line({sheet.program});
    return text;
}

std::string renderSheetHtml(const CalculationSheet& sheet, DrawingForm drawing) {
    namespace t = sheetText;
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
    appendEscapedHtml(html, sheet.title);
    html += "</title></head><body>";
    const auto element = [&html](std::string_view tag, std::string_view text) {
        html.append("<").append(tag).append(">");
        appendEscapedHtml(html, text);
        // The tag argument may carry attributes, as in "h1 align=\"center\""; the closing tag
        // keeps only the part before the first space.
        html.append("</").append(tag.substr(0, tag.find(' '))).append(">");
    };
    const auto cell = [&html](std::string_view text, std::string_view attributes = {}) {
        html.append("<td").append(attributes).append(">");
        appendEscapedHtml(html, text);
        html += "</td>";
    };
    // Every column's width is fixed, in CSS pixels, 640 in all, which an A4 page holds inside its
    // margins: a browser and Qt both lay the sheet out alike, and Qt without measuring the columns.
    // Entries side by side, two to a row, each caption in a column of its own width so that no
    // caption runs into its value.
    const auto pairs = [&](const std::vector<SheetEntry>& list) {
        html += "<table cellpadding=\"2\" cellspacing=\"0\">";
        // Each row holds two entries. With an odd count the last row is padded with empty cells,
        // so every row has four cells of 135, 185, 135 and 185 pixels, 640 in all.
        for (std::size_t i = 0; i < list.size(); i += 2) {
            html += "<tr>";
            for (std::size_t k = i; k < i + 2; ++k) {
                cell(k < list.size() ? std::string_view(list[k].caption) : "", " width=\"135\"");
                cell(k < list.size() ? std::string_view(list[k].value) : "", " width=\"185\"");
            }
            html += "</tr>";
        }
        html += "</table>";
    };
    element("h1 align=\"center\"", sheet.title);
    std::vector<SheetEntry> heading = sheet.project;
    // The date is added as one more entry. With five project entries, for example, it fills the
    // second half of the third row.
    heading.push_back({std::string(t::date), sheet.date});
    pairs(heading);
    element("h2", t::inputsHeading);
    pairs(sheet.inputs);
    if (!sheet.buildings.empty()) {
        // A shared tank's buildings: names and classes wide, the numbers right-aligned.
        static constexpr std::string_view widths[] = {"110", "190", "55", "60", "75", "75", "75"};
        element("div", t::tankBuildings);
        html += "<table cellpadding=\"2\" cellspacing=\"0\" border=\"1\">";
        for (std::size_t r = 0; r < sheet.buildings.size(); ++r) {
            html += "<tr>";
            // Columns beyond the seven widths are dropped. Row 0 is the heading; in every later
            // row the number columns, from the third on, are right-aligned.
            for (std::size_t c = 0; c < sheet.buildings[r].size() && c < std::size(widths); ++c)
                cell(sheet.buildings[r][c],
                     concat({" width=\"", widths[c], "\"", c >= 2 && r > 0 ? " align=\"right\"" : ""}));
            html += "</tr>";
        }
        html += "</table>";
    }
    element("h2", t::formulaHeading);
    for (const std::string& formula : sheet.formula) element("div", formula);
    element("div", t::constantsIntro);
    html += "<table cellpadding=\"2\" cellspacing=\"0\">";
    // Constants go two to a row, each taking 20+80+220 = 320 pixels. An odd count leaves a last
    // row with only three cells.
    for (std::size_t i = 0; i < sheet.constants.size(); i += 2) {
        html += "<tr>";
        for (std::size_t k = i; k < i + 2 && k < sheet.constants.size(); ++k) {
            const SheetConstant& constant = sheet.constants[k];
            cell(constant.symbol, " width=\"20\"");
            cell(constant.value, " width=\"80\"");
            cell(constant.meaning, " width=\"220\"");
        }
        html += "</tr>";
    }
    html += "</table>";
    element("h2", t::volumesHeading);
    pairs(sheet.volumes);
    element("h2", t::resultHeading);
    // The selection's table, its notes under it, and the sketch beside it.
    html += "<table cellpadding=\"0\" cellspacing=\"0\"><tr><td valign=\"top\" width=\"320\">";
    html += "<table cellpadding=\"2\" cellspacing=\"0\">";
    for (const SheetEntry& entry : sheet.selection) {
        html += "<tr>";
        cell(entry.caption, " width=\"168\"");
        cell(entry.value, " width=\"152\"");
        html += "</tr>";
    }
    html += "</table>";
    for (const std::string& note : sheet.notes) element("p", note);
    html += "</td><td valign=\"top\" align=\"right\" width=\"320\">";
    // In SVG form the drawing is written into the page itself. Otherwise the img tag names
    // drawingImageName by a relative path, so the image must sit under that name beside the page.
    if (drawing == DrawingForm::svg)
        html += renderDrawingSvg(sheet.drawing);
    else
        html += concat({"<img src=\"", drawingImageName, "\">"});
    html += "</td></tr></table>";
    html += "<table cellpadding=\"6\" cellspacing=\"0\"><tr>";
    // All the signatures share a single row, each as one 160-pixel cell holding its caption, the
    // separator and its value.
    for (const SheetEntry& signature : sheet.signatures)
        element("td width=\"160\"",
                concat({signature.caption, t::fieldSeparator, signature.value}));
    html += "</tr></table>";
    html += "</body></html>";
    return html;
}

}  // namespace tarnvik
