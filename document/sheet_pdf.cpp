/*
 * Turns calculation sheets and other HTML documents into numbered pages on a printer or a PDF
 * writer. NumberedPages lays each PagedDocument out in a fresh QTextDocument at the device's
 * resolution, with SketchPainter standing in for the sketch image, so counting, measuring and
 * painting all see the same layout. The caller counts pages first, calls setTotal, then adds the
 * documents in the same order, one painter carrying on across them. PdfBook owns the file, the
 * QPdfWriter and the pages, and finish tears them down in order before committing the file.
 */
#include "document/sheet_pdf.h"

#include "document/qt_text.h"
#include "document/whole_file.h"
#include "document/window_font.h"
#include "engine/concat.h"
#include "sheet/sheet_render.h"
#include "sheet/sheet_text.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QTextTable>

#include <algorithm>
#include <limits>

namespace tarnvik {
namespace {

constexpr int sheetPointSize = 10;
constexpr double pageMarginMillimetres = 15;
constexpr int pdfResolution = 300;

}  // namespace

// Draws a document's sketches as vector graphics in place of their images, in the device's own
// units. The pages' documents hold no other image.
class SketchPainter : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // dotsPerMillimetre turns the sketch's millimetre coordinates into device units; the font's
    // family is kept, and its size is set for each drawing.
    SketchPainter(const QFont& font, double dotsPerMillimetre)
        : font_(font), dotsPerMillimetre_(dotsPerMillimetre) {}

    // The sketches of the document being laid out or painted.
    void show(const std::vector<TankDrawing>* drawings) { drawings_ = drawings; }

    // Gives the layout the sketch's size in millimetres times dots per millimetre; an image that
    // is not the sketch gets an empty size.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const TankDrawing* drawing = drawingOf(format);
        if (!drawing) return {};
        return {drawing->width * dotsPerMillimetre_, drawing->height * dotsPerMillimetre_};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        const TankDrawing* drawing = drawingOf(format);
        if (!drawing) return;
        const double scale = dotsPerMillimetre_;
        const auto at = [&](double x, double y) {
            return QPointF(rect.left() + x * scale, rect.top() + y * scale);
        };
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        for (const DrawnLine& line : drawing->lines) {
            // Pen widths of 0.18 mm and 0.45 mm scaled into dots: at 300 dpi about 2.1 and 5.3
            // dots.
            painter->setPen(QPen(Qt::black, (line.thin ? 0.18 : 0.45) * scale));
            painter->drawLine(at(line.x1, line.y1), at(line.x2, line.y2));
        }
        QFont font = font_;
        // The text size is in millimetres: at 300 dpi, a size of 3.5 gives qRound(41.3) = 41
        // pixels.
        font.setPixelSize(qRound(drawing->textSize * scale));
        painter->setFont(font);
        painter->setPen(Qt::black);
        const QFontMetricsF metrics(font, painter->device());
        for (const DrawnText& text : drawing->texts) {
            const QString shown = fromUtf8(text.text);
            const double width = metrics.horizontalAdvance(shown);
            // Moves the text left by none, half or all of its measured width, so the point marks
            // the text's start, centre or end.
            const double shift = text.anchor == DrawnText::Anchor::start    ? 0
                                 : text.anchor == DrawnText::Anchor::middle ? width / 2
                                                                            : width;
            // The point is taken as the left end of the text's baseline, as QPainter::drawText
            // with a point takes it.
            painter->drawText(at(text.x, text.y) - QPointF(shift, 0), shown);
        }
        painter->restore();
    }

private:
    // Every image named drawingImageName maps to the first drawing; with no drawings set, or an
    // empty list, nothing is drawn.
    const TankDrawing* drawingOf(const QTextFormat& format) const {
        if (!drawings_ || drawings_->empty() || !format.isImageFormat() ||
            format.toImageFormat().name() != fromUtf8(drawingImageName))
            return nullptr;
        return &drawings_->front();
    }

    QFont font_;
    double dotsPerMillimetre_;
    const std::vector<TankDrawing>* drawings_ = nullptr;
};

