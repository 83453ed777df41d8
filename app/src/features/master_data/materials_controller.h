#pragma once
// Every stored material, in the store's order, with the changes of the
// materials pages: add, update (the whole row by its id) and delete.

#include "core/database/records.h"
#include "features/master_data/list_controller.h"

#include <QString>

#include <optional>

namespace venkora {

class MaterialsController : public RepositoryListController<RabMaterial> {
    Q_OBJECT
public:
    explicit MaterialsController(state::Ref& ref) : RepositoryListController(ref, &RabRepository::getAllMaterials) {}

    // Each: loading, then the reloaded list, or the error of the write or the
    // reload. None throws. Add and update return the message of the
    // write's failure (none once stored).
    QCoro::Task<std::optional<QString>> addMaterial(QString name, double price, qint64 unitId, qint64 categoryId);
    QCoro::Task<std::optional<QString>> updateMaterial(RabMaterial material);
    QCoro::Task<> deleteMaterial(qint64 id);
};

extern const state::AutoDisposeProvider<MaterialsController> materialsControllerProvider;

}  // namespace venkora
