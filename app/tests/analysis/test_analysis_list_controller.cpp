// The analysis list over a real database file, narrowed by the search text.
#include "features/analysis/analysis_list_controller.h"
#include "common/wait.h"
#include "core/database/database_provider.h"
#include "features/rab/data/rab_repository_provider.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <future>

using namespace venkora;

namespace {

// The repository, counting the reads of the analysis table.
class CountingRepository : public RabRepositoryImpl {
public:
    using RabRepositoryImpl::RabRepositoryImpl;
    QFuture<QList<RabAnalysis>> getAllAnalyses() override {
        ++reads;
        return RabRepositoryImpl::getAllAnalyses();
    }
    std::atomic<int> reads = 0;
};

}  // namespace

class TestAnalysisListController : public QObject {
    Q_OBJECT
private slots:
    void queryNarrowsTheList_data();
    void queryNarrowsTheList();
    void everyQueryChangeReloadsTheStore();
    void keptKeysFollowChangedTexts();
    void queryChangesDuringAReadFoldIntoOne();
};

void TestAnalysisListController::queryNarrowsTheList_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("empty keeps all, in store order") << "" << QStringList{"A.2.1", "B.7", "C.1"};
    QTest::newRow("name, any case") << "GALIAN" << QStringList{"A.2.1"};
    QTest::newRow("code") << "b.7" << QStringList{"B.7"};
    QTest::newRow("sni code") << "sni 7394" << QStringList{"C.1"};
    QTest::newRow("leading blank is part of the text") << " galian" << QStringList{};
    QTest::newRow("inner blank matches") << "tanah biasa" << QStringList{"A.2.1"};
    QTest::newRow("shared text keeps order") << "N" << QStringList{"A.2.1", "B.7", "C.1"};
    QTest::newRow("nothing") << "zzz" << QStringList{};
}

void TestAnalysisListController::queryNarrowsTheList() {
    QFETCH(QString, query);
    QFETCH(QStringList, codes);
    QList<RabAnalysis> all{
        RabAnalysis{.id = 1, .code = "A.2.1", .sniCode = "SNI 2835", .name = "Galian Tanah Biasa"},
        RabAnalysis{.id = 2, .code = "B.7", .sniCode = "SNI 6897", .name = "Pasang Bata Merah"},
        RabAnalysis{.id = 3, .code = "C.1", .sniCode = "SNI 7394", .name = "Beton Mutu K-225"},
    };
    QStringList got;
    for (const auto& a : AnalysisListController::filter(all, query)) got << a.code;
    QCOMPARE(got, codes);
}

void TestAnalysisListController::everyQueryChangeReloadsTheStore() {
    QTemporaryDir dir;
    auto db = std::make_shared<AppDatabase>(dir.filePath("tarsimo.db"));
    {
        state::Scope scope;
        scope.overrideWithValue(databaseProvider, db);
        auto repo = scope.read(rabRepositoryProvider);
        repo->createAnalysis(AnalysesCompanion::insert({.code = "A.1", .sniCode = "S1", .name = "Galian"}), {})
            .waitForFinished();
        auto query = scope.read(analysisSearchQueryProvider);
        auto list = scope.read(analysisListControllerProvider);
        QCOMPARE(QCoro::waitFor(list->future()).size(), 1);

        // Written behind the controller's back: the next query change reads it.
        repo->createAnalysis(AnalysesCompanion::insert({.code = "A.2", .sniCode = "S2", .name = "Galian Batu"}), {})
            .waitForFinished();
        query->set(QStringLiteral("galian"));
        WAIT_COMPARE(list->state().value().size(), 2);
        query->set(QStringLiteral("batu"));
        WAIT_COMPARE(list->state().value().size(), 1);
        QVERIFY(!list->state().isLoading());
        QCOMPARE(list->state().value()[0].code, QStringLiteral("A.2"));
    }
    db->close().waitForFinished();
}

