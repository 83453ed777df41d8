/*
 * Defines the scope-wide providers the headers declare. The unlock state, the router's sign-in
 * memo, the service registry and the preference store each come from a plain factory, while
 * package information comes from a coroutine wrapped in an auto-disposed future notifier.
 */
#include "core/providers/app_unlocked.h"
#include "core/providers/package_info_provider.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/service_registry_provider.h"
#include "core/providers/sign_in_memo.h"
#include "venkora_version.h"

namespace venkora {

const state::Provider<AppUnlocked> appUnlockedProvider([](state::Ref&) { return std::make_shared<AppUnlocked>(); });

const state::Provider<RouterSignInMemo> routerSignInMemoProvider([](state::Ref&) {
    return std::make_shared<RouterSignInMemo>();
});

// Finishes without suspending; all three values are fixed by the build through the generated
// version header.
QCoro::Task<PackageInfo> packageInfo(state::Ref&) {
    co_return PackageInfo{QStringLiteral("Venkora"), QStringLiteral(VENKORA_VERSION),
                          QStringLiteral(VENKORA_BUILD_NUMBER)};
}

const state::AutoDisposeProvider<state::FutureNotifier<PackageInfo>> packageInfoProvider([](state::Ref& ref) {
    return std::make_shared<state::FutureNotifier<PackageInfo>>(ref, &packageInfo);
});

const state::Provider<os::ServiceRegistry> serviceRegistryProvider([](state::Ref&) {
    return std::make_shared<os::ServiceRegistry>();
});

const state::Provider<prefs::Preferences> preferencesProvider([](state::Ref&) { return prefs::Preferences::open(); });

// Goes through the scope attached to obj or a parent, so callers get whatever override the entry
// routine installed; no scope gives null.
os::ServiceRegistry* serviceRegistryOf(const QObject* obj) {
    state::Scope* scope = state::Scope::of(obj);
    return scope ? scope->read(serviceRegistryProvider).get() : nullptr;
}

}  // namespace venkora
