#pragma once

#include <QMessageBox>

namespace tarnvik {

// A modal notice over the window, titled and with its one button as every notice of the program;
// returns when the user has closed it.
void showNotice(QWidget* window, const QString& message,
                QMessageBox::Icon icon = QMessageBox::Information);

}  // namespace tarnvik
