#pragma once
// Where the settings page's reset works: the application's database file,
// its preference store (the one the redirect reads), the delivered asset and
// the temporary folder. Tests override it with temporary ones.

#include "core/services/app_reset_service.h"
#include "state/scope.h"

namespace venkora {

extern const state::Provider<AppResetOptions> appResetOptionsProvider;

}  // namespace venkora
