/*
 * Provides the options for the app reset: a default AppResetOptions whose preference store is set
 * from preferencesProvider, the other fields keeping their defaults.
 */
#include "features/settings/app_reset_provider.h"

#include "core/providers/preferences_provider.h"

namespace venkora {

const state::Provider<AppResetOptions> appResetOptionsProvider([](state::Ref& ref) {
    auto options = std::make_shared<AppResetOptions>();
    options->preferences = ref.read(preferencesProvider);
    return options;
});

}  // namespace venkora
