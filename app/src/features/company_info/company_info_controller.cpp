#include "features/company_info/company_info_controller.h"

#include "features/rab/data/rab_repository_provider.h"

#include <QCoro/QCoroFuture>

#include <QPointer>

namespace venkora {

QCoro::Task<std::optional<CompanyProfile>> CompanyInfoController::build() {
    auto repo = ref_.watch(rabRepositoryProvider);
    co_return co_await repo->getCompanyProfile();
}

QCoro::Task<SaveProfileResult> CompanyInfoController::saveProfile(QString name, std::optional<QString> address,
                                                                  std::optional<QString> phone,
                                                                  std::optional<QString> email, double ppnRate,
                                                                  double overheadRate) {
    QPointer<CompanyInfoController> self(this);
    auto keep = keepAlive();
    const auto before = state();
    std::exception_ptr writeFailure;
    try {
        // Tasks are made in statements of their own: no temporary of a call
        // may live across a suspension (g++ 12 destroys such temporaries twice).
        // The form stays on screen while the save runs (the previous value is kept).
        auto task = guard(
            [&]() -> QCoro::Task<std::optional<CompanyProfile>> {
                decltype(ref_.read(rabRepositoryProvider)) repo;
                try {
                    repo = ref_.read(rabRepositoryProvider);
                    const CompaniesCompanion companion = CompaniesCompanion::insert({
                        .name = name,
                        .address = Value(address),
                        .phone = Value(phone),
                        .email = Value(email),
                        .ppnRate = Value(ppnRate),
                        .overheadRate = Value(overheadRate),
                    });
                    auto write = repo->saveCompanyProfile(companion);
                    co_await std::move(write);
                } catch (...) {
                    writeFailure = std::current_exception();
                    throw;
                }
                // The row is stored; a failing reload is a load error.
                auto read = repo->getCompanyProfile();
                co_return co_await std::move(read);
            },
            /*keepPrevious=*/true);
        co_await std::move(task);
    } catch (...) {
        writeFailure = std::current_exception();
    }
    if (!writeFailure) co_return SaveProfileResult{};
    // The store still holds the earlier profile (the replacement is one
    // transaction), so the page goes back to it and keeps what was typed.
    if (self && before.hasValue() && state().hasError() && state().errorPtr() == writeFailure)
        setState(state::AsyncValue<std::optional<CompanyProfile>>::data(before.value()));
    co_return SaveProfileResult{false, state::exceptionMessage(writeFailure)};
}

QCoro::Task<std::optional<CompanyProfile>> CompanyInfoController::future() {
    auto keep = keepAlive();
    const auto s = co_await settled();
    if (s.hasError()) std::rethrow_exception(s.errorPtr());
    if (!s.hasValue()) co_return std::nullopt;
    co_return s.value();
}

const state::AutoDisposeProvider<CompanyInfoController> companyInfoControllerProvider([](state::Ref& ref) {
    return std::make_shared<CompanyInfoController>(ref);
});

}  // namespace venkora
