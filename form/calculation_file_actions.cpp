/*
 * Qt actions that save the window's calculation to a file and open one into it. The dialog methods
 * only choose a path. saveCalculationFileTo and openCalculationFileAt do the work and serve other
 * callers too, such as a dropped file. After a success, both remember the path for the next
 * dialog, name the model's file, and run the onChanged callback.
 */
#include "form/calculation_file_actions.h"

#include "document/calculation_file_io.h"
#include "document/qt_text.h"
#include "form/notice.h"
#include "form/sheet_actions.h"
#include "model/calculation_file.h"
#include "model/file_names.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarnvik {
namespace {

QString calculationFileFilter() {
    return QStringLiteral("%1 (*%2)")
        .arg(fromUtf8(savedCalculation::fileKind), fromUtf8(savedCalculation::fileSuffix));
}

}  // namespace

CalculationFileActions::CalculationFileActions(QWidget* window, WindowModel& model)
    : QObject(window), window_(window), model_(model) {
    saveAction_ = windowAction(window_, "saveCalculation", fromUtf8(savedCalculation::saveCaption),
                               QKeySequence(Qt::CTRL | Qt::Key_S));
    openAction_ = windowAction(window_, "openCalculation", fromUtf8(savedCalculation::openCaption),
                               QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(saveAction_, &QAction::triggered, this, &CalculationFileActions::saveCalculationFile);
    connect(openAction_, &QAction::triggered, this, &CalculationFileActions::openCalculationFile);
}

void CalculationFileActions::saveCalculationFile() {
    // chopped(1) drops the caption's last character, the trailing ellipsis, for the dialog title.
    QFileDialog dialog(window_, fromUtf8(savedCalculation::saveCaption).chopped(1));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(calculationFileFilter());
    dialog.setDefaultSuffix(fromUtf8(savedCalculation::fileSuffix).mid(1));
    // The first save starts in Documents with a name built from the project. Later saves preselect
    // the last file, and with it its folder.
    if (lastCalculationFile_.isEmpty()) {
        dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        dialog.selectFile(fromUtf8(suggestedCalculationFileName(model_.project())));
    } else {
        dialog.selectFile(lastCalculationFile_);
    }
    // Cancelling, or accepting with no file, leaves everything unchanged.
    if (execOnScreen(dialog, window_) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveCalculationFileTo(dialog.selectedFiles().constFirst());
}

bool CalculationFileActions::saveCalculationFileTo(const QString& path) {
    const QString error = writeCalculationFileAt(path, model_);
    // A failed write keeps the previous path and file name.
    if (!error.isEmpty()) {
        showNotice(window_, error, QMessageBox::Warning);
        return false;
    }
    lastCalculationFile_ = path;
    model_.setFileName(QFileInfo(path).fileName().toStdString());
    // An empty reaction shows no notice and moves no focus, so the window only redraws, which
    // updates the title.
    if (showChanged_) showChanged_({});
    return true;
}

void CalculationFileActions::openCalculationFile() {
    QFileDialog dialog(window_, fromUtf8(savedCalculation::openCaption).chopped(1));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({calculationFileFilter(), QStringLiteral("所有文件 (*)")});
    if (lastCalculationFile_.isEmpty())
        dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    else
        dialog.selectFile(lastCalculationFile_);
    if (execOnScreen(dialog, window_) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openCalculationFileAt(dialog.selectedFiles().constFirst());
}

bool CalculationFileActions::openCalculationFileAt(const QString& path) {
    const auto read = readCalculationFileAt(path);
    // A refused file leaves the model, the remembered path and the file name as they were.
    if (const auto* refusal = std::get_if<Refusal>(&read)) {
        showNotice(window_, fromUtf8(cannotOpenNotice(*refusal)), QMessageBox::Warning);
        return false;
    }
    const SavedCalculation& saved = std::get<SavedCalculation>(read);
    // The model takes the file's contents before the path is remembered, and the reaction is
    // passed on so the window can show its notice and focus.
    const Reaction reaction = openCalculation(model_, saved);
    lastCalculationFile_ = path;
    model_.setFileName(QFileInfo(path).fileName().toStdString());
    if (showChanged_) showChanged_(reaction);
    return true;
}

}  // namespace tarnvik
