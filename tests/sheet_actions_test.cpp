/*
 * Qt Test suite that drives the main window through its controls, shortcuts and context menus, and
 * checks how its calculation sheet is offered, copied, exported, printed, saved and opened. Each
 * test gets a new window from init, and cleanup checks that no notice appeared that the test did
 * not take. Notices are collected by the watchdog, and a test that expects one takes it and checks
 * its count and text. Modal dialogs block inside the triggering call, so a single-shot timer is
 * armed first to inspect and close whichever dialog is active. Window state is compared through
 * shownState before and after a save, open or failed open.
 */
#include "form/sheet_actions.h"
#include "document/application_setup.h"
#include "form/calculation_file_actions.h"
#include "form/main_form.h"
#include "form/project_dialog.h"
#include "form_fixture.h"
#include "sheet/calculation_sheet.h"

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>
#include <utility>

#include <sys/resource.h>
#include <csignal>

// Test object run by QTest::qExec; the private slots are the test functions, with init and cleanup
// called around each one.
class SheetActionsTest : public QObject {
    Q_OBJECT

private:
    // The entries the window's menu adds to a control's own, in order.
    const QStringList reportEntries{"复制计算书", "导出PDF…\tCtrl+Shift+S", "打印…\tCtrl+P",
                                    "项目信息…",  "保存计算…\tCtrl+S",      "打开计算…\tCtrl+O"};

    std::optional<FormDriver> ui;
    // take() hands over the notices collected since the previous take, so a count taken right
    // after an action covers only that action.
    NoticeWatchdog watchdog;

    // Finds the form's SheetActions child, whose exportPdfTo the export test calls directly.
    tarnvik::SheetActions* sheet() { return ui->form().findChild<tarnvik::SheetActions*>(); }
    // Looks actions up by object name, so these tests depend on the names copySheet, exportPdf,
    // printSheet, editProject and openCalculation.
    QAction* action(const char* name) {
        return ui->form().findChild<QAction*>(QLatin1String(name));
    }
    // Everything the window shows of its state.
    QStringList shownState() {
        // The first item is the building class index, so two states differ if only the combo box
        // changed.
        QStringList state{QString::number(ui->get<QComboBox>("Combo1")->currentIndex())};
        // Every line edit adds a name=text pair, in the order findChildren returns them.
        for (auto* box : ui->form().findChildren<QLineEdit*>())
            state << box->objectName() + "=" + box->text();
        // Only checkable buttons count, each with its visibility and tick, so plain push buttons
        // do not affect the comparison.
        for (auto* button : ui->form().findChildren<QAbstractButton*>())
            if (button->isCheckable())
                state << button->objectName() + (button->isVisible() ? " shown" : "") +
                             (button->isChecked() ? " ticked" : "");
        // These are the result widgets: labels give their text, and any other widget is read as a
        // QPlainTextEdit.
        for (const char* name : {"Text4", "Label7", "Label8"}) {
            QWidget* shown = ui->get(name);
            state << QString(name) + (shown->isVisible() ? " shown " : " ") +
                         (qobject_cast<QLabel*>(shown)
                              ? qobject_cast<QLabel*>(shown)->text()
                              : qobject_cast<QPlainTextEdit*>(shown)->toPlainText());
        }
        return state;
    }

    // Builds the menu the window would show for the named control and lists its entries in the
    // same form as reportEntries.
    QStringList menuEntries(const char* control = "Text4") {
        // buildWindowMenu returns a menu the caller owns, and the unique_ptr deletes it when the
        // function returns.
        std::unique_ptr<QMenu> menu(ui->form().buildWindowMenu(ui->get(control)));
        QStringList entries;
        // Separators are skipped, so only the order of real entries counts.
        for (QAction* entry : menu->actions())
            if (!entry->isSeparator())
                entries << entry->text() + (entry->shortcut().isEmpty()
                                                ? QString()
                                                : QLatin1Char('\t') + entry->shortcut().toString());
        return entries;
    }

private slots:
    void init() {
        // Emplacing destroys the previous window, if any, before a new one is built.
        ui.emplace();
        // Discards anything raised while the window was being built, so cleanup only sees notices
        // from the test body.
        watchdog.take();
    }

