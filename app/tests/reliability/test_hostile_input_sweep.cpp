// Hostile input over every page of the route table, every dialog its buttons open and every
// calculator of the tools page, on a seeded temporary database. Each route, each dialog and each
// calculator is a row of its own, so each has its own time limit and a failure names it.
//   - route rows: each string of the table is typed into every visible one-line and multi-line
//     field of the route's page, then every enabled button is pressed (a dialog it opens is
//     closed at once: the dialog rows exercise it);
//   - dialog rows: the button that opened a dialog while the routes were walked is pressed
//     again, and the dialog gets the same string in its fields and its buttons pressed, except
//     those confirming a delete or a reset;
//   - calculator rows: the string goes into every field of each tab, every choice of every
//     selector, radio group and switch is taken, and no result may show a non-finite number or
//     a number in exponent form.
// After each row no REAL column may hold a non-finite number, every value must be one a restore
// of a backup takes (backup_validator.h), the file must pass integrity_check, and no label may
// have shown the markup as rich text. The routes are read
// from the application's own table, so a page added to it is swept without an edit here.
#include "common/wait.h"
#include "core/database/database_provider.h"
#include "core/providers/preferences_provider.h"
#include "core/router/app_router.h"
#include "core/services/app_reset_service.h"
#include "core/services/backup_validator.h"
#include "core/services/import_worker_provider.h"
#include "core/services/json_import_service.h"
#include "core/services/web_host.h"
#include "features/master_data/presentation/native_file_dialog.h"
#include "features/projects/data/project_template.h"
#include "features/projects/presentation/report_launcher.h"
#include "features/rab/data/rab_repository.h"
#include "features/settings/app_reset_provider.h"
#include "features/splash/splash_seeding.h"
#include "features/structural/presentation/structural_analysis_page.h"
#include "router/navigator.h"
#include "router/router.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace venkora;

