#pragma once
// The client list: search by name, phone or address, delete after a
// confirmation, the add form and the CSV import.

#include "features/clients/client_list_controller.h"

#include <QWidget>

#include <memory>

class QAbstractButton;

namespace state {
class Scope;
}
namespace ui {
class RecordListView;
class Scaffold;
}  // namespace ui

namespace venkora {

class ClientListPage : public QWidget {
    Q_OBJECT
public:
    explicit ClientListPage(state::Scope& scope, QWidget* parent = nullptr);

private:
    void render();
    void _confirmDelete(qint64 id);
    void _showImportGuide();

    state::Scope& scope_;
    std::shared_ptr<ClientListController> controller_;
    ui::Scaffold* scaffold_ = nullptr;
    QAbstractButton* importButton_ = nullptr;
    ui::RecordListView* list_ = nullptr;
};

}  // namespace venkora
