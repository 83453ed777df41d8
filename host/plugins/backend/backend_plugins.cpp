/*
 * Provides the two backend plugins. The core plugin publishes an object that validates the backend
 * options on initializeApp and keeps them. The auth plugin publishes a protected file store rooted
 * at the default key folder.
 */
#include "plugins/backend/backend_plugins.h"

#include "os/data_protector.h"
#include "os/plugin_services.h"
#include "os/protected_file_store.h"

#include <memory>

namespace host {

namespace {

// Keeps the options it accepted. A later initializeApp succeeds only with identical options, so
// repeating start-up with the same settings does no harm.
class HostedBackendCore final : public os::BackendCore {
public:
    os::ServiceResult initializeApp(const QMap<QString, QString>& options) override {
        static const char* const kRequired[] = {"apiKey",    "appId",      "messagingSenderId",
                                                "projectId", "authDomain", "storageBucket"};
        // Whitespace-only values count as empty. The first empty name is reported and nothing is
        // stored.
        for (const char* name : kRequired) {
            if (options.value(QString::fromLatin1(name)).trimmed().isEmpty())
                return os::ServiceResult::failure(
                    QStringLiteral("Opsi backend \"%1\" kosong.").arg(QString::fromLatin1(name)));
        }
        // Counts the untrimmed text, so spaces around the key count toward the 39 characters.
        if (options.value(QStringLiteral("apiKey")).size() != 39)
            return os::ServiceResult::failure(QStringLiteral("Kunci API backend harus 39 karakter."));
        // QMap equality compares every key and value, so an extra or changed option fails even
        // when all required ones match.
        if (initialized_ && options != options_)
            return os::ServiceResult::failure(QStringLiteral("Backend sudah dimulai dengan opsi lain."));
        // Reached only after every check passes, so a failed call leaves the earlier state as it
        // was.
        options_ = options;
        initialized_ = true;
        return os::ServiceResult::success();
    }
    bool isInitialized() const override { return initialized_; }

private:
    QMap<QString, QString> options_;
    bool initialized_ = false;
};

}  // namespace

void registerBackendAuthPlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<os::ProtectedFileStore>(os::DataProtector::defaultKeyFolder()));
}

void registerBackendCorePlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<HostedBackendCore>());
}

}  // namespace host
