#pragma once

#include "model/window_model.h"
#include "sheet/calculation_sheet.h"

#include <QObject>

#include <optional>

class QAction;
class QShortcut;
class QWidget;

namespace tarnvik {

// The sheet of the report, from Text4's context menu or by shortcut: copied, saved as PDF or
// printed, offered as the model offers it.
class SheetActions : public QObject {
    Q_OBJECT

public:
    SheetActions(QWidget* window, WindowModel& model);

    // Run after every act: the entries are enabled only while the model offers the sheet, and
    // say why when it does not; so does a shortcut pressed then.
    void updateEnabled();
    // The entries of the window's menu.
    QList<QAction*> entries() const { return {copyAction_, pdfAction_, printAction_}; }

    void copySheet();
    void exportPdf();
    // Writes the PDF; a failure shows a notice that says what failed.
    bool exportPdfTo(const QString& path);
    void printSheet();

private:
    QWidget* window_;
    WindowModel& model_;
    QAction* copyAction_;
    QAction* pdfAction_;
    QAction* printAction_;
    // The entries' shortcuts while the entries are greyed, which say why instead of doing nothing.
    QList<QShortcut*> refusingShortcuts_;
};

// Makes an action of the window: named, with its shortcut for the whole window.
QAction* windowAction(QWidget* window, const char* name, const QString& text, QKeySequence keys);

}  // namespace tarnvik
