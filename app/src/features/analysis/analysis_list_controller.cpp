#include "features/analysis/analysis_list_controller.h"

#include "features/rab/data/rab_repository_provider.h"

#include <QCoro/QCoroFuture>

namespace venkora {

QList<RabAnalysis> AnalysisListController::filter(const QList<RabAnalysis>& all, const QString& query) {
    if (query.isEmpty()) return all;
    const QString q = query.toLower();
    QList<RabAnalysis> out;
    for (const auto& a : all) {
        if (a.name.toLower().contains(q) || a.code.toLower().contains(q) || a.sniCode.toLower().contains(q))
            out.append(a);
    }
    return out;
}

QCoro::Task<QList<RabAnalysis>> AnalysisListController::build() {
    const QString query = ref_.watch(analysisSearchQueryProvider)->state();
    auto repo = ref_.watch(rabRepositoryProvider);
    auto rows = repo->getAllAnalyses();
    const QList<RabAnalysis> all = co_await std::move(rows);
    co_return filter(all, query);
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