PagedDocument sheetDocument(const CalculationSheet& sheet) {
    // Each project entry but the project number becomes caption, separator and value, with four
    // spaces between entries.
    std::string head;
    for (const SheetEntry& entry : sheet.project)
        if (entry.caption != projectCaption::projectNumber)
            head += concat({head.empty() ? "" : "    ", entry.caption, sheetText::fieldSeparator,
                            entry.value});
    // The sheet's sketch goes with its HTML, for SketchPainter to draw in place of the image.
    return {renderSheetHtml(sheet, DrawingForm::painted), {sheet.drawing}, head};
}

NumberedPages::NumberedPages(QPagedPaintDevice& device) : device_(device) {
    font_.setFamily(windowFontFamily());
    font_.setPointSize(sheetPointSize);
    const double dotsPerMillimetre = device.logicalDpiY() / 25.4;
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiY());
    const double margin = pageMarginMillimetres * dotsPerMillimetre;
    // The footer takes two lines of the font at the device's resolution; body_ is the page less
    // the 15 mm margins all round and that footer.
    footerHeight_ = 2 * QFontMetricsF(font_, &device).height();
    body_ = QRectF(margin, margin, page.width() - 2 * margin,
                   page.height() - 2 * margin - footerHeight_);
    // One sketch painter serves every document these pages lay out; layOut points it at each
    // document's drawings in turn.
    sketches_ = std::make_unique<SketchPainter>(font_, dotsPerMillimetre);
}

NumberedPages::~NumberedPages() = default;

namespace {

// The page a block begins on.
int pageOf(const QTextDocument& document, const QTextBlock& block) {
    const QRectF box = document.documentLayout()->blockBoundingRect(block);
    // The block's top divided by the page height, cut to an integer: with pages 3000 dots tall, a
    // block at 6100 is on page 2, counting from 0.
    return static_cast<int>(box.top() / document.pageSize().height());
}

// A heading whose next block begins on the next page goes there too.
void keepHeadingsWithTheirText(QTextDocument& document) {
    // A single page has no page foot where a heading could be left stranded.
    if (document.pageCount() == 1) return;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        // Only a heading whose following block begins on another page gets a page break before it.
        if (block.blockFormat().headingLevel() == 0 || !next.isValid() ||
            pageOf(document, block) == pageOf(document, next))
            continue;
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
    }
}

}  // namespace

// Laid out in the device's own units, so that a point is a point on paper, and once: the page's
// size, the font and the sketches' painter are set before the text.
void NumberedPages::layOut(QTextDocument& document, const PagedDocument& content) const {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // The paint device is set before the HTML, so the text is measured in device units rather than
    // screen pixels.
    layout->setPaintDevice(&device_);
    // The shared sketch painter is pointed at this document's drawings before setHtml lays the
    // images out.
    sketches_->show(&content.drawings);
    layout->registerHandler(QTextFormat::ImageObject, sketches_.get());
    document.setDefaultFont(font_);
    document.setDocumentMargin(0);
    document.setPageSize(body_.size());
    document.setHtml(fromUtf8(content.html));
    // Runs last, on the laid-out text, since it reads the page each block begins on.
    keepHeadingsWithTheirText(document);
}

