// The one repository over the database of databaseProvider, for the life of the provider scope.
#pragma once

#include "features/rab/data/rab_repository.h"
#include "state/scope.h"

namespace venkora {

extern const state::Provider<RabRepository> rabRepositoryProvider;

}  // namespace venkora
