// Hostile input over every page of the route table, on a seeded temporary database: each
// string of the table is typed into every visible line edit of every route's page, then every
// enabled button is activated (a dialog it opens gets the same string in its fields and its
// buttons pressed too, except those confirming a delete or a reset, and is then dismissed).
// Afterwards no REAL column may hold a non-finite number, the file must pass
// integrity_check, and no label may ever have shown the markup as rich text. The routes are
// read from the application's own table, so a page added to it is swept without an edit here.
#include "core/database/database_provider.h"
#include "core/providers/preferences_provider.h"
#include "core/router/app_router.h"
#include "core/services/app_reset_service.h"
#include "features/settings/app_reset_provider.h"
#include "core/services/json_import_service.h"
#include "core/services/web_host.h"
#include "features/master_data/presentation/native_file_dialog.h"
#include "features/projects/data/project_template.h"
#include "features/rab/data/rab_repository.h"
#include "features/splash/splash_seeding.h"
#include "router/navigator.h"
#include "router/router.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace venkora;

namespace {

class CancelledDialog : public os::FileDialog {
public:
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override { co_return std::nullopt; }
};

struct HostileText {
    const char* label;
    QString text;
};

QList<HostileText> hostileTexts() {
    const QChar nul(0);
    return {
        {"nan", QStringLiteral("nan")},
        {"inf", QStringLiteral("inf")},
        {"-inf", QStringLiteral("-inf")},
        {"1e400", QStringLiteral("1e400")},
        {"1e-400", QStringLiteral("1e-400")},
        {"20 digits", QStringLiteral("98765432109876543210")},
        {"arabic-indic digit", QStringLiteral("\u0663")},
        {"full-width digits", QStringLiteral("\uFF11\uFF12")},
        {"hex", QStringLiteral("0x10")},
        {"empty", QString()},
        {"10000 characters", QString(10000, QLatin1Char('9'))},
        {"sql", QStringLiteral("'; DROP TABLE units; --")},
        {"markup", QStringLiteral("<b>x</b>")},
        {"nul and rtl marks", QStringLiteral("a") + nul + QStringLiteral("b\u202Ec\u200Fd\u202C")},
    };
}

// A text of a button or dialog that confirms a delete or a reset.
bool confirmsDestruction(const QAbstractButton* b) {
    const QString words =
        (b->text() + QLatin1Char(' ') + b->objectName() + QLatin1Char(' ') + b->accessibleName()).toLower();
    for (const char* w : {"hapus", "delete", "reset"})
        if (words.contains(QLatin1String(w))) return true;
    return false;
}

}  // namespace

class TestHostileInputSweep : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyRouteSurvivesHostileInput();
    void cleanupTestCase();

private:
    QString locationFor(const QString& pattern) const;
    void settle(int ms = 5);
    void closeModals();
    void typeInto(QLineEdit* edit, const QString& text);
    QList<QPointer<QLineEdit>> visibleEdits(QWidget* root) const;
    QList<QPointer<QAbstractButton>> enabledButtons(QWidget* root) const;
    void checkMarkup(const QString& where);
    void exerciseOverlays(const QString& text, const QString& where);
    void openRoute(const QString& location);

    QTemporaryDir dir_;
    std::shared_ptr<AppDatabase> db_;
    std::unique_ptr<state::Scope> scope_;
    std::unique_ptr<QWidget> window_;
    std::shared_ptr<router::Router> router_;
    QHash<QString, qint64> ids_;  // "materials", "analyses", "projects", "clients"
    QStringList markupSeen_;
    QStringList fieldsCovered_;
    QTimer modalCloser_;
};

