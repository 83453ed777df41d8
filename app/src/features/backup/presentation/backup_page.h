#pragma once
// The backup page (/backup, menu branch): local backup and restore of the
// database file, backup to and restore from Google Drive with its sign-in,
// the sign-out of the whole application, and the daily auto-backup switch
// (kept in memory only; it schedules nothing).

#include "core/services/google_drive_service.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace state {
class Scope;
}
namespace ui {
class Button;
class Card;
class ListRow;
class Switch;
}  // namespace ui

namespace venkora {

class BackupService;
class GoogleAuthService;
struct BackupDesktop;

class BackupPage : public QWidget {
    Q_OBJECT
public:
    // The pause between a successful restore's message and the restart.
    static constexpr int kRestartDelayMs = 2000;

    explicit BackupPage(state::Scope& scope, QWidget* parent = nullptr);
    ~BackupPage() override;

private:
    // The two confirmations (answer true only on "Restore").
    static QWidget* buildLocalRestoreConfirmation();
    static QWidget* buildDriveRestoreConfirmation(const DriveBackupFile& backup);

    QCoro::Task<> _backupToLocal();
    QCoro::Task<> _restoreFromLocal();
    QCoro::Task<> _backupToDrive();
    QCoro::Task<> _showDriveBackups();
    QCoro::Task<> _restoreFromDrive(DriveBackupFile backup);
    QCoro::Task<> _signIn();
    QCoro::Task<> _signOut();
    void _toggleAutoBackup(bool value);

    ui::ListRow* _buildActionTile(const QString& name, const QString& icon, const QColor& color, const QString& title,
                                  const QString& subtitle, QCoro::Task<> (BackupPage::*action)());
    QWidget* _buildSectionTitle(const QString& icon, const QString& title);
    QWidget* buildDriveCard();
    void setBusy(bool busy);
    void showDriveState();
    // A backup saved but refused by a restore: the dialog naming what to mend.
    void showUnrestorable(const QString& message);
    static void restartSoon(std::shared_ptr<BackupDesktop> desktop);

    std::shared_ptr<BackupService> backup_;
    std::shared_ptr<GoogleDriveService> drive_;
    std::shared_ptr<GoogleAuthService> auth_;
    std::shared_ptr<BackupDesktop> desktop_;

    bool _busy = false;
    bool _autoBackupEnabled = false;

    QList<ui::ListRow*> rows_;
    ui::Card* driveCard_ = nullptr;
    QLabel* driveIcon_ = nullptr;
    QLabel* driveTitle_ = nullptr;
    QLabel* driveSubtitle_ = nullptr;
    ui::Button* driveButton_ = nullptr;
    QWidget* driveActions_ = nullptr;
    QWidget* autoSection_ = nullptr;
    ui::Switch* autoSwitch_ = nullptr;
};

}  // namespace venkora
