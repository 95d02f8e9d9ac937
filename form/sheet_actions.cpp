#include "sheet_actions.h"

#include "notice.h"
#include "project_dialog.h"
#include "sheet_output.h"
#include "utf8_text.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace tarnvik {

SheetActions::SheetActions(QWidget* window, QPlainTextEdit* report, WindowModel& model)
    : QObject(window), window_(window), report_(report), model_(model) {
    const auto makeAction = [this](const char* name, const QString& text, QKeySequence keys,
                                   void (SheetActions::*run)()) {
        auto* action = new QAction(text, window_);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, run);
        window_->addAction(action);
        return action;
    };
    copyAction_ =
        makeAction("copySheet", QStringLiteral("复制计算书"), {}, &SheetActions::copySheet);
    pdfAction_ =
        makeAction("exportPdf", QStringLiteral("导出PDF…"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &SheetActions::exportPdf);
    printAction_ = makeAction("printSheet", QStringLiteral("打印…"),
                              QKeySequence(Qt::CTRL | Qt::Key_P), &SheetActions::printSheet);
    projectAction_ = makeAction("editProject", fromUtf8(projectInfoCaption) + QStringLiteral("…"),
                                {}, &SheetActions::editProject);
    model_.setProject(ProjectDialog::remembered());
    report_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(report_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu* menu = buildContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(report_->viewport()->mapToGlobal(position));
    });
    report_->installEventFilter(this);
    updateEnabled();
}

void SheetActions::calculated() {
    calculationDate_ = todayText();
    updateEnabled();
}

std::optional<CalculationSheet> SheetActions::sheet() const {
    return model_.shownSheet(calculationDate_);
}

QMenu* SheetActions::buildContextMenu() {
    QMenu* menu = report_->createStandardContextMenu();
    menu->setToolTipsVisible(true);  // a greyed entry says why
    menu->addSeparator();
    if (report_->isVisible() && model_.shownCalculation())
        menu->addActions({copyAction_, pdfAction_, printAction_});
    menu->addAction(projectAction_);
    return menu;
}

bool SheetActions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == report_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updateEnabled();
    return QObject::eventFilter(watched, event);
}

void SheetActions::updateEnabled() {
    // Only while the report shows (the formula has no sheet), and only for the inputs it was
    // calculated from.
    const bool reportShown = model_.shownCalculation() && report_->isVisible();
    const bool current = model_.sheetIsCurrent();
    const QString why = reportShown && !current ? fromUtf8(staleSheetReason) : QString();
    for (QAction* action : {copyAction_, pdfAction_, printAction_}) {
        action->setEnabled(reportShown && current);
        action->setToolTip(why.isEmpty() ? action->text() : why);
    }
}

void SheetActions::copySheet() {
    const auto sheet = this->sheet();
    if (!sheet) return;
    auto* data = new QMimeData;
    data->setText(fromUtf8(renderSheetText(*sheet)));
    data->setHtml(fromUtf8(renderSheetHtml(*sheet)));
    QGuiApplication::clipboard()->setMimeData(data);
}

QString SheetActions::defaultPdfName(const QString& date) {
    return QStringLiteral("化粪池计算书-%1.pdf").arg(date);
}

void SheetActions::exportPdf() {
    if (!model_.sheetIsCurrent()) return;
    QFileDialog dialog(window_, QStringLiteral("导出PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(defaultPdfName(fromUtf8(calculationDate_)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    exportPdfTo(dialog.selectedFiles().constFirst());
}

bool SheetActions::exportPdfTo(const QString& path) {
    const auto sheet = this->sheet();
    if (!sheet) return false;
    const QString error = writeSheetPdf(*sheet, path);
    if (error.isEmpty()) return true;
    showNotice(window_, error, QMessageBox::Warning);
    return false;
}

void SheetActions::printSheet() {
    const auto sheet = this->sheet();
    if (!sheet) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fromUtf8(sheet->title));
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog dialog(&printer, window_);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [&sheet](QPrinter* target) { paintSheet(*sheet, *target); });
    dialog.exec();
}

void SheetActions::editProject() {
    ProjectDialog dialog(model_.project(), window_);
    if (dialog.exec() != QDialog::Accepted) return;
    model_.setProject(dialog.project());
    ProjectDialog::remember(model_.project());
}

}  // namespace tarnvik
