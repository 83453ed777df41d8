// The template gallery: one card per built-in template, and the one-time disclaimer.
#pragma once

#include "features/projects/data/project_template.h"

#include "ui/card.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace prefs {
class Preferences;
}
namespace state {
class Scope;
}

namespace venkora {

// The preference that is true once the disclaimer was acknowledged.
inline constexpr const char* kTemplateDisclaimerKey = "has_shown_template_disclaimer";

// One template: icon, name, "N Grup Pekerjaan", description and "Gunakan Template". A click,
// Enter or Space opens the new-project form with this template.
class TemplateCard : public ui::Card {
    Q_OBJECT
public:
    explicit TemplateCard(const ProjectTemplate& t, QWidget* parent = nullptr);

signals:
    void tapped(const QString& templateId);

private:
    QString id_;
};

class TemplateGalleryPage : public QWidget {
    Q_OBJECT
public:
    explicit TemplateGalleryPage(state::Scope& scope, QWidget* parent = nullptr);

private:
    void checkDisclaimer();
    void open(const QString& templateId);

    std::shared_ptr<prefs::Preferences> store_;
    QList<TemplateCard*> cards_;
};

}  // namespace venkora
