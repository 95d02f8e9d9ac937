// Opens the window, calculates the start-up design and opens Text4's context menu, then writes
// "ready" to the file named by its argument and stays open for a screenshot.
#include "document/application_setup.h"
#include "form/main_form.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tarnvik::installChineseQtTranslations(app);
    if (argc < 2) return 2;
    const QString readyFile = QString::fromLocal8Bit(argv[1]);
    tarnvik::MainForm form;
    form.show();
    QTimer::singleShot(500, &form, [&form] {
        form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        auto* report = form.findChild<QPlainTextEdit*>(QStringLiteral("Text4"));
        const QPoint at(40, 60);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, report->viewport()->mapToGlobal(at));
        QApplication::sendEvent(report->viewport(), &event);
    });
    QTimer::singleShot(1500, &form, [readyFile] {
        QFile ready(readyFile);
        if (QApplication::activePopupWidget() && ready.open(QIODevice::WriteOnly))
            ready.write("ready\n");
    });
    return QApplication::exec();
}
