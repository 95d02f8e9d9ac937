#include "main_form.h"

#include "calculation_file_io.h"
#include "notice.h"
#include "platform.h"
#include "sheet_actions.h"
#include "utf8_text.h"
#include "window_font.h"

#include <qdrawutil.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>

namespace tarnvik {
namespace {

// Positions and sizes are given in twips; 15 twips make one pixel at 96 dots per inch, and Qt's
// high-dpi scaling takes the window from there.
constexpr int twipsPerPixel = 15;

QRect fromTwips(int left, int top, int width, int height) {
    const auto px = [](int twips) { return (twips + twipsPerPixel / 2) / twipsPerPixel; };
    return {px(left), px(top), px(width), px(height)};
}

// The formula needs a smaller size than the captions to show all twelve lines of its legend in its
// box.
constexpr int captionPixelSize = 12;
constexpr int formulaPixelSize = 11;

// The formula and its legend, in plain text: each line wraps to the box's width, and the lines are
// set closer than the font's own spacing, so that all eighteen fit the box. (Rich text could do it,
// at the cost of parsing and a document at every start.)
class FormulaLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        constexpr qreal lineSpacingShare = 0.88;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WordWrap);
        qreal top = 0;
        for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, font());
            layout.setTextOption(wrapping);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width());
                line.setPosition({0, top});
                top += line.height() * lineSpacingShare;
            }
            layout.endLayout();
            layout.draw(&painter, {});
        }
    }
};

// The longest building class, and a long volume, are wider than their boxes at any legible size;
// such a text is condensed just enough to fit whole.
QFont fittedFont(QFont font, const QString& text, int availableWidth) {
    const int needed = QFontMetrics(font).horizontalAdvance(text);
    if (needed > availableWidth) font.setStretch(availableWidth * 100 / needed);
    return font;
}

// The building classes' list opens wide enough for the longest entry, each in the window's plain
// font, while the box itself may show its entry condensed. The list is made ready when it first
// opens: the start lays out no list.
class BuildingClassBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void addEntries(const QStringList& entries) {
        addItems(entries);
        connect(this, &QComboBox::currentIndexChanged, this, &BuildingClassBox::fitChosenEntry);
    }

    // Condenses the chosen entry just enough to show it whole, in the field left of the arrow. A
    // font set on the box lays its list out again: it is set only when it changes.
    void fitChosenEntry() {
        QStyleOptionComboBox option;
        option.initFrom(this);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        const QFont fitted = fittedFont(parentWidget()->font(), currentText(), field.width());
        if (fitted != font()) setFont(fitted);
    }

    // The wheel changes the class only while the box has the focus, never as the pointer passes.
    void wheelEvent(QWheelEvent* event) override {
        if (hasFocus())
            QComboBox::wheelEvent(event);
        else
            event->ignore();
    }

    void showPopup() override {
        if (!listReady_) {
            // A plain item delegate measures and paints each entry in its own font alike.
            setItemDelegate(new QStyledItemDelegate(this));
            QFont plain = parentWidget()->font();
            plain.setStretch(QFont::Unstretched);
            for (int i = 0; i < count(); ++i) setItemData(i, plain, Qt::FontRole);
            listReady_ = true;
        }
        QStyleOptionViewItem option;
        option.initFrom(view());
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(
                widest, view()->itemDelegate()->sizeHint(option, model()->index(i, 0)).width());
        // Qt sizes the list from the box's own font, which may be condensed; the list's frame and
        // its scroll bar, should it need one, fit in a line's height.
        view()->window()->setMinimumWidth(widest + view()->fontMetrics().height());
        QComboBox::showPopup();
    }

private:
    bool listReady_ = false;
};

// A frame with its title set into the top border line, which runs through the middle of the title's
// line: the title stays clear of the controls below it, which keep their places.
class TitledFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int titleHeight = metrics.height();
        qDrawShadeRect(&painter, rect().adjusted(0, titleHeight / 2, 0, 0), palette(), true);
        constexpr int indent = 6, gap = 2;
        const QRect titleArea(indent, 0, metrics.horizontalAdvance(title()) + 2 * gap, titleHeight);
        painter.fillRect(titleArea, palette().window());
        style()->drawItemText(&painter, titleArea, Qt::AlignCenter, palette(), isEnabled(), title(),
                              QPalette::WindowText);
    }
};

