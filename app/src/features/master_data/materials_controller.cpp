/*
 * Implements the material changes by handing each repository write to
 * RepositoryListController::change, which shows loading, writes, reloads the list and turns any
 * failure into the error state. Unlike categories, no name check is made here. Add and update
 * return the write's failure message, and delete drops it.
 */
#include "features/master_data/materials_controller.h"

namespace venkora {

QCoro::Task<std::optional<QString>> MaterialsController::addMaterial(QString name, double price, qint64 unitId,
                                                                     qint64 categoryId) {
    // unitId and categoryId are passed as given; whether they exist is not checked here.
    const MaterialsCompanion material =
        MaterialsCompanion::insert({.name = name, .price = price, .unitId = unitId, .categoryId = categoryId});
    auto task = change([material](RabRepository& repo) { return repo.addMaterial(material); });
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<QString>> MaterialsController::updateMaterial(RabMaterial material) {
    auto task = change([material](RabRepository& repo) { return repo.updateMaterial(material); });
    co_return co_await std::move(task);
}

QCoro::Task<> MaterialsController::deleteMaterial(qint64 id) {
    auto task = change([id](RabRepository& repo) { return repo.deleteMaterial(id); });
    co_await std::move(task);
}

const state::AutoDisposeProvider<MaterialsController> materialsControllerProvider([](state::Ref& ref) {
    return std::make_shared<MaterialsController>(ref);
});

}  // namespace venkora
