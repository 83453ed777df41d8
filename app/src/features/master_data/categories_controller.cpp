/*
 * Implements the category changes on top of RepositoryListController::change. Add and update first
 * check the loaded list for the name; if it is taken, they return with nameTaken set and write
 * nothing. Otherwise they run the write and its reload, and put the write's failure message in the
 * result. Delete makes no name check and discards the message.
 */
#include "features/master_data/categories_controller.h"

namespace venkora {

QCoro::Task<NamedSave> CategoriesController::addCategory(QString name, std::optional<QString> description) {
    NamedSave result;
    result.nameTaken = nameTaken(name);
    if (result.nameTaken) co_return result;
    const CategoriesCompanion category = CategoriesCompanion::insert({.name = name, .description = Value(description)});
    auto task = change([category](RabRepository& repo) { return repo.addCategory(category); });
    result.failure = co_await std::move(task);
    co_return result;
}

QCoro::Task<NamedSave> CategoriesController::updateCategory(Category category) {
    NamedSave result;
    // Passing the category's own id lets an update keep its unchanged name.
    result.nameTaken = nameTaken(category.name, category.id);
    if (result.nameTaken) co_return result;
    auto task = change([category](RabRepository& repo) { return repo.updateCategory(category); });
    result.failure = co_await std::move(task);
    co_return result;
}

QCoro::Task<> CategoriesController::deleteCategory(qint64 id) {
    auto task = change([id](RabRepository& repo) { return repo.deleteCategory(id); });
    // The returned message is dropped; a failure shows only as the error state.
    co_await std::move(task);
}

const state::AutoDisposeProvider<CategoriesController> categoriesControllerProvider([](state::Ref& ref) {
    return std::make_shared<CategoriesController>(ref);
});

}  // namespace venkora
