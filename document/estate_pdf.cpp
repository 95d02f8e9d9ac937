#include "document/estate_pdf.h"

#include "document/qt_text.h"

#include <algorithm>
#include "sheet/sheet_render.h"
#include "sheet/sheet_text.h"

namespace tarnvik {

EstatePdf::EstatePdf(const QString& path, ProjectInfo project, std::string date)
    : book_(path, fromUtf8(sheetText::estateTitle)),
      project_(std::move(project)),
      date_(std::move(date)),
      digitsAlike_(book_.failure().isEmpty() && book_.pages().digitsAlike()) {}

void EstatePdf::count(EstateLine line, const CalculationSheet* sheet) {
    summary_.push_back(std::move(line));
    if (sheet) sheetPages_ += sheetPageCount(*sheet);
}

// Sheets whose texts differ in their digits alone take as many pages, where the digits are alike
// in width: most buildings of an estate are counted without laying their sheets out.
int EstatePdf::sheetPageCount(const CalculationSheet& sheet) {
    const PagedDocument document = sheetDocument(sheet);
    if (!digitsAlike_) return book_.pages().pageCount(document);
    std::string shape = document.html;
    std::replace_if(
        shape.begin(), shape.end(), [](char ch) { return ch >= '1' && ch <= '9'; }, '0');
    if (const auto known = pageCounts_.find(shape); known != pageCounts_.end())
        return known->second;
    constexpr std::size_t kept = 256;  // so that memory stays bounded, whatever the estate
    if (pageCounts_.size() == kept) pageCounts_.clear();
    const int pages = book_.pages().pageCount(document);
    pageCounts_.emplace(std::move(shape), pages);
    return pages;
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
    // As many rows as the measured heights let a page hold, under the heading row; a part that
    // still runs over its page hands its last rows on to the next.
    const NumberedPages::TableRows rows = pages.lastTableRows(part(0, lines.size()));
    const bool measured = rows.heights.size() == lines.size() + 1;
    const double heading = measured ? rows.heights.front() : 0;
    std::vector<PagedDocument> parts;
    for (std::size_t first = 0; first < lines.size() || parts.empty();) {
        std::size_t end = first;
        double filled = (first == 0 ? rows.top : 0) + heading;
        while (end < lines.size() &&
               (end == first || !measured || filled + rows.heights[end + 1] <= pages.pageHeight()))
            filled += measured ? rows.heights[++end] : 0;
        PagedDocument each = part(first, end);
        while (end > first + 1 && pages.pageCount(each) > 1) each = part(first, --end);
        parts.push_back(std::move(each));
        first = end;
        if (lines.empty()) break;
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
