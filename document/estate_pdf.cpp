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

void EstatePdf::startSheets() {
    const PagedDocument summary{renderEstateSummaryHtml(summary_, project_, date_), {}, {}};
    book_.pages().setTotal(book_.pages().pageCount(summary) + sheetPages_);
    book_.pages().add(summary);
    summary_.clear();
}

void EstatePdf::addSheet(const CalculationSheet& sheet) { book_.pages().add(sheetDocument(sheet)); }

}  // namespace tarnvik
