// The project form: a new project, an edit of project `id`, or a new project from the built-in
// template `templateId`; with the client picker.
#pragma once

#include "core/database/records.h"
#include "features/projects/data/project_template.h"

#include "ui/dialog_frame.h"
#include "ui/text_field.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QListWidget;
class QProgressBar;

namespace state {
class Scope;
}
namespace ui {
class AsyncView;
class Button;
class Scaffold;
}  // namespace ui

namespace venkora {

class ClientListController;
class ProjectListController;

// The client picker shown in a bottom sheet: a search field over the clients and their list.
// Choosing an entry closes the sheet with the client's id.
class ClientSearchSheet : public ui::BottomSheetFrame {
    Q_OBJECT
public:
    explicit ClientSearchSheet(QList<Client> clients, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filter(const QString& text);
    void choose(int row);

    QList<Client> clients_;
    QList<Client> shown_;
    ui::TextField* search_;
    QListWidget* list_;
};

// The "Client" field: the chosen client's name, or "Pilih Client" in grey; a click, Enter or
// Space asks for the picker.
class ClientField : public ui::TextField {
    Q_OBJECT
public:
    explicit ClientField(QWidget* parent = nullptr);
    void setClientName(const QString& name);  // empty: none chosen

signals:
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class ProjectFormPage : public QWidget {
    Q_OBJECT
public:
    ProjectFormPage(state::Scope& scope, std::optional<qint64> id, std::optional<QString> templateId,
                    QWidget* parent = nullptr);
    ~ProjectFormPage() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Opens the client picker over the loaded client list (nothing while it is not loaded).
    void openClientPicker();
    // Runs the save as the button does.
    void submit();
    QCoro::Task<> loadData();
    QCoro::Task<> runSubmit();
    bool validate();
    void renderClients();
    void showForm();
    bool formShown() const;
    void showSaveFailure(const QString& text);

    state::Scope& scope_;
    std::optional<qint64> id_;
    std::optional<QString> templateId_;
    std::optional<ProjectTemplate> template_;
    std::optional<qint64> clientId_;
    // What the form showed when it opened: edits are what differs from it.
    QString shownName_;
    std::optional<qint64> shownClientId_;
    bool saving_ = false;

    std::shared_ptr<ClientListController> clients_;
    std::shared_ptr<ProjectListController> projects_;

    ui::Scaffold* scaffold_ = nullptr;
    ui::AsyncView* view_ = nullptr;  // loading, the load error, or the form
    ui::TextField* name_ = nullptr;
    QProgressBar* clientLoading_ = nullptr;
    QLabel* clientLoadError_ = nullptr;
    ClientField* clientField_ = nullptr;
    ui::Button* submit_ = nullptr;
};

}  // namespace venkora