void TestHostileInputSweep::initTestCase() {
    QVERIFY(dir_.isValid());
    const QString dbPath = dir_.filePath(QStringLiteral("tarsimo.db"));
    db_ = std::make_shared<AppDatabase>(dbPath);
    QFile asset(QStringLiteral(VENKORA_SOURCE_DIR "/app/assets/data/sni_analysis.json"));
    QVERIFY(asset.open(QIODevice::ReadOnly));
    {
        JsonImportService importer(*db_);
        auto seeding = importer.importFromJson(QString::fromUtf8(asset.readAll()), {},
                                               JsonImportService::Commit::EachProgressStep);
        QCoro::waitFor(std::move(seeding));
    }
    RabRepositoryImpl repo(db_);
    ids_[QStringLiteral("clients")] =
        repo.addClient(ClientsCompanion::insert({.name = QStringLiteral("PT Klien Uji")})).result();
    ids_[QStringLiteral("projects")] =
        repo.createProjectFromTemplate(ids_[QStringLiteral("clients")], kDefaultTemplates.first()).result();
    ids_[QStringLiteral("materials")] = repo.getAllMaterials().result().first().id;
    ids_[QStringLiteral("analyses")] = repo.getAllAnalyses().result().first().id;
    repo.saveCompanyProfile(CompaniesCompanion::insert({.name = QStringLiteral("PT Uji")})).waitForFinished();

    auto store = std::make_shared<prefs::Preferences>(dir_.filePath(QStringLiteral("preferences.json")));
    store->setBool(QStringLiteral("sni_data_seeded_v6"), true);
    scope_ = std::make_unique<state::Scope>();
    scope_->overrideWithValue(databaseProvider, db_);
    scope_->overrideWithValue(preferencesProvider, store);
    scope_->overrideWithValue(fileDialogProvider, std::shared_ptr<os::FileDialog>(std::make_shared<CancelledDialog>()));
    auto host = std::make_shared<WebHost>();
    host->baseUrl = QStringLiteral("http://127.0.0.1:9");  // nothing listens there: every fetch fails at once
    host->timeout = std::chrono::milliseconds(300);
    scope_->overrideWithValue(webHostProvider, host);
    SplashSeeding seeding;
    seeding.openDatabase = [dbPath] { return std::make_shared<AppDatabase>(dbPath); };
    seeding.seed = [](std::shared_ptr<AppDatabase>, SplashSeeding::Progress) -> QCoro::Task<std::optional<QString>> {
        co_return std::nullopt;
    };
    scope_->overrideWithValue(splashSeedingProvider, std::make_shared<SplashSeeding>(seeding));
    auto reset = std::make_shared<AppResetOptions>();
    reset->databasePath = dir_.filePath(QStringLiteral("reset/tarsimo.db"));
    reset->preferences = store;
    reset->assetFile = asset.fileName();
    reset->temporaryFolder = dir_.filePath(QStringLiteral("reset/tmp"));
    scope_->overrideWithValue(appResetOptionsProvider, reset);

    window_ = std::make_unique<QWidget>();
    window_->resize(1280, 720);
    scope_->attachTo(window_.get());
    ui::OverlayHost::install(window_.get());
    ui::SnackBarHost::install(window_.get());
    router_ = std::make_shared<router::Router>(appRouterConfig(*scope_, {}));
    router_->attachTo(window_.get());
    router_->view()->setParent(window_.get());
    router_->view()->resize(window_->size());
    window_->show();
    router_->start();

    // A page that opens a modal dialog of the desktop (a file chooser) would wait for a user:
    // such a dialog is answered "cancel" at once.
    connect(&modalCloser_, &QTimer::timeout, this, &TestHostileInputSweep::closeModals);
    modalCloser_.start(50);
}

void TestHostileInputSweep::cleanupTestCase() {
    modalCloser_.stop();
    if (router_) router_->dispose();
    QCoreApplication::sendPostedEvents();
    router_.reset();
    window_.reset();
    scope_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (db_) db_->close().waitForFinished();
}

void TestHostileInputSweep::closeModals() {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
}

// The location of a pattern with its parameters filled with ids of stored rows: the parameter
// stands for a row of the table its path names ("/master/materials/edit/:id" a material).
QString TestHostileInputSweep::locationFor(const QString& pattern) const {
    QStringList parts = pattern.split(QLatin1Char('/'));
    QString table;
    for (QString& part : parts) {
        if (part.startsWith(QLatin1Char(':'))) {
            const qint64 id = ids_.value(table, 1);
            part = QString::number(id);
        } else if (!part.isEmpty() && part != QLatin1String("edit") && part != QLatin1String("master")) {
            table = part == QLatin1String("analysis") ? QStringLiteral("analyses") : part;
        }
    }
    return parts.join(QLatin1Char('/'));
}

void TestHostileInputSweep::settle(int ms) {
    QCoreApplication::sendPostedEvents();
    QTest::qWait(ms);
}

void TestHostileInputSweep::typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Backspace);
        return;
    }
    // Committed as an input method does: the validator and the edit signals see it as typing.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(edit, &event);
}

QList<QPointer<QLineEdit>> TestHostileInputSweep::visibleEdits(QWidget* root) const {
    QList<QPointer<QLineEdit>> out;
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) out << e;
    return out;
}

QList<QPointer<QAbstractButton>> TestHostileInputSweep::enabledButtons(QWidget* root) const {
    QList<QPointer<QAbstractButton>> out;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled()) out << b;
    return out;
}

// Every shown label that holds the markup string must show it as plain text.
void TestHostileInputSweep::checkMarkup(const QString& where) {
    for (QLabel* l : window_->findChildren<QLabel*>()) {
        if (!l->isVisible() || !l->text().contains(QLatin1String("<b>x</b>"))) continue;
        const bool rich =
            l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (rich) markupSeen_ << QStringLiteral("%1: label %2 \"%3\"").arg(where, l->objectName(), l->text().left(60));
    }
}