namespace {

// The desktop's file chooser: cancelled, unless the test has put a file in `chosen`. It counts
// the times it was asked.
class ChosenFileDialog : public os::FileDialog {
public:
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override {
        ++asked;
        std::optional<QString> answer;
        if (!chosen.isEmpty()) answer = chosen;
        co_return answer;
    }
    QString chosen;
    int asked = 0;
};

// One form with a save button: how to open it, what to type, which table its save writes.
struct SaveForm {
    const char* name;
    QString location;
    const char* opener;                     // the button that opens the form's dialog, or null
    QList<QPair<QString, QString>> fields;  // object name, text ("%1": a number of this run)
    QStringList combos;                     // selectors that take their first choice
    bool pickClient;                        // the project form's client picker
    const char* save;
    const char* table;
    bool oneRow;  // the table holds one row whatever is saved (the company profile)
};

QList<SaveForm> saveForms() {
    using F = QList<QPair<QString, QString>>;
    return {
        {"unit",
         QStringLiteral("/master/units"),
         "floatingButton",
         F{{"unitName", "sat%1"}},
         {},
         false,
         "unitSave",
         "units",
         false},
        {"category",
         QStringLiteral("/master/categories"),
         "floatingButton",
         F{{"categoryName", "Kategori %1"}},
         {},
         false,
         "categorySave",
         "categories",
         false},
        {"material",
         QStringLiteral("/master/materials/add"),
         nullptr,
         F{{"materialName", "Material %1"}, {"materialPrice", "55000"}},
         {"materialUnit", "materialCategory"},
         false,
         "materialSubmit",
         "materials",
         false},
        {"client",
         QStringLiteral("/clients/add"),
         nullptr,
         F{{"clientName", "Klien %1"}, {"clientPhone", "0812"}, {"clientAddress", "Jl. Mawar %1\nRT 01"}},
         {},
         false,
         "clientSubmit",
         "clients",
         false},
        {"analysis",
         QStringLiteral("/analysis/add"),
         nullptr,
         F{{"analysisCode", "U.%1"}, {"analysisSniCode", "S.%1"}, {"analysisName", "Analisa %1"}},
         {"analysisUnit"},
         false,
         "analysisSave",
         "analyses",
         false},
        {"project",
         QStringLiteral("/projects/add"),
         nullptr,
         F{{"projectNameField", "Proyek %1"}},
         {},
         true,
         "projectSubmitButton",
         "projects",
         false},
        {"company",
         QStringLiteral("/company-info"),
         nullptr,
         F{{"companyName", "PT Uji %1"}, {"companyAddress", "Jl. Merdeka %1\nJakarta"}},
         {},
         false,
         "companySave",
         "companies",
         true},
        {"settings",
         QStringLiteral("/settings"),
         nullptr,
         F{{"settingsPpn", "11"}, {"settingsOverhead", "10"}},
         {},
         false,
         "settingsSave",
         "companies",
         true},
    };
}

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
        {"40000 characters", QString(40000, QLatin1Char('9'))},
        {"sql", QStringLiteral("'; DROP TABLE units; --")},
        {"markup", QStringLiteral("<b>x</b>")},
        {"nul and rtl marks", QStringLiteral("a") + nul + QStringLiteral("b\u202Ec\u200Fd\u202C")},
        {"line breaks", QStringLiteral("Jl. A\nRT 1\r\nBlok\u2028C\tD")},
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

// A shown text that writes a number as no user reads it: not a number, an infinity, or an
// exponent ("1e+20").
bool showsRawNumber(const QString& text) {
    static const QRegularExpression raw(QStringLiteral("\\b(nan|inf|infinity)\\b|\\d[eE][+-]?\\d"),
                                        QRegularExpression::CaseInsensitiveOption);
    return raw.match(text).hasMatch();
}

// The buttons of a page, each with a key that finds it again on a fresh copy of the page: its
// object name, else its text, else its place among the buttons.
QStringList buttonKeys(const QList<QPointer<QAbstractButton>>& buttons) {
    QStringList names, texts, keys;
    for (const auto& b : buttons) {
        names << (b ? b->objectName() : QString());
        texts << (b ? b->text() : QString());
    }
    for (int i = 0; i < buttons.size(); ++i) {
        if (!names[i].isEmpty() && names.count(names[i]) == 1)
            keys << names[i];
        else if (!texts[i].isEmpty() && texts.count(texts[i]) == 1)
            keys << QStringLiteral("\"%1\"").arg(texts[i]);
        else
            keys << QStringLiteral("#%1").arg(i);
    }
    return keys;
}

// The keys of the buttons to press on a page: every button, but at most three of one kind
// (one name, else one text): a grid of like buttons (a week per task) behaves alike, and
// pressing each of hundreds would take the row past its time limit.
QStringList sampledKeys(const QList<QPointer<QAbstractButton>>& buttons) {
    const QStringList keys = buttonKeys(buttons);
    QHash<QString, int> seen;
    QStringList out;
    for (int i = 0; i < buttons.size(); ++i) {
        const QAbstractButton* b = buttons[i];
        if (!b) continue;
        const QString kind = !b->objectName().isEmpty() ? b->objectName() : b->text();
        if (++seen[kind] <= 3) out << keys[i];
    }
    return out;
}

}  // namespace

class TestHostileInputSweep : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyRoute_data();
    void everyRoute();
    void everyDialog_data();
    void everyDialog();
    void everyCalculator_data();
    void everyCalculator();
    void fastClicksStoreOneRow_data();
    void fastClicksStoreOneRow();
    void leavingDuringSave_data();
    void leavingDuringSave();
    void leavingDuringImport_data();
    void leavingDuringImport();
    void printingHostileNames_data();
    void printingHostileNames();
    void cleanupTestCase();

private:
    QStringList routePatterns() const;
    QString locationFor(const QString& pattern) const;
    void settle();
    void closeModals();
    void typeInto(QWidget* field, const QString& text);
    QList<QPointer<QWidget>> visibleFields(QWidget* root) const;
    QList<QPointer<QAbstractButton>> enabledButtons(QWidget* root) const;
    QPointer<QAbstractButton> buttonFor(const QString& key) const;
    int typeIntoPage(const QString& text, QSet<QString>* names = nullptr);
    void checkMarkup(const QString& where);
    void exerciseOverlays(const QString& text, const QString& where);
    bool overlayOpened();
    void openRoute(const QString& location);
    void checkStore(const QString& where);
    void discoverDialogs();
    template <typename T>
    T* shown(const QString& name) const;
    qint64 rowCount(const QString& table);
    QPointer<QAbstractButton> fillForm(const SaveForm& form);
    void leave(const QString& how);

    QTemporaryDir dir_;
    std::shared_ptr<AppDatabase> db_;
    std::unique_ptr<state::Scope> scope_;
    std::unique_ptr<QWidget> window_;
    std::shared_ptr<router::Router> router_;
    QHash<QString, qint64> ids_;  // "materials", "analyses", "projects", "clients"
    QStringList markupSeen_;
    QList<QPair<QString, QString>> dialogs_;  // location, key of the button that opens a dialog there
    QTimer modalCloser_;
    std::shared_ptr<ChosenFileDialog> fileDialog_ = std::make_shared<ChosenFileDialog>();
    int serial_ = 0;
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
    scope_->overrideWithValue(fileDialogProvider, std::shared_ptr<os::FileDialog>(fileDialog_));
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
    // The splash page moves on to the dashboard by itself: only then may a test navigate.
    WAIT_COMPARE(router_->location(), QStringLiteral("/dashboard"));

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

