#pragma once

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QString>
#include <QStringList>

// The window's own kinds of control, where Qt's draw or behave otherwise than the window must.
namespace tarnvik {

// The formula and its legend, in plain text: each line wraps to the box's width, and the lines are
// set closer than the font's own spacing, so that all eighteen fit the box. (Rich text could do it,
// at the cost of parsing and a document at every start.)
class FormulaLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The longest building class, and a long volume, are wider than their boxes at any legible size;
// such a text is condensed just enough to fit whole.
QFont fittedFont(QFont font, const QString& text, int availableWidth);

// The building classes' list opens wide enough for the longest entry, each in the window's plain
// font, while the box itself may show its entry condensed. The list is made ready when it first
// opens: the start lays out no list.
class BuildingClassBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void addEntries(const QStringList& entries);
    // Condenses the chosen entry just enough to show it whole, in the field left of the arrow. A
    // font set on the box lays its list out again: it is set only when it changes.
    void fitChosenEntry();
    // The wheel changes the class only while the box has the focus, never as the pointer passes.
    void wheelEvent(QWheelEvent* event) override;
    void showPopup() override;

private:
    bool listReady_ = false;
};

// A frame with its title set into the top border line, which runs through the middle of the title's
// line: the title stays clear of the controls below it, which keep their places.
class TitledFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The report box, with a strip at its foot for the lines that go with the result (that it is out
// of date, that the tank holds less than V); the report's own text stays as it is.
class ReportBox : public QPlainTextEdit {
public:
    explicit ReportBox(QWidget* parent);

    // The lines of the strip; none hides it.
    void setNote(const QString& note);
    QString note() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeNote();

    QLabel* note_;
};

// An option button is 12 pixels high, less than the indicator of Qt's styles, which would lose its
// top and bottom rows: the indicator is drawn to fit the button.
class FittedIndicatorStyle : public QProxyStyle {
public:
    explicit FittedIndicatorStyle(int height) : height_(height) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;

private:
    int height_;
};

}  // namespace tarnvik