// An option button is 12 pixels high, less than the indicator of Qt's styles, which would lose its
// top and bottom rows: the indicator is drawn to fit the button.
class FittedIndicatorStyle : public QProxyStyle {
public:
    explicit FittedIndicatorStyle(int height) : height_(height) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight)
            return std::min(size, height_);
        return size;
    }

private:
    int height_;
};

}  // namespace

MainForm::MainForm(QWidget* parent) : QWidget(parent), model_(platformFamilyId()) {
    useWindowFont(captionPixelSize);
    buildControls();
    connectReactions();
    sheetActions = new SheetActions(this, Text4, model_);
    sheetActions->onOpened([this](const Reaction& reaction) { react(reaction); });
    setAcceptDrops(true);
    // The boxes take dropped text themselves; a dropped calculation file is the window's.
    for (QWidget* control : std::as_const(controls_)) control->installEventFilter(this);
    startUp();
    const QRect screen = this->screen()->availableGeometry();
    move(screen.center() - rect().center());
}

QWidget* MainForm::makeControl(const Control& control, QWidget* container) {
    const QString caption = fromUtf8(control.caption);
    switch (control.kind) {
        case ControlKind::frame: {
            auto* frame = new TitledFrame(caption, container);
            frame->setFocusPolicy(Qt::NoFocus);
            // Unnamed, a frame would be announced by the title of the frame around it.
            frame->setAccessibleName(caption);
            return frame;
        }
        case ControlKind::textBox: {
            auto* box = new QLineEdit(caption, container);
            if (control.maxLength > 0) box->setMaxLength(control.maxLength);
            return box;
        }
        case ControlKind::reportBox: {
            auto* report = new QPlainTextEdit(caption, container);
            report->setReadOnly(true);
            report->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                            Qt::TextSelectableByKeyboard);
            report->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            return report;
        }
        case ControlKind::dropDown: {
            auto* classBox = new BuildingClassBox(container);
            QStringList entries;
            for (std::string_view entry : buildingClassNames) entries << fromUtf8(entry);
            classBox->addEntries(entries);
            classBox->setFocusPolicy(Qt::StrongFocus);  // the wheel gives it no focus
            classBox->setCurrentIndex(-1);
            return classBox;
        }
        case ControlKind::label: {
            const QString text = QString::fromStdString(model_.state(control.name).text);
            // The formula, the one label of many lines, draws its lines closer together.
            QLabel* label = text.contains(QLatin1Char('\n')) ? new FormulaLabel(text, container)
                                                             : new QLabel(text, container);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::optionButton:
            return new QRadioButton(caption, container);
        case ControlKind::checkBox:
            return new QCheckBox(caption, container);
        case ControlKind::pushButton: {
            auto* button = new QPushButton(caption, container);
            // Enter on a focused button presses it, as on any desktop; none is the window's
            // default.
            button->setAutoDefault(true);
            return button;
        }
    }
    return nullptr;
}

