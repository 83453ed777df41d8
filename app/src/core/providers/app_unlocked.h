#pragma once
// Whether the user unlocked the application in this run of the program
// (PIN or biometrics). Held in memory only: false at every start, set once
// and never set back.

#include "state/notifier.h"
#include "state/scope.h"

namespace venkora {

class AppUnlocked : public state::Notifier<bool> {
    Q_OBJECT
public:
    void unlock() { setState(true); }

protected:
    bool build() override { return false; }
};

// Lives as long as the provider scope.
extern const state::Provider<AppUnlocked> appUnlockedProvider;

}  // namespace venkora
