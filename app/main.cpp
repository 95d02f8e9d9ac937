#include "main_form.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tarnvik::MainForm form;
    form.show();
    return QApplication::exec();
}
