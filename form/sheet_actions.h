#pragma once

#include "calculation_sheet.h"

#include <QObject>

#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace tarnvik {

// The calculation sheet in the window: Label7's tooltip with the two terms, and while the report
// shows, copying, saving as PDF and printing the sheet, from Text4's context menu or by shortcut.
class SheetActions : public QObject {
    Q_OBJECT

public:
    SheetActions(QWidget* window, QPlainTextEdit* report, QLabel* volumeLabel);

    // Run after each Calculate that gave a result.
    void calculated(const DesignInputs& inputs, const QString& buildingClass,
                    const CalculationResult& result);

    // Text4's own entries, then the sheet's.
    QMenu* buildContextMenu();

    void copySheet();
    void exportPdf();
    // Writes the PDF; a failure shows a notice that says what failed.
    bool exportPdfTo(const QString& path);
    void printSheet();

    static QString defaultPdfName(const QString& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateEnabled();

    QWidget* window_;
    QPlainTextEdit* report_;
    QLabel* volumeLabel_;
    QAction* copyAction_;
    QAction* pdfAction_;
    QAction* printAction_;
    std::optional<CalculationSheet> sheet_;
};

}  // namespace tarnvik