QStringList TestHostileInputSweep::routePatterns() const {
    const router::RouterConfig table = appRouterConfig(*scope_, {});
    QStringList patterns;
    for (const auto& r : table.routes) patterns << r.pattern;
    if (table.shell)
        for (const auto& b : table.shell->branches)
            for (const auto& r : b.routes) patterns << r.pattern;
    return patterns;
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

// Lets what the last step started run to its end: the scope's rebuilds, the database's answers
// and writes, and what those start in turn.
void TestHostileInputSweep::settle() {
    QVERIFY2(venkora::testing::settle(*scope_, *db_), "the program did not come to rest");
}

void TestHostileInputSweep::typeInto(QWidget* field, const QString& text) {
    field->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->selectAll();
    else if (auto* area = qobject_cast<QPlainTextEdit*>(field))
        area->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Backspace);
        return;
    }
    // Committed as an input method does: the validator and the edit signals see it as typing.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(field, &event);
}

// The one-line and multi-line fields a user can type into.
QList<QPointer<QWidget>> TestHostileInputSweep::visibleFields(QWidget* root) const {
    QList<QPointer<QWidget>> out;
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) out << e;
    for (QPlainTextEdit* e : root->findChildren<QPlainTextEdit*>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) out << e;
    return out;
}

QList<QPointer<QAbstractButton>> TestHostileInputSweep::enabledButtons(QWidget* root) const {
    QList<QPointer<QAbstractButton>> out;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled()) out << b;
    return out;
}

QPointer<QAbstractButton> TestHostileInputSweep::buttonFor(const QString& key) const {
    const auto buttons = enabledButtons(router_->view());
    const int at = buttonKeys(buttons).indexOf(key);
    return at < 0 ? nullptr : buttons[at];
}

// Types `text` into every field of the page; the number of fields.
int TestHostileInputSweep::typeIntoPage(const QString& text, QSet<QString>* names) {
    int n = 0;
    for (const auto& e : visibleFields(router_->view())) {
        if (!e) continue;
        typeInto(e, text);
        if (names)
            *names << (e->objectName().isEmpty() ? QString::fromLatin1(e->metaObject()->className()) : e->objectName());
        ++n;
    }
    return n;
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

// Whether a dialog or sheet is open once what the last press started has run to its end.
bool TestHostileInputSweep::overlayOpened() {
    settle();
    return ui::OverlayHost::of(window_.get())->count() > 0;
}

// The dialogs and sheets open now: their fields get the text, their buttons are pressed except
// a confirmation of a delete or reset, then whatever is still open is dismissed.
void TestHostileInputSweep::exerciseOverlays(const QString& text, const QString& where) {
    ui::OverlayHost* host = ui::OverlayHost::of(window_.get());
    for (int round = 0; round < 2 && host && host->count() > 0; ++round) {
        QPointer<QWidget> top = host->topContent();
        if (!top) break;
        for (const auto& e : visibleFields(top))
            if (e) typeInto(e, text);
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
    WAIT_COMPARE(router_->location(), location);
    settle();  // the page has read what it shows
}

// The file after a row: sound, no infinity in a REAL column, no label that showed markup.
void TestHostileInputSweep::checkStore(const QString& where) {
    // Leave the page so that pending saves finish before the file is read.
    openRoute(QStringLiteral("/menu"));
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
               const auto units = s.query(QStringLiteral("SELECT COUNT(*) AS n FROM units"));
               if (std::get<qint64>(units.first().value(QStringLiteral("n"))) == 0)
                   bad << QStringLiteral("units emptied");
               return bad.isEmpty() ? QString()
                                    : QStringLiteral("non-finite values in ") + bad.join(QStringLiteral(", "));
           })
            .result();
    QVERIFY2(problem.isEmpty(), qPrintable(where + QStringLiteral(": ") + problem));
    QString refused;
    try {
        checkValues(dir_.filePath(QStringLiteral("tarsimo.db")));
    } catch (const UnusableValueError& e) {
        refused = QStringLiteral("a restore refuses %1 row %2 column %3").arg(e.table).arg(e.rowId).arg(e.column);
    }
    QVERIFY2(refused.isEmpty(), qPrintable(where + QStringLiteral(": ") + refused));
}

