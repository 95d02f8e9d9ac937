#include "main_form.h"

#include "platform.h"
#include "reactions.h"
#include "window_font.h"
#include "sheet_actions.h"

#include <qdrawutil.h>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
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

template <typename Control>
Control* place(Control* control, const char* name, QRect twips) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(fromTwips(twips.x(), twips.y(), twips.width(), twips.height()));
    return control;
}

template <typename Control>
Control* make(QWidget* parent, const char* name, const QString& caption, QRect twips) {
    return place(new Control(caption, parent), name, twips);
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

MainForm::MainForm(QWidget* parent) : QWidget(parent) {
    useWindowFont(captionPixelSize);
    buildControls();
    connectReactions();
    sheetActions = new SheetActions(this, Text4, Label7);
    startUp();
    const QRect screen = this->screen()->availableGeometry();
    move(screen.center() - rect().center());
}

void MainForm::buildControls() {
    setObjectName(QStringLiteral("MainForm"));
    setFont(windowFont(captionPixelSize));
    setFixedSize(fromTwips(0, 0, 7770, 4425).size());
    // Read as the PNG it is: a reader free to guess the format loads every image plugin to ask it.
    QImageReader icon(QStringLiteral(":/icons/tarnvik.png"), "png");
    icon.setAutoDetectImageFormat(false);
    setWindowIcon(QPixmap::fromImage(icon.read()));

    // clang-format off
    Frame1 = make<TitledFrame>(this, "Frame1", QStringLiteral("Tarnvik"), {120, 120, 7575, 4215});
    QWidget* f = Frame1;

    Label1 = make<QLabel>(f, "Label1", QStringLiteral("建筑类型"), {240, 315, 735, 255});
    auto* classBox = place(new BuildingClassBox(f), "Combo1", {1095, 240, 3180, 300});
    classBox->addEntries(buildingClasses());
    classBox->setFocusPolicy(Qt::StrongFocus);  // the wheel gives it no focus
    Combo1 = classBox;
    Combo1->setCurrentIndex(-1);
    Label2 = make<QLabel>(f, "Label2", QStringLiteral("污水定额"), {240, 765, 855, 255});
    Text1 = make<QLineEdit>(f, "Text1", QStringLiteral("200"), {1080, 720, 855, 270});
    Text1->setMaxLength(3);
    Label3 = make<QLabel>(f, "Label3", QStringLiteral("L/d"), {2040, 840, 615, 255});
    Label4 = make<QLabel>(f, "Label4", QStringLiteral("设计总人数"), {120, 1260, 975, 255});
    Text2 = make<QLineEdit>(f, "Text2", QStringLiteral("150"), {1080, 1200, 855, 270});
    Text2->setMaxLength(10);
    Text2->setMouseTracking(true);
    Label5 = make<QLabel>(f, "Label5", QStringLiteral("实际使用人数"), {2250, 1260, 1095, 255});
    Text3 = make<QLineEdit>(f, "Text3", QStringLiteral("150"), {3420, 1200, 855, 270});

    Frame2 = make<TitledFrame>(f, "Frame2", QStringLiteral("水力停留时间"), {120, 1800, 1305, 1095});
    Option1 = make<QRadioButton>(Frame2, "Option1", QStringLiteral("12小时"), {120, 240, 975, 180});
    Option2 = make<QRadioButton>(Frame2, "Option2", QStringLiteral("24小时"), {120, 495, 975, 180});
    Option12 = make<QRadioButton>(Frame2, "Option12", QStringLiteral("36小时"), {120, 765, 975, 180});
    Option1->setChecked(true);

    Frame3 = make<TitledFrame>(f, "Frame3", QStringLiteral("清掏周期"), {1530, 1800, 1305, 1095});
    Option3 = make<QRadioButton>(Frame3, "Option3", QStringLiteral("90天"), {120, 240, 975, 180});
    Option4 = make<QRadioButton>(Frame3, "Option4", QStringLiteral("180天"), {120, 480, 975, 180});
    Option5 = make<QRadioButton>(Frame3, "Option5", QStringLiteral("360天"), {120, 720, 975, 180});
    Option4->setChecked(true);

    Frame4 = make<TitledFrame>(f, "Frame4", QStringLiteral("结构"), {2970, 1800, 1305, 1095});
    Option7 = make<QRadioButton>(Frame4, "Option7", QStringLiteral("砖砌"), {120, 240, 975, 180});
    Option10 = make<QRadioButton>(Frame4, "Option10", QStringLiteral("高孔位"), {120, 480, 975, 180});
    Option6 = make<QRadioButton>(Frame4, "Option6", QStringLiteral("混凝土"), {120, 720, 975, 180});
    Option11 = make<QRadioButton>(Frame4, "Option11", QStringLiteral("低孔位"), {120, 720, 975, 180});
    Option7->setChecked(true);
    Option10->hide();
    Option11->hide();

    Frame5 = make<TitledFrame>(f, "Frame5", QStringLiteral("排放方式"), {120, 3000, 1305, 1095});
    Option8 = make<QRadioButton>(Frame5, "Option8", QStringLiteral("污废合流"), {120, 240, 1095, 180});
    Option9 = make<QRadioButton>(Frame5, "Option9", QStringLiteral("粪便单排"), {120, 720, 1095, 180});
    Option8->setChecked(true);

    Check1 = make<QCheckBox>(f, "Check1", QStringLiteral("有覆土"), {1560, 3120, 1095, 255});
    Check2 = make<QCheckBox>(f, "Check2", QStringLiteral("可过汽车"), {1560, 3480, 1095, 255});
    Check3 = make<QCheckBox>(f, "Check3", QStringLiteral("有地下水"), {1560, 3840, 1095, 255});
    for (QCheckBox* box : {Check1, Check2, Check3}) box->setChecked(true);

    Label6 = make<QLabel>(f, "Label6", QStringLiteral("化粪池容积为："), {2640, 3480, 1815, 375});
    Label7 = make<QLabel>(f, "Label7", QStringLiteral("2222"), {3840, 3480, 615, 255});
    Label9 = make<QLabel>(f, "Label9", QStringLiteral("Label9"), {3600, 720, 615, 255});
    for (QLabel* hidden : {Label6, Label7, Label9}) hidden->hide();
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7})
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const QString formula = displayLines(formulaCaption());
    Label8 = make<FormulaLabel>(f, "Label8", formula, {4440, 240, 3015, 3855});
    Label8->setFont(windowFont(formulaPixelSize));
    Label8->setAccessibleDescription(formula);
    Text4 = place(new QPlainTextEdit(f), "Text4", {4440, 240, 3015, 3735});
    Text4->setFont(Label8->font());  // each line of the catalogue report fits its width
    Text4->setReadOnly(true);
    Text4->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text4->hide();

    // Buttons come last so that they lie above the labels they share space with.
    Command1 = make<QPushButton>(f, "Command1", QStringLiteral("计算--->"), {2880, 3075, 1095, 300});
    Command2 = make<QPushButton>(f, "Command2", QStringLiteral("返回--->"), {2880, 3720, 1095, 300});
    // Enter on a focused button presses it, as on any desktop; neither is the window's default.
    Command1->setAutoDefault(true);
    Command2->setAutoDefault(true);
    // clang-format on

    for (QWidget* passive : std::initializer_list<QWidget*>{Frame1, Frame2, Frame3, Frame4, Frame5})
        passive->setFocusPolicy(Qt::NoFocus);

    // Unnamed, a frame would be announced by the title of the frame around it.
    for (QGroupBox* frame : {Frame1, Frame2, Frame3, Frame4, Frame5})
        frame->setAccessibleName(frame->title());
    Label4->setBuddy(Text2);
    Label1->setBuddy(Combo1);
    Label2->setBuddy(Text1);
    Label5->setBuddy(Text3);
    Text2->setAccessibleName(Label4->text());
    Combo1->setAccessibleName(Label1->text());
    Text1->setAccessibleName(Label2->text());
    Text1->setAccessibleDescription(Label3->text());
    Text3->setAccessibleName(Label5->text());
    Text4->setAccessibleName(QStringLiteral("计算结果"));
    Label8->setAccessibleName(QStringLiteral("计算公式"));

    QWidget* const tabOrder[] = {Text2,    Combo1,   Text1,   Text3,   Option1, Option2,
                                 Option12, Option3,  Option4, Option5, Option7, Option10,
                                 Option6,  Option11, Option8, Option9, Check1,  Check2,
                                 Check3,   Command1, Text4,   Command2};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

    auto* optionStyle = new FittedIndicatorStyle(Option1->height());
    optionStyle->setParent(this);
    for (QRadioButton* option : findChildren<QRadioButton*>()) option->setStyle(optionStyle);
    keepOneTabStopPerGroup();
}

