#pragma once
// The plugin services the host registered. The entry routine overrides the
// provider with the host's registry; without one (tests, tools) it is an
// empty registry.

#include "os/service_registry.h"
#include "state/scope.h"

class QObject;

namespace venkora {

extern const state::Provider<os::ServiceRegistry> serviceRegistryProvider;

// The registry of the scope attached to `obj` or one of its parents, or null.
os::ServiceRegistry* serviceRegistryOf(const QObject* obj);

}  // namespace venkora