// Walks every route once and presses each button (three of a kind) with the fields as they
// are; a button after which a dialog or sheet is open becomes a dialog row.
void TestHostileInputSweep::discoverDialogs() {
    ui::OverlayHost* host = ui::OverlayHost::of(window_.get());
    for (const QString& pattern : routePatterns()) {
        const QString location = locationFor(pattern);
        openRoute(location);
        const QStringList keys = sampledKeys(enabledButtons(router_->view()));
        for (const QString& key : keys) {
            if (router_->location() != location) openRoute(location);
            const QPointer<QAbstractButton> b = buttonFor(key);
            if (!b || confirmsDestruction(b)) continue;
            QTest::mouseClick(b, Qt::LeftButton);
            if (overlayOpened()) dialogs_.append({location, key});
            host->closeAll();
            settle();
        }
    }
    openRoute(QStringLiteral("/menu"));
}

void TestHostileInputSweep::everyRoute_data() {
    QTest::addColumn<QString>("location");
    const QStringList patterns = routePatterns();
    QVERIFY(patterns.size() >= 10);
    for (const QString& pattern : patterns) QTest::newRow(qPrintable(pattern)) << locationFor(pattern);
}

void TestHostileInputSweep::everyRoute() {
    QFETCH(QString, location);
    QElapsedTimer clock;
    clock.start();
    ui::OverlayHost* host = ui::OverlayHost::of(window_.get());
    QSet<QString> fieldsHere;
    int clicks = 0;
    for (const HostileText& h : hostileTexts()) {
        const QString where = location + QStringLiteral(" [") + QLatin1String(h.label) + QLatin1Char(']');
        openRoute(location);
        if (QTest::currentTestFailed()) return;
        const QStringList keys = sampledKeys(enabledButtons(router_->view()));
        for (int i = 0; i <= keys.size(); ++i) {
            // Back on the route when a button navigated away, with the fields typed again.
            if (router_->location() != location) openRoute(location);
            if (QTest::currentTestFailed()) return;
            // Found before the typing, which may add buttons and so shift the places keys count.
            const QPointer<QAbstractButton> b = i < keys.size() ? buttonFor(keys[i]) : nullptr;
            typeIntoPage(h.text, &fieldsHere);
            settle();
            checkMarkup(where);
            if (i == keys.size()) break;
            if (!b || !b->isVisible() || !b->isEnabled()) continue;
            QTest::mouseClick(b, Qt::LeftButton);
            ++clicks;
            settle();
            checkMarkup(where);
            host->closeAll();  // the dialog rows exercise what it opened
            settle();
        }
    }
    QStringList names = fieldsHere.values();
    names.sort();
    qInfo().noquote() << location << ":" << names.size() << "fields (" << names.join(QLatin1Char(' ')) << ")," << clicks
                      << "button presses in" << clock.elapsed() << "ms";
    checkStore(location);
}

void TestHostileInputSweep::everyDialog_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("button");
    discoverDialogs();
    QVERIFY(!dialogs_.isEmpty());
    for (const auto& [location, key] : dialogs_)
        QTest::newRow(qPrintable(location + QStringLiteral(" > ") + key)) << location << key;
}

