#include "form/notice.h"

#include "document/qt_text.h"
#include "model/window_model.h"

#include <QPushButton>

namespace tarnvik {

void showNotice(QWidget* window, const QString& message, QMessageBox::Icon icon) {
    QMessageBox notice(icon, fromUtf8(noticeText::title), message, QMessageBox::Ok, window);
    notice.button(QMessageBox::Ok)->setText(fromUtf8(noticeButton));
    notice.exec();
}

}  // namespace tarnvik
