#include "reactions.h"

#include "building_class.h"
#include "main_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tarnvik {
namespace {

const QString programName = QStringLiteral("Tarnvik选型");
const QString credit = QStringLiteral("[建筑化粪池有效容积计算及标准池选型]");
constexpr int titleSpacing9xFamily = 28;
constexpr int titleSpacingOtherPlatforms = 19;

}  // namespace

const QStringList& buildingClasses() {
    static const QStringList classes = [] {
        QStringList names;
        for (std::string_view name : buildingClassNames)
            names.append(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        return names;
    }();
    return classes;
}

// The sizing formula and its legend. The separators are as the caption has always held them: a
// CR after most lines, a LF after line 8 and a CR LF after line 11, each one line break.
const QString& formulaCaption() {
    static const QString caption = QStringLiteral(
        "V=α×N×q×t/（24×1000）+α×N×a×t1×（1-b）×K×m×10-3/（1-c）  其中\r"
        "V―化粪池有效容积，m3\r"
        "N―设计总人数；\r"
        "α―使用卫生器具人数占总人数的百分比；\r"
        "q―每人每日排水量，L/人*d；\r"
        "a―每人每日污泥量，L/人*d；\r"
        "t―污水在化粪池内停留时间，h；\r"
        "t1―污泥清掏周期，天；\n"
        "b―新鲜污泥含水率，取95％；\r"
        "c―化粪池内发酵浓缩后污泥含水率，取90％；\r"
        "K―污泥发酵后体积缩减系数，取0.8；\r\n"
        "m―清掏污泥后遗留的熟污泥量容积系数，取1.2。");
    return caption;
}

QString deriveActualUsers(const QString& buildingClass, const QString& totalPersonsText) {
    const int index = static_cast<int>(buildingClasses().indexOf(buildingClass));
    // The first class copies the text itself, so that no conversion can touch it.
    if (index == 0) return totalPersonsText;
    return QString::fromStdString(
        tarnvik::deriveActualUsers(index, totalPersonsText.toStdString()));
}

QString windowTitleFor(int platformFamilyId) {
    const int spacing = platformFamilyId == 1 ? titleSpacing9xFamily : titleSpacingOtherPlatforms;
    return programName + QString(spacing, QLatin1Char(' ')) + credit;
}

QString displayLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void MainForm::deriveActualUsers() {
    Text3->setText(tarnvik::deriveActualUsers(Combo1->currentText(), Text2->text()));
}

void MainForm::buildingClassChosen() {
    if (isTotalPersonsRefused(Text2->text().toStdString())) {
        showNotice(QString::fromUtf8(noticeText::totalPersonsUnreal));
        Text2->setText(QString());  // runs totalPersonsChanged, which derives Text3
        return;
    }
    deriveActualUsers();
}

void MainForm::totalPersonsChanged() {
    deriveActualUsers();
    Text2->setToolTip(Text2->text());
}

void MainForm::totalPersonsHovered() { Text2->setToolTip(Text2->text()); }

void MainForm::enterMovesToCalculate() { Command1->setFocus(Qt::OtherFocusReason); }

namespace {

// A button that hides hands the focus to the one that takes its place: at once if it has the focus,
// and whenever Qt gives the focus to it later (its arrow keys do so after the choice's reaction).
// Qt would move the focus on to the next group.
void hideInFavourOf(QWidget* hidden, QWidget* successor) {
    hidden->setFocusProxy(successor);
    hidden->hide();
}

void showAgain(QWidget* control) {
    control->setFocusProxy(nullptr);
    control->show();
}

}  // namespace

void MainForm::concreteChosen() {
    showAgain(Option10);
    showAgain(Option11);
    Option7->setChecked(false);
    Option10->setChecked(true);
    hideInFavourOf(Option6, Option10);
    keepOneTabStopPerGroup();
}

void MainForm::brickChosen() {
    showAgain(Option6);
    Option7->setChecked(true);
    hideInFavourOf(Option10, Option7);
    hideInFavourOf(Option11, Option7);
    keepOneTabStopPerGroup();
}

void MainForm::returnToFormula() {
    Text4->hide();
    Label8->show();
}

}  // namespace tarnvik
