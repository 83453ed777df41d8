#pragma once
// The analyses of the store, narrowed by the analysis page's search text, and
// that search text itself.

#include "core/database/records.h"
#include "state/notifier.h"
#include "state/scope.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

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
// stay the same, so a keystroke lower-cases only the query. They are kept by the analysis's
// position in the table as last read: the table read again in the same order finds each
// analysis's keys where they were, one after the other. Used by one thread at a time.
class AnalysisSearchKeys {
public:
    // Keys for the `count` positions of the table now read; those of positions beyond it go.
    void fit(qsizetype count) { keys_.resize(count); }
    // True when the analysis at `position` (below the count given to fit) has q (already lower
    // case) in its name, code or SNI code.
    bool matches(qsizetype position, const RabAnalysis& a, const QString& q);
    // Makes the keys of the whole table ahead of the first query typed.
    void prepare(const QList<RabAnalysis>& all);

private:
    // The keys depend on the texts alone: whichever analysis stands at a position, its keys
    // are right once its texts are those they were made from.
    struct Entry {
        QString name, code, sniCode;  // as stored
        QString lowerName, lowerCode, lowerSniCode;
        bool made = false;
    };
    const Entry& keysAt(qsizetype position, const RabAnalysis& a);
    QList<Entry> keys_;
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
    // Shared with the read that is running: it filters on the database's thread.
    std::shared_ptr<AnalysisSearchKeys> keys_ = std::make_shared<AnalysisSearchKeys>();
    quint64 builds_ = 0;    // builds started; the newest is the one whose result counts
    bool reading_ = false;  // a read of the table is running
};

extern const state::AutoDisposeProvider<AnalysisListController> analysisListControllerProvider;

}  // namespace venkora
