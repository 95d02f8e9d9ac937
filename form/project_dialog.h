#pragma once

#include "calculation_sheet.h"
#include "window_model.h"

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

    static ProjectInfo remembered();
    static void remember(const ProjectInfo& project);

private:
    std::array<QLineEdit*, 6> fields_{};
};

}  // namespace tarnvik
