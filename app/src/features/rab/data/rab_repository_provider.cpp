/*
 * Defines rabRepositoryProvider, which builds one RabRepositoryImpl over the database that
 * databaseProvider gives through ref.watch.
 */
#include "features/rab/data/rab_repository_provider.h"

#include "core/database/database_provider.h"

namespace venkora {

const state::Provider<RabRepository> rabRepositoryProvider([](state::Ref& ref) -> std::shared_ptr<RabRepository> {
    return std::make_shared<RabRepositoryImpl>(ref.watch(databaseProvider));
});

}  // namespace venkora
