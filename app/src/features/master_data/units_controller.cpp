#include "features/master_data/units_controller.h"

namespace venkora {

QCoro::Task<bool> UnitsController::addUnit(QString name, std::optional<QString> description) {
    if (nameTaken(name)) co_return false;
    const UnitsCompanion unit = UnitsCompanion::insert({.name = name, .description = Value(description)});
    auto task = change([unit](RabRepository& repo) { return repo.addUnit(unit); });
    co_await std::move(task);
    co_return true;
}

const state::AutoDisposeProvider<UnitsController> unitsControllerProvider([](state::Ref& ref) {
    return std::make_shared<UnitsController>(ref);
});

}  // namespace venkora
