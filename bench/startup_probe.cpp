// Starts one window and quits as soon as its first frame is painted. "form" is the real window,
// "empty" a bare window of the same size, the floor any Qt window pays, and "label" the same
// window with one short Chinese caption, the floor of any window that shows Chinese text.
// "calculate" also times one click on Calculate until the report is repainted (nanoseconds).
#include "form/main_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Runs an action once, after the watched widget's next paint.
class AfterPaint : public QObject {
public:
    AfterPaint(QWidget* watched, std::function<void()> action) : action_(std::move(action)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && action_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, std::exchange(action_, nullptr));
        }
        return false;
    }

private:
    std::function<void()> action_;
};

}  // namespace

int main(int argc, char* argv[]) {
    const char* mode = argc > 1 ? argv[1] : "form";
    QApplication app(argc, argv);

    if (std::strcmp(mode, "empty") == 0 || std::strcmp(mode, "label") == 0) {
        QWidget window;
        window.setFixedSize(518, 295);
        if (std::strcmp(mode, "label") == 0) new QLabel(QStringLiteral("化粪池容积为："), &window);
        window.show();
        AfterPaint quit(&window, &QApplication::quit);
        return QApplication::exec();
    }

    tarnvik::MainForm form;
    form.show();
    std::unique_ptr<AfterPaint> reportShown;
    QElapsedTimer clock;
    AfterPaint firstFrame(&form, [&] {
        if (std::strcmp(mode, "calculate") != 0) return QApplication::quit();
        auto* report = form.findChild<QPlainTextEdit*>(QStringLiteral("Text4"));
        reportShown = std::make_unique<AfterPaint>(report->viewport(), [&] {
            std::printf("%lld\n", static_cast<long long>(clock.nsecsElapsed()));
            QApplication::quit();
        });
        clock.start();
        form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    return QApplication::exec();
}
