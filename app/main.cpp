#include "application_identity.h"
#include "command_line.h"
#include "main_form.h"
#include "sheet_output.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (tarnvik::wantsCommandLine(argc, argv)) return tarnvik::runCommandLine(argc, argv);
    QApplication app(argc, argv);
    tarnvik::setApplicationIdentity();
    tarnvik::installChineseQtTranslations(app);
    tarnvik::MainForm form;
    form.show();
    return QApplication::exec();
}
