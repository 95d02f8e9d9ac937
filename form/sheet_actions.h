#pragma once

#include "calculation_sheet.h"
#include "window_model.h"

#include <QObject>

#include <optional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace tarnvik {

// The calculation sheet in the window: while the report shows, copying, saving as PDF and printing
// the sheet, from Text4's context menu or by shortcut; and the project the sheet names.
class SheetActions : public QObject {
    Q_OBJECT

public:
    // The sheet is that of the model's shown calculation.
    // The project remembered from the last run goes to the model at once.
    SheetActions(QWidget* window, QPlainTextEdit* report, WindowModel& model);

    // Run after each Calculate that gave a new report: the sheet bears that day's date.
    void calculated();
    // Run after every act: the entries are offered only while the report shows and is current,
    // and say why when it is not.
    void updateEnabled();

    // Text4's own entries, then the sheet's.
    QMenu* buildContextMenu();

    void copySheet();
    void exportPdf();
    // Writes the PDF; a failure shows a notice that says what failed.
    bool exportPdfTo(const QString& path);
    void printSheet();
    // 项目信息…: the project's six fields, remembered for the next run.
    void editProject();

    static QString defaultPdfName(const QString& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<CalculationSheet> sheet() const;

    QWidget* window_;
    QPlainTextEdit* report_;
    WindowModel& model_;
    std::string calculationDate_;
    QAction* copyAction_;
    QAction* pdfAction_;
    QAction* printAction_;
    QAction* projectAction_;
};

}  // namespace tarnvik
