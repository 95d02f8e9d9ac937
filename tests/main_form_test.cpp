/*
 * Drives the real main window through a FormDriver and checks what a user sees and can reach: the
 * starting layout and values, how the users are derived from the total and the building class,
 * focus and Tab order, notices, accessible names and the report. Each test slot gets a fresh
 * driver in init, and cleanup fails the slot if any notice was left untaken. Report texts are not
 * spelled out here: modelReport replays the same acts on a WindowModel, and the window must show
 * that model's report exactly. Controls are looked up by object name, and the small helpers read
 * their texts and check states.
 */
#include "engine/numeric_text.h"
#include "form_fixture.h"
#include "model/window_model.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>

namespace {

// The four building-class entries in drop-down order, indexed by the same entry numbers the tests
// pass to choose; the combo must hold exactly these, and entry 3 is the one measured against the
// field width.
const QStringList classes{"医院、疗养院、幼儿园", "住宅、集体宿舍、招待所、旅馆",
                          "办公楼、教学楼、工业企业生活间",
                          "公共食堂、影剧院、体育场、其它公共场所(按座位记)"};

// The report the window model gives after the same acts: the window shows the model's report, whose
// texts the model's own tests spell out. The users typed, then the buttons clicked (a check box
// clicked is cleared), then Calculate.
QString modelReport(const QString& users, const QStringList& clicks = {}) {
    // A new model starts from its own defaults, so the replay matches the window only because each
    // test slot also starts from a freshly built form.
    tarnvik::WindowModel model;
    model.textEdited("Text3", users.toStdString());
    for (const QString& name : clicks) {
        const std::string control = name.toStdString();
        // The model takes a check box as a value to set, not as a click, so a click is replayed by
        // setting the opposite of the box's current state; any other name is replayed as choosing
        // that option.
        if (name.startsWith("Check"))
            model.checkSet(control, !model.state(control).checked);
        else
            model.optionChosen(control);
    }
    model.pressed("Command1");
    // The plain text edit gives its lines separated by single line feeds, so any CR LF pairs in
    // the model's text are folded to LF; without this no report would compare equal.
    return QString::fromStdString(model.state("Text4").text).replace("\r\n", "\n");
}

}  // namespace

class MainFormTest : public QObject {
    Q_OBJECT

private:
    // Held in an optional so that init can build a new driver and cleanup can destroy it, which
    // gives every slot an untouched form.
    std::optional<FormDriver> ui;
    // Collects the notices raised while a test runs; init, cleanup and expectOneNotice rely on
    // take handing back only the notices seen since the previous take.
    NoticeWatchdog watchdog;

    // A line edit is read by its text and any other name is read as a QLabel, so one helper serves
    // both the input boxes and result labels such as Label7 and Label9.
    QString text(const char* name) {
        if (auto* edit = ui->form().findChild<QLineEdit*>(QLatin1String(name))) return edit->text();
        return ui->get<QLabel>(name)->text();
    }
    QString report() { return ui->get<QPlainTextEdit>("Text4")->toPlainText(); }
    bool checked(const char* name) { return ui->get<QAbstractButton>(name)->isChecked(); }
    // Passes only when exactly one notice was raised since the last take, with the expected title
    // and message and a single button; taking it here also keeps cleanup from counting it again.
    void expectOneNotice(const QString& message) {
        const auto seen = watchdog.take();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QString("提示"));
        QCOMPARE(seen[0].message, message);
        QCOMPARE(seen[0].buttons, QStringList{"确定"});
    }