// The dialogs and sheets open now: their fields get the text, their buttons are pressed except
// a confirmation of a delete or reset, then whatever is still open is dismissed.
void TestHostileInputSweep::exerciseOverlays(const QString& text, const QString& where) {
    ui::OverlayHost* host = ui::OverlayHost::of(window_.get());
    for (int round = 0; round < 2 && host && host->count() > 0; ++round) {
        QPointer<QWidget> top = host->topContent();
        if (!top) break;
        for (const auto& e : visibleEdits(top)) {
            if (!e) continue;
            typeInto(e, text);
            fieldsCovered_ << where + QStringLiteral(" dialog:") + e->objectName();
        }
        for (const auto& b : enabledButtons(top)) {
            if (!b || !top || !b->isVisible() || !b->isEnabled() || confirmsDestruction(b)) continue;
            QTest::mouseClick(b, Qt::LeftButton);
            settle();
            checkMarkup(where + QStringLiteral(" dialog"));
        }
    }
    if (host) host->closeAll();
    settle();
}

void TestHostileInputSweep::openRoute(const QString& location) {
    ui::OverlayHost::of(window_.get())->closeAll();
    router_->go(location);
    QTRY_COMPARE_WITH_TIMEOUT(router_->location(), location, 5000);
    settle(20);
}

void TestHostileInputSweep::everyRouteSurvivesHostileInput() {
    const router::RouterConfig table = appRouterConfig(*scope_, {});
    QStringList patterns;
    for (const auto& r : table.routes) patterns << r.pattern;
    if (table.shell)
        for (const auto& b : table.shell->branches)
            for (const auto& r : b.routes) patterns << r.pattern;
    QVERIFY(patterns.size() >= 10);

    QElapsedTimer clock;
    clock.start();
    QStringList routesCovered;
    for (const QString& pattern : patterns) {
        const QString location = locationFor(pattern);
        QSet<QString> fieldsHere;
        int clicks = 0;
        for (const HostileText& h : hostileTexts()) {
            const QString where = location + QStringLiteral(" [") + QLatin1String(h.label) + QLatin1Char(']');
            openRoute(location);
            if (QTest::currentTestFailed()) return;
            QWidget* page = router_->view();
            const auto buttons = enabledButtons(page);
            for (int i = 0; i <= buttons.size(); ++i) {
                // Back on the route when a button navigated away, with the fields typed again.
                if (router_->location() != location) openRoute(location);
                if (QTest::currentTestFailed()) return;
                for (const auto& e : visibleEdits(page)) {
                    typeInto(e, h.text);
                    fieldsHere << e->objectName();
                }
                settle();
                checkMarkup(where);
                if (i == buttons.size()) break;
                const QPointer<QAbstractButton> b = buttons[i];
                if (!b || !b->isVisible() || !b->isEnabled()) continue;
                QTest::mouseClick(b, Qt::LeftButton);
                ++clicks;
                settle();
                checkMarkup(where);
                exerciseOverlays(h.text, where);
            }
        }
        routesCovered << QStringLiteral("%1: %2 fields (%3), %4 button presses")
                             .arg(location)
                             .arg(fieldsHere.size())
                             .arg(QStringList(fieldsHere.values()).join(QLatin1Char(' ')))
                             .arg(clicks);
    }
    // Leave every page so that pending saves finish before the file is read.
    openRoute(QStringLiteral("/menu"));
    settle(200);

    qInfo().noquote() << "hostile-input sweep over" << routesCovered.size() << "routes in" << clock.elapsed()
                      << "ms:\n  " << routesCovered.join(QStringLiteral("\n  "));
    qInfo().noquote() << "dialog fields:"
                      << QStringList(QSet<QString>(fieldsCovered_.begin(), fieldsCovered_.end()).values()).size();
    QVERIFY2(markupSeen_.isEmpty(), qPrintable(markupSeen_.join(QLatin1Char('\n'))));

    const QString problem =
        db_->run([](orm::Session& s) -> QString {
               const auto check = s.query(QStringLiteral("PRAGMA integrity_check"));
               const QString ok = std::get<QString>(check.first().value(QStringLiteral("integrity_check")));
               if (ok != QLatin1String("ok")) return QStringLiteral("integrity_check: ") + ok;
               QStringList bad;
               for (const auto& t : s.query(QStringLiteral(
                        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))) {
                   const QString name = std::get<QString>(t.value(QStringLiteral("name")));
                   for (const auto& c : s.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name))) {
                       if (std::get<QString>(c.value(QStringLiteral("type"))).toUpper() != QLatin1String("REAL"))
                           continue;
                       const QString col = std::get<QString>(c.value(QStringLiteral("name")));
                       const auto rows =
                           s.query(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE \"%2\" IN (9e999, -9e999)")
                                       .arg(name, col));
                       if (std::get<qint64>(rows.first().value(QStringLiteral("n"))) > 0)
                           bad << name + QLatin1Char('.') + col;
                   }
               }
               return bad.isEmpty() ? QString()
                                    : QStringLiteral("non-finite values in ") + bad.join(QStringLiteral(", "));
           })
            .result();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const auto units =
        db_->run([](orm::Session& s) { return s.query(QStringLiteral("SELECT COUNT(*) AS n FROM units")); }).result();
    QVERIFY(std::get<qint64>(units.first().value(QStringLiteral("n"))) > 0);
}

QTEST_MAIN(TestHostileInputSweep)
#include "test_hostile_input_sweep.moc"