void TestHostileInputSweep::everyDialog() {
    QFETCH(QString, location);
    QFETCH(QString, button);
    QElapsedTimer clock;
    clock.start();
    int opened = 0;
    for (const HostileText& h : hostileTexts()) {
        const QString where = location + QStringLiteral(" > ") + button + QStringLiteral(" [") +
                              QLatin1String(h.label) + QLatin1Char(']');
        openRoute(location);
        if (QTest::currentTestFailed()) return;
        // Found before the typing, which may add buttons (a search's clear button) and so
        // change the places the key counts.
        const QPointer<QAbstractButton> b = buttonFor(button);
        QVERIFY2(b, "the button is gone");
        typeIntoPage(h.text);
        settle();
        if (!b || !b->isVisible() || !b->isEnabled()) continue;  // the typed text disabled or hid it
        QTest::mouseClick(b, Qt::LeftButton);
        if (!overlayOpened()) continue;  // the typed text stopped it (a validation message)
        ++opened;
        checkMarkup(where);
        exerciseOverlays(h.text, where);
    }
    qInfo().noquote() << location << ">" << button << ": opened" << opened << "times in" << clock.elapsed() << "ms";
    QVERIFY2(opened > 0, "the dialog never opened again");
    checkStore(location + QStringLiteral(" > ") + button);
}

void TestHostileInputSweep::everyCalculator_data() {
    QTest::addColumn<int>("entry");
    const auto& entries = StructuralAnalysisPage::calculators();
    int n = 0;
    for (int i = 0; i < int(entries.size()); ++i) {
        if (entries[size_t(i)].id == QLatin1String("balok")) continue;  // the placeholder has no inputs
        QTest::newRow(qPrintable(entries[size_t(i)].title)) << i;
        ++n;
    }
    QCOMPARE(n, 19);  // eighteen calculators and the converter
}

void TestHostileInputSweep::everyCalculator() {
    QFETCH(int, entry);
    QStringList raw;
    int fields = 0, choices = 0;
    const QString title = StructuralAnalysisPage::calculators()[size_t(entry)].title;
    for (const HostileText& h : hostileTexts()) {
        openRoute(QStringLiteral("/structural"));
        if (QTest::currentTestFailed()) return;
        StructuralAnalysisPage* tools = nullptr;
        WAIT_VERIFY((tools = shown<StructuralAnalysisPage>(QStringLiteral("structuralAnalysisPage"))));
        router::Navigator* nav = router::Navigator::of(tools);
        QVERIFY(nav);
        const int depth = nav->depth();
        QTest::mouseClick(tools->findChild<QWidget*>(QStringLiteral("tile.%1").arg(entry)), Qt::LeftButton);
        settle();
        QCOMPARE(nav->depth(), depth + 1);
        QPointer<QWidget> page = nav->top();
        auto* tabs = page->findChild<QTabBar*>(QStringLiteral("calculatorTabs"));
        const int tabCount = tabs ? tabs->count() : 1;
        for (int tab = 0; tab < tabCount; ++tab) {
            if (tabs) {
                tabs->setCurrentIndex(tab);
                settle();
            }
            const QString where = QStringLiteral("%1 tab %2 [%3]").arg(title).arg(tab).arg(QLatin1String(h.label));
            // Every result shown now must be a readable number.
            auto look = [&](const QString& after) {
                for (QLabel* l : page->findChildren<QLabel*>())
                    if (l->isVisible() && l->objectName().startsWith(QLatin1String("result")) &&
                        showsRawNumber(l->text()))
                        raw << QStringLiteral("%1 after %2: %3 \"%4\"")
                                   .arg(where, after, l->objectName(), l->text().left(60));
            };
            for (const auto& e : visibleFields(page)) {
                if (!e) continue;
                typeInto(e, h.text);
                ++fields;
                look(e->objectName());
            }
            // Each choice of each selector, radio group and switch with the text in every field.
            for (QComboBox* c : page->findChildren<QComboBox*>()) {
                if (!c->isVisible()) continue;
                for (int k = 0; k < c->count(); ++k) {
                    c->setCurrentIndex(k);
                    ++choices;
                    look(c->objectName() + QLatin1Char('=') + c->itemText(k));
                }
            }
            for (QRadioButton* r : page->findChildren<QRadioButton*>()) {
                if (!r->isVisible()) continue;
                r->click();
                ++choices;
                look(r->objectName());
            }
            for (QCheckBox* s : page->findChildren<QCheckBox*>()) {
                if (!s->isVisible()) continue;
                s->click();
                s->click();
                ++choices;
                look(s->objectName());
            }
            settle();
            checkMarkup(where);
        }
        while (nav->depth() > depth) nav->pop();
        settle();
    }
    qInfo().noquote() << title << ":" << fields << "fields typed," << choices << "choices taken";
    QVERIFY2(fields > 0, "no field was typed into");
    QVERIFY2(raw.isEmpty(), qPrintable(raw.mid(0, 20).join(QLatin1Char('\n'))));
    QVERIFY2(markupSeen_.isEmpty(), qPrintable(markupSeen_.join(QLatin1Char('\n'))));
}

