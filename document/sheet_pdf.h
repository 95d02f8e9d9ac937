#pragma once

#include "sheet/calculation_sheet.h"

#include <QFileDevice>
#include <QFont>
#include <QRectF>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QTextDocument;

// The sheet on paper and in PDF files.
namespace tarnvik {

// One document for the pages: its HTML, the sketch its image of a sketch stands for, and the line
// that heads its later pages (none when empty).
struct PagedDocument {
    std::string html;
    std::vector<TankDrawing> drawings;
    std::string runningHead;
};

// The sheet as a document for the pages; its later pages, should it need any, name the project and
// the building.
PagedDocument sheetDocument(const CalculationSheet& sheet);

class SketchPainter;

// Documents laid out on the pages of a printer or a PDF writer, each from a new page, the pages
// numbered through at their foot (第 i 页 共 n 页, and the program); a heading never stands alone
// at a page's foot. Count every document's pages first, set the total, then add them in the same
// order.
class NumberedPages {
public:
    explicit NumberedPages(QPagedPaintDevice& device);
    ~NumberedPages();
    NumberedPages(const NumberedPages&) = delete;
    NumberedPages& operator=(const NumberedPages&) = delete;

    int pageCount(const PagedDocument& document) const;
    // Whether every digit is as wide as every other in the pages' font: then a document whose
    // digits alone differ from another's takes as many pages.
    bool digitsAlike() const;
    // The height of a page's body, and where a document's last table begins on its first page and
    // how tall each of its rows is, laid out as the pages lay it out (in the device's units).
    double pageHeight() const { return body_.height(); }
    struct TableRows {
        double top = 0;
        std::vector<double> heights;
    };
    TableRows lastTableRows(const PagedDocument& document) const;
    void setTotal(int pages) { total_ = pages; }
    void add(const PagedDocument& document);
    // One document, the only one on its pages: counted, then added.
    void addAlone(const PagedDocument& document);

private:
    void layOut(QTextDocument& document, const PagedDocument& content) const;

    QPagedPaintDevice& device_;
    QFont font_;
    QRectF body_;
    double footerHeight_ = 0;
    std::unique_ptr<SketchPainter> sketches_;
    std::unique_ptr<QPainter> painter_;
    int painted_ = 0;
    int total_ = 0;
};

// Lays the sheet out on the pages of a printer or a PDF writer.
void paintSheet(const CalculationSheet& sheet, QPagedPaintDevice& device);

// An A4 PDF file of numbered pages, written whole or not at all.
class PdfBook {
public:
    PdfBook(const QString& path, const QString& title);
    ~PdfBook();
    PdfBook(const PdfBook&) = delete;
    PdfBook& operator=(const PdfBook&) = delete;

    // Why the file could not be opened, in the user's language; empty when it was.
    const QString& failure() const { return failure_; }
    NumberedPages& pages() { return *pages_; }
    // Writes the file out; the reason of a failure, or an empty text.
    QString finish();

private:
    QString path_;
    std::unique_ptr<QFileDevice> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<NumberedPages> pages_;
    QString failure_;
};

// Writes the sheet as an A4 PDF, whole or not at all. Gives the reason of a failure, in the user's
// language, or an empty text.
QString writeSheetPdf(const CalculationSheet& sheet, const QString& path);

}  // namespace tarnvik
