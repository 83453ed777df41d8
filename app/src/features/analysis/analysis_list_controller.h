#pragma once
// The analyses of the store, narrowed by the analysis page's search text, and
// that search text itself.

#include "core/database/tables.h"
#include "state/notifier.h"
#include "state/scope.h"

#include <QList>
#include <QString>

namespace venkora {

// The analysis page's search text, as typed (never trimmed); empty at first.
class AnalysisSearchQuery : public state::Notifier<QString> {
    Q_OBJECT
public:
    void set(const QString& query) { setState(query); }

protected:
    QString build() override { return QString(); }
};

extern const state::AutoDisposeProvider<AnalysisSearchQuery> analysisSearchQueryProvider;

// Every analysis in the store's order; while the query is not empty, only
// those whose name, code or SNI code contains it, letter case ignored. A
// change of the query loads the table again.
class AnalysisListController : public state::AsyncNotifier<QList<RabAnalysis>> {
    Q_OBJECT
public:
    explicit AnalysisListController(state::Ref& ref) : ref_(ref) {}

    // The list once the state has settled; throws the load error.
    QCoro::Task<QList<RabAnalysis>> future();

    // The analyses that the query keeps, in their order.
    static QList<RabAnalysis> filter(const QList<RabAnalysis>& all, const QString& query);

protected:
    QCoro::Task<QList<RabAnalysis>> build() override;

private:
    state::Ref& ref_;
};

extern const state::AutoDisposeProvider<AnalysisListController> analysisListControllerProvider;

}  // namespace venkora
