#include "cli/command_line.h"
#include "document/application_setup.h"
#include "form/main_form.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* noDisplay = "无法打开窗口：没有图形显示。不带窗口的用法见 tarnvik --help\n";

bool displayOpened = false;
QtMessageHandler qtHandler = nullptr;

// The window's stderr holds the program's own messages: Qt's notes on its runtime folder are
// dropped, and a display that cannot be opened ends the program with its own message, where Qt
// would abort with its English one.
void windowMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg && !displayOpened) {
        std::fputs(noDisplay, stderr);
        std::_Exit(1);
    }
    if (message.startsWith(QLatin1String("QStandardPaths:"))) return;
    const bool platformNote = QLatin1String(context.category).startsWith(QLatin1String("qt.qpa"));
    if (platformNote && !displayOpened) return;
    qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (tarnvik::wantsCommandLine(argc, argv)) return tarnvik::runCommandLine(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs(noDisplay, stderr);
        return 1;
    }
    qtHandler = qInstallMessageHandler(windowMessage);
    QApplication app(argc, argv);
    displayOpened = true;
    tarnvik::setApplicationIdentity();
    tarnvik::installChineseQtTranslations(app);
    tarnvik::MainForm form;
    form.show();
    // `tarnvik FILE`, as a file manager starts it: the window first, then the file, whatever its
    // name; one that is no calculation says so in the window.
    if (const QStringList arguments = QCoreApplication::arguments(); arguments.size() == 2)
        QMetaObject::invokeMethod(
            &form, [&form, path = arguments.at(1)] { form.openCalculationFile(path); },
            Qt::QueuedConnection);
    return QApplication::exec();
}
