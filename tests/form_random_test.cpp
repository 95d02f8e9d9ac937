// A long seeded run of random user actions; after each, the window must still hold together.
#include "engine/numeric_text.h"
#include "form_fixture.h"

#include <QLabel>
#include <QRadioButton>

#include <random>

namespace {

// The users the window must show for a building class and a total, worked out from the rules.
QString expectedUsers(int entry, const QString& total) {
    // Class 0 shows the total exactly as typed; for the others an empty total gives "0", else the
    // total read leniently times the class's share, written as the engine writes numbers: "150" in
    // entry 1 gives 150 × 0.7, i.e. 105.
    if (entry == 0) return total;
    if (total.isEmpty()) return QStringLiteral("0");
    const double shares[] = {1.0, 0.7, 0.4, 0.1};
    const double persons = tarnvik::parseLeadingNumber(total.toStdString());
    return QString::fromStdString(tarnvik::numberToText(persons * shares[entry]));
}

}  // namespace

class FormRandomTest : public QObject {
    Q_OBJECT

private slots:
    void randomActionsKeepTheWindowConsistent() {
        // An unset variable gives a fixed seed, so every run repeats the same actions; every
        // failure names the seed and the step, so setting TARNVIK_SEED and TARNVIK_STEPS repeats a
        // failing run.
        const unsigned seed = qEnvironmentVariableIsSet("TARNVIK_SEED")
                                  ? qEnvironmentVariable("TARNVIK_SEED").toUInt()
                                  : 20261212u;
        const int steps = qEnvironmentVariableIsSet("TARNVIK_STEPS")
                              ? qEnvironmentVariableIntValue("TARNVIK_STEPS")
                              : 1500;
        std::mt19937 random(seed);
        // Each call draws one uniform integer from 0 to count - 1 from the shared engine, so the
        // sequence of calls fixes every later action.
        const auto pick = [&random](int count) {
            return std::uniform_int_distribution<int>(0, count - 1)(random);
        };
        // Digits twice, so typed texts are mostly numeric; the last character is above 0x7f and
        // `FormDriver::type` sends it as input-method text, not as a key.
        const QString alphabet = QStringLiteral("0123456789012345.eE+- ,a中");
        const auto randomText = [&] {
            QString text;
            // Zero to 12 characters; zero leaves the box empty after `type` clears it.
            for (int n = pick(13); n > 0; --n) text += alphabet[pick(int(alphabet.size()))];
            return text;
        };

        FormDriver ui;
        // Built after the window, so it closes every notice the actions open and collects them for
        // the checks below.
        NoticeWatchdog watchdog;
        const char* boxes[] = {"Text1", "Text2", "Text3"};
        const char* options[] = {"Option1", "Option2", "Option12", "Option3",
                                 "Option4", "Option5", "Option6",  "Option7",
                                 "Option8", "Option9", "Option10", "Option11"};
        const char* checks[] = {"Check1", "Check2", "Check3"};

        for (int step = 0; step < steps; ++step) {
            // Eight equally likely actions; the last, default branch only moves the mouse over the
            // total box.
            const int action = pick(8);
            QString done;
            bool derives = false;
            switch (action) {
                case 0: {
                    const char* box = boxes[pick(3)];
                    const QString text = randomText();
                    // Typing in another box can change the total too, so the derived users are
                    // checked only if the total actually changed.
                    const QString totalBefore = ui.get<QLineEdit>("Text2")->text();
                    ui.type(box, text);
                    done = QStringLiteral("type \"%1\" into %2").arg(text, box);
                    derives = ui.get<QLineEdit>("Text2")->text() != totalBefore;
                    break;
                }
                case 1: {
                    const int entry = pick(4);
                    ui.choose(entry);
                    done = QStringLiteral("choose entry %1").arg(entry + 1);
                    // Choosing an entry always triggers the check, since picking the entry already
                    // chosen counts as a choice.
                    derives = true;
                    break;
                }
                case 2: {
                    const char* option = options[pick(12)];
                    // A hidden option is not clicked, but the step is still named in the failure
                    // message.
                    if (ui.shown(option)) ui.click(option);
                    done = QStringLiteral("click %1").arg(option);
                    break;
                }
                case 3:
                    // The check box's name is both the step's description and the control clicked.
                    done = QLatin1String(checks[pick(3)]);
                    ui.click(done.toLatin1().constData());
                    break;
                case 4:
                    ui.click("Command1");
                    done = QStringLiteral("calculate");
                    break;
                case 5:
                    ui.click("Command2");
                    done = QStringLiteral("return");
                    break;
                case 6: {
                    const char* box = boxes[pick(3)];
                    QTest::keyClick(ui.get(box), Qt::Key_Return);
                    done = QStringLiteral("Enter in %1").arg(box);
                    break;
                }
                default:
                    QTest::mouseMove(ui.get("Text2"));
                    done = QStringLiteral("hover");
            }

            const QByteArray where =
                QStringLiteral("seed %1, step %2: %3").arg(seed).arg(step).arg(done).toUtf8();
            // After any action, exactly one of Text4 and Label8 is shown, exactly one of Option6
            // and Option11, Label9 never, and Option6 is never checked.
            QVERIFY2(ui.shown("Text4") != ui.shown("Label8"), where);
            QVERIFY2(ui.shown("Option6") != ui.shown("Option11"), where);
            QVERIFY2(!ui.shown("Label9"), where);
            QVERIFY2(!ui.get<QRadioButton>("Option6")->isChecked(), where);
            // `take` empties the list, so each step checks only the notices its own action opened.
            for (const SeenNotice& notice : watchdog.take()) {
                QVERIFY2(notice.buttons.size() == 1, where);
                // This notice may appear only with the total box left empty.
                if (notice.message == QStringLiteral("请输入真实的设计总人数"))
                    QVERIFY2(ui.get<QLineEdit>("Text2")->text().isEmpty(), where);
            }
            if (derives) {
                const int entry = ui.get<QComboBox>("Combo1")->currentIndex();
                const QString users = ui.get<QLineEdit>("Text3")->text();
                // Works from the current entry and total, so the check holds whether typing or a
                // choice changed them.
                const QString expected = expectedUsers(entry, ui.get<QLineEdit>("Text2")->text());
                QVERIFY2(users == expected,
                         where + " gave " + users.toUtf8() + ", not " + expected.toUtf8());
            }
        }
    }
};

QTEST_MAIN(FormRandomTest)
#include "form_random_test.moc"
