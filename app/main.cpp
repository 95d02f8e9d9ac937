#include "cli/command_line.h"
#include "document/application_setup.h"
#include "form/main_form.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (tarnvik::wantsCommandLine(argc, argv)) return tarnvik::runCommandLine(argc, argv);
    // Without a display Qt would abort with its own English message.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("无法打开窗口：没有图形显示。不带窗口的用法见 tarnvik --help\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    tarnvik::setApplicationIdentity();
    tarnvik::installChineseQtTranslations(app);
    tarnvik::MainForm form;
    form.show();
    // `tarnvik FILE.tarnvik`, as a file manager starts it: the window first, then the file.
    if (const QStringList arguments = QCoreApplication::arguments(); arguments.size() == 2)
        QMetaObject::invokeMethod(
            &form, [&form, path = arguments.at(1)] { form.openCalculationFile(path); },
            Qt::QueuedConnection);
    return QApplication::exec();
}