// Each option group is one Tab stop, at its chosen button; the arrow keys move within the group.
void MainForm::keepOneTabStopPerGroup() {
    for (QRadioButton* option : findChildren<QRadioButton*>())
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void MainForm::connectReactions() {
    connect(Combo1, &QComboBox::activated, this, &MainForm::buildingClassChosen);
    connect(Text2, &QLineEdit::textChanged, this, &MainForm::totalPersonsChanged);
    Text2->installEventFilter(this);
    connect(Text1, &QLineEdit::returnPressed, this, &MainForm::enterMovesToCalculate);
    connect(Text2, &QLineEdit::returnPressed, this, &MainForm::enterMovesToCalculate);
    connect(Option6, &QRadioButton::toggled, this, [this](bool chosen) {
        if (chosen) concreteChosen();
    });
    connect(Option7, &QRadioButton::toggled, this, [this](bool chosen) {
        if (chosen) brickChosen();
    });
    connect(Command1, &QPushButton::clicked, this, &MainForm::calculate);
    connect(Command2, &QPushButton::clicked, this, &MainForm::returnToFormula);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text2 && event->type() == QEvent::MouseMove) totalPersonsHovered();
    return QWidget::eventFilter(watched, event);
}

void MainForm::startUp() {
    setWindowTitle(windowTitleFor(platformFamilyId()));
    Combo1->setCurrentIndex(1);
    buildingClassChosen();
    Text2->setSelection(0, static_cast<int>(Text2->text().size()));
}

