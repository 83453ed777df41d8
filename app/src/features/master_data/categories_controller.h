#pragma once
// Every stored category, in the store's order, with the changes of the
// categories page: add, update (the whole row by its id) and delete.

#include "core/database/records.h"
#include "features/master_data/list_controller.h"

#include <QString>

#include <optional>

namespace venkora {

class CategoriesController : public RepositoryListController<Category> {
    Q_OBJECT
public:
    explicit CategoriesController(state::Ref& ref) : RepositoryListController(ref, &RabRepository::getAllCategories) {}

    // Each: loading, then the reloaded list, or the error of the write or the
    // reload. None throws; a write the store refuses comes back as the
    // failure. Adding or renaming to a name another category of the list
    // bears is refused: nothing written, the state as it was.
    QCoro::Task<NamedSave> addCategory(QString name, std::optional<QString> description = std::nullopt);
    QCoro::Task<NamedSave> updateCategory(Category category);
    QCoro::Task<> deleteCategory(qint64 id);
};

extern const state::AutoDisposeProvider<CategoriesController> categoriesControllerProvider;

}  // namespace venkora
