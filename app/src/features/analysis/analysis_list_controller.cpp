#include "features/analysis/analysis_list_controller.h"

#include "features/rab/data/rab_repository_provider.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QPointer>

namespace venkora {

const AnalysisSearchKeys::Entry& AnalysisSearchKeys::keysAt(qsizetype position, const RabAnalysis& a) {
    Entry& e = keys_[position];
    if (!e.made || e.name != a.name || e.code != a.code || e.sniCode != a.sniCode) {
        e = {a.name, a.code, a.sniCode, a.name.toLower(), a.code.toLower(), a.sniCode.toLower(), true};
    }
    return e;
}

bool AnalysisSearchKeys::matches(qsizetype position, const RabAnalysis& a, const QString& q) {
    const Entry& e = keysAt(position, a);
    return e.lowerName.contains(q) || e.lowerCode.contains(q) || e.lowerSniCode.contains(q);
}

void AnalysisSearchKeys::prepare(const QList<RabAnalysis>& all) {
    fit(all.size());
    for (qsizetype i = 0; i < all.size(); ++i) keysAt(i, all[i]);
}

QList<RabAnalysis> AnalysisListController::filter(const QList<RabAnalysis>& all, const QString& query) {
    AnalysisSearchKeys keys;
    return filter(all, query, keys);
}

QList<RabAnalysis> AnalysisListController::filter(const QList<RabAnalysis>& all, const QString& query,
                                                  AnalysisSearchKeys& keys) {
    if (query.isEmpty()) return all;
    const QString q = query.toLower();
    keys.fit(all.size());
    QList<RabAnalysis> out;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (keys.matches(i, all[i], q)) out.append(all[i]);
    return out;
}

QCoro::Task<QList<RabAnalysis>> AnalysisListController::build() {
    const QString query = ref_.watch(analysisSearchQueryProvider)->state();
    auto repo = ref_.watch(rabRepositoryProvider);
    const quint64 build = ++builds_;
    QPointer<AnalysisListController> self(this);
    auto keep = keepAlive();
    // One read at a time: a build that comes while the table is read waits for that read, and
    // only the newest of the waiting builds reads again. The result of every other build is
    // dropped by the notifier (a newer build came after it), so they end without reading.
    while (self && reading_) co_await qCoro(this, &AnalysisListController::readEnded);
    if (!self || build != builds_) co_return QList<RabAnalysis>();
    reading_ = true;
    QList<RabAnalysis> kept;
    try {
        // The whole table is filtered where it was read, on the database's thread, as soon as it
        // is read: only the analyses the query keeps come to this thread, and the others are
        // freed there. The keys are the read's alone until it ends (one read at a time).
        auto rows = repo->getAllAnalyses().then(
            [query, keys = keys_](const QList<RabAnalysis>& all) { return filter(all, query, *keys); });
        // The whole table shown: its keys are made there once it has been handed over, before
        // the database's thread takes its next job (the read for the first key typed).
        if (query.isEmpty()) rows.then([keys = keys_](const QList<RabAnalysis>& all) { keys->prepare(all); });
        kept = co_await std::move(rows);
    } catch (...) {
        if (self) {
            reading_ = false;
            emit readEnded();
        }
        throw;
    }
    if (!self) co_return QList<RabAnalysis>();
    reading_ = false;
    emit readEnded();
    if (build != builds_) co_return QList<RabAnalysis>();  // a newer query reads the table again
    co_return kept;
}

QCoro::Task<QList<RabAnalysis>> AnalysisListController::future() {
    auto keep = keepAlive();
    const auto s = co_await settled();
    if (s.hasError()) std::rethrow_exception(s.errorPtr());
    if (!s.hasValue()) co_return QList<RabAnalysis>();
    co_return s.value();
}

const state::AutoDisposeProvider<AnalysisSearchQuery> analysisSearchQueryProvider([](state::Ref&) {
    return std::make_shared<AnalysisSearchQuery>();
});

const state::AutoDisposeProvider<AnalysisListController> analysisListControllerProvider([](state::Ref& ref) {
    return std::make_shared<AnalysisListController>(ref);
});

}  // namespace venkora
