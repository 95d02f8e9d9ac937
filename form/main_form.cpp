#include "form/main_form.h"

#include "document/calculation_file_io.h"
#include "document/qt_text.h"
#include "document/window_font.h"
#include "form/calculation_file_actions.h"
#include "form/notice.h"
#include "form/platform.h"
#include "form/project_dialog.h"
#include "form/sheet_actions.h"
#include "form/widgets.h"

#include <qdrawutil.h>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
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

}  // namespace

MainForm::MainForm(QWidget* parent) : QWidget(parent), model_(platformFamilyId()) {
    useWindowFont(captionPixelSize);
    buildControls();
    connectReactions();
    model_.setProject(ProjectDialog::remembered());
    sheetActions = new SheetActions(this, model_);
    projectAction =
        windowAction(this, "editProject", fromUtf8(projectInfoCaption) + QStringLiteral("…"), {});
    connect(projectAction, &QAction::triggered, this,
            [this] { ProjectDialog::edit(model_, this); });
    fileActions = new CalculationFileActions(this, model_);
    fileActions->onChanged([this](const Reaction& reaction) { react(reaction); });
    // The window's menu opens anywhere on it, by the mouse or by the keyboard.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            QWidget* at = focusWidget() ? focusWidget() : this;
            popUpWindowMenu(at, at->mapToGlobal(at->rect().center()));
        });
    }
    setAcceptDrops(true);
    // The boxes take dropped text themselves; a dropped calculation file is the window's.
    for (QWidget* control : std::as_const(controls_)) control->installEventFilter(this);
    Text4->viewport()->installEventFilter(this);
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
            auto* report = new ReportBox(container);
            report->setPlainText(caption);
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

// Each option group is one Tab stop, where the model puts it; the arrow keys move within the
// group. A button with a focus proxy is left alone: Qt would pass its policy on to the proxy.
void MainForm::keepOneTabStopPerGroup() {
    const std::vector<std::string_view> stops = model_.tabStops();
    for (QRadioButton* option : findChildren<QRadioButton*>()) {
        if (option->focusProxy()) continue;
        const bool stop = std::find(stops.begin(), stops.end(),
                                    option->objectName().toStdString()) != stops.end();
        option->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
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
    if (event->type() == QEvent::ContextMenu && watched->isWidgetType()) {
        auto* control = static_cast<QWidget*>(watched);
        if (control == Text4->viewport()) control = Text4;  // the report's text takes the clicks
        popUpWindowMenu(control, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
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

QMenu* MainForm::buildWindowMenu(QWidget* control) {
    QMenu* menu = nullptr;
    if (auto* box = qobject_cast<QLineEdit*>(control))
        menu = box->createStandardContextMenu();
    else if (auto* report = qobject_cast<QPlainTextEdit*>(control))
        menu = report->createStandardContextMenu();
    else
        menu = new QMenu(this);
    menu->setToolTipsVisible(true);  // a greyed entry says why
    if (!menu->isEmpty()) menu->addSeparator();
    menu->addActions(sheetActions->entries());
    menu->addAction(projectAction);
    menu->addSeparator();
    menu->addActions(fileActions->entries());
    return menu;
}

void MainForm::popUpWindowMenu(QWidget* control, const QPoint& at) {
    QMenu* menu = buildWindowMenu(control);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

void MainForm::contextMenuEvent(QContextMenuEvent* event) {
    popUpWindowMenu(this, event->globalPos());
}

bool MainForm::openCalculationFile(const QString& path) {
    return fileActions->openCalculationFileAt(path);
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
    showState();
    if (!reaction.focus.empty())
        controls_.value(QString::fromStdString(reaction.focus))->setFocus(Qt::OtherFocusReason);
}

// An old result is greyed, and the lines that go with the result stand at the report's foot.
void MainForm::showResultMarks() {
    const ResultMarks marks = model_.resultMarks();
    const QPalette::ColorGroup group =
        marks.staleLine.empty() ? QPalette::Active : QPalette::Disabled;
    for (QWidget* result : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Text4)}) {
        QPalette shade = result->palette();
        shade.setColor(QPalette::Active, QPalette::WindowText,
                       palette().color(group, QPalette::WindowText));
        shade.setColor(QPalette::Inactive, QPalette::WindowText,
                       palette().color(group, QPalette::WindowText));
        shade.setColor(QPalette::Active, QPalette::Text, palette().color(group, QPalette::Text));
        shade.setColor(QPalette::Inactive, QPalette::Text, palette().color(group, QPalette::Text));
        if (shade != result->palette()) result->setPalette(shade);
    }
    QStringList lines;
    if (!marks.staleLine.empty()) lines << fromUtf8(marks.staleLine);
    if (!marks.undersizeLine.empty()) lines << fromUtf8(marks.undersizeLine);
    static_cast<ReportBox*>(Text4)->setNote(lines.join(QLatin1Char('\n')));
}

void MainForm::showState() {
    const QScopedValueRollback showing(showingState_, true);
    setWindowTitle(QString::fromStdString(model_.documentTitle()));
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
    showResultMarks();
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
