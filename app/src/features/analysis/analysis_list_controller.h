#pragma once
// The analyses of the store, narrowed by the analysis page's search text, and
// that search text itself.

#include "core/database/records.h"
#include "state/notifier.h"
#include "state/scope.h"

#include <QHash>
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

// The lower-case texts the search compares, made once per analysis and kept while its texts
// stay the same, so a keystroke lower-cases only the query.
class AnalysisSearchKeys {
public:
    // True when the analysis's name, code or SNI code contains q (already lower case).
    bool matches(const RabAnalysis& a, const QString& q);
    // Drops the keys of analyses that are gone once they outnumber the current ones.
    void prune(qsizetype current) {
        if (keys_.size() > 2 * current) keys_.clear();
    }

private:
    struct Entry {
        QString name, code, sniCode;  // as stored
        QString lowerName, lowerCode, lowerSniCode;
        bool made = false;
    };
    QHash<qint64, Entry> keys_;
};

// Every analysis in the store's order; while the query is not empty, only
// those whose name, code or SNI code contains it, letter case ignored. A
// change of the query loads the table again; changes that come while the
// table is being read fold into one read after it, for the newest query.
class AnalysisListController : public state::AsyncNotifier<QList<RabAnalysis>> {
    Q_OBJECT
public:
    explicit AnalysisListController(state::Ref& ref) : ref_(ref) {}

    // The list once the state has settled; throws the load error.
    QCoro::Task<QList<RabAnalysis>> future();

    // The analyses that the query keeps, in their order.
    static QList<RabAnalysis> filter(const QList<RabAnalysis>& all, const QString& query);
    // The same with keys kept from earlier calls.
    static QList<RabAnalysis> filter(const QList<RabAnalysis>& all, const QString& query, AnalysisSearchKeys& keys);

signals:
    // The read of the table that was running has ended.
    void readEnded();

protected:
    QCoro::Task<QList<RabAnalysis>> build() override;

private:
    state::Ref& ref_;
    AnalysisSearchKeys keys_;
    quint64 builds_ = 0;    // builds started; the newest is the one whose result counts
    bool reading_ = false;  // a read of the table is running
};

extern const state::AutoDisposeProvider<AnalysisListController> analysisListControllerProvider;

}  // namespace venkora
