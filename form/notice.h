#pragma once

#include <QMessageBox>

namespace tarnvik {

// A modal notice over the window, titled and with its one button as every notice of the program;
// returns when the user has closed it.
void showNotice(QWidget* window, const QString& message,
                QMessageBox::Icon icon = QMessageBox::Information);

// Runs a dialog of the window, no larger than the screen it opens on (a file dialog at a scale of 2
// is taller than a small laptop's screen, and its buttons would be out of reach).
int execOnScreen(QDialog& dialog, QWidget* window);

}  // namespace tarnvik
