#pragma once
// The categories page: search by name, add, edit and delete through the
// controller, and the CSV import.

#include "features/master_data/categories_controller.h"

#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;

namespace state {
class Scope;
}
namespace ui {
class RecordListView;
class Scaffold;
}  // namespace ui

namespace venkora {

class CategoriesPage : public QWidget {
    Q_OBJECT
public:
    explicit CategoriesPage(state::Scope& scope, QWidget* parent = nullptr);

private:
    void render();
    void _showCategoryDialog(std::optional<Category> category);
    void _confirmDelete(const Category& category);
    void _showImportGuide();
    std::optional<Category> find(qint64 id) const;

    state::Scope& scope_;
    std::shared_ptr<CategoriesController> controller_;
    ui::Scaffold* scaffold_ = nullptr;
    QAbstractButton* importButton_ = nullptr;
    ui::RecordListView* list_ = nullptr;
};

}  // namespace venkora
