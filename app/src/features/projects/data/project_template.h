// The built-in project templates: constant values, never stored. The repository turns one into
// a project with its sections and tasks.
#pragma once

#include <QList>
#include <QString>

namespace venkora {

struct TemplateTask {
    QString keyword;  // searched for inside analysis names
    double volume = 1.0;
};

struct TemplateGroup {
    QString name;  // becomes the name of a project section
    QList<TemplateTask> tasks;
};

struct ProjectTemplate {
    QString id;    // the templateId query value
    QString name;  // the created project is named "Template: " + name
    QString description;
    QString icon;  // icon name of the gallery card
    QList<TemplateGroup> groups;
};

// The three built-in templates, in gallery order.
extern const QList<ProjectTemplate> kDefaultTemplates;

}  // namespace venkora
