#include "core/services/data_seeder_service.h"

#include "core/database/app_database.h"
#include "core/services/app_paths.h"
#include "prefs/preferences.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QFile>
#include <QObject>

#include <map>
#include <stdexcept>
#include <memory>
#include <utility>

namespace venkora {

namespace {

// One gate per preference file: at most one seeding of that store imports at a time.
class SeedGate : public QObject {
    Q_OBJECT
public:
    bool busy = false;
signals:
    void released();
};

SeedGate* gateFor(const QString& preferencesFile) {
    static std::map<QString, std::unique_ptr<SeedGate>> gates;  // live for the whole process
    std::unique_ptr<SeedGate>& gate = gates[preferencesFile];
    if (!gate) gate = std::make_unique<SeedGate>();
    return gate.get();
}

void log(const QString& line) { qDebug().noquote() << line; }

QString loadAsset(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(
            QStringLiteral("Tidak dapat membuka aset %1: %2").arg(path, file.errorString()).toStdString());
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

DataSeederService::DataSeederService(JsonImportService importer, std::shared_ptr<prefs::Preferences> preferences,
                                     QString assetFile)
    : importer_(importer), preferences_(std::move(preferences)), assetFile_(std::move(assetFile)) {}

QCoro::Task<QString> DataSeederService::seed(ProgressCallback onProgress) {
    const std::shared_ptr<prefs::Preferences> store = preferences_ ? preferences_ : prefs::Preferences::open();
    const QString key = QString::fromLatin1(kSeededKey);
    SeedGate* gate = gateFor(store->filePath());
    while (gate->busy) co_await qCoro(gate, &SeedGate::released);

    // A store whose file cannot be read cannot tell whether the data was
    // seeded; importing over the user's edited prices would be worse than stopping.
    if (!store->isReadable()) {
        throw std::runtime_error(QStringLiteral("Berkas pengaturan tidak dapat dibaca dan dibiarkan apa adanya (%1)")
                                     .arg(store->readError())
                                     .toStdString());
    }

    const QString startedKey = QString::fromLatin1(kStartedKey);
    if (store->getBool(key).value_or(false)) {
        // A seeding that set the flag but was stopped before it cleared its mark.
        if (store->contains(startedKey)) {
            QFuture<bool> clearing = store->removeAsync(startedKey);
            co_await clearing;
        }
        if (onProgress) onProgress(1.0);
        co_return QString();
    }

    gate->busy = true;
    QString error;
    try {
        // The flag alone is no proof that the database is new: the preference file may have
        // been deleted (the way out of a forgotten PIN) or edited. The reference data goes
        // only into a database without materials and analyses, or one whose own seeding
        // started and did not finish; anything else holds the user's work, which an import
        // would overwrite (prices, coefficients).
        if (!store->getBool(startedKey).value_or(false)) {
            AppDatabase& db = importer_.database();
            QFuture<bool> probing = db.run([&db](orm::Session& s) {
                const auto rows =
                    s.query(QLatin1String("SELECT EXISTS (SELECT 1 FROM ") + orm::quoted(db.analyses().sqlName()) +
                            QLatin1String(") OR EXISTS (SELECT 1 FROM ") + orm::quoted(db.materials().sqlName()) +
                            QLatin1String(")"));
                return !rows.isEmpty() && orm::FieldTraits<qint64>::fromSql(rows.first().values().value(0)).value_or(0);
            });
            const bool holdsData = co_await probing;
            if (holdsData) {
                log(QStringLiteral("Reference data already in the database: not imported again, seeded flag set"));
                QFuture<bool> flagging = store->setAsync(key, true);
                if (!co_await flagging) {
                    throw std::runtime_error(
                        QStringLiteral("Gagal menyimpan pengaturan: %1").arg(store->errorString()).toStdString());
                }
                gate->busy = false;
                emit gate->released();
                if (onProgress) onProgress(1.0);
                co_return QString();
            }
        }
        log(QStringLiteral("Loading SNI JSON data from assets..."));
        const QString text =
            loadAsset(assetFile_.isEmpty() ? AppPaths::assetFile(QString::fromLatin1(kAssetPath)) : assetFile_);
        // Marks the seeding as started before its first write, so that one stopped half-way
        // is completed by the next start. Without the mark (the store cannot be written) the
        // import still runs; the flag then cannot be written either and says nothing was seeded.
        if (!store->contains(startedKey)) {
            QFuture<bool> marking = store->setAsync(startedKey, true);
            if (!co_await marking) log(QStringLiteral("Seeding mark not written: ") + store->errorString());
        }
        log(QStringLiteral("Seeding database..."));
        // One commit per progress step: a first start takes about a second
        // instead of a disk sync per statement.
        co_await importer_.importFromJson(text, onProgress, JsonImportService::Commit::EachProgressStep);
        QFuture<bool> flagging = store->setAsync(key, true);
        if (!co_await flagging) {
            throw std::runtime_error(
                QStringLiteral("Gagal menyimpan pengaturan: %1").arg(store->errorString()).toStdString());
        }
        if (store->contains(startedKey)) {
            QFuture<bool> clearing = store->removeAsync(startedKey);
            co_await clearing;
        }
        log(QStringLiteral("SNI 2026 Data seeded successfully via JSON"));
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty()) error = QStringLiteral("Kesalahan tidak dikenal");
    } catch (...) {
        error = QStringLiteral("Kesalahan tidak dikenal");
    }
    gate->busy = false;
    emit gate->released();

    if (!error.isEmpty()) {
        log(QStringLiteral("Error seeding SNI Data: ") + error);
        co_return error;
    }
    if (onProgress) onProgress(1.0);
    co_return QString();
}

}  // namespace venkora

#include "data_seeder_service.moc"