void MainForm::buildControls() {
    setObjectName(QStringLiteral("MainForm"));
    setFont(windowFont(captionPixelSize));
    setFixedSize(fromTwips(0, 0, windowWidthTwips, windowHeightTwips).size());
    // Read as the PNG it is: a reader free to guess the format loads every image plugin to ask it.
    QImageReader icon(QStringLiteral(":/icons/tarnvik.png"), "png");
    icon.setAutoDetectImageFormat(false);
    setWindowIcon(QPixmap::fromImage(icon.read()));

    for (const Control& control : controls()) {
        QWidget* container =
            control.container.empty() ? this : controls_.value(fromUtf8(control.container));
        QWidget* widget = makeControl(control, container);
        widget->setObjectName(fromUtf8(control.name));
        widget->setGeometry(fromTwips(control.left, control.top, control.width, control.height));
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setChecked(control.checked);
        if (!control.visible) widget->hide();
        controls_.insert(widget->objectName(), widget);
    }
    for (const Control& control : controls()) {
        QWidget* widget = controls_.value(fromUtf8(control.name));
        if (!control.labelledBy.empty()) {
            auto* label = qobject_cast<QLabel*>(controls_.value(fromUtf8(control.labelledBy)));
            label->setBuddy(widget);
            widget->setAccessibleName(label->text());
        }
        if (!control.describedBy.empty())
            widget->setAccessibleDescription(
                qobject_cast<QLabel*>(controls_.value(fromUtf8(control.describedBy)))->text());
        if (!control.accessibleName.empty())
            widget->setAccessibleName(fromUtf8(control.accessibleName));
        // Buttons lie above the labels they share space with.
        if (control.kind == ControlKind::pushButton) widget->raise();
    }

    const auto find = [this](std::string_view name) { return controls_.value(fromUtf8(name)); };
    Text2 = qobject_cast<QLineEdit*>(find(control::totalPersons));
    Text4 = qobject_cast<QPlainTextEdit*>(find(control::report));
    Combo1 = qobject_cast<QComboBox*>(find(control::buildingClass));
    Label7 = qobject_cast<QLabel*>(find(control::volume));
    Label8 = qobject_cast<QLabel*>(find(control::formula));
    Label9 = qobject_cast<QLabel*>(find(control::nominalVolume));
    Option1 = qobject_cast<QRadioButton*>(find(control::retention12));

    Text2->setMouseTracking(true);
    Label8->setFont(windowFont(formulaPixelSize));
    Label8->setAccessibleDescription(Label8->text());
    Text4->setFont(Label8->font());  // each line of the catalogue report fits its width

    QWidget* previous = nullptr;
    for (const Control* control : documentOrder()) {
        if (!takesFocus(control->kind)) continue;
        QWidget* widget = controls_.value(fromUtf8(control->name));
        if (previous) setTabOrder(previous, widget);
        previous = widget;
    }

    auto* optionStyle = new FittedIndicatorStyle(Option1->height());
    optionStyle->setParent(this);
    for (QRadioButton* option : findChildren<QRadioButton*>()) option->setStyle(optionStyle);
    keepOneTabStopPerGroup();
}

// Each option group is one Tab stop, at its chosen button; the arrow keys move within the group.
// A button with a focus proxy is left alone: Qt would pass its policy on to the proxy.
void MainForm::keepOneTabStopPerGroup() {
    for (QRadioButton* option : findChildren<QRadioButton*>())
        if (!option->focusProxy())
            option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void MainForm::connectReactions() {
    connect(Combo1, &QComboBox::activated, this, &MainForm::buildingClassChosen);
    Text2->installEventFilter(this);
    for (const Control& control : controls()) {
        const std::string name(control.name);
        QWidget* widget = controls_.value(fromUtf8(control.name));
        // Code that writes a control from outside the view reaches the model as the user does.
        const auto unlessShowing = [this](auto act) {
            return [this, act](auto... arguments) {
                if (!showingState_) act(arguments...);
            };
        };
        if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            connect(box, &QLineEdit::textChanged, this,
                    unlessShowing([this, name](const QString& text) {
                        react(model_.textEdited(name, text.toStdString()));
                    }));
            connect(box, &QLineEdit::returnPressed, this,
                    [this, name] { react(model_.enterPressed(name)); });
        } else if (auto* option = qobject_cast<QRadioButton*>(widget)) {
            connect(option, &QRadioButton::toggled, this, unlessShowing([this, name](bool chosen) {
                        if (chosen) react(model_.optionChosen(name));
                    }));
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            connect(check, &QCheckBox::toggled, this, unlessShowing([this, name](bool ticked) {
                        react(model_.checkSet(name, ticked));
                    }));
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            connect(button, &QPushButton::clicked, this,
                    [this, name] { react(model_.pressed(name)); });
        }
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !isAncestorOf(now)) return;
        model_.focusEntered(now->objectName().toStdString());
        // Once the focus has landed, a hidden button's proxy has done its work; left in place it
        // would make Tab pass over the button it names.
        if (!showingState_)
            for (QRadioButton* option : findChildren<QRadioButton*>())
                option->setFocusProxy(nullptr);
    });
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    if (takeDroppedFile(event)) return true;
    if (watched == Text2 && event->type() == QEvent::MouseMove) {
        model_.totalPersonsHovered();
        showState();
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// The one local calculation file a drag carries; empty for anything else.
QString draggedCalculationFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QString path = data->urls().constFirst().toLocalFile();
    return namesCalculationFile(path.toStdString()) ? path : QString();
}

}  // namespace

