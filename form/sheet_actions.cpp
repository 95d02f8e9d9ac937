#include "sheet_actions.h"

#include "calculation_file_io.h"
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
    saveAction_ =
        makeAction("saveCalculation", fromUtf8(savedCalculation::saveCaption),
                   QKeySequence(Qt::CTRL | Qt::Key_S), &SheetActions::saveCalculationFile);
    openAction_ =
        makeAction("openCalculation", fromUtf8(savedCalculation::openCaption),
                   QKeySequence(Qt::CTRL | Qt::Key_O), &SheetActions::openCalculationFile);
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
    menu->addSeparator();
    menu->addActions({saveAction_, openAction_});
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

namespace {

QString calculationFileFilter() {
    return QStringLiteral("%1 (*%2)")
        .arg(fromUtf8(savedCalculation::fileKind), fromUtf8(savedCalculation::fileSuffix));
}

}  // namespace

void SheetActions::saveCalculationFile() {
    QFileDialog dialog(window_, fromUtf8(savedCalculation::saveCaption).chopped(1));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(calculationFileFilter());
    dialog.setDefaultSuffix(fromUtf8(savedCalculation::fileSuffix).mid(1));
    if (lastCalculationFile_.isEmpty()) {
        dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // The building names the file, where the project gives one that a file name can hold.
        QString name = fromUtf8(model_.project().building);
        name.replace(QLatin1Char('/'), QLatin1Char('-'))
            .replace(QLatin1Char('\\'), QLatin1Char('-'));
        dialog.selectFile(name.trimmed().isEmpty()
                              ? fromUtf8(savedCalculation::untitledFile)
                              : name.trimmed() + fromUtf8(savedCalculation::fileSuffix));
    } else {
        dialog.selectFile(lastCalculationFile_);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    saveCalculationFileTo(dialog.selectedFiles().constFirst());
}

bool SheetActions::saveCalculationFileTo(const QString& path) {
    const QString error = writeCalculationFileAt(path, model_);
    if (!error.isEmpty()) {
        showNotice(window_, error, QMessageBox::Warning);
        return false;
    }
    lastCalculationFile_ = path;
    return true;
}

void SheetActions::openCalculationFile() {
    QFileDialog dialog(window_, fromUtf8(savedCalculation::openCaption).chopped(1));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({calculationFileFilter(), QStringLiteral("所有文件 (*)")});
    if (lastCalculationFile_.isEmpty())
        dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    else
        dialog.selectFile(lastCalculationFile_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    openCalculationFileAt(dialog.selectedFiles().constFirst());
}

bool SheetActions::openCalculationFileAt(const QString& path) {
    const auto read = readCalculationFileAt(path);
    if (const auto* refusal = std::get_if<Refusal>(&read)) {
        showNotice(window_, fromUtf8(cannotOpenNotice(*refusal)), QMessageBox::Warning);
        return false;
    }
    const SavedCalculation& saved = std::get<SavedCalculation>(read);
    const Reaction reaction = openCalculation(model_, saved);
    if (saved.project) ProjectDialog::remember(model_.project());
    lastCalculationFile_ = path;
    if (showOpened_) showOpened_(reaction);
    return true;
}

void SheetActions::editProject() {
    ProjectDialog dialog(model_.project(), window_);
    if (dialog.exec() != QDialog::Accepted) return;
    model_.setProject(dialog.project());
    ProjectDialog::remember(model_.project());
}

}  // namespace tarnvik