    void cleanup() {
        // The window is destroyed before the check, so notices raised during teardown are caught
        // too.
        ui.reset();
        QVERIFY2(watchdog.take().isEmpty(), "a notice appeared that the test did not expect");
    }

    // The expected tooltip comes from a separate WindowModel pressed the same way, so the label
    // must show the model's volume terms unchanged.
    void volumeTooltipNamesBothTerms() {
        ui->click("Command1");
        tarnvik::WindowModel model;
        model.pressed("Command1");
        QCOMPARE(
            ui->get<QLabel>("Label7")->toolTip(),
            QString::fromStdString(tarnvik::volumeTermsText(model.shownCalculation()->result)));
    }

    // Qt's own entries speak Chinese whatever the locale; the window's follow, the sheet's enabled
    // while the result is fresh, with the report or with the formula.
    void windowMenuOffersTheSheetOfAFreshResult() {
        ui->click("Command1");
        // Called on Text4, a control with entries of its own, so the list holds more than the
        // window's six.
        const QStringList entries = menuEntries();
        QVERIFY2(entries.size() > 3, qPrintable(entries.join(" | ")));
        // At least two copy entries are needed: the control's own copy and the window's copy-sheet
        // entry.
        QVERIFY2(entries.filter("复制").size() >= 2, qPrintable(entries.join(" | ")));
        QVERIFY2(!entries.filter("全选").isEmpty(), qPrintable(entries.join(" | ")));
        // No entry may begin with Latin letters, which holds only if main's Chinese translations
        // are in force.
        QVERIFY2(entries.filter(QRegularExpression("^[A-Za-z&]+")).isEmpty(),
                 qPrintable(entries.join(" | ")));
        QCOMPARE(entries.mid(entries.size() - 6), reportEntries);
        for (const char* name : {"copySheet", "exportPdf", "printSheet"})
            QVERIFY(action(name)->isEnabled());

        // After Command2 the sheet stays enabled, and Label8 has no menu of its own, so its list
        // is exactly the six.
        ui->click("Command2");
        for (const char* name : {"copySheet", "exportPdf", "printSheet"})
            QVERIFY(action(name)->isEnabled());
        QCOMPARE(menuEntries("Label8"), reportEntries);
    }

