#pragma once
// Every stored unit, in the store's order, and the one change the units page
// makes: adding a unit.

#include "core/database/records.h"
#include "features/master_data/list_controller.h"

#include <QString>

#include <optional>

namespace venkora {

class UnitsController : public RepositoryListController<Unit> {
    Q_OBJECT
public:
    explicit UnitsController(state::Ref& ref) : RepositoryListController(ref, &RabRepository::getAllUnits) {}

    // Loading, then the reloaded list, or the error of the write or the
    // reload; a write the store refuses comes back as the failure. A name the
    // list holds already is refused: nothing written, the state as it was.
    QCoro::Task<NamedSave> addUnit(QString name, std::optional<QString> description = std::nullopt);
};

extern const state::AutoDisposeProvider<UnitsController> unitsControllerProvider;

}  // namespace venkora