DesignInputs MainForm::designInputs() const {
    DesignInputs inputs;
    inputs.totalPersonsText = Text2->text().toStdString();
    inputs.sewageQuotaText = Text1->text().toStdString();
    inputs.actualUsersText = Text3->text().toStdString();
    inputs.combinedDischarge = Option8->isChecked();
    inputs.retentionHours = Option1->isChecked() ? 12 : Option2->isChecked() ? 24 : 36;
    inputs.cleaningDays = Option3->isChecked() ? 90 : Option4->isChecked() ? 180 : 360;
    inputs.brickStructure = Option7->isChecked();
    inputs.highInlet = Option10->isChecked();
    inputs.soilCover = Check1->isChecked();
    inputs.vehicleLoad = Check2->isChecked();
    inputs.groundwater = Check3->isChecked();
    return inputs;
}

void MainForm::calculate() {
    const DesignInputs inputs = designInputs();
    const CalculateOutcome outcome = tarnvik::calculate(inputs);
    apply(outcome);
    if (const auto* result = std::get_if<CalculationResult>(&outcome))
        sheetActions->calculated(inputs, Combo1->currentText(), *result);
}

void MainForm::apply(const CalculateOutcome& outcome) {
    if (const auto* notice = std::get_if<Notice>(&outcome)) {
        showNotice(QString::fromUtf8(notice->message));
        (notice->focus == InputField::sewageQuota ? Text1 : Text3)->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto* result = std::get_if<CalculationResult>(&outcome);
    if (!result) return;
    Label6->show();
    Label7->show();
    const QString volume = QString::fromStdString(result->volumeCaption);
    Label7->setFont(fittedFont(font(), volume, Label7->width()));
    Label7->setText(volume);
    Label9->setText(QString::fromStdString(result->shownNominal));
    Text4->setPlainText(displayLines(QString::fromStdString(result->report)));
    Text4->show();
    Label8->hide();
}

void MainForm::showNotice(const QString& message) {
    QMessageBox notice(QMessageBox::Information, QString::fromUtf8(noticeText::title), message,
                       QMessageBox::Ok, this);
    notice.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    notice.exec();
}

}  // namespace tarnvik
