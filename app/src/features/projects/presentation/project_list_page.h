// The project list: one gradient card per project with its client, the empty state, and the
// floating button that opens the new-project form.
#pragma once

#include "ui/card.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedWidget;
class QVBoxLayout;

namespace state {
class Scope;
}
namespace ui {
class AsyncView;
class Scaffold;
}  // namespace ui

namespace venkora {

class ProjectListController;
struct ProjectWithClient;

// One project card; its background gradient is chosen by its position (mod 3: blue, purple,
// teal). A click, Enter or Space opens the project.
class ProjectCard : public ui::Card {
    Q_OBJECT
public:
    ProjectCard(const ProjectWithClient& project, int position, QWidget* parent = nullptr);
    // "blue", "purple" or "teal".
    QString gradientName() const { return gradient_; }

signals:
    void tapped(qint64 projectId);

private:
    qint64 projectId_;
    QString gradient_;
};

class ProjectListPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectListPage(state::Scope& scope, QWidget* parent = nullptr);
    ~ProjectListPage() override;

private:
    QList<ProjectCard*> cards() const;
    void render();
    void open(const QString& location);

    std::shared_ptr<ProjectListController> controller_;
    ui::Scaffold* scaffold_ = nullptr;
    ui::AsyncView* view_ = nullptr;
    QStackedWidget* faces_ = nullptr;  // 0: empty state, 1: the cards
    QWidget* cardsBox_ = nullptr;
    QVBoxLayout* cardsLayout_ = nullptr;
};

}  // namespace venkora
