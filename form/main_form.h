#pragma once

#include "model/window_model.h"

#include <QHash>

#include <QWidget>

class QComboBox;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;

namespace tarnvik {

class CalculationFileActions;
class SheetActions;

// The one window, a view of the window model: its controls are built from the model's table, each
// keeps its name as its objectName (so that tests and assistive tools can find it), every act of
// the user goes to the model, and what comes back is shown.
class MainForm : public QWidget {
    Q_OBJECT

public:
    explicit MainForm(QWidget* parent = nullptr);

    // Title, default building class (already chosen by the model), Text2 selected for overtyping.
    // Run by the constructor.
    void startUp();

    // Reports Combo1's current entry as chosen, as the user's choice does.
    void buildingClassChosen();

    // Opens a calculation file, as 打开计算… does; false, after a notice, when it cannot.
    bool openCalculationFile(const QString& path);

    // The window's menu, anywhere on it: a box's own entries, then the sheet's (greyed, saying
    // why, without a fresh result), 项目信息… and the calculation's file entries.
    QMenu* buildWindowMenu(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildControls();
    QWidget* makeControl(const Control& control, QWidget* container);
    void connectReactions();
    void keepOneTabStopPerGroup();
    void react(const Reaction& reaction);
    void showState();
    void showResultMarks();
    void popUpWindowMenu(QWidget* control, const QPoint& at);
    // A calculation file dropped on the window, or dragged over it, opens wherever it lands.
    bool takeDroppedFile(QEvent* event);

    WindowModel model_;
    QHash<QString, QWidget*> controls_;
    bool showingState_ = false;  // the view writes its controls: their signals are its own

    // The controls the view treats apart from the rest of their kind.
    QLineEdit* Text2;
    QPlainTextEdit* Text4;
    QComboBox* Combo1;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QRadioButton* Option1;
    SheetActions* sheetActions;
    QAction* projectAction;
    CalculationFileActions* fileActions;
};

}  // namespace tarnvik
