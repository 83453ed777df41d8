/*
 * Publishes a user-verification service that reports no support. Every query answers false or
 * empty, and authenticate fails with the not_available code and a message, so callers branch on
 * the code instead of on a missing service.
 */
#include "plugins/user_verification/user_verification_plugin.h"

#include "os/plugin_services.h"

#include <memory>

namespace {

class UnavailableUserVerification final : public os::UserVerification {
public:
    bool isDeviceSupported() override { return false; }
    bool canCheckBiometrics() override { return false; }
    QStringList availableBiometrics() override { return {}; }
    // Both arguments are ignored: the result is the same for any reason text and any options.
    os::VerificationResult authenticate(const QString&, const os::VerificationOptions&) override {
        os::VerificationResult result;
        result.verified = false;
        result.errorCode = QStringLiteral("not_available");
        result.message = QStringLiteral("Verifikasi pengguna tidak tersedia di perangkat ini.");
        return result;
    }
};

}  // namespace

void registerUserVerificationPlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<UnavailableUserVerification>());
}
