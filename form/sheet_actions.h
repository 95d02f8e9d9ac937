#pragma once

#include "calculation_sheet.h"
#include "window_model.h"

#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace tarnvik {

// What the window does with its calculation besides calculating, from Text4's context menu or by
// shortcut: while the report shows, copying, saving as PDF and printing the sheet; saving the
// calculation to a file and opening one; and the project the sheet names.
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

    // 保存计算… and 打开计算…, through a file dialog.
    void saveCalculationFile();
    void openCalculationFile();
    // Writes the window's calculation; a failure shows a notice that says what failed.
    bool saveCalculationFileTo(const QString& path);
    // Opens a calculation file on the model and hands the window the reaction to show; a file
    // that cannot be opened shows a notice that says why and changes nothing.
    bool openCalculationFileAt(const QString& path);
    void onOpened(std::function<void(const Reaction&)> show) { showOpened_ = std::move(show); }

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
    QAction* saveAction_;
    QAction* openAction_;
    QString lastCalculationFile_;
    std::function<void(const Reaction&)> showOpened_;
};

}  // namespace tarnvik
