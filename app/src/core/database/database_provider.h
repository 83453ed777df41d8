// The application's one database for the life of the provider scope.
#pragma once

#include "core/database/app_database.h"
#include "state/scope.h"

namespace venkora {

// Keep-alive: built at the first read over tarsimo.db in the Documents folder, never closed.
extern const state::Provider<AppDatabase> databaseProvider;

}  // namespace venkora