// Keys kept from earlier keystrokes never answer for texts that have changed since (a renamed
// analysis, a new one under an old id), and a match never runs from one text into the next.
void TestAnalysisListController::keptKeysFollowChangedTexts() {
    AnalysisSearchKeys keys;
    auto codes = [&](const QList<RabAnalysis>& all, const QString& query) {
        QStringList got;
        for (const auto& a : AnalysisListController::filter(all, query, keys)) got << a.code;
        return got;
    };
    QList<RabAnalysis> all{RabAnalysis{.id = 1, .code = "A.1", .sniCode = "SNI 1", .name = "Galian Tanah"},
                           RabAnalysis{.id = 2, .code = "B.1", .sniCode = "SNI 2", .name = "Urugan Pasir"}};
    QCOMPARE(codes(all, "galian"), QStringList{"A.1"});
    QCOMPARE(codes(all, "tanaha"), QStringList{});  // "Tanah" then the code "A.1"
    all[0].name = "Pasangan Bata";
    QCOMPARE(codes(all, "galian"), QStringList{});
    QCOMPARE(codes(all, "BATA"), QStringList{"A.1"});
    all[1] = RabAnalysis{.id = 2, .code = "C.9", .sniCode = "SNI 9", .name = "Bata Ringan"};
    QCOMPARE(codes(all, "bata"), (QStringList{"A.1", "C.9"}));
    QCOMPARE(codes(all, "snI 9"), QStringList{"C.9"});
    // A removed analysis moves the ones after it up, and one added in front moves them down:
    // the keys kept for a place never answer for the analysis that now stands there.
    all.removeFirst();
    QCOMPARE(codes(all, "pasangan"), QStringList{});
    QCOMPARE(codes(all, "ringan"), QStringList{"C.9"});
    all.prepend(RabAnalysis{.id = 7, .code = "D.2", .sniCode = "SNI 4", .name = "Plesteran"});
    QCOMPARE(codes(all, "ringan"), QStringList{"C.9"});
    QCOMPARE(codes(all, "d.2"), QStringList{"D.2"});
}

// Keys typed while the table is being read cause one more read, after it, for the newest text;
// the list then shows that text's result.
void TestAnalysisListController::queryChangesDuringAReadFoldIntoOne() {
    QTemporaryDir dir;
    auto db = std::make_shared<AppDatabase>(dir.filePath("tarsimo.db"));
    {
        auto repo = std::make_shared<CountingRepository>(db);
        state::Scope scope;
        scope.overrideWithValue(databaseProvider, db);
        scope.overrideWithValue(rabRepositoryProvider, std::shared_ptr<RabRepository>(repo));
        const QStringList names{"Galian Tanah", "Galian Batu", "Urugan Pasir"};
        for (int i = 0; i < names.size(); ++i)
            repo->createAnalysis(
                    AnalysesCompanion::insert({.code = QString("A.%1").arg(i), .sniCode = "S", .name = names[i]}), {})
                .waitForFinished();
        auto query = scope.read(analysisSearchQueryProvider);
        auto list = scope.read(analysisListControllerProvider);
        QCOMPARE(QCoro::waitFor(list->future()).size(), 3);
        QCOMPARE(repo->reads.load(), 1);

        // The database's worker waits for the test, so the next read stays running meanwhile.
        std::promise<void> gate;
        auto held = db->run([opened = gate.get_future().share()](orm::Session&) { opened.wait(); });
        query->set(QStringLiteral("g"));
        WAIT_COMPARE(repo->reads.load(), 2);
        // Each key builds the list again (its state says so) while the read of "g" runs.
        QSignalSpy changes(list.get(), &state::NotifierBase::changed);
        for (const char* text : {"ga", "gal", "galian b"}) {
            const qsizetype before = changes.count();
            query->set(QString::fromUtf8(text));
            WAIT_VERIFY(changes.count() > before);
        }
        QCOMPARE(repo->reads.load(), 2);
        QVERIFY(list->state().isLoading());
        gate.set_value();
        WAIT_VERIFY(!list->state().isLoading());
        QCOMPARE(list->state().value().size(), 1);
        QCOMPARE(list->state().value()[0].name, QStringLiteral("Galian Batu"));
        QCOMPARE(repo->reads.load(), 3);
        held.waitForFinished();
    }
    db->close().waitForFinished();
}

QTEST_GUILESS_MAIN(TestAnalysisListController)
#include "test_analysis_list_controller.moc"
