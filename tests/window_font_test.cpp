/*
 * Checks that the font subset bundled with the window covers every text the program itself can
 * show, that the application and each control resolve to that font's family, and that a typed
 * character outside the subset still renders through another font. fixedTexts drives a live form
 * through FormDriver to collect captions, entries, actions and the notices caught by the watchdog
 * member. It adds the notice constants, plus the reports and calculation sheets computed for each
 * case from reportCases. The first test checks every code point against a QRawFont loaded from the
 * resource.
 */
#include "document/window_font.h"
#include "engine/calculate.h"
#include "engine/design_volume.h"
#include "form_fixture.h"
#include "sheet/calculation_sheet.h"
#include "sheet/sheet_render.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTextLayout>

namespace {

// Design inputs whose reports hold between them every fixed text of both report layouts, every
// code of the model names and both atlases.
std::vector<tarnvik::DesignInputs> reportCases() {
    // Eight cases: two user counts, brick or not, and the yes flag. The flag sets the high inlet
    // and the three check-box inputs together, so those four are only tried all on or all off.
    std::vector<tarnvik::DesignInputs> cases;
    for (const char* users : {"105", "1000"})
        for (bool brick : {true, false})
            for (bool yes : {true, false}) {
                tarnvik::DesignInputs inputs;
                inputs.totalPersonsText = "150";
                inputs.sewageQuotaText = "200";
                inputs.combinedDischarge = true;
                inputs.retentionHours = 12;
                inputs.cleaningDays = 180;
                inputs.actualUsersText = users;
                inputs.brickStructure = brick;
                inputs.highInlet = yes;
                // The chained assignment gives soil cover, vehicle load and groundwater the same
                // value as yes.
                inputs.soilCover = inputs.vehicleLoad = inputs.groundwater = yes;
                cases.push_back(inputs);
            }
    return cases;
}

}  // namespace

class WindowFontTest : public QObject {
    Q_OBJECT

private:
    // Collects the notices the form raises while it is driven; fixedTexts reads them with take().
    NoticeWatchdog watchdog;

    static QRawFont shippedFont() {
        QFile file(":/fonts/tarnvik-subset.otf");
        if (!file.open(QIODevice::ReadOnly)) qFatal("no font in the resources");
        // Character coverage does not depend on the pixel size. A missing resource aborts the
        // whole run through qFatal rather than failing one test.
        return QRawFont(file.readAll(), 12);
    }

    // Every text the window shows of its own: captions, entries, menu actions, title, notices,
    // reports and calculation sheets.
    QStringList fixedTexts() {
        FormDriver ui;
        QWidget& form = ui.form();
        QStringList texts{form.windowTitle()};
        for (QAction* action : form.findChildren<QAction*>()) texts << action->text();
        // findChildren searches recursively, so controls nested in frames are included; empty
        // names or texts add no characters and are harmless.
        for (QWidget* control : form.findChildren<QWidget*>()) {
            texts << control->accessibleName() << control->accessibleDescription();
            if (auto* button = qobject_cast<QAbstractButton*>(control)) texts << button->text();
            if (auto* label = qobject_cast<QLabel*>(control)) texts << label->text();
            if (auto* frame = qobject_cast<QGroupBox*>(control)) texts << frame->title();
            if (auto* edit = qobject_cast<QLineEdit*>(control)) texts << edit->text();
            if (auto* list = qobject_cast<QComboBox*>(control))
                for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
        }
        // A total of 5000 followed by choosing a class raises the total-unreal notice, so its
        // title, message and button texts are collected as displayed.
        ui.type("Text2", "5000");  // a notice as the user sees it, with its button
        ui.choose(1);
        for (const SeenNotice& notice : watchdog.take())
            texts << notice.title << notice.message << notice.buttons;
        // The notices the form is not driven to raise are added from their constants.
        for (std::string_view notice :
             {tarnvik::noticeText::title, tarnvik::noticeText::quotaMissing,
              tarnvik::noticeText::quotaInvalid, tarnvik::noticeText::actualUsersInvalid,
              tarnvik::noticeText::totalPersonsUnreal})
            texts << QString::fromUtf8(notice.data(), qsizetype(notice.size()));
        for (const tarnvik::DesignInputs& inputs : reportCases()) {
            // calculate returns a variant; std::get throws std::bad_variant_access if these inputs
            // were refused, which fails the test.
            const auto result = std::get<tarnvik::CalculationResult>(tarnvik::calculate(inputs));
            const tarnvik::CalculationSheet sheet = tarnvik::buildCalculationSheet(
                inputs, "住宅、集体宿舍、招待所、旅馆", result, "2026-12-12");
            texts << QString::fromStdString(result.report)
                  << QString::fromStdString(result.volumeCaption)
                  << QString::fromStdString(tarnvik::volumeTermsText(result))
                  << QString::fromStdString(tarnvik::renderSheetText(sheet));
        }
        return texts;
    }

private slots:
    void everyFixedTextIsInTheShippedFont() {
        const QRawFont font = shippedFont();
        QVERIFY(font.isValid());
        const QStringList texts = fixedTexts();
        // Guards against a collection too narrow to prove anything: both kinds of report must be
        // present.
        QVERIFY(texts.join("").contains("化粪池底板的长(L):"));  // a catalogue report is among them
        QVERIFY(texts.join("").contains("三格化粪池"));          // and a compartment report
        // toUcs4 yields whole code points, so a character outside the BMP is checked once, not as
        // two surrogates. CR and LF are line breaks, not glyphs.
        for (const QString& text : texts)
            for (char32_t character : text.toUcs4())
                if (character != '\r' && character != '\n')
                    QVERIFY2(font.supportsCharacter(character),
                             qPrintable(
                                 QString("%1 in %2").arg(QString::fromUcs4(&character, 1), text)));
    }

    void everyControlUsesTheShippedFont() {
        FormDriver ui;
        // QFontInfo reports the family actually matched, not the one requested, so this fails if
        // the font was never loaded.
        QCOMPARE(QFontInfo(QApplication::font()).family(), tarnvik::windowFontFamily());
        for (QWidget* control : ui.form().findChildren<QWidget*>())
            QVERIFY2(QFontInfo(control->font()).family() == tarnvik::windowFontFamily(),
                     qPrintable(control->objectName()));
    }

    // A character the font lacks, typed by the user, shows through a system font.
    void aTypedCharacterOutsideTheFontShows() {
        const QString rare = "鑫";
        // The premise is checked first, so the test cannot pass merely because the subset holds
        // the character.
        QVERIFY(!shippedFont().supportsCharacter(rare[0]));
        FormDriver ui;
        // Laying out a single line yields one glyph run; its font must be another family, and
        // glyph index 0 would be the missing-glyph box.
        QTextLayout layout(rare, ui.get("Text3")->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QCOMPARE(runs.size(), 1);
        QVERIFY(runs[0].rawFont().familyName() != tarnvik::windowFontFamily());
        QVERIFY(runs[0].glyphIndexes().value(0) != 0);  // not the empty box
    }
};

QTEST_MAIN(WindowFontTest)
#include "window_font_test.moc"
