#pragma once

#include "calculate.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tarnvik {

class SheetActions;

// The one window. Its controls hold the whole state of the program; each keeps its name as its
// objectName, so that tests and assistive tools can find it.
class MainForm : public QWidget {
    Q_OBJECT

public:
    explicit MainForm(QWidget* parent = nullptr);

    // Title, default building class, Text2 selected for overtyping. Run by the constructor.
    void startUp();

    // Reactions to the user, also run by code that writes the control they watch.
    void buildingClassChosen();
    void totalPersonsChanged();
    void totalPersonsHovered();
    void enterMovesToCalculate();
    void concreteChosen();
    void brickChosen();
    void returnToFormula();
    void calculate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectReactions();
    void deriveActualUsers();
    void keepOneTabStopPerGroup();
    DesignInputs designInputs() const;
    void apply(const CalculateOutcome& outcome);
    void showNotice(const QString& message);

    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QGroupBox* Frame4;
    QGroupBox* Frame5;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QPlainTextEdit* Text4;
    QComboBox* Combo1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QRadioButton* Option5;
    QRadioButton* Option6;
    QRadioButton* Option7;
    QRadioButton* Option8;
    QRadioButton* Option9;
    QRadioButton* Option10;
    QRadioButton* Option11;
    QRadioButton* Option12;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check3;
    QPushButton* Command1;
    QPushButton* Command2;
    SheetActions* sheetActions;
};

}  // namespace tarnvik
