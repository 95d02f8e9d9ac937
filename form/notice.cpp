/*
 * Runs the program's notices and dialogs: a notice is a modal message box with the shared title
 * and button text, and a dialog is capped at the screen's available area before it runs.
 */
#include "form/notice.h"

#include "document/qt_text.h"
#include "model/window_model.h"

#include <QDialog>
#include <QPushButton>
#include <QScreen>

namespace tarnvik {

void showNotice(QWidget* window, const QString& message, QMessageBox::Icon icon) {
    QMessageBox notice(icon, fromUtf8(noticeText::title), message, QMessageBox::Ok, window);
    notice.button(QMessageBox::Ok)->setText(fromUtf8(noticeButton));
    notice.exec();
}

int execOnScreen(QDialog& dialog, QWidget* window) {
    const QSize screen = window->screen()->availableGeometry().size();
    dialog.setMaximumSize(screen);
    // Each side is clipped on its own, so a 600×900 hint on a 1366×768 area opens at 600×768.
    dialog.resize(dialog.sizeHint().boundedTo(screen));
    return dialog.exec();
}

}  // namespace tarnvik
