#include "document/estate_pdf.h"

#include "document/qt_text.h"
#include "sheet/sheet_render.h"
#include "sheet/sheet_text.h"

namespace tarnvik {

EstatePdf::EstatePdf(const QString& path, ProjectInfo project, std::string date)
    : book_(path, fromUtf8(sheetText::estateTitle)),
      project_(std::move(project)),
      date_(std::move(date)) {}

void EstatePdf::count(EstateLine line, const CalculationSheet* sheet) {
    summary_.push_back(std::move(line));
    if (sheet) sheetPages_ += book_.pages().pageCount(sheetDocument(*sheet));
}

std::vector<PagedDocument> summaryParts(const NumberedPages& pages,
                                        std::span<const EstateLine> lines,
                                        const ProjectInfo& project, std::string_view date) {
    const auto part = [&](std::size_t first, std::size_t end) {
        return PagedDocument{
            renderEstateSummaryHtml(lines.subspan(first, end - first), project, date, first == 0),
            {},
            {}};
    };
    // As many rows as the measured heights let a page hold, under the heading row.
    const NumberedPages::TableRows rows = pages.lastTableRows(part(0, lines.size()));
    std::vector<std::size_t> starts{0};
    if (rows.heights.size() == lines.size() + 1) {
        const double heading = rows.heights.front();
        double filled = rows.top + heading;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const double height = rows.heights[line + 1];
            if (filled + height > pages.pageHeight() && line > starts.back()) {
                starts.push_back(line);
                filled = heading;
            }
            filled += height;
        }
    }
    starts.push_back(lines.size());
    // A part that still runs over its page hands its last rows on to the next.
    std::vector<PagedDocument> parts;
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        PagedDocument each = part(starts[k], starts[k + 1]);
        while (pages.pageCount(each) > 1 && starts[k + 1] > starts[k] + 1) {
            if (k + 2 == starts.size()) starts.push_back(lines.size());
            --starts[k + 1];
            each = part(starts[k], starts[k + 1]);
        }
        parts.push_back(std::move(each));
    }
    return parts;
}

void EstatePdf::startSheets() {
    NumberedPages& pages = book_.pages();
    const std::vector<PagedDocument> parts = summaryParts(pages, summary_, project_, date_);
    int summaryPages = 0;
    for (const PagedDocument& part : parts) summaryPages += pages.pageCount(part);
    pages.setTotal(summaryPages + sheetPages_);
    for (const PagedDocument& part : parts) pages.add(part);
    summary_.clear();
}

void EstatePdf::addSheet(const CalculationSheet& sheet) { book_.pages().add(sheetDocument(sheet)); }

}  // namespace tarnvik
