#pragma once
// The units page: every unit as a card, the add dialog and the CSV import.

#include "features/master_data/units_controller.h"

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

class UnitsPage : public QWidget {
    Q_OBJECT
public:
    explicit UnitsPage(state::Scope& scope, QWidget* parent = nullptr);

private:
    void render();
    void _showAddUnitDialog();
    void _showImportGuide();

    state::Scope& scope_;
    std::shared_ptr<UnitsController> controller_;
    ui::Scaffold* scaffold_ = nullptr;
    QAbstractButton* importButton_ = nullptr;
    ui::RecordListView* list_ = nullptr;
};

}  // namespace venkora
