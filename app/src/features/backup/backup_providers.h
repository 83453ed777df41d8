#pragma once
// The backup services of the provider scope, with the desktop's own file
// dialogs and restart. Tests override backupDesktopProvider (or the services).

#include "core/services/backup_service.h"
#include "core/services/google_drive_service.h"
#include "state/scope.h"

namespace venkora {

// The desktop's save and open dialogs (window-modal, no nested event loop)
// and the restart of this program with its arguments.
std::shared_ptr<BackupDesktop> nativeBackupDesktop();

// The database of databaseProvider, at AppDatabase::defaultPath(); a reopen
// invalidates databaseProvider so that the next read opens the file afresh.
LiveDatabase liveDatabaseOf(state::Scope* scope);

extern const state::Provider<BackupDesktop> backupDesktopProvider;
extern const state::Provider<BackupService> backupServiceProvider;
// Over the shared sign-in it watches and Drive at AppConfig::googleDriveBaseUrl().
extern const state::Provider<GoogleDriveService> googleDriveServiceProvider;

}  // namespace venkora
