#pragma once
// The stored company profile (none until the first save) and its one writer.

#include "core/database/records.h"
#include "state/notifier.h"
#include "state/scope.h"

#include <QString>

#include <optional>

namespace venkora {

// The outcome of a save: ok, or the error's text.
struct SaveProfileResult {
    bool ok = true;
    QString error;
    explicit operator bool() const { return ok; }
};

class CompanyInfoController : public state::AsyncNotifier<std::optional<CompanyProfile>> {
    Q_OBJECT
public:
    explicit CompanyInfoController(state::Ref& ref) : ref_(ref) {}

    // Replaces the stored profile by these values (a new id each time): the
    // state reloads (keeping the profile shown before), then holds the profile
    // as stored. When the write fails the store keeps the profile it had, the
    // state goes back to what it showed before the save, and the result
    // carries the error's text. When the write succeeds but the reload fails,
    // the save is done (an ok result) and the state holds the reload's error.
    // Never throws.
    QCoro::Task<SaveProfileResult> saveProfile(QString name, std::optional<QString> address,
                                               std::optional<QString> phone, std::optional<QString> email,
                                               double ppnRate = 11.0, double overheadRate = 10.0);

    // Completes with the profile (or none) once the state has settled; throws
    // the load error when the state is an error.
    QCoro::Task<std::optional<CompanyProfile>> future();

protected:
    QCoro::Task<std::optional<CompanyProfile>> build() override;

private:
    state::Ref& ref_;
};

extern const state::AutoDisposeProvider<CompanyInfoController> companyInfoControllerProvider;

}  // namespace venkora