// The visible widget of that name (pages that were left may linger until deleted).
template <typename T>
T* TestHostileInputSweep::shown(const QString& name) const {
    for (T* w : window_->findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

qint64 TestHostileInputSweep::rowCount(const QString& table) {
    const auto rows = db_->run([table](orm::Session& s) {
                             return s.query(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table));
                         })
                          .result();
    return std::get<qint64>(rows.first().value(QStringLiteral("n")));
}

// Opens the form and fills it with valid, unused values; its save button.
QPointer<QAbstractButton> TestHostileInputSweep::fillForm(const SaveForm& form) {
    openRoute(form.location);
    if (QTest::currentTestFailed()) return nullptr;
    ui::OverlayHost* host = ui::OverlayHost::of(window_.get());
    auto overlayShown = [host] { return host->count() > 0; };
    if (form.opener) {
        QAbstractButton* opener = nullptr;
        if (!venkora::testing::waitUntil(
                [&] { return (opener = shown<QAbstractButton>(QLatin1String(form.opener))) != nullptr; }))
            return nullptr;
        QTest::mouseClick(opener, Qt::LeftButton);
        if (!venkora::testing::waitUntil(overlayShown)) return nullptr;
    }
    const QString run = QString::number(++serial_);
    for (const auto& [name, text] : form.fields) {
        QWidget* field = nullptr;
        const bool found = venkora::testing::waitUntil([&] {
            field = shown<QLineEdit>(name);
            if (!field) field = shown<QPlainTextEdit>(name);
            return field != nullptr;
        });
        if (!found) {
            qWarning().noquote() << form.name << ": no field" << name;
            return nullptr;
        }
        typeInto(field, QString(text).replace(QLatin1String("%1"), run));
    }
    for (const QString& name : form.combos) {
        QComboBox* c = nullptr;
        if (!venkora::testing::waitUntil([&] { return (c = shown<QComboBox>(name)) && c->count() > 0; }))
            return nullptr;
        c->setCurrentIndex(0);
        emit c->activated(0);
    }
    if (form.pickClient) {
        QLineEdit* client = shown<QLineEdit>(QStringLiteral("projectClientText"));
        if (!client) return nullptr;
        QTest::mouseClick(client, Qt::LeftButton);
        if (!venkora::testing::waitUntil(overlayShown)) return nullptr;
        const QString entryName = QStringLiteral("clientEntry:%1").arg(ids_.value(QStringLiteral("clients")));
        QWidget* entry = nullptr;
        if (!venkora::testing::waitUntil([&] { return (entry = shown<QWidget>(entryName)) != nullptr; }))
            return nullptr;
        QTest::mouseClick(entry, Qt::LeftButton);
    }
    settle();
    return shown<QAbstractButton>(QLatin1String(form.save));
}

// Leaves the page the way a user does: Escape, or the page's back arrow (else Alt+Left).
void TestHostileInputSweep::leave(const QString& how) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : router_->view();
    if (how == QLatin1String("escape")) {
        QTest::keyClick(target, Qt::Key_Escape);
    } else if (QAbstractButton* back = shown<QAbstractButton>(QStringLiteral("backButton"))) {
        QTest::mouseClick(back, Qt::LeftButton);
    } else {
        QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
    }
}

void TestHostileInputSweep::fastClicksStoreOneRow_data() {
    QTest::addColumn<int>("form");
    const QList<SaveForm> forms = saveForms();
    for (int i = 0; i < forms.size(); ++i) QTest::newRow(forms[i].name) << i;
}

// Five quick presses of a save button and two of Enter, without a pause: one row is stored.
void TestHostileInputSweep::fastClicksStoreOneRow() {
    QFETCH(int, form);
    const SaveForm f = saveForms()[form];
    const qint64 before = rowCount(QLatin1String(f.table));
    const QPointer<QAbstractButton> save = fillForm(f);
    QVERIFY2(save, "the form could not be filled");
    QPointer<QWidget> focus = QApplication::focusWidget();
    for (int i = 0; i < 5; ++i)
        if (save && save->isVisible() && save->isEnabled()) QTest::mouseClick(save, Qt::LeftButton);
    for (int i = 0; i < 2; ++i)
        if (focus && focus->isVisible()) QTest::keyClick(focus, Qt::Key_Return);
    const qint64 expected = f.oneRow ? 1 : before + 1;
    WAIT_COMPARE(rowCount(QLatin1String(f.table)), expected);
    settle();  // a second write, had one been started, has been made
    QCOMPARE(rowCount(QLatin1String(f.table)), expected);
    checkStore(QLatin1String(f.name));
}

