#include "sheet/sheet_render.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "sheet/sheet_text.h"

#include <initializer_list>

namespace tarnvik {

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
    return concat({"@page { @bottom-center { content: \"", sheetText::pageBefore,
                   "\" counter(page) \"", sheetText::pageBetween, "\" counter(pages) \"",
                   sheetText::pageAfter, "    ", programVersion(), "\"; } }"});
}

std::string renderSheetText(const CalculationSheet& sheet) {
    std::string text;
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
    for (const std::string& result : sheet.result) line({result});
    line({});
    entries(sheet.signatures);
    line({sheet.program});
    return text;
}

std::string renderSheetHtml(const CalculationSheet& sheet) {
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
    appendEscapedHtml(html, sheet.title);
    html += "</title></head><body>";
    const auto element = [&html](std::string_view tag, std::string_view text) {
        html.append("<").append(tag).append(">");
        appendEscapedHtml(html, text);
        html.append("</").append(tag.substr(0, tag.find(' '))).append(">");
    };
    const auto table = [&html](const std::vector<SheetEntry>& list) {
        // A caption column of its own width, so that no caption runs into its value.
        html += "<table cellpadding=\"1\" cellspacing=\"0\">";
        for (const SheetEntry& entry : list) {
            html += "<tr><td width=\"140\">";
            appendEscapedHtml(html, entry.caption);
            html += "</td><td>";
            appendEscapedHtml(html, entry.value);
            html += "</td></tr>";
        }
        html += "</table>";
    };
    element("h1 align=\"center\"", sheet.title);
    table(sheet.project);
    element("p align=\"right\"", concat({sheetText::date, sheetText::fieldSeparator, sheet.date}));
    element("h2", sheetText::inputsHeading);
    table(sheet.inputs);
    element("h2", sheetText::formulaHeading);
    for (const std::string& formula : sheet.formula) element("div", formula);
    element("div", sheetText::constantsIntro);
    html += "<table cellpadding=\"1\" cellspacing=\"0\">";
    for (const SheetConstant& constant : sheet.constants) {
        html += "<tr>";
        element("td width=\"24\"", constant.symbol);
        element("td width=\"116\"", constant.value);
        element("td", constant.meaning);
        html += "</tr>";
    }
    html += "</table>";
    element("h2", sheetText::volumesHeading);
    table(sheet.volumes);
    element("h2", sheetText::resultHeading);
    for (const std::string& result : sheet.result) element("div", result);
    html += "<br>";
    html += "<table cellpadding=\"6\" width=\"100%\"><tr>";
    for (const SheetEntry& signature : sheet.signatures)
        element("td", concat({signature.caption, sheetText::fieldSeparator, signature.value}));
    html += "</tr></table>";
    html += "</body></html>";
    return html;
}

}  // namespace tarnvik
