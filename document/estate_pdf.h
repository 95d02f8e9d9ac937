#pragma once

#include "document/sheet_pdf.h"
#include "sheet/calculation_sheet.h"
#include "sheet/estate_summary.h"

#include <QString>

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnvik {

// The summary of an estate's buildings in parts of one page each (a row taller than a page aside),
// so that no building's row is split over two pages; each part repeats the heading row, the first
// stands under the title and the project.
std::vector<PagedDocument> summaryParts(const NumberedPages& pages,
                                        std::span<const EstateLine> lines,
                                        const ProjectInfo& project, std::string_view date);

// An estate's PDF: the summary of every building first, then the sheet of each building that was
// calculated, from a new page, the pages numbered through. The buildings come twice: once to count
// the pages while the summary is gathered, once to lay the sheets out; only the summary's lines
// are held in between.
class EstatePdf {
public:
    EstatePdf(const QString& path, ProjectInfo project, std::string date);

    // Why the file could not be opened, in the user's language; empty when it was.
    const QString& failure() const { return book_.failure(); }

    // The first pass: a building's summary line, and its sheet where it has one.
    void count(EstateLine line, const CalculationSheet* sheet);
    // Between the passes: the summary is laid out.
    void startSheets();
    // The second pass: the sheet of each building that has one, in the same order.
    void addSheet(const CalculationSheet& sheet);
    // Writes the file out; the reason of a failure, or an empty text.
    QString finish() { return book_.finish(); }

private:
    int sheetPageCount(const CalculationSheet& sheet);

    PdfBook book_;
    ProjectInfo project_;
    std::string date_;
    bool digitsAlike_;
    std::unordered_map<std::string, int> pageCounts_;  // by a sheet's text with its digits as 0
    std::vector<EstateLine> summary_;
    int sheetPages_ = 0;
};

}  // namespace tarnvik
