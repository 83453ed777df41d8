/*
 * Supplies the scope's one AppDatabase, built by its default constructor at the first read.
 */
#include "core/database/database_provider.h"

namespace venkora {

const state::Provider<AppDatabase> databaseProvider([](state::Ref&) { return std::make_shared<AppDatabase>(); });

}  // namespace venkora
