#pragma once
// The running program's package information; the version comes from the
// build (the project version in CMake).

#include "state/notifier.h"
#include "state/scope.h"

#include <QString>

namespace venkora {

struct PackageInfo {
    QString appName;
    QString version;
    QString buildNumber;
};

QCoro::Task<PackageInfo> packageInfo(state::Ref& ref);

// state() is loading, then data with the information.
extern const state::AutoDisposeProvider<state::FutureNotifier<PackageInfo>> packageInfoProvider;

}  // namespace venkora