    // Before any calculation the window's menu opens anywhere, by the mouse or the keyboard, its
    // sheet entries greyed and saying why.
    void windowMenuBeforeAnyResult() {
        // Before any result each sheet action is disabled and its tooltip gives the reason shown
        // to the user.
        for (const char* name : {"copySheet", "exportPdf", "printSheet"}) {
            QVERIFY(!action(name)->isEnabled());
            QCOMPARE(action(name)->toolTip(), QString("尚未计算，请先按“计算--->”"));
        }
        for (const char* control : {"Label8", "Frame2", "Option1", "Combo1", "Command1"})
            QCOMPARE(menuEntries(control), reportEntries);
        // A line edit keeps its own context menu, and the window's entries come after it.
        QVERIFY(menuEntries("Text2").size() > reportEntries.size());  // the box's own first
        for (const QKeySequence& keys :
             {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
            // Shift+F10 and the Menu key are both checked, because keyboard users open the menu
            // without a position.
            QTest::keySequence(&ui->form(), keys);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY2(menu, qPrintable(keys.toString()));
            QVERIFY(menu->actions().contains(action("openCalculation")));
            // The popup must be closed before the next key sequence; while it stays open the key
            // would go to it instead of the window.
            menu->close();
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
    }

    // An old result is greyed, with a line that says so, until the next result or until the inputs
    // are the calculated ones again; a sheet asked for by its shortcut meanwhile says why not.
    void oldResultIsMarkedAndItsSheetSaysWhy() {
        ui->click("Command1");
        // The note exists from the start but is hidden while the result matches the inputs.
        auto* note = ui->form().findChild<QLabel*>("ResultNote");
        QVERIFY(note && note->isHidden());
        // The label's text colour for a fresh result, kept so the greyed and restored colours can
        // be compared with it.
        const QColor fresh = ui->get<QLabel>("Label7")->palette().color(QPalette::WindowText);
        ui->type("Text2", "200");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QString("输入已更改，请重新计算"));
        QVERIFY(ui->get<QLabel>("Label7")->palette().color(QPalette::WindowText) != fresh);
        // Print and PDF export are requested by shortcut while the result is stale, and each must
        // give exactly one notice with the stale message.
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_P, Qt::KeyboardModifiers(Qt::ControlModifier)},
              std::pair{Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier}}) {
            // The previous notice took focus, so the window is made active again before the next
            // shortcut is sent.
            QApplication::setActiveWindow(&ui->form());  // back from the last notice
            QVERIFY(QTest::qWaitForWindowActive(&ui->form()));
            QTest::keyClick(&ui->form(), key, modifiers);
            const auto seen = watchdog.take();
            QCOMPARE(seen.size(), 1);
            QCOMPARE(seen[0].message, QString("输入已更改，请重新计算"));
        }
        // Typing 150 back makes the inputs equal to the ones calculated from, so the note hides
        // and the colour returns.
        ui->type("Text2", "150");
        QVERIFY(note->isHidden());
        QCOMPARE(ui->get<QLabel>("Label7")->palette().color(QPalette::WindowText), fresh);
    }

    // 28 persons of a hospital need 4.493 m³, and the 4 m³ tank is chosen: said at the result.
    void undersizedTankIsSaidAtTheResult() {
        ui->choose(0);
        ui->type("Text2", "28");
        ui->click("Command1");
        auto* note = ui->form().findChild<QLabel*>("ResultNote");
        QVERIFY(note->isVisible());
        // The note gives both volumes: the chosen tank is smaller than the calculated volume, and
        // the sheet still names the chosen 4 m3 tank first.
        QCOMPARE(note->text(), QString("注意：所选化粪池有效容积 4m³ 小于计算容积 4.493m³"));
        QVERIFY(ui->get<QPlainTextEdit>("Text4")->toPlainText().startsWith(
            "选择化粪池的有效容积为：4m3\n"));
    }

    void noSheetBeforeAnyResult() {
        for (const char* name : {"copySheet", "exportPdf", "printSheet"})
            QVERIFY(!action(name)->isEnabled());
        // An empty Text1 makes Calculate stop with a notice, and no sheet is enabled afterwards.
        ui->type("Text1", "");
        ui->click("Command1");
        QCOMPARE(watchdog.take().size(), 1);  // the quota notice: still no sheet
        QVERIFY(!action("printSheet")->isEnabled());
    }

    void copyPutsTheSheetOnTheClipboard() {
        ui->click("Command1");
        action("copySheet")->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.startsWith("化粪池有效容积计算书\n工程名称："));
        // The sheet is dated with today's date in ISO form, so this check follows the test
        // machine's clock.
        QVERIFY(copied.contains("计算日期：" + QDate::currentDate().toString(Qt::ISODate) + "\n"));
        QVERIFY(copied.contains("建筑类型：住宅、集体宿舍、招待所、旅馆\n"));
        QVERIFY(copied.contains("型号：Z7-20SQF\n"));
    }

    // The sheet belongs to the inputs it was calculated from: an edit since, or a stopped
    // Calculate, greys the entries and says why; the next result offers them again.
    void sheetIsOfferedOnlyForTheInputsItWasCalculatedFrom() {
        ui->click("Command1");
        QVERIFY(action("copySheet")->isEnabled());
        // Editing the users box after a result disables every sheet action and puts the stale
        // reason in its tooltip.
        ui->type("Text3", "1000");
        for (const char* name : {"copySheet", "exportPdf", "printSheet"}) {
            QVERIFY(!action(name)->isEnabled());
            QCOMPARE(action(name)->toolTip(), QString("输入已更改，请重新计算"));
        }
        // The six entries stay listed, disabled rather than removed, so the menu layout does not
        // change when a result goes stale.
        QCOMPARE(menuEntries().mid(menuEntries().size() - 6), reportEntries);
        ui->type("Text1", "");
        // A failed Calculate must not bring back the old sheet.
        ui->click("Command1");
        QCOMPARE(watchdog.take().size(), 1);  // the quota notice
        QVERIFY(!action("exportPdf")->isEnabled());
        ui->type("Text1", "200");
        ui->click("Command1");
        QVERIFY(action("copySheet")->isEnabled());
        // Once the sheet is fresh again, the tooltip returns to the entry's own title.
        QCOMPARE(action("copySheet")->toolTip(), QString("复制计算书"));
        action("copySheet")->trigger();
        // The sheet uses the typed 1000 users rather than a derived count.
        QVERIFY(QGuiApplication::clipboard()->text().contains("实际使用人数 α×N：1000人\n"));
    }

    // 项目信息… is offered with the formula and with the report; what it takes heads and signs the
    // sheet, and the next window starts with it.
    void projectDialogNamesTheProjectOnTheSheetAndIsRemembered() {
        // Clears the remembered project and builds a new window, so the dialog starts empty.
        QSettings().remove("project");
        ui.emplace();
        QVERIFY(menuEntries().contains("项目信息…"));
        QStringList captions;
        // trigger() blocks in the dialog's event loop, so this timer fills and accepts the dialog
        // from inside that loop; if the active modal is not a ProjectDialog, nothing is recorded
        // and the captions comparison fails.
        QTimer::singleShot(100, [&captions] {
            auto* dialog = qobject_cast<tarnvik::ProjectDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            for (auto* label : dialog->findChildren<QLabel*>()) captions << label->text();
            dialog->findChild<QLineEdit*>("project/projectName")->setText("滨江花园");
            // The spaces around the designer name test trimming: the sheet shows the name without
            // them.
            dialog->findChild<QLineEdit*>("project/designer")->setText(" 张工 ");
            dialog->accept();
        });
        action("editProject")->trigger();
        QCOMPARE(captions,
                 (QStringList{"工程名称", "工程编号", "子项名称", "设计", "校对", "审核"}));
        ui->click("Command1");
        QVERIFY(menuEntries().contains("项目信息…"));
        action("copySheet")->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        // A field left empty appears as a row of underscores, as the project number does here.
        QVERIFY(copied.contains("工程名称：滨江花园\n工程编号：______________\n"));
        QVERIFY(copied.contains("设计：张工\n"));

        // A second window reads the project back from QSettings.
        ui.emplace();
        ui->click("Command1");
        action("copySheet")->trigger();
        QVERIFY(QGuiApplication::clipboard()->text().contains("工程名称：滨江花园\n"));
        // Removes the saved project so later tests and runs start without one.
        QSettings().remove("project");
    }

    // A calculation saved, then opened on a new window, shows as it was; a file from another
    // window's project names that project.
    void savedCalculationOpensAsItWasSaved_data() {
        QTest::addColumn<int>("buildingClass");
        QTest::addColumn<QString>("total");
        // An empty users value leaves Text3 untouched, so the window derives the count itself.
        QTest::addColumn<QString>("users");  // empty: derived
        QTest::addColumn<QStringList>("clicked");
        // Rows cover an empty total, a total in full-width digits, a total with a grouping comma
        // and a typed user count, each with other options clicked.
        QTest::newRow("start") << 1 << ""
                               << "" << QStringList{};
        QTest::newRow("fullWidthTotalConcreteLowInlet")
            << 2 << "８００"
            << "" << QStringList{"Option6", "Option11", "Check2"};
        QTest::newRow("typedUsersToiletOnly")
            << 0 << "1,200"
            << "333" << QStringList{"Option9", "Option12", "Option5"};
        QTest::newRow("compartments") << 3 << "1999"
                                      << "" << QStringList{"Option1"};
    }

    // Saves a calculation, opens it in a new window that holds a different result, and compares
    // everything shown.
    void savedCalculationOpensAsItWasSaved() {
        QFETCH(int, buildingClass);
        QFETCH(QString, total);
        QFETCH(QString, users);
        QFETCH(QStringList, clicked);
        ui->choose(buildingClass);
        ui->type("Text2", total);
        if (!users.isEmpty()) ui->type("Text3", users);
        for (const QString& name : clicked) ui->click(qPrintable(name));
        ui->click("Command1");
        const QStringList saved = shownState();
        QTemporaryDir folder;
        const QString path = folder.filePath("3号楼.tarnvik");
        // The file name has non-ASCII characters, so saving and reopening must keep the path
        // intact.
        QVERIFY(
            ui->form().findChild<tarnvik::CalculationFileActions*>()->saveCalculationFileTo(path));

        ui.emplace();
        // The new window calculates 42 first, so a matching state can only come from the opened
        // file.
        ui->type("Text2", "42");
        ui->click("Command1");
        QVERIFY(ui->form().openCalculationFile(path));
        QCOMPARE(shownState(), saved);
        // The sheet is enabled after opening only when the saved calculation had a total, so the
        // empty start row opens without one.
        QCOMPARE(action("copySheet")->isEnabled(), !total.isEmpty());
    }

    // A file that is not a calculation this window can open says why, and the window stays as
    // it was.
    void badFileSaysWhyAndChangesNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("saying");
        // The rows cover content that is not JSON, a newer format version, a bad value and a file
        // over the size limit; each message must contain its reason text.
        QTest::newRow("notJson") << QByteArray("class,total\n3,800\n") << "不是有效的JSON";
        QTest::newRow("futureVersion")
            << QByteArray(R"({"format":"tarnvik-calculation","version":2,"inputs":{}})")
            << "更新版本";
        QTest::newRow("badValue")
            << QByteArray(R"({"format":"tarnvik-calculation","version":1,"inputs":{"hours":"13"}})")
            << "13";
        // 70 KiB of spaces is over the 64 KiB limit the message names, so the size is refused
        // before the content is parsed.
        QTest::newRow("oversized") << QByteArray(70 * 1024, ' ') << "64 KiB";
    }

    void badFileSaysWhyAndChangesNothing() {
        QFETCH(QByteArray, content);
        QFETCH(QString, saying);
        ui->type("Text2", "500");
        ui->click("Command1");
        // The window is left stale (Text1 changed after a result), so the unchanged check also
        // covers the stale marking.
        ui->type("Text1", "150");
        const QStringList before = shownState();
        QTemporaryDir folder;
        QFile file(folder.filePath("bad.tarnvik"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // A refused open returns false, shows one notice with the common first line, and leaves
        // shownState as it was.
        QVERIFY(!ui->form().openCalculationFile(file.fileName()));
        const auto seen = watchdog.take();
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].message.startsWith("无法打开这项计算。\n"), qPrintable(seen[0].message));
        QVERIFY2(seen[0].message.contains(saying), qPrintable(seen[0].message));
        QCOMPARE(shownState(), before);

        // A file that does not exist gets its own reason in the notice.
        QVERIFY(!ui->form().openCalculationFile(folder.filePath("missing.tarnvik")));
        QVERIFY(watchdog.take().value(0).message.contains("文件不存在"));
    }

    // Dropped on a box, which would otherwise take the file's name as text, the file opens.
    void droppedFileOpens() {
        QTemporaryDir folder;
        // The upper-case extension checks that file types are matched regardless of case.
        const QString path = folder.filePath("dropped.TARNVIK");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"format":"tarnvik-calculation","version":1,"inputs":{"total":"640"}})");
        file.close();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The data also carries the path as text, which a plain line edit would paste; the checks
        // show the file was opened instead.
        data.setText(path);
        QWidget* box = ui->get("Text1");
        const QPoint centre = box->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        // The drag must be accepted on enter, or no drop would follow in a real drag.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        QCOMPARE(ui->get<QLineEdit>("Text2")->text(), QString("640"));
        // Text1 holds 200, not the dropped path, and the visible Text4 shows that opening also
        // produced a result.
        QCOMPARE(ui->get<QLineEdit>("Text1")->text(), QString("200"));
        QVERIFY(ui->get("Text4")->isVisible());
    }

    void fileShortcutsOpenTheirDialogs() {
        for (const auto& [key, title] : {std::pair{Qt::Key_S, QString("保存计算")},
                                         std::pair{Qt::Key_O, QString("打开计算")}}) {
            QString shown;
            // The timer is armed before the key because the dialog blocks until closed; it records
            // the title and the offered file name.
            QTimer::singleShot(100, [&shown] {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    shown = dialog->windowTitle() + "|" +
                            QFileInfo(dialog->selectedFiles().value(0)).fileName();
                    dialog->reject();
                }
            });
            QApplication::setActiveWindow(&ui->form());  // back from the last dialog
            QVERIFY(QTest::qWaitForWindowActive(&ui->form()));
            QTest::keyClick(&ui->form(), key, Qt::ControlModifier);
            QVERIFY2(shown.startsWith(title + "|"), qPrintable(title + " / " + shown));
            // Before any result, save offers this default file name.
            if (key == Qt::Key_S) QCOMPARE(shown, title + "|计算.tarnvik");
        }
    }

    void shortcutOpensTheSaveDialogWithADatedName() {
        ui->click("Command1");
        QString offered;
        QTimer::singleShot(100, [&offered] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
                dialog->reject();
            }
        });
        // Ctrl+Shift+S is the PDF export shortcut; after a result it offers a file name with
        // today's ISO date.
        QTest::keyClick(&ui->form(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(offered, "化粪池计算书-" + QDate::currentDate().toString(Qt::ISODate) + ".pdf");
    }

    // A colleague's file brings its project for its own calculation; what the window remembers
    // stays, and the window's title names the file.
    void openedFileKeepsTheRememberedProject() {
        // A remembered checker is stored before the window is built, so the new window starts with
        // it.
        QSettings().setValue("project/checker", "王工");
        ui.emplace();
        QTemporaryDir folder;
        const QString path = folder.filePath("门诊楼.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            R"({"format":"tarnvik-calculation","version":1,"inputs":{"class":"1","total":"28"},)"
            R"("project":{"projectName":"市人民医院","building":"门诊楼","designer":"赵工"}})");
        file.close();
        QVERIFY(ui->form().openCalculationFile(path));
        // The window title ends with the opened file's name.
        QVERIFY(ui->form().windowTitle().endsWith(" - 门诊楼.json"));
        action("copySheet")->trigger();
        QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.contains("工程名称：市人民医院\n"));
        // The file's project has no checker, and the sheet leaves that field blank instead of
        // using the remembered one.
        QVERIFY(copied.contains("校对：______________\n"));
        QCOMPARE(QSettings().value("project/checker").toString(), QString("王工"));
        // Opening the file does not write its project into the settings.
        QVERIFY(!QSettings().contains("project/projectName"));

        // A new window uses only the remembered project again.
        ui.emplace();
        ui->click("Command1");
        action("copySheet")->trigger();
        copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.contains("工程名称：______________\n"));
        QVERIFY(copied.contains("校对：王工\n"));
        QSettings().remove("project");
    }

    void printShortcutOpensThePreview() {
        ui->click("Command1");
        bool previewed = false;
        // Ctrl+P after a result opens a print preview; the timer records this and closes it.
        QTimer::singleShot(100, [&previewed] {
            if (auto* dialog =
                    qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
                previewed = true;
                dialog->reject();
            }
        });
        QTest::keyClick(&ui->form(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(previewed);
    }

    void failedExportLeavesNothingAndSaysWhy() {
        ui->click("Command1");
        QTemporaryDir folder;
        const QString good = folder.filePath("sheet.pdf");
        QVERIFY(sheet()->exportPdfTo(good));
        QFile written(good);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // A good export is checked by the PDF signature at the start of the file.
        QVERIFY(written.read(5) == "%PDF-");

        // A path under a regular file cannot be written, even by root.
        const QString bad = good + "/sheet.pdf";
        // Exporting under sheet.pdf fails because sheet.pdf is a file, not a folder; the notice
        // quotes the path and no other file is left.
        QVERIFY(!sheet()->exportPdfTo(bad));
        const auto seen = watchdog.take();
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].message.startsWith("无法写入文件“" + bad + "”"),
                 qPrintable(seen[0].message));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"sheet.pdf"});

        // Opened, then the writing stops half way (a file size limit, as a full disk would): the
        // cut-off file is not renamed over the target and nothing is left behind.
        const QString limited = folder.filePath("limited.pdf");
        // The file size limit is lowered to 1024 bytes so that writing fails part way through.
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // With SIGXFSZ ignored, a write over the limit fails with an error instead of ending the
        // process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit oneKilobyte = saved;
        oneKilobyte.rlim_cur = 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &oneKilobyte) == 0);
        const bool exported = sheet()->exportPdfTo(limited);
        // The limit and the handler are restored before any QVERIFY, since a failed check returns
        // at once and would leave them in force.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(!exported);
        const auto seenLimited = watchdog.take();
        QCOMPARE(seenLimited.size(), 1);
        QVERIFY2(seenLimited[0].message.startsWith("无法写入文件“" + limited + "”"),
                 qPrintable(seenLimited[0].message));
        // Hidden files are listed too, so a leftover temporary file of any name fails the
        // comparison.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"sheet.pdf"});
    }
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Qt's own menu entries are translated here, which the Latin-letter check in the menu test
    // depends on.
    tarnvik::installChineseQtTranslations(app);
    SheetActionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sheet_actions_test.moc"
