#include "features/master_data/categories_controller.h"

namespace venkora {

QCoro::Task<bool> CategoriesController::addCategory(QString name, std::optional<QString> description) {
    if (nameTaken(name)) co_return false;
    const CategoriesCompanion category = CategoriesCompanion::insert({.name = name, .description = Value(description)});
    auto task = change([category](RabRepository& repo) { return repo.addCategory(category); });
    co_await std::move(task);
    co_return true;
}

QCoro::Task<bool> CategoriesController::updateCategory(Category category) {
    if (nameTaken(category.name, category.id)) co_return false;
    auto task = change([category](RabRepository& repo) { return repo.updateCategory(category); });
    co_await std::move(task);
    co_return true;
}

QCoro::Task<> CategoriesController::deleteCategory(qint64 id) {
    auto task = change([id](RabRepository& repo) { return repo.deleteCategory(id); });
    co_await std::move(task);
}

const state::AutoDisposeProvider<CategoriesController> categoriesControllerProvider([](state::Ref& ref) {
    return std::make_shared<CategoriesController>(ref);
});

}  // namespace venkora
