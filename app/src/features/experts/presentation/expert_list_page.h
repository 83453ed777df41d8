#pragma once
// "Konsultasi Ahli": the experts of the web host, one card each, with a chat
// button; fetched again each time the page opens.

#include "features/experts/expert_list.h"

#include <QWidget>

#include <memory>

class QStackedWidget;
class QVBoxLayout;
class QLabel;

namespace os {
class UrlLauncher;
}
namespace state {
class Scope;
}
namespace ui {
class AsyncView;
class Button;
}  // namespace ui

namespace venkora {

class ExpertListPage : public QWidget {
    Q_OBJECT
public:
    explicit ExpertListPage(state::Scope& scope, QWidget* parent = nullptr);

    void setUrlLauncher(os::UrlLauncher* launcher) { launcher_ = launcher; }

private:
    void render();
    void fill(const QList<Expert>& experts);
    QWidget* buildCard(const Expert& expert);
    void openChat(const QString& number);

    state::Scope& scope_;
    std::shared_ptr<ExpertListNotifier> list_;
    os::UrlLauncher* launcher_ = nullptr;
    ui::AsyncView* view_;
    QStackedWidget* faces_;
    QLabel* errorText_;
    ui::Button* retry_;
    QWidget* listHolder_;
    QVBoxLayout* listLayout_;
};

}  // namespace venkora
