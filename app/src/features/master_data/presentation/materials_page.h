#pragma once
// The materials list: search by name, edit and delete per card, the add
// button and the CSV import.

#include "features/master_data/materials_controller.h"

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

class MaterialsPage : public QWidget {
    Q_OBJECT
public:
    explicit MaterialsPage(state::Scope& scope, QWidget* parent = nullptr);

    ui::RecordListView* listView() const { return list_; }

private:
    void render();
    void _confirmDelete(qint64 id);
    void _showImportGuide();

    state::Scope& scope_;
    std::shared_ptr<MaterialsController> controller_;
    ui::Scaffold* scaffold_ = nullptr;
    QAbstractButton* importButton_ = nullptr;
    ui::RecordListView* list_ = nullptr;
};

}  // namespace venkora