void TestHostileInputSweep::leavingDuringSave_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("how");
    const QList<SaveForm> forms = saveForms();
    for (int i = 0; i < forms.size(); ++i)
        for (const char* how : {"escape", "back"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(forms[i].name), QLatin1String(how))))
                << i << QString::fromLatin1(how);
}

// Escape or Back right after the save was pressed: the write happens once or not at all, and
// the program goes on (no page is touched after it has gone).
void TestHostileInputSweep::leavingDuringSave() {
    QFETCH(int, form);
    QFETCH(QString, how);
    const SaveForm f = saveForms()[form];
    const qint64 before = rowCount(QLatin1String(f.table));
    const QPointer<QAbstractButton> save = fillForm(f);
    QVERIFY2(save, "the form could not be filled");
    QTest::mouseClick(save, Qt::LeftButton);
    leave(how);
    leave(how);
    settle();
    const qint64 after = rowCount(QLatin1String(f.table));
    if (f.oneRow)
        QCOMPARE(after, qint64(1));
    else
        QVERIFY2(after == before || after == before + 1,
                 qPrintable(QStringLiteral("%1 rows became %2").arg(before).arg(after)));
    qInfo().noquote() << f.name << how << ":" << (after > before || f.oneRow ? "stored" : "not stored") << "at"
                      << router_->location();
    QVERIFY(!shown<QWidget>(QStringLiteral("routerErrorPage")));
    checkStore(QLatin1String(f.name));
}

void TestHostileInputSweep::leavingDuringImport_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    for (const char* kind : {"csv", "xlsx"})
        for (const char* how : {"escape", "back"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind), QLatin1String(how))))
                << QString::fromLatin1(kind) << QString::fromLatin1(how);
}

// Escape or Back while an import runs: the import still ends with every row of its file, and
// the page that started it is not touched after it has gone.
void TestHostileInputSweep::leavingDuringImport() {
    QFETCH(QString, kind);
    QFETCH(QString, how);
    const bool csv = kind == QLatin1String("csv");
    const QString table = csv ? QStringLiteral("materials") : QStringLiteral("analyses");
    const int rows = 200;
    if (csv) {
        // Materials of names never stored before, so every row is an insert.
        const QString file = dir_.filePath(QStringLiteral("materials-%1.csv").arg(++serial_));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Name,Unit,Category,Price\n");
        for (int i = 0; i < rows; ++i)
            out.write(QStringLiteral("Impor %1-%2,zak,Material,%3\n").arg(serial_).arg(i).arg(1000 + i).toUtf8());
        out.close();
        fileDialog_->chosen = file;
    } else {
        fileDialog_->chosen = QStringLiteral(VENKORA_SOURCE_DIR "/fuzz/corpus/fuzz_xlsx/analyses.xlsx");
    }
    const qint64 before = rowCount(table);
    openRoute(csv ? QStringLiteral("/master/materials") : QStringLiteral("/analysis"));
    QAbstractButton* start = shown<QAbstractButton>(csv ? QStringLiteral("importCsv") : QStringLiteral("importExcel"));
    QVERIFY(start);
    const int asked = fileDialog_->asked;
    QTest::mouseClick(start, Qt::LeftButton);
    if (csv) {  // the guide first
        WAIT_VERIFY(shown<QAbstractButton>(QStringLiteral("importGuidePick")));
        QTest::mouseClick(shown<QAbstractButton>(QStringLiteral("importGuidePick")), Qt::LeftButton);
    }
    // The file is chosen: in the same turn the import has queued its reading on the worker.
    WAIT_VERIFY(fileDialog_->asked > asked);
    leave(how);
    leave(how);
    // The import runs on. A job queued behind its reading has run once the reading has; what is
    // left of the import then is database work, which settle sees to its end.
    auto drained = scope_->read(importWorkerProvider)->run([] {});
    WAIT_VERIFY(drained.isFinished());
    settle();
    const qint64 now = rowCount(table);
    fileDialog_->chosen.clear();
    if (csv) QCOMPARE(now, before + rows);
    QVERIFY2(now >= before, "rows were lost");
    qInfo().noquote() << kind << how << ":" << now - before << "rows added, at" << router_->location();
    QVERIFY(!shown<QWidget>(QStringLiteral("routerErrorPage")));
    checkStore(kind);
}

