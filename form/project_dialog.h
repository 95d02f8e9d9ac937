#pragma once

#include "model/project.h"
#include "model/window_model.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace tarnvik {

// 项目信息: the project the sheet names, six fields the engineer fills once; the window remembers
// them between runs.
class ProjectDialog : public QDialog {
    Q_OBJECT

public:
    ProjectDialog(const ProjectInfo& project, QWidget* parent);
    ProjectInfo project() const;

    // Asks for the model's project; the one confirmed is the model's and is remembered.
    static void edit(WindowModel& model, QWidget* parent);

    static ProjectInfo remembered();
    static void remember(const ProjectInfo& project);

private:
    std::array<QLineEdit*, 6> fields_{};
};

}  // namespace tarnvik
