#pragma once
// The application's preference store (the shared per-user file). Tests
// override it with a store over a temporary file.

#include "prefs/preferences.h"
#include "state/scope.h"

namespace venkora {

extern const state::Provider<prefs::Preferences> preferencesProvider;

}  // namespace venkora
