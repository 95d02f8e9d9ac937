#pragma once

#include "model/window_model.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace tarnvik {

// 保存计算… and 打开计算…: the window's calculation saved to a file and opened from one.
class CalculationFileActions : public QObject {
    Q_OBJECT

public:
    CalculationFileActions(QWidget* window, WindowModel& model);

    QList<QAction*> entries() const { return {saveAction_, openAction_}; }

    // Through a file dialog.
    void saveCalculationFile();
    void openCalculationFile();
    // Writes the window's calculation; a failure shows a notice that says what failed.
    bool saveCalculationFileTo(const QString& path);
    // Opens a calculation file on the model and hands the window the reaction to show; a file
    // that cannot be opened shows a notice that says why and changes nothing. The project the file
    // gives is this calculation's: what the window remembers changes only through 项目信息.
    bool openCalculationFileAt(const QString& path);
    // Run after a file was opened, with the reaction to show, or saved (the title names it).
    void onChanged(std::function<void(const Reaction&)> show) { showChanged_ = std::move(show); }

private:
    QWidget* window_;
    WindowModel& model_;
    QAction* saveAction_;
    QAction* openAction_;
    QString lastCalculationFile_;
    std::function<void(const Reaction&)> showChanged_;
};

}  // namespace tarnvik
