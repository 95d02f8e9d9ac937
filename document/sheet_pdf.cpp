#include "document/sheet_pdf.h"

#include "document/qt_text.h"
#include "document/whole_file.h"
#include "document/window_font.h"
#include "sheet/sheet_render.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>

namespace tarnvik {
namespace {

constexpr int sheetPointSize = 10;
constexpr double pageMarginMillimetres = 20;
constexpr int pdfResolution = 300;

}  // namespace

NumberedPages::NumberedPages(QPagedPaintDevice& device) : device_(device) {
    font_.setFamily(windowFontFamily());
    font_.setPointSize(sheetPointSize);
    const double dotsPerMillimetre = device.logicalDpiY() / 25.4;
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiY());
    const double margin = pageMarginMillimetres * dotsPerMillimetre;
    footerHeight_ = 2 * QFontMetricsF(font_, &device).height();
    body_ = QRectF(margin, margin, page.width() - 2 * margin,
                   page.height() - 2 * margin - footerHeight_);
}

NumberedPages::~NumberedPages() = default;

// Laid out in the device's own units, so that a point is a point on paper.
void NumberedPages::layOut(QTextDocument& document, const std::string& html) const {
    document.documentLayout()->setPaintDevice(&device_);
    document.setDefaultFont(font_);
    document.setDocumentMargin(0);
    document.setHtml(fromUtf8(html));
    document.setPageSize(body_.size());
}

int NumberedPages::pageCount(const std::string& html) const {
    QTextDocument document;
    layOut(document, html);
    return document.pageCount();
}

void NumberedPages::add(const std::string& html) {
    QTextDocument document;
    layOut(document, html);
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&device_);
        painter_->setFont(font_);
    }
    for (int index = 0; index < document.pageCount(); ++index) {
        if (painted_ > 0) device_.newPage();
        ++painted_;
        const QRectF shown(0, index * body_.height(), body_.width(), body_.height());
        painter_->save();
        painter_->translate(body_.left(), body_.top() - shown.top());
        document.drawContents(painter_.get(), shown);
        painter_->restore();
        const QRectF foot(body_.left(), body_.bottom(), body_.width(), footerHeight_);
        painter_->drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                           fromUtf8(pageFooter(painted_, std::max(total_, painted_))));
    }
}

void NumberedPages::addAlone(const std::string& html) {
    setTotal(pageCount(html));
    add(html);
}

void paintSheet(const CalculationSheet& sheet, QPagedPaintDevice& device) {
    NumberedPages(device).addAlone(renderSheetHtml(sheet));
}

PdfBook::PdfBook(const QString& path, const QString& title) : path_(path), file_(wholeFile(path)) {
    if (!file_->open(QIODevice::WriteOnly)) {
        failure_ = fileWriteFailure(path_, file_->errorString());
        return;
    }
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    // The pages lay out their own margins of 2 cm within the paper.
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                       QPageLayout::Millimeter));
    writer_->setResolution(pdfResolution);
    writer_->setTitle(title);
    writer_->setCreator(QCoreApplication::applicationName() + QLatin1Char(' ') +
                        QCoreApplication::applicationVersion());
    pages_ = std::make_unique<NumberedPages>(*writer_);
}

PdfBook::~PdfBook() = default;

QString PdfBook::finish() {
    if (!failure_.isEmpty()) return failure_;
    pages_.reset();  // the painter ends its last page
    writer_.reset();
    if (!commitWholeFile(*file_)) return fileWriteFailure(path_, file_->errorString());
    return {};
}

QString writeSheetPdf(const CalculationSheet& sheet, const QString& path) {
    PdfBook book(path, fromUtf8(sheet.title));
    if (!book.failure().isEmpty()) return book.failure();
    book.pages().addAlone(renderSheetHtml(sheet));
    return book.finish();
}

}  // namespace tarnvik
