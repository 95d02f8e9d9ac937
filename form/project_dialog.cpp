#include "project_dialog.h"

#include "utf8_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>

namespace tarnvik {
namespace {

// Each field: its caption on the sheet, where the settings keep it, and its place in ProjectInfo.
struct ProjectField {
    std::string_view caption;
    const char* key;
    std::string ProjectInfo::*member;
};

constexpr std::array<ProjectField, 6> projectFields{{
    {sheetText::projectName, "project/name", &ProjectInfo::projectName},
    {sheetText::projectNumber, "project/number", &ProjectInfo::projectNumber},
    {sheetText::building, "project/building", &ProjectInfo::building},
    {sheetText::designer, "project/designer", &ProjectInfo::designer},
    {sheetText::checker, "project/checker", &ProjectInfo::checker},
    {sheetText::approver, "project/approver", &ProjectInfo::approver},
}};

}  // namespace

ProjectDialog::ProjectDialog(const ProjectInfo& project, QWidget* parent) : QDialog(parent) {
    setWindowTitle(fromUtf8(projectDialogCaption));
    auto* form = new QFormLayout(this);
    for (std::size_t i = 0; i < projectFields.size(); ++i) {
        fields_[i] = new QLineEdit(fromUtf8(project.*projectFields[i].member), this);
        fields_[i]->setObjectName(QLatin1String(projectFields[i].key));
        fields_[i]->setMinimumWidth(fields_[i]->fontMetrics().averageCharWidth() * 32);
        form->addRow(fromUtf8(projectFields[i].caption), fields_[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

ProjectInfo ProjectDialog::project() const {
    ProjectInfo project;
    for (std::size_t i = 0; i < projectFields.size(); ++i)
        project.*projectFields[i].member = fields_[i]->text().trimmed().toStdString();
    return project;
}

ProjectInfo ProjectDialog::remembered() {
    const QSettings settings;
    ProjectInfo project;
    for (const ProjectField& field : projectFields)
        project.*field.member = settings.value(QLatin1String(field.key)).toString().toStdString();
    return project;
}

void ProjectDialog::remember(const ProjectInfo& project) {
    QSettings settings;
    for (const ProjectField& field : projectFields)
        settings.setValue(QLatin1String(field.key), fromUtf8(project.*field.member));
}

}  // namespace tarnvik