void TestHostileInputSweep::printingHostileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    const QChar nul(0);
    const QList<QPair<const char*, QString>> names = {
        {"10000 characters", QString(10000, QLatin1Char('W'))},
        {"500 words", QStringLiteral("Pembangunan Gedung ").repeated(500)},
        {"markup and sql", QStringLiteral("<b>x</b> '; DROP TABLE projects; --")},
        {"nul and rtl marks", QStringLiteral("a") + nul + QStringLiteral("b\u202Ec\u200Fd\u202C")},
        {"outside the PDF alphabet", QStringLiteral("\u5DE5\u7A0B \U0001F3D7 \u03A9 \u20B9")},
        {"line breaks", QStringLiteral("Proyek\nBaris 2\r\nBaris 3")},
        {"spaces only", QStringLiteral("   ")},
    };
    for (const auto& [label, name] : names)
        for (const char* kind : {"detail", "recap", "offer_letter"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(label), QLatin1String(kind))))
                << name << QString::fromLatin1(kind);
}

// The RAB, the recap and the offer letter of a project whose client, project, sections and
// letter texts carry a hostile name: the PDF is made, or refused with a message in Indonesian.
void TestHostileInputSweep::printingHostileNames() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    RabRepositoryImpl repo(db_);
    const qint64 client = repo.addClient(ClientsCompanion::insert({.name = name,
                                                                   .phone = std::optional<QString>(name),
                                                                   .address = std::optional<QString>(name)}))
                              .result();
    ProjectTemplate t = kDefaultTemplates.first();
    t.name = name;
    if (!t.groups.isEmpty()) t.groups.first().name = name;
    const qint64 project = repo.createProjectFromTemplate(client, t).result();

    auto* page = new QWidget(window_.get());
    page->resize(window_->size());
    page->show();
    QString written;
    QByteArray bytes;
    auto* launcher = new ReportLauncher(page, project);
    ReportDesktop desk;
    desk.saveFile = [this](QString, QString, QString) -> QCoro::Task<std::optional<QString>> {
        std::optional<QString> path = dir_.filePath(QStringLiteral("printed.pdf"));
        co_return path;
    };
    desk.writeFile = [&](const QString& path, const QByteArray& b) {
        written = path;
        bytes = b;
        return QString();
    };
    desk.openFile = [](const QString&) { return true; };
    desk.share = [](const QByteArray&, const QString&) {
        return os::ServiceResult::failure(QStringLiteral("tidak ada"));
    };
    desk.today = [] { return QDate(2024, 1, 1); };
    launcher->setDesktop(desk);
    std::optional<OfferLetterData> letter;
    if (kind == QLatin1String("offer_letter")) {
        OfferLetterData d;
        for (QString* field : {&d.letterNumber, &d.letterDate, &d.city, &d.subject, &d.attachment, &d.validityPeriod,
                               &d.paymentTerms, &d.signerName, &d.signerPosition})
            *field = name;
        letter = d;
    }
    QCoro::waitFor(launcher->_generateAndShowPdf(reportKindByKey(kind)->id, letter));
    const QString snack = ui::SnackBarHost::of(page)->currentText();
    ui::OverlayHost::of(window_.get())->closeAll();
    delete page;
    settle();

    if (!written.isEmpty()) {
        QVERIFY2(bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"), "the saved file is no PDF");
        return;
    }
    // Refused: the one message says so in Indonesian.
    QVERIFY2(snack.startsWith(QStringLiteral("Gagal export PDF: ")),
             qPrintable(QStringLiteral("neither a PDF nor a refusal: \"%1\"").arg(snack.left(200))));
    static const QRegularExpression english(
        QStringLiteral("\\b(the|too|tall|wide|long|failed|cannot|can't|error|invalid|exceeds|does|not|page|line)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QString reason = snack.mid(18);
    QVERIFY2(!english.match(reason).hasMatch(),
             qPrintable(QStringLiteral("refused in English: \"%1\"").arg(reason.left(200))));
}

QTEST_MAIN(TestHostileInputSweep)
#include "test_hostile_input_sweep.moc"
