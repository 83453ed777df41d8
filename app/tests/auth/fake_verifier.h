/*
 * Each query throws std::runtime_error when `throws` is set and otherwise returns its matching
 * public field. authenticate first counts the call and keeps the reason and options, so a call
 * that throws is still counted and can be inspected.
 */
#pragma once
// A user-verification service whose answers the test sets, recording the
// requests it got.

#include "os/plugin_services.h"

#include <stdexcept>

namespace venkora::testing {

class FakeVerifier : public os::UserVerification {
public:
    bool deviceSupported = true;
    bool canCheck = true;
    QStringList enrolled{QStringLiteral("fingerprint")};
    bool verifies = false;
    bool throws = false;

    int authenticateCalls = 0;
    QString lastReason;
    os::VerificationOptions lastOptions;

    bool isDeviceSupported() override {
        if (throws) throw std::runtime_error("platform error");
        return deviceSupported;
    }
    bool canCheckBiometrics() override {
        if (throws) throw std::runtime_error("platform error");
        return canCheck;
    }
    QStringList availableBiometrics() override {
        if (throws) throw std::runtime_error("platform error");
        return enrolled;
    }
    os::VerificationResult authenticate(const QString& reason, const os::VerificationOptions& options) override {
        ++authenticateCalls;
        lastReason = reason;
        lastOptions = options;
        if (throws) throw std::runtime_error("platform error");
        // A success carries an empty second field and a refusal carries "not_available"; the third
        // field is always empty, and both answers depend only on `verifies`.
        return {verifies, verifies ? QString() : QStringLiteral("not_available"), QString()};
    }
};

}  // namespace venkora::testing