private slots:
    void init() {
        ui.emplace();
        // Notices raised while the form is built are drained so they are not held against the
        // slot.
        watchdog.take();
    }

    void cleanup() {
        // The driver is destroyed before the watchdog is checked, so a notice raised while the
        // form is torn down also fails the slot.
        ui.reset();
        QVERIFY2(watchdog.take().isEmpty(), "a notice appeared that the test did not expect");
    }

    void startsWithTheDefaultDesign() {
        auto& form = ui->form();
        QCOMPARE(form.size(), QSize(518, 295));
        QCOMPARE(form.windowTitle(),
                 "Tarnvik选型" + QString(19, ' ') + "[建筑化粪池有效容积计算及标准池选型]");
        QCOMPARE(text("Text2"), QString("150"));
        // The total starts focused with its whole text selected, so the first key typed replaces
        // it; its tooltip stays empty until a hover or an edit sets it.
        QCOMPARE(ui->get<QLineEdit>("Text2")->selectedText(), QString("150"));
        QCOMPARE(QApplication::focusWidget(), ui->get("Text2"));
        QCOMPARE(ui->get("Text2")->toolTip(), QString());
        // 105 is the total 150 times 0.7, the factor of the homes class at index 1, which is the
        // class chosen at start.
        QCOMPARE(text("Text3"), QString("105"));
        QCOMPARE(text("Text1"), QString("200"));
        auto* combo = ui->get<QComboBox>("Combo1");
        QCOMPARE(combo->currentIndex(), 1);
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
        QCOMPARE(entries, classes);
        for (const char* name :
             {"Option1", "Option4", "Option7", "Option8", "Check1", "Check2", "Check3"})
            QVERIFY2(checked(name), name);
        // The report box, the result labels and the two inlet options shown only for concrete
        // start hidden, while Label8 shows the formula in their place.
        for (const char* name : {"Text4", "Label6", "Label7", "Label9", "Option10", "Option11"})
            QVERIFY2(!ui->shown(name), name);
        QVERIFY(ui->shown("Label8") && ui->shown("Option6"));
        // The length limits are checked here as properties; typingBeyondTheLimitIsRefused shows
        // their effect on typing.
        QCOMPARE(ui->get<QLineEdit>("Text1")->maxLength(), 3);
        QCOMPARE(ui->get<QLineEdit>("Text2")->maxLength(), 10);
        QCOMPARE(ui->get<QGroupBox>("Frame1")->title(), QString("Tarnvik"));
        QCOMPARE(ui->get<QPushButton>("Command1")->text(), QString("计算--->"));
        QVERIFY(!ui->get<QPushButton>("Command1")->isDefault());
    }

    void formulaShowsTwelveLines() {
        // The formula is read from Label8's accessible description split at line feeds: exactly
        // twelve lines, none of them empty, so the caption has no blank separator lines.
        const QStringList lines = ui->get("Label8")->accessibleDescription().split('\n');
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0],
                 QString("V=α×N×q×t/（24×1000）+α×N×a×t1×（1-b）×K×m×10-3/（1-c）  其中"));
        QCOMPARE(lines[8], QString("b―新鲜污泥含水率，取95％；"));
        QCOMPARE(lines[11], QString("m―清掏污泥后遗留的熟污泥量容积系数，取1.2。"));
        QVERIFY(!lines.contains(QString()));
    }

    void longestBuildingClassShowsWhole() {
        auto* combo = ui->get<QComboBox>("Combo1");
        ui->choose(3);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The edit field rectangle is the part of the combo that shows the current entry, arrow
        // excluded; the longest class must fit there unclipped at the combo's own font.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        QVERIFY(QFontMetrics(combo->font()).horizontalAdvance(classes[3]) <= field.width());

        // The popup is opened so its view has a real viewport width; every entry must fit that
        // width, and must do so without a condensed font.
        combo->showPopup();
        QStyleOptionViewItem itemOption;
        itemOption.initFrom(combo->view());
        for (int i = 0; i < combo->count(); ++i) {
            const QModelIndex entry = combo->model()->index(i, 0);
            QVERIFY(combo->view()->itemDelegate()->sizeHint(itemOption, entry).width() <=
                    combo->view()->viewport()->width());
            QCOMPARE(entry.data(Qt::FontRole).value<QFont>().stretch(), int(QFont::Unstretched));
        }
        combo->hidePopup();
    }

    void longVolumeShowsWhole() {
        // 1E+12 users give 160480000000, which is 160.48, the volume for 1000 users, scaled by
        // 10^9; the label must show every digit, and after a short result it must use the form's
        // font again.
        ui->type("Text3", "1E+12");
        ui->click("Command1");
        auto* volume = ui->get<QLabel>("Label7");
        QCOMPARE(volume->text(), QString("160480000000"));
        QVERIFY(QFontMetrics(volume->font()).horizontalAdvance(volume->text()) <= volume->width());
        ui->type("Text3", "105");
        ui->click("Command1");
        QCOMPARE(volume->font(), ui->form().font());  // short again: plain again
    }

    void typingBeyondTheLimitIsRefused() {
        // The maximum lengths of 3 and 10 refuse the fourth and the eleventh character as they are
        // typed, so the box never holds more.
        ui->type("Text1", "1234");
        QCOMPARE(text("Text1"), QString("123"));
        ui->type("Text2", "12345678901");
        QCOMPARE(text("Text2"), QString("1234567890"));
    }

    // Users are the total times the factor in each row name, the total read as a leading number
    // and the result written with up to 15 significant digits: 12abc reads as 12 and gives 8.4,
    // and 3 × 0.1 is 0.30000000000000004 but shows as 0.3. An empty or unreadable total gives 0,
    // except for the hospital class, which copies the text as typed, empty or not.
    void choosingAClassDerivesTheUsers_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("users");
        QTest::newRow("hospital copies") << "150" << 0 << "150";
        QTest::newRow("homes 0.7") << "150" << 1 << "105";
        QTest::newRow("offices 0.4") << "150" << 2 << "60";
        QTest::newRow("venues 0.1") << "150" << 3 << "15";
        QTest::newRow("empty homes") << "" << 1 << "0";
        QTest::newRow("empty offices") << "" << 2 << "0";
        QTest::newRow("empty venues") << "" << 3 << "0";
        QTest::newRow("empty hospital") << "" << 0 << "";
        QTest::newRow("letters homes") << "abc" << 1 << "0";
        QTest::newRow("letters hospital") << "abc" << 0 << "abc";
        QTest::newRow("leading number") << "12abc" << 1 << "8.4";
        QTest::newRow("15 digits") << "3" << 3 << "0.3";
        // 1999.99 × 0.7 = 1399.993, accepted without a notice, while the next test shows totals of
        // 2000 and more refused.
        QTest::newRow("just below the limit") << "1999.99" << 1 << "1399.993";
        QTest::newRow("negative") << "-10" << 1 << "-7";
        QTest::newRow("blanks") << "  " << 1 << "0";
    }

    void choosingAClassDerivesTheUsers() {
        QFETCH(QString, total);
        QFETCH(int, entry);
        QFETCH(QString, users);
        ui->type("Text2", total);
        ui->choose(entry);
        QCOMPARE(ui->get<QComboBox>("Combo1")->currentText(), classes[entry]);
        QCOMPARE(text("Text3"), users);
    }

    // Choosing a class with a total of 2000 or more raises one notice, empties the total box,
    // clears its tooltip and derives the users from that empty total: 0, or empty for the hospital
    // class. Row one re-chooses the entry already shown, and 1E+400 counts because it reads as the
    // largest real.
    void aTotalOf2000IsRefusedWhenAClassIsChosen_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("users");
        QTest::newRow("2000, the entry already chosen") << "2000" << 1 << "0";
        QTest::newRow("2000abc, offices") << "2000abc" << 2 << "0";
        QTest::newRow("5000, hospital") << "5000" << 0 << "";
        QTest::newRow("beyond the largest real") << "1E+400" << 3 << "0";
    }

    void aTotalOf2000IsRefusedWhenAClassIsChosen() {
        QFETCH(QString, total);
        QFETCH(int, entry);
        QFETCH(QString, users);
        ui->type("Text2", total);
        QVERIFY(watchdog.take().isEmpty());  // typing alone is never refused
        ui->get("Text2")->setFocus();
        ui->choose(entry);
        expectOneNotice("请输入真实的设计总人数");
        QCOMPARE(text("Text2"), QString());
        QCOMPARE(ui->get("Text2")->toolTip(), QString());
        QCOMPARE(text("Text3"), users);
    }

    void typingDerivesKeyByKey() {
        ui->type("Text2", "");
        // Each key re-derives the users at once, 1 → 0.7, 15 → 10.5, 150 → 105, and the tooltip
        // always holds the text typed so far.
        const std::pair<QString, QString> steps[] = {{"1", "0.7"}, {"5", "10.5"}, {"0", "105"}};
        QString typed;
        for (const auto& [key, users] : steps) {
            QTest::keyClicks(ui->get("Text2"), key);
            typed += key;
            QCOMPARE(text("Text3"), users);
            QCOMPARE(ui->get("Text2")->toolTip(), typed);
        }
        // Typing is never refused, even at 2000 or more: 5000 derives 3500, and 1E+400 reads as
        // 1.7976931348623157E+308, whose product with 0.7 is written to 15 significant digits.
        ui->type("Text2", "5000");
        QCOMPARE(text("Text3"), QString("3500"));
        ui->type("Text2", "1E+400");  // read as the largest real
        QCOMPARE(text("Text3"), QString("1.25838519440362E+308"));
    }

    void hoveringShowsTheTotalAsTooltip() {
        ui->get<QLineEdit>("Text2")->setText("150");  // unchanged text: no change event
        QCOMPARE(ui->get("Text2")->toolTip(), QString());
        QTest::mouseMove(ui->get("Text2"));
        // The hover sets the tooltip through events that may arrive later, so QTRY_COMPARE keeps
        // processing events until the text appears or the wait runs out.
        QTRY_COMPARE(ui->get("Text2")->toolTip(), QString("150"));
    }

    // Return in Text1 and the keypad Enter in Text2 both only move the focus to Calculate; the
    // report box must stay hidden until a further Return on the focused button.
    void enterMovesToCalculateWithoutCalculating_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::newRow("Text1 Return") << "Text1" << int(Qt::Key_Return);
        QTest::newRow("Text2 keypad Enter") << "Text2" << int(Qt::Key_Enter);
    }

    void enterMovesToCalculateWithoutCalculating() {
        QFETCH(QString, box);
        QFETCH(int, key);
        QWidget* edit = ui->get(box.toLatin1().constData());
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), ui->get("Command1"));
        QVERIFY(!ui->shown("Text4"));
        // Enter on the focused button then presses it.
        QTest::keyClick(ui->get("Command1"), Qt::Key_Return);
        QVERIFY(ui->shown("Text4"));
    }

    // Return in the users box is ignored: the focus stays put and nothing is calculated.
    void enterInTheUsersBoxDoesNothing() {
        ui->get("Text3")->setFocus();
        QTest::keyClick(ui->get("Text3"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ui->get("Text3"));
        QVERIFY(!ui->shown("Text4"));
    }

    // The input fields follow this Tab order, starting from the total, which holds the focus when
    // the form opens.
    void tabFollowsTheFields() {
        const char* order[] = {"Text2", "Combo1", "Text1", "Text3"};
        for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
            QCOMPARE(QApplication::focusWidget(), ui->get(order[i]));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), ui->get("Text3"));
    }

    // Each radio group is a single Tab stop, on its checked button: with the defaults the stops
    // after Text3 are Option1, Option4, Option7, Option8, then Check1. Checking Option5 moves its
    // group's stop there, so Tab from Option1 lands on Option5 and Backtab returns to Option1.
    void eachOptionGroupIsOneTabStop() {
        ui->get("Text3")->setFocus();
        for (const char* stop : {"Option1", "Option4", "Option7", "Option8", "Check1"}) {
            ui->press(Qt::Key_Tab);
            QCOMPARE(ui->focus(), ui->get(stop));
        }
        ui->click("Option5");
        ui->get("Option1")->setFocus();
        ui->press(Qt::Key_Tab);
        QCOMPARE(ui->focus(), ui->get("Option5"));
        ui->press(Qt::Key_Backtab);
        QCOMPARE(ui->focus(), ui->get("Option1"));
    }

    // Choosing 混凝土 hides its own button; the focus must stay in the group, on 高孔位, and the
    // group keep its Tab stop there, whatever way it was chosen.
    void concreteKeepsTheFocusInItsGroup_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("Space") << "Space";
        QTest::newRow("Down from 砖砌") << "Down";
    }

    // Whichever way concrete is chosen, the end state must be the same: Option10 checked and
    // focused, and Option6 hidden.
    void concreteKeepsTheFocusInItsGroup() {
        QFETCH(QString, how);
        if (how == "mouse") {
            ui->click("Option6");
        } else if (how == "Space") {
            ui->get("Option6")->setFocus(Qt::MouseFocusReason);
            ui->press(Qt::Key_Space);
        } else {
            ui->get("Text3")->setFocus();
            // Three Tabs from the users box pass the first two groups' stops and land on the
            // structure group's stop, Option7.
            for (int i = 0; i < 3; ++i) ui->press(Qt::Key_Tab);
            QCOMPARE(ui->focus(), ui->get("Option7"));
            ui->press(Qt::Key_Down);
        }
        QVERIFY(checked("Option10") && !ui->shown("Option6"));
        QCOMPARE(ui->focus(), ui->get("Option10"));

        ui->press(Qt::Key_Down);  // within the group: the low inlet, the discharge unchanged
        QCOMPARE(ui->focus(), ui->get("Option11"));
        QVERIFY(checked("Option11") && checked("Option8"));

        ui->get("Text3")->setFocus();
        // The structure group's Tab stop now follows the checked low inlet, Option11, while the
        // discharge group keeps Option8.
        for (const char* stop : {"Option1", "Option4", "Option11", "Option8", "Check1"}) {
            ui->press(Qt::Key_Tab);
            QCOMPARE(ui->focus(), ui->get(stop));
        }
        QVERIFY(checked("Option8") && checked("Option11"));

        ui->get("Text3")->setFocus();
        for (int i = 0; i < 3; ++i) ui->press(Qt::Key_Tab);
        // Two Ups from Option11 pass Option10 and land on brick, Option7, which must bring Option6
        // back and hide the concrete inlets again.
        ui->press(Qt::Key_Up);
        ui->press(Qt::Key_Up);  // back to brick by the arrows
        QVERIFY(checked("Option7") && ui->shown("Option6") && !ui->shown("Option11"));
        QCOMPARE(ui->focus(), ui->get("Option7"));
        ui->press(Qt::Key_Tab);
        QCOMPARE(ui->focus(), ui->get("Option8"));
    }

    // Concrete and then brick by the mouse must also move the group's Tab stop back to Option7
    // rather than leave it on a hidden inlet button.
    void tabReachesBrickAfterConcrete() {
        ui->click("Option6");
        ui->click("Option7");
        ui->get("Text3")->setFocus();
        for (const char* stop : {"Option1", "Option4", "Option7", "Option8"}) {
            ui->press(Qt::Key_Tab);
            QCOMPARE(ui->focus(), ui->get(stop));
        }
    }

    // While Text2 holds the focus, wheel turns over the combo change nothing, so the total of 5000
    // raises no notice and the users stay 3500. Once Tab gives the combo the focus, a downward
    // turn (-1) moves from entry 1 to entry 2 and the users become 150 × 0.4 = 60.
    void theWheelChangesTheClassOnlyWithTheFocus() {
        ui->type("Text2", "5000");  // a class chosen now would raise a notice
        ui->wheel("Combo1", -1);
        ui->wheel("Combo1", 1);
        QCOMPARE(ui->get<QComboBox>("Combo1")->currentIndex(), 1);
        QCOMPARE(ui->focus(), ui->get("Text2"));
        QCOMPARE(text("Text3"), QString("3500"));

        ui->type("Text2", "150");
        ui->press(Qt::Key_Tab);
        QCOMPARE(ui->focus(), ui->get("Combo1"));
        ui->wheel("Combo1", -1);
        QCOMPARE(ui->get<QComboBox>("Combo1")->currentIndex(), 2);
        QCOMPARE(text("Text3"), QString("60"));
    }

    void formulaKeepsItsSpacesAsShown() {
        auto* formula = ui->get<QLabel>("Label8");
        QVERIFY(!Qt::mightBeRichText(formula->text()));  // rich text would collapse white space
        const QStringList lines = formula->text().split('\n');
        // The label must equal the engine's formula caption after displayLines, line for line,
        // spaces included.
        const auto caption =
            QString::fromStdString(tarnvik::displayLines(tarnvik::formulaCaption()));
        QCOMPARE(lines, caption.split('\n'));
        QVERIFY(lines[0].endsWith("/（1-c）  其中"));
    }

    // Every line of the catalogue report, for each structure, groundwater and tank up to 100 m3,
    // is one line in the box: none wraps.
    void reportLinesFitTheBox_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("brick, groundwater") << QStringList{};
        QTest::newRow("brick, dry") << QStringList{"Check3"};
        QTest::newRow("concrete, groundwater") << QStringList{"Option6"};
        QTest::newRow("concrete, dry") << QStringList{"Option6", "Check3"};
    }

    void reportLinesFitTheBox() {
        QFETCH(QStringList, clicks);
        for (const QString& name : clicks) ui->click(name.toLatin1().constData());
        auto* box = ui->get<QPlainTextEdit>("Text4");
        QSet<QString> nominals;
        for (int users = 1; users <= 620; users += 5) {  // about 0.8 m3 a step, to 99 m3
            // Users are typed as numberToText writes them, and each run's nominal size from Label9
            // is collected so the loop can show which tank sizes it reached.
            ui->type("Text3", QString::fromStdString(tarnvik::numberToText(users)));
            ui->click("Command1");
            nominals << text("Label9");
            QTextDocument* document = box->document();
            for (QTextBlock line = document->begin(); line.isValid(); line = line.next()) {
                document->documentLayout()->blockBoundingRect(line);  // lays the line out
                // A block laid out in more than one line means that report line wrapped; its text
                // is given in the failure message.
                QVERIFY2(line.layout()->lineCount() == 1, qPrintable(line.text()));
            }
        }
        QVERIFY(nominals.contains("100"));
        // Users 1 to 616 in steps of 5 must reach 13 distinct nominal sizes, 100 among them, so
        // the check is known to have run across all of those sizes.
        QCOMPARE(nominals.size(), 13);
    }

    // Concrete hides Option6 and shows Option10 and Option11, with Option11 in Option6's place; it
    // always checks the high inlet Option10, even if Option11 was checked before brick was chosen
    // again.
    void structureSwitchesLayouts() {
        ui->click("Option6");
        QVERIFY(!ui->shown("Option6") && ui->shown("Option10") && ui->shown("Option11"));
        QVERIFY(checked("Option10") && !checked("Option7") && !checked("Option6"));
        QCOMPARE(ui->get("Option11")->geometry(), ui->get("Option6")->geometry());

        ui->click("Option11");
        QVERIFY(checked("Option11") && !checked("Option10"));

        ui->click("Option7");
        QVERIFY(ui->shown("Option6") && !ui->shown("Option10") && !ui->shown("Option11"));
        QVERIFY(checked("Option7") && !checked("Option10") && !checked("Option11"));

        ui->click("Option6");  // back to the high inlet, whatever was chosen before
        QVERIFY(checked("Option10") && !checked("Option11"));
    }

    // Label7 holds the volume rounded to three places and Label9 the nominal size chosen, for
    // example 105 users give 16.85 and size 20; the report text itself is compared with
    // modelReport.
    void calculateShowsTheReport_data() {
        QTest::addColumn<QString>("users");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("nominal");
        QTest::newRow("start values, brick") << "105" << QStringList{} << "16.85"
                                             << "20";
        QTest::newRow("concrete, no vehicles")
            << "105" << QStringList{"Option6", "Check2", "Check1"} << "16.85"
            << "20";
        QTest::newRow("compartments") << "1000" << QStringList{} << "160.48"
                                      << "100";
        QTest::newRow("toilet waste, 36 h, 360 days")
            << "150" << QStringList{"Option9", "Option12", "Option5"} << "15.993"
            << "16";
        QTest::newRow("one user") << "1" << QStringList{"Check3"} << "0.16"
                                  << "2";
    }

    void calculateShowsTheReport() {
        QFETCH(QString, users);
        QFETCH(QStringList, clicks);
        QFETCH(QString, volume);
        QFETCH(QString, nominal);
        const QString expected = modelReport(users, clicks);
        QVERIFY(!expected.isEmpty());
        ui->type("Text3", users);
        for (const QString& name : clicks) ui->click(name.toLatin1().constData());
        ui->click("Command1");
        QVERIFY(ui->shown("Text4") && !ui->shown("Label8"));
        // Label9 stays hidden, yet its text is set and checked below.
        QVERIFY(ui->shown("Label6") && ui->shown("Label7") && !ui->shown("Label9"));
        QCOMPARE(text("Label7"), volume);
        QCOMPARE(text("Label9"), nominal);
        QCOMPARE(report(), expected);

        // Command2 hides the report and shows the formula again, a second press leaves it so, and
        // the report text is kept for the next Calculate to show unchanged.
        ui->click("Command2");
        QVERIFY(!ui->shown("Text4") && ui->shown("Label8"));
        QCOMPARE(report(), expected);  // kept, hidden
        ui->click("Command2");
        QVERIFY(!ui->shown("Text4") && ui->shown("Label8"));
        ui->click("Command1");
        QVERIFY(ui->shown("Text4") && !ui->shown("Label8"));
        QCOMPARE(report(), expected);
    }

    void calculateStopsBeforeTheReport_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("quota");
        QTest::addColumn<QString>("users");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no total") << ""
                                  << ""
                                  << "105"
                                  << ""
                                  << "";
        QTest::newRow("no quota") << "150"
                                  << ""
                                  << "105"
                                  << "请输入“污水定额”"
                                  << "Text1";
        QTest::newRow("users not a number") << "150"
                                            << "200"
                                            << "12abc"
                                            << "请输入有效的“实际使用人数”"
                                            << "Text3";
        QTest::newRow("negative users") << "150"
                                        << "200"
                                        << "-105"
                                        << "请输入有效的“实际使用人数”"
                                        << "Text3";
        QTest::newRow("quota not a number") << "150"
                                            << "abc"
                                            << "105"
                                            << "请输入有效的“污水定额”"
                                            << "Text1";
        QTest::newRow("overflowing users") << "150"
                                           << "200"
                                           << "1E+306"
                                           << "请输入有效的“实际使用人数”"
                                           << "Text3";
    }

    // A first Calculate shows the default report, 16.85 and size 20, and every stop must leave it
    // and both labels as they were. A missing total stops without a notice, the focus staying on
    // Calculate; each other fault raises one notice and puts the focus in the box at fault, even
    // for 1E+306 users, which read as a number.
    void calculateStopsBeforeTheReport() {
        QFETCH(QString, total);
        QFETCH(QString, quota);
        QFETCH(QString, users);
        QFETCH(QString, notice);
        QFETCH(QString, focus);
        ui->click("Command1");  // a report on display, which a stop must leave alone
        ui->get<QLineEdit>("Text2")->setText(total);
        ui->type("Text1", quota);
        ui->type("Text3", users);
        ui->get("Command1")->setFocus();
        ui->click("Command1");
        if (notice.isEmpty()) {
            QVERIFY(watchdog.take().isEmpty());
            QCOMPARE(QApplication::focusWidget(), ui->get("Command1"));
        } else {
            expectOneNotice(notice);
            QCOMPARE(ui->form().focusWidget(), ui->get(focus.toLatin1().constData()));
        }
        QCOMPARE(text("Label7"), QString("16.85"));
        QCOMPARE(text("Label9"), QString("20"));
        QCOMPARE(report(), modelReport("105"));
        QVERIFY(ui->shown("Text4") && !ui->shown("Label8"));
    }

    void fieldsAreNamedForAssistiveTools() {
        // Each control's accessible name must be exactly the text listed, from the edit boxes to
        // the group frames.
        const std::pair<const char*, QString> names[] = {
            {"Text2", "设计总人数"}, {"Text1", "污水定额"},    {"Text3", "实际使用人数"},
            {"Text4", "计算结果"},   {"Command1", "计算--->"}, {"Frame2", "水力停留时间"},
            {"Frame5", "排放方式"}};
        for (const auto& [control, name] : names) {
            QAccessibleInterface* accessible =
                QAccessible::queryAccessibleInterface(ui->get(control));
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), name);
        }
        // A drop-down announces its entry as its name; its label, like every field's, comes through
        // the labelled-by relation.
        const std::pair<const char*, QString> labels[] = {{"Combo1", "建筑类型"},
                                                          {"Text2", "设计总人数"},
                                                          {"Text1", "污水定额"},
                                                          {"Text3", "实际使用人数"}};
        for (const auto& [control, label] : labels) {
            QStringList labelNames;
            for (const auto& [other, relation] :
                 QAccessible::queryAccessibleInterface(ui->get(control))
                     ->relations(QAccessible::Label))
                labelNames << other->text(QAccessible::Name);
            QVERIFY2(labelNames.contains(label), control);
        }
        // After Calculate the report box must be editable text with a text interface, and its full
        // text must start with the line that gives the chosen volume.
        ui->click("Command1");
        QAccessibleInterface* reportBox = QAccessible::queryAccessibleInterface(ui->get("Text4"));
        QCOMPARE(reportBox->role(), QAccessible::EditableText);
        QVERIFY(reportBox->textInterface());
        QVERIFY(reportBox->textInterface()
                    ->text(0, reportBox->textInterface()->characterCount())
                    .startsWith("选择化粪池的有效容积为：20m3"));
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs every private slot as a test,
// with init before and cleanup after each.
QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
