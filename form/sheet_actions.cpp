/*
 * Offers the shown calculation sheet as three window actions: copy it, export it as a PDF file, or
 * print it through an A4 preview. The actions are enabled only while the model's sheetOffer says a
 * sheet is offered. The PDF and print keys are also held by refusing shortcuts that show the
 * offer's reason instead. updateEnabled reads the offer once per call and switches which of the
 * two is live, so it has to run again whenever the offer changes.
 */
#include "form/sheet_actions.h"

#include "document/qt_text.h"
#include "document/sheet_pdf.h"
#include "form/notice.h"
#include "model/file_names.h"
#include "sheet/sheet_render.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QShortcut>
#include <QStandardPaths>

namespace tarnvik {

QAction* windowAction(QWidget* window, const char* name, const QString& text, QKeySequence keys) {
    auto* action = new QAction(text, window);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    // The action is added to the window itself, so its keys work anywhere in the window even when
    // no menu shows it.
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

SheetActions::SheetActions(QWidget* window, WindowModel& model)
    : QObject(window), window_(window), model_(model) {
    // Copy has no key sequence, so it gets no refusing shortcut below.
    copyAction_ = windowAction(window_, "copySheet", QStringLiteral("复制计算书"), {});
    pdfAction_ = windowAction(window_, "exportPdf", QStringLiteral("导出PDF…"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    printAction_ = windowAction(window_, "printSheet", QStringLiteral("打印…"),
                                QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(copyAction_, &QAction::triggered, this, &SheetActions::copySheet);
    connect(pdfAction_, &QAction::triggered, this, &SheetActions::exportPdf);
    connect(printAction_, &QAction::triggered, this, &SheetActions::printSheet);
    for (QAction* action : {pdfAction_, printAction_}) {
        auto* shortcut = new QShortcut(action->shortcut(), window_);
        connect(shortcut, &QShortcut::activated, this,
                [this] { showNotice(window_, fromUtf8(model_.sheetOffer().reason)); });
        refusingShortcuts_ << shortcut;
    }
    updateEnabled();
}

void SheetActions::updateEnabled() {
    const SheetOffer offer = model_.sheetOffer();
    for (QAction* action : entries()) {
        action->setEnabled(offer.offered);
        // With no reason given, the tooltip repeats the entry's own text.
        action->setToolTip(offer.reason.empty() ? action->text() : fromUtf8(offer.reason));
    }
    // One of the two holds the keys at a time: Qt would take both for none.
    for (QShortcut* shortcut : std::as_const(refusingShortcuts_))
        shortcut->setEnabled(!offer.offered);
}

void SheetActions::copySheet() {
    const auto sheet = shownSheet(model_);
    if (!sheet) return;
    // The clipboard takes ownership of the data, so the data is not deleted here.
    auto* data = new QMimeData;
    data->setText(fromUtf8(renderSheetText(*sheet)));
    data->setHtml(fromUtf8(renderSheetHtml(*sheet)));
    QGuiApplication::clipboard()->setMimeData(data);
}

void SheetActions::exportPdf() {
    // Returns silently when the sheet is not current; exportPdfTo checks again for a shown sheet.
    if (!model_.sheetIsCurrent()) return;
    QFileDialog dialog(window_, QStringLiteral("导出PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    // A name typed without a suffix gets ".pdf" appended.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(fromUtf8(suggestedSheetFileName(model_)));
    if (execOnScreen(dialog, window_) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportPdfTo(dialog.selectedFiles().constFirst());
}

bool SheetActions::exportPdfTo(const QString& path) {
    const auto sheet = shownSheet(model_);
    if (!sheet) return false;
    // An empty string means the file was written; any other text is shown as a warning.
    const QString error = writeSheetPdf(*sheet, path);
    if (error.isEmpty()) return true;
    showNotice(window_, error, QMessageBox::Warning);
    return false;
}

void SheetActions::printSheet() {
    const auto sheet = shownSheet(model_);
    if (!sheet) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fromUtf8(sheet->title));
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog dialog(&printer, window_);
    // The lambda holds sheet by reference, which is valid only because the preview runs and closes
    // inside this call.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [&sheet](QPrinter* target) { paintSheet(*sheet, *target); });
    execOnScreen(dialog, window_);
}

}  // namespace tarnvik
