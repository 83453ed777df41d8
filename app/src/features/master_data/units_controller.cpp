/*
 * Adds a unit after a duplicate-name check, writing through the base class's change helper, and
 * defines the auto-disposing provider for the units controller.
 */
#include "features/master_data/units_controller.h"

namespace venkora {

QCoro::Task<NamedSave> UnitsController::addUnit(QString name, std::optional<QString> description) {
    NamedSave result;
    result.nameTaken = nameTaken(name);
    // A taken name returns at once, with no write and no failure.
    if (result.nameTaken) co_return result;
    const UnitsCompanion unit = UnitsCompanion::insert({.name = name, .description = Value(description)});
    auto task = change([unit](RabRepository& repo) { return repo.addUnit(unit); });
    result.failure = co_await std::move(task);
    co_return result;
}

const state::AutoDisposeProvider<UnitsController> unitsControllerProvider([](state::Ref& ref) {
    return std::make_shared<UnitsController>(ref);
});

}  // namespace venkora
