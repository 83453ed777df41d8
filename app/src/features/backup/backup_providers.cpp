/*
 * Wires the backup features into the provider scope. nativeBackupDesktop supplies the save and
 * open file choosers, plus a relaunch that starts the program again and exits this one.
 * liveDatabaseOf lets the backup service locate, read and reopen the database held by
 * databaseProvider. backupServiceProvider combines those two, and googleDriveServiceProvider
 * builds on it while watching the sign-in provider.
 */
#include "features/backup/backup_providers.h"

#include "core/config/app_config.h"
#include "core/database/database_provider.h"
#include "core/providers/google_sign_in_provider.h"
#include "core/widgets/documents_file_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>

namespace venkora {

std::shared_ptr<BackupDesktop> nativeBackupDesktop() {
    auto d = std::make_shared<BackupDesktop>();
    d->saveFile = [](QString title, QString proposed) -> QCoro::Task<std::optional<QString>> {
        auto choosing = chooseFile(documentsSaveDialog(title, proposed));
        co_return co_await choosing;
    };
    d->openFile = [](QString filter) -> QCoro::Task<std::optional<QString>> {
        auto choosing = chooseFile(documentsOpenDialog(QString(), filter));
        co_return co_await choosing;
    };
    d->relaunch = [] {
        // Takes the arguments from the second on, because the first is the program itself, which
        // is started again by its file path.
        const QStringList arguments = QCoreApplication::arguments().mid(1);
        if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments))
            qWarning(
                "Restore: the program could not start itself again; it ends and opens the restored file next time");
        // The exit comes whether or not the new process started.
        QCoreApplication::exit(0);
    };
    return d;
}

LiveDatabase liveDatabaseOf(state::Scope* scope) {
    // A QPointer, so the closures can tell when the scope has been destroyed: current() then
    // throws, and reopen() does nothing.
    QPointer<state::Scope> s = scope;
    LiveDatabase l;
    l.path = [] { return AppDatabase::defaultPath(); };
    l.current = [s]() -> std::shared_ptr<AppDatabase> {
        if (!s) throw std::runtime_error("The provider scope is gone");
        return s->read(databaseProvider);
    };
    l.reopen = [s] {
        if (s) s->invalidate(databaseProvider);
    };
    return l;
}

const state::Provider<BackupDesktop> backupDesktopProvider([](state::Ref&) { return nativeBackupDesktop(); });

const state::Provider<BackupService> backupServiceProvider([](state::Ref& ref) {
    return std::make_shared<BackupService>(liveDatabaseOf(ref.scope()), ref.read(backupDesktopProvider));
});

const state::Provider<GoogleDriveService> googleDriveServiceProvider([](state::Ref& ref) {
    return std::make_shared<GoogleDriveService>(ref.watch(googleSignInProvider), ref.read(backupServiceProvider),
                                                QUrl(AppConfig::googleDriveBaseUrl()));
});

}  // namespace venkora
