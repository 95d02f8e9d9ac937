#pragma once

#include "form/main_form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpontaneKeyEvent>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

// A notice as the user saw it.
struct SeenNotice {
    QString title;
    QString message;
    QStringList buttons;
};

// Closes every modal notice the moment it opens and remembers it, so that no notice can hang a
// test; a test that expects none checks that none was seen.
class NoticeWatchdog : public QObject {
public:
    NoticeWatchdog() {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &NoticeWatchdog::closeOpenNotice);
        timer_.start();
    }

    QList<SeenNotice> take() { return std::exchange(seen_, {}); }

private:
    void closeOpenNotice() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        SeenNotice notice{box->windowTitle(), box->text(), {}};
        for (QAbstractButton* button : box->buttons()) notice.buttons << button->text();
        seen_ << notice;
        box->buttons().front()->click();
    }

    QTimer timer_;
    QList<SeenNotice> seen_;
};

// The window remembers the project between runs: a test reads and writes settings of its own,
// never the user's.
inline std::unique_ptr<tarnvik::MainForm> windowWithTestSettings() {
    QStandardPaths::setTestModeEnabled(true);
    return std::make_unique<tarnvik::MainForm>();
}

// Drives the real window as a user would.
class FormDriver {
public:
    FormDriver() : form_(windowWithTestSettings()) {
        form_->show();
        QApplication::setActiveWindow(form_.get());
        (void)QTest::qWaitForWindowActive(form_.get());
    }

    tarnvik::MainForm& form() { return *form_; }

    template <typename Control = QWidget>
    Control* get(const char* name) {
        auto* control = form_->findChild<Control*>(QLatin1String(name));
        if (!control) qFatal("no control named %s", name);
        return control;
    }

    // Replaces the whole text of a box by typing, key by key.
    void type(const char* box, const QString& text) {
        auto* edit = get<QLineEdit>(box);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else  // a character from an input method: no key of its own
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }

    // Opens the drop-down list and picks an entry with the keyboard, as the user does; picking the
    // entry already chosen counts as a choice too.
    void choose(int entry) {
        auto* combo = get<QComboBox>("Combo1");
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        list->setCurrentIndex(list->model()->index(entry, 0));
        QTest::keyClick(list, Qt::Key_Return);
    }

    void click(const char* name) { QTest::mouseClick(get(name), Qt::LeftButton); }

    // Turns the mouse wheel over a control, delivered as from the window system (which gives the
    // focus to a control that takes it by the wheel); a negative count turns it towards the user.
    void wheel(const char* name, int notches) {
        QWidget* control = get(name);
        const QPointF centre = QRectF(control->rect()).center();
        QWheelEvent event(centre, control->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::sendEvent(control, &event);
    }

    // Presses a key where the focus is, as the user does.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    QWidget* focus() { return QApplication::focusWidget(); }

    bool shown(const char* name) { return get(name)->isVisible(); }

private:
    std::unique_ptr<tarnvik::MainForm> form_;
};