NumberedPages::TableRows NumberedPages::lastTableRows(const PagedDocument& content) const {
    QTextDocument document;
    layOut(document, content);
    QTextTable* table = nullptr;
    // Keeps the last table among the root frame's direct children; tables nested deeper are not
    // looked at.
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* found = qobject_cast<QTextTable*>(frame)) table = found;
    TableRows rows;
    // With no table, top is 0 and there are no heights, which summaryParts takes as unmeasured.
    if (!table) return rows;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // The table's top in device units, measured from the top of the document's first page.
    rows.top = layout->frameBoundingRect(table).top();
    // A row reaches from its top to the next row's top, where both stand on one page; the last
    // row, and one before a page's end, to its cells' lowest line.
    const auto top = [&](int row) {
        return layout->blockBoundingRect(table->cellAt(row, 0).firstCursorPosition().block()).top();
    };
    const double page = document.pageSize().height();
    for (int row = 0; row < table->rows(); ++row) {
        const double start = top(row);
        if (row + 1 < table->rows() &&
            static_cast<int>(top(row + 1) / page) == static_cast<int>(start / page)) {
            rows.heights.push_back(top(row + 1) - start);
            continue;
        }
        double bottom = start;
        for (int column = 0; column < table->columns(); ++column)
            bottom = std::max(
                bottom,
                layout->blockBoundingRect(table->cellAt(row, column).lastCursorPosition().block())
                    .bottom());
        // The lowest cell line leaves out the padding above and below and the border, so these are
        // added: with padding 4 and border 1, a line ending 40 below the row's top counts 49.
        rows.heights.push_back(bottom - start + 2 * table->format().cellPadding() +
                               table->format().border());
    }
    return rows;
}

bool NumberedPages::digitsAlike() const {
    const QFontMetricsF metrics(font_, &device_);
    // Compares each of 1 to 9 with 0 in the device's metrics, since the widths that decide the
    // layout are those on paper.
    for (const QChar digit : QStringLiteral("123456789"))
        if (metrics.horizontalAdvance(digit) != metrics.horizontalAdvance(QLatin1Char('0')))
            return false;
    return true;
}

int NumberedPages::pageCount(const PagedDocument& content) const {
    QTextDocument document;
    layOut(document, content);
    // A throwaway layout: nothing is painted, but each call costs one full layout.
    return document.pageCount();
}

void NumberedPages::add(const PagedDocument& content) {
    QTextDocument document;
    layOut(document, content);
    // The painter begins on the first add, so pages that are only counted or measured never begin
    // the device; it then spans every document until destroyed.
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&device_);
        painter_->setFont(font_);
    }
    for (int index = 0; index < document.pageCount(); ++index) {
        // Each document starts on a new page, except the very first page, which the device already
        // has.
        if (painted_ > 0) device_.newPage();
        // painted_ counts pages across all documents, so the numbering runs through them.
        ++painted_;
        const QRectF shown(0, index * body_.height(), body_.width(), body_.height());
        painter_->save();
        painter_->translate(body_.left(), body_.top() - shown.top());
        document.drawContents(painter_.get(), shown);
        painter_->restore();
        // On a document's second and later pages, the running head sits above the body, in the top
        // margin, raised by a quarter of the footer's height.
        if (index > 0 && !content.runningHead.empty())
            painter_->drawText(
                QRectF(body_.left(), 0, body_.width(), body_.top() - footerHeight_ / 4),
                Qt::AlignLeft | Qt::AlignBottom, fromUtf8(content.runningHead));
        const QRectF foot(body_.left(), body_.bottom(), body_.width(), footerHeight_);
        painter_->drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                           fromUtf8(pageFooter(painted_, std::max(total_, painted_))));
    }
}

void NumberedPages::addAlone(const PagedDocument& content) {
    // The document is laid out twice: once to count its pages, once to paint them.
    setTotal(pageCount(content));
    add(content);
}

void paintSheet(const CalculationSheet& sheet, QPagedPaintDevice& device) {
    NumberedPages(device).addAlone(sheetDocument(sheet));
}

// A failed open leaves writer_ and pages_ empty, so pages() must not be called while failure() is
// not empty.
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
    // The pages go first, since their painter paints on the writer; then the writer goes, so the
    // PDF is out in the file before the commit.
    pages_.reset();  // the painter ends its last page
    writer_.reset();
    if (!commitWholeFile(*file_)) return fileWriteFailure(path_, file_->errorString());
    return {};
}

QString writeSheetPdf(const CalculationSheet& sheet, const QString& path) {
    PdfBook book(path, fromUtf8(sheet.title));
    // Nothing is drawn when the file could not be opened.
    if (!book.failure().isEmpty()) return book.failure();
    book.pages().addAlone(sheetDocument(sheet));
    return book.finish();
}

}  // namespace tarnvik

#include "sheet_pdf.moc"