bool MainForm::takeDroppedFile(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (draggedCalculationFile(drag->mimeData()).isEmpty()) return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = draggedCalculationFile(drop->mimeData());
            if (path.isEmpty()) return false;
            drop->acceptProposedAction();
            openCalculationFile(path);
            return true;
        }
        default:
            return false;
    }
}

void MainForm::dragEnterEvent(QDragEnterEvent* event) { takeDroppedFile(event); }

void MainForm::dropEvent(QDropEvent* event) { takeDroppedFile(event); }

bool MainForm::openCalculationFile(const QString& path) {
    return sheetActions->openCalculationFileAt(path);
}

void MainForm::startUp() {
    showState();
    Text2->setSelection(0, static_cast<int>(Text2->text().size()));
}

void MainForm::buildingClassChosen() { react(model_.buildingClassChosen(Combo1->currentIndex())); }

// A notice comes first and holds everything else until it is closed; then the window shows the new
// state and puts the focus where the reaction says.
void MainForm::react(const Reaction& reaction) {
    if (!reaction.notice.empty()) showNotice(this, QString::fromStdString(reaction.notice));
    if (reaction.calculated) sheetActions->calculated();
    showState();
    if (!reaction.focus.empty())
        controls_.value(QString::fromStdString(reaction.focus))->setFocus(Qt::OtherFocusReason);
}

void MainForm::showState() {
    const QScopedValueRollback showing(showingState_, true);
    setWindowTitle(QString::fromStdString(model_.title()));
    for (const Control& control : controls()) {
        const ControlState& state = model_.state(control.name);
        QWidget* widget = controls_.value(fromUtf8(control.name));
        const QString text = QString::fromStdString(state.text);
        if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            if (box->text() != text) box->setText(text);
        } else if (auto* report = qobject_cast<QPlainTextEdit*>(widget)) {
            if (report->toPlainText() != text) report->setPlainText(text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Choosing a button deselects the rest of its group; a chosen one cannot be cleared.
            if (state.checked && !button->isChecked()) button->setChecked(true);
            if (!state.checked && button->isChecked() && !button->autoExclusive())
                button->setChecked(false);
        } else if (widget == Label7 && Label7->text() != text) {
            Label7->setFont(fittedFont(font(), text, Label7->width()));
            Label7->setText(text);
        } else if (widget == Label9) {
            Label9->setText(text);
        }
    }
    if (Combo1->currentIndex() != model_.buildingClass())
        Combo1->setCurrentIndex(model_.buildingClass());
    Text2->setToolTip(QString::fromStdString(model_.totalPersonsTooltip()));
    const auto& shown = model_.shownCalculation();
    Label7->setToolTip(shown ? fromUtf8(volumeTermsText(shown->result)) : QString());
    // A button that hides hands the focus, now or when Qt gives it next (its arrow keys do so after
    // the choice's reaction), to the button chosen in its group; so the proxies come first.
    for (const Control& control : controls()) {
        if (control.kind != ControlKind::optionButton) continue;
        QWidget* option = controls_.value(fromUtf8(control.name));
        if (option->isHidden() == !model_.state(control.name).visible) continue;  // no change
        const bool hides = !model_.state(control.name).visible;
        option->setFocusProxy(
            hides ? controls_.value(fromUtf8(model_.chosenOption(control.container))) : nullptr);
    }
    for (const Control& control : controls()) {
        QWidget* widget = controls_.value(fromUtf8(control.name));
        const bool visible = model_.state(control.name).visible;
        if (widget->isVisibleTo(this) != visible) widget->setVisible(visible);
    }
    keepOneTabStopPerGroup();
    sheetActions->updateEnabled();
}

}  // namespace tarnvik
