/*
 * Edits the project information as a form with one line edit per entry of projectFields, each
 * reading and writing its ProjectInfo member through a member pointer. edit runs the dialog for
 * the model's project. On OK it hands the fields to the model and stores them in the default
 * QSettings under "project/" plus the field's key. remembered reads them back from there.
 */
#include "form/project_dialog.h"

#include "document/qt_text.h"
#include "form/notice.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>

namespace tarnvik {
namespace {

// Where the settings keep a field.
QString settingsKey(const ProjectField& field) {
    return QStringLiteral("project/") + fromUtf8(field.key);
}

}  // namespace

ProjectDialog::ProjectDialog(const ProjectInfo& project, QWidget* parent) : QDialog(parent) {
    setWindowTitle(fromUtf8(projectInfoCaption));
    auto* form = new QFormLayout(this);
    for (std::size_t i = 0; i < projectFields.size(); ++i) {
        // fields_[i] belongs to projectFields[i], so the index alone ties each edit to its member.
        fields_[i] = new QLineEdit(fromUtf8(project.*projectFields[i].member), this);
        fields_[i]->setObjectName(settingsKey(projectFields[i]));
        // The width is 32 average characters, so at an average width of 7 px the edit is at least
        // 224 px wide.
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

void ProjectDialog::edit(WindowModel& model, QWidget* parent) {
    ProjectDialog dialog(model.project(), parent);
    // Cancel leaves both the model and the settings untouched.
    if (execOnScreen(dialog, parent) != QDialog::Accepted) return;
    model.setProject(dialog.project());
    // The model's project as it stands after setProject is stored, not the dialog's own copy.
    remember(model.project());
}

ProjectInfo ProjectDialog::remembered() {
    const QSettings settings;
    ProjectInfo project;
    for (const ProjectField& field : projectFields)
        project.*field.member = settings.value(settingsKey(field)).toString().toStdString();
    return project;
}

void ProjectDialog::remember(const ProjectInfo& project) {
    QSettings settings;
    for (const ProjectField& field : projectFields)
        settings.setValue(settingsKey(field), fromUtf8(project.*field.member));
}

}  // namespace tarnvik
