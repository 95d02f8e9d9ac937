/*
 * Lays a calculation sheet's HTML out on paged devices, with a numbered footer on each page. It
 * writes the sheet as an A4 PDF through a file that replaces its target only when committed. It
 * also gives the write-failure notice, installs Qt's Chinese translations and gives today's date
 * as text. writeSheetPdf opens the file, paints into a QPdfWriter inside an inner block, then
 * commits once the writer is gone.
 */
#include "sheet_output.h"

#include "utf8_text.h"
#include "window_font.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTranslator>

namespace tarnvik {
namespace {

constexpr int sheetPointSize = 10;
constexpr double pageMarginMillimetres = 20;
constexpr int pdfResolution = 300;

}  // namespace

void paintSheet(const CalculationSheet& sheet, QPagedPaintDevice& device) {
    QTextDocument document;
    // Laid out in the device's own units, so that a point is a point on paper.
    document.documentLayout()->setPaintDevice(&device);
    QFont font;
    font.setFamily(windowFontFamily());
    font.setPointSize(sheetPointSize);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setHtml(fromUtf8(renderSheetHtml(sheet)));

    // Logical dots per inch over 25.4 mm: at 300 dpi this is about 11.81 dots per millimetre, so
    // the 20 mm margin is about 236 dots.
    const double dotsPerMillimetre = device.logicalDpiY() / 25.4;
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiY());
    const double margin = pageMarginMillimetres * dotsPerMillimetre;
    const QFontMetricsF footerMetrics(font, &device);
    // Two lines of the font are held back under the body for the footer.
    const double footerHeight = 2 * footerMetrics.height();
    const QRectF body(margin, margin, page.width() - 2 * margin,
                      page.height() - 2 * margin - footerHeight);
    // The document breaks into pages of the body's size, so page index i covers document heights
    // from i times the body height onward.
    document.setPageSize(body.size());

    QPainter painter(&device);
    painter.setFont(font);
    const int pages = document.pageCount();
    for (int index = 0; index < pages; ++index) {
        // A paged device begins on its first page, so a new page is asked for only before the
        // second and later ones.
        if (index > 0) device.newPage();
        const QRectF shown(0, index * body.height(), body.width(), body.height());
        painter.save();
        // Shifts the painter so the slice starting at shown.top() lands at the body's top-left
        // corner; save and restore keep the footer in page coordinates.
        painter.translate(body.left(), body.top() - shown.top());
        document.drawContents(&painter, shown);
        painter.restore();
        const QRectF foot(body.left(), body.bottom(), body.width(), footerHeight);
        painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                         fromUtf8(pageFooter(sheet, index + 1, pages)));
    }
}

std::unique_ptr<QFileDevice> wholeFile(const QString& path) {
    const QFileInfo target(path);
    // An existing path that is neither a regular file nor a folder (a device or a pipe) is written
    // in place; any other path, including one not yet there, goes through QSaveFile.
    if (target.exists() && !target.isFile() && !target.isDir())
        return std::make_unique<QFile>(path);
    return std::make_unique<QSaveFile>(path);
}

bool commitWholeFile(QFileDevice& file) {
    // QSaveFile::commit() overlooks a failure to write out its buffer (a full disk, a file size
    // limit) and would rename the cut-off file over the target; unless committed, it is removed.
    if (!file.flush() || file.error() != QFileDevice::NoError) return false;
    if (auto* saveFile = qobject_cast<QSaveFile*>(&file)) return saveFile->commit();
    // A plain file has no commit; closing it flushes, and its error then tells whether the writing
    // held.
    file.close();
    return file.error() == QFileDevice::NoError;
}

QString fileWriteFailure(const QString& path, const QString& reason) {
    // The multi-argument arg fills %1 and %2 in one pass, so a % inside the path is not taken as a
    // placeholder.
    return QStringLiteral("无法写入文件“%1”：%2").arg(path, reason);
}

QString writeSheetPdf(const CalculationSheet& sheet, const QString& path) {
    const std::unique_ptr<QFileDevice> file = wholeFile(path);
    if (!file->open(QIODevice::WriteOnly)) return fileWriteFailure(path, file->errorString());
    {
        QPdfWriter writer(file.get());
        // The document lays out its own margins of 2 cm within the page.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(), QPageLayout::Millimeter));
        writer.setResolution(pdfResolution);
        writer.setTitle(fromUtf8(sheet.title));
        writer.setCreator(QCoreApplication::applicationName() + QLatin1Char(' ') +
                          QCoreApplication::applicationVersion());
        paintSheet(sheet, writer);
    }
    if (!commitWholeFile(*file)) return fileWriteFailure(path, file->errorString());
    return {};
}

void installChineseQtTranslations(QCoreApplication& application) {
    // Parented to the application, so it lives as long as the application does; when no qtbase
    // file for zh_CN is found in Qt's translations folder, nothing is installed.
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

// Qt::ISODate gives the YYYY-MM-DD form the sheet prints.
std::string todayText() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }

}  // namespace tarnvik
