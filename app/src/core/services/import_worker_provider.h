// The background worker on which the importers read and decode their files, for the life of
// the provider scope.
#pragma once

#include "state/scope.h"
#include "state/worker.h"

namespace venkora {

// Keep-alive: its thread starts with the first import and ends with the scope.
extern const state::Provider<state::Worker> importWorkerProvider;

}  // namespace venkora
