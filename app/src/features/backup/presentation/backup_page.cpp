/*
 * Builds the backup and restore page and runs its actions against the backup, Drive and Google
 * sign-in services read from the scope. Each action tile and the Drive card button start a
 * coroutine only while _busy is false. setBusy swaps every tile's chevron for a spinner and
 * disables the card button until the action ends. Coroutines keep a QPointer to the page and
 * copies of the service pointers, and they test that pointer before touching the page after an
 * await. showDriveState redraws the Drive card and shows the Drive actions and the auto-backup
 * section only while signed in. A successful restore schedules a relaunch through BackupDesktop.
 */
#include "features/backup/presentation/backup_page.h"

#include "core/router/route_paths.h"
#include "core/services/backup_service.h"
#include "core/services/google_sign_in_service.h"
#include "features/backup/backup_providers.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/icons.h"
#include "ui/lazy_column.h"
#include "ui/list_row.h"
#include "ui/overlay_host.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/spinner.h"
#include "ui/switch.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace venkora {

namespace {

// The colours the page gives its actions.
const QColor kGreen(0x43, 0xA0, 0x47);
const QColor kOrange(0xF5, 0x7C, 0x00);
const QColor kBlue(0x1E, 0x88, 0xE5);
const QColor kPurple(0x8E, 0x24, 0xAA);
const QColor kGrey(0x75, 0x75, 0x75);
const QColor kConnectedTint(0xE8, 0xF5, 0xE9);

// A plain-text, word-wrapped label. Its object name is set only when one is given.
QLabel* text(const QString& s, ui::theme::Type type, const QColor& colour, QWidget* parent,
             const QString& name = QString()) {
    auto* l = new QLabel(s, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    ui::theme::setTextStyle(l, type, colour);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// Renders at the parent's device pixel ratio, or at 1.0 without a parent, and fixes the label to
// the icon's size.
QLabel* iconLabel(const QString& icon, int size, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(ui::iconPixmap(icon, size, colour, parent ? parent->devicePixelRatioF() : 1.0));
    l->setFixedSize(size, size);
    return l;
}

// A restore question: the warning icon, the title, the text, "Batal" and an orange "Restore".
QWidget* confirmation(const QString& name, const QString& title, const QString& body) {
    auto* d = new ui::DialogFrame(title);
    d->setObjectName(name);
    d->setIconName(QStringLiteral("warning"));
    d->setText(body);
    d->addAction(QStringLiteral("Batal"), ui::Button::Text);
    // Callers go on only when the dialog answers QVariant(true). Any other answer, such as from
    // Batal, ends the action.
    ui::Button* restore = d->addAction(QStringLiteral("Restore"), ui::Button::Filled, true);
    restore->setObjectName(name + QStringLiteral("Restore"));
    restore->setColors(kOrange, Qt::white);
    return d;
}

// A backup that was saved but that a restore would refuse: what to mend, and "Mengerti".
QWidget* unrestorableNotice(const QString& text) {
    auto* d = new ui::DialogFrame(QStringLiteral("Backup Belum Dapat Dipulihkan"));
    d->setObjectName(QStringLiteral("unrestorableBackupNotice"));
    d->setIconName(QStringLiteral("warning"));
    d->setText(text);
    d->addAction(QStringLiteral("Mengerti"), ui::Button::Filled, true, true);
    return d;
}

// The backups the restore sheet has read so far, newest first, and where the next page starts.
struct DriveSheetBackups {
    QList<DriveBackupFile> files;
    // Empty means there is no further page to read, either because Drive listed everything or
    // because a read failed.
    QString nextPageToken;
    // Set while a read runs, so endReached signals during it start no second read.
    bool reading = false;
};

// The keys are just row indices: 3 files give 0, 1 and 2. The delegate indexes backups->files with
// them, and the sheet's answer uses them as the chosen index.
QList<qint64> rowKeys(qsizetype count) {
    QList<qint64> keys;
    keys.reserve(count);
    for (qsizetype i = 0; i < count; ++i) keys << i;
    return keys;
}

// Reads pages from `pageToken` on until one holds a backup or the list ends (Drive may answer a
// page with none and a next token).
QCoro::Task<DriveBackupPage> readBackupPage(std::shared_ptr<GoogleDriveService> drive, QString pageToken) {
    DriveBackupPage page;
    // Caps how many empty pages are skipped, so a long run of empty pages that carry tokens still
    // ends. The last page read is then returned as it is.
    constexpr int kMaxEmptyPages = 1000;
    for (int i = 0; i < kMaxEmptyPages; ++i) {
        auto reading = drive->listBackupPage(pageToken);
        page = co_await reading;
        // Stops at the first page with files, or at a page without a next token, which ends the
        // list even when that page is empty.
        if (!page.files.isEmpty() || page.nextPageToken.isEmpty()) break;
        pageToken = page.nextPageToken;
    }
    co_return page;
}

// The sheet's next page, once its list has been scrolled near its end; a failure is shown and
// ends the reading.
QCoro::Task<> readNextBackups(std::shared_ptr<GoogleDriveService> drive, QPointer<ui::LazyColumn> column,
                              std::shared_ptr<DriveSheetBackups> backups) {
    // Returns at once while a read runs or when no page is left, so repeated endReached signals
    // cost nothing.
    if (backups->reading || backups->nextPageToken.isEmpty()) co_return;
    backups->reading = true;
    try {
        auto reading = readBackupPage(drive, backups->nextPageToken);
        const DriveBackupPage page = co_await reading;
        backups->files += page.files;
        backups->nextPageToken = page.nextPageToken;
    } catch (const std::exception& e) {
        // Clearing the token stops later scrolls from trying again.
        backups->nextPageToken.clear();
        if (column)
            ui::SnackBarHost::showMessage(column,
                                          QStringLiteral("Gagal memuat backup: ") + QString::fromUtf8(e.what()));
    }
    backups->reading = false;
    // The keys are set again even after a failure, from the files read so far. The column may
    // already be gone if the sheet closed during the read.
    if (column) column->setKeys(rowKeys(backups->files.size()));
}

}  // namespace

BackupPage::BackupPage(state::Scope& scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BackupPage"));
    // The four services are read once. Each action then copies the shared pointers it needs before
    // its first await.
    backup_ = scope.read(backupServiceProvider);
    drive_ = scope.read(googleDriveServiceProvider);
    auth_ = scope.read(googleAuthServiceProvider);
    desktop_ = scope.read(backupDesktopProvider);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new ui::Scaffold(QStringLiteral("Backup & Restore"), this);
    outer->addWidget(scaffold);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("backupBody"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(12);

    // Banner.
    auto* banner = new ui::Card(ui::Card::Filled, body);
    banner->setObjectName(QStringLiteral("backupBanner"));
    banner->setColor(ui::theme::withAlpha(ui::theme::kPrimaryContainer, 0.45));
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(20, 18, 20, 18);
    bannerRow->setSpacing(16);
    bannerRow->addWidget(iconLabel(QStringLiteral("backup"), 40, ui::theme::kOnPrimaryContainer, banner));
    auto* bannerTexts = new QVBoxLayout;
    bannerTexts->setSpacing(2);
    bannerTexts->addWidget(text(QStringLiteral("Lindungi Data Anda"), ui::theme::Type::TitleMedium,
                                ui::theme::kOnPrimaryContainer, banner));
    bannerTexts->addWidget(text(QStringLiteral("Backup rutin mencegah kehilangan data"), ui::theme::Type::BodyMedium,
                                ui::theme::kOnPrimaryContainer, banner));
    bannerRow->addLayout(bannerTexts, 1);
    col->addWidget(banner);

    // Local.
    col->addSpacing(4);
    col->addWidget(_buildSectionTitle(QStringLiteral("folder"), QStringLiteral("Backup Lokal")));
    auto* local = ui::whiteCard(QStringLiteral("backupLocalCard"), body);
    auto* localCol = new QVBoxLayout(local);
    localCol->setContentsMargins(0, 4, 0, 4);
    localCol->setSpacing(0);
    // Each tile binds a member coroutine. _buildActionTile also records the row in rows_, so
    // setBusy reaches it.
    localCol->addWidget(_buildActionTile(
        QStringLiteral("backupToLocalRow"), QStringLiteral("save"), kGreen, QStringLiteral("Backup ke Penyimpanan"),
        QStringLiteral("Simpan database ke folder pilihan Anda"), &BackupPage::_backupToLocal));
    localCol->addWidget(new ui::Divider);
    localCol->addWidget(_buildActionTile(QStringLiteral("restoreFromLocalRow"), QStringLiteral("restore"), kOrange,
                                         QStringLiteral("Restore dari Penyimpanan"),
                                         QStringLiteral("Pulihkan database dari file backup"),
                                         &BackupPage::_restoreFromLocal));
    col->addWidget(local);

    // Google Drive.
    col->addSpacing(4);
    col->addWidget(_buildSectionTitle(QStringLiteral("cloud"), QStringLiteral("Google Drive")));
    col->addWidget(buildDriveCard());
    // driveActions_ and autoSection_ are hidden by showDriveState while signed out.
    driveActions_ = ui::whiteCard(QStringLiteral("backupDriveActions"), body);
    auto* driveCol = new QVBoxLayout(driveActions_);
    driveCol->setContentsMargins(0, 4, 0, 4);
    driveCol->setSpacing(0);
    driveCol->addWidget(_buildActionTile(
        QStringLiteral("backupToDriveRow"), QStringLiteral("upload"), kBlue, QStringLiteral("Backup ke Drive"),
        QStringLiteral("Upload database ke Google Drive"), &BackupPage::_backupToDrive));
    driveCol->addWidget(new ui::Divider);
    driveCol->addWidget(_buildActionTile(QStringLiteral("restoreFromDriveRow"), QStringLiteral("download"), kPurple,
                                         QStringLiteral("Restore dari Drive"),
                                         QStringLiteral("Lihat dan pulihkan backup dari cloud"),
                                         &BackupPage::_showDriveBackups));
    col->addWidget(driveActions_);

    // Auto-backup (connected only).
    autoSection_ = new QWidget(body);
    auto* autoCol = new QVBoxLayout(autoSection_);
    autoCol->setContentsMargins(0, 4, 0, 0);
    autoCol->setSpacing(12);
    autoCol->addWidget(_buildSectionTitle(QStringLiteral("refresh"), QStringLiteral("Backup Otomatis")));
    auto* autoCard = ui::whiteCard(QStringLiteral("backupAutoCard"), autoSection_);
    auto* autoCardCol = new QVBoxLayout(autoCard);
    autoCardCol->setContentsMargins(16, 8, 16, 8);
    autoSwitch_ = new ui::Switch(QStringLiteral("Backup Harian Otomatis"),
                                 QStringLiteral("Backup otomatis ke Drive setiap hari"), autoCard);
    autoSwitch_->setObjectName(QStringLiteral("autoBackupSwitch"));
    // Starts off. showDriveState then sets the switch from _autoBackupEnabled.
    autoSwitch_->setChecked(false);
    connect(autoSwitch_, &ui::Switch::clicked, this, &BackupPage::_toggleAutoBackup);
    autoCardCol->addWidget(autoSwitch_);
    autoCol->addWidget(autoCard);
    col->addWidget(autoSection_);

    // Note.
    auto* note = new QWidget(body);
    note->setObjectName(QStringLiteral("backupNote"));
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(4, 8, 4, 0);
    noteRow->setSpacing(8);
    noteRow->addWidget(iconLabel(QStringLiteral("info"), 18, ui::theme::kOnSurfaceVariant, note), 0, Qt::AlignTop);
    noteRow->addWidget(
        text(QStringLiteral("Setelah restore, aplikasi akan restart otomatis agar perubahan diterapkan."),
             ui::theme::Type::BodySmall, ui::theme::kOnSurfaceVariant, note),
        1);
    col->addWidget(note);
    col->addStretch(1);

    scroll->setWidget(body);
    scaffold->setBody(scroll);
    // Called last, because it uses driveCard_, driveActions_, autoSection_ and autoSwitch_, all
    // built above.
    showDriveState();
}

BackupPage::~BackupPage() = default;

QWidget* BackupPage::_buildSectionTitle(const QString& icon, const QString& title) {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    row->addWidget(iconLabel(icon, 20, ui::theme::kPrimary, w));
    row->addWidget(text(title, ui::theme::Type::TitleSmall, ui::theme::kOnSurface, w), 1);
    return w;
}

// action points to a member coroutine of this page and is called on click through this->*action. A
// click while _busy is ignored, and the resulting task is handed to fireAndForget.
ui::ListRow* BackupPage::_buildActionTile(const QString& name, const QString& icon, const QColor& color,
                                          const QString& title, const QString& subtitle,
                                          QCoro::Task<> (BackupPage::*action)()) {
    auto* row = new ui::ListRow(title, subtitle);
    row->setObjectName(name);
    row->setLeadingIcon(icon, color);
    row->setTrailingChevron(true);
    row->setClickable(true);
    QFont bold = row->headlineLabel()->font();
    bold.setBold(true);
    row->headlineLabel()->setFont(bold);
    connect(row, &ui::ListRow::clicked, this, [this, action] {
        if (_busy) return;
        state::fireAndForget((this->*action)(), "backup page action");
    });
    rows_ << row;
    return row;
}

QWidget* BackupPage::buildDriveCard() {
    driveCard_ = new ui::Card(ui::Card::Outlined);
    driveCard_->setObjectName(QStringLiteral("driveCard"));
    auto* row = new QHBoxLayout(driveCard_);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    driveIcon_ = new QLabel(driveCard_);
    driveIcon_->setFixedSize(32, 32);
    row->addWidget(driveIcon_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    driveTitle_ =
        text(QString(), ui::theme::Type::TitleSmall, ui::theme::kOnSurface, driveCard_, QStringLiteral("driveTitle"));
    driveSubtitle_ = text(QString(), ui::theme::Type::BodySmall, ui::theme::kOnSurfaceVariant, driveCard_,
                          QStringLiteral("driveSubtitle"));
    // The second line stays when empty, so both faces of the card keep one height.
    driveSubtitle_->setMinimumHeight(driveSubtitle_->fontMetrics().height());
    texts->addWidget(driveTitle_);
    texts->addWidget(driveSubtitle_);
    row->addLayout(texts, 1);
    driveButton_ = new ui::Button(QString(), ui::Button::Filled, driveCard_);
    driveButton_->setObjectName(QStringLiteral("driveButton"));
    // isSignedIn is read at click time: signed in, the button signs out, and signed out, it signs
    // in.
    connect(driveButton_, &QPushButton::clicked, this, [this] {
        if (_busy) return;
        state::fireAndForget(drive_->isSignedIn() ? _signOut() : _signIn(), "backup page sign-in");
    });
    row->addWidget(driveButton_, 0, Qt::AlignVCenter);
    return driveCard_;
}

void BackupPage::showDriveState() {
    const bool connected = drive_->isSignedIn();
    const qreal dpr = devicePixelRatioF();
    if (connected) {
        driveCard_->setColor(kConnectedTint);
        driveIcon_->setPixmap(ui::iconPixmap(QStringLiteral("cloud_done"), 32, kGreen, dpr));
        driveTitle_->setText(QStringLiteral("Terhubung"));
        driveSubtitle_->setText(QString());
        driveButton_->setText(QStringLiteral("Keluar"));
        driveButton_->setKind(ui::Button::Tonal);
        driveButton_->setColors(QColor(0xE0, 0xE0, 0xE0), QColor(0x42, 0x42, 0x42));
    } else {
        driveCard_->setColor(ui::theme::kSurface);
        driveIcon_->setPixmap(ui::iconPixmap(QStringLiteral("cloud_off"), 32, kGrey, dpr));
        driveTitle_->setText(QStringLiteral("Belum Terhubung"));
        driveSubtitle_->setText(QStringLiteral("Login untuk backup ke cloud"));
        driveButton_->setText(QStringLiteral("Login"));
        driveButton_->setKind(ui::Button::Filled);
        driveButton_->setColors(kBlue, Qt::white);
    }
    driveActions_->setVisible(connected);
    autoSection_->setVisible(connected);
    // Losing the sign-in also turns auto-backup off, so the switch shows off after a later
    // sign-in.
    if (!connected && _autoBackupEnabled) _autoBackupEnabled = false;
    autoSwitch_->setChecked(_autoBackupEnabled);
}

// Every busy call puts a new spinner into each row. Leaving busy puts the chevron back on each row
// and enables the Drive button again.
void BackupPage::setBusy(bool busy) {
    _busy = busy;
    for (ui::ListRow* row : rows_) {
        if (busy) {
            auto* spin = new ui::Spinner(18, ui::theme::kPrimary);
            spin->setObjectName(QStringLiteral("rowSpinner"));
            row->setTrailingWidget(spin);
            spin->show();
        } else {
            row->setTrailingChevron(true);
        }
    }
    driveButton_->setEnabled(!busy);
}

void BackupPage::restartSoon(std::shared_ptr<BackupDesktop> desktop) {
    // On the application object: the restart comes also when the page is gone by then.
    // Precise: a coarse timer may fire up to 5 % early.
    QTimer::singleShot(kRestartDelayMs, Qt::PreciseTimer, QCoreApplication::instance(), [desktop] {
        if (desktop->relaunch) desktop->relaunch();
    });
}

QWidget* BackupPage::buildLocalRestoreConfirmation() {
    return confirmation(QStringLiteral("localRestoreConfirmation"), QStringLiteral("Restore Database?"),
                        QStringLiteral("Ini akan mengganti database Anda saat ini dengan file backup.\n\n"
                                       "Aplikasi akan restart otomatis. Lanjutkan?"));
}

QWidget* BackupPage::buildDriveRestoreConfirmation(const DriveBackupFile& backup) {
    return confirmation(
        QStringLiteral("driveRestoreConfirmation"), QStringLiteral("Restore dari Drive?"),
        QStringLiteral("Restore backup dari ") + backup.formattedDate() +
            QStringLiteral("?\n\nIni akan mengganti database Anda saat ini.\nAplikasi akan restart otomatis."));
}

void BackupPage::showUnrestorable(const QString& message) {
    // The notice's answer is not awaited; the dialog runs on its own through fireAndForget.
    state::fireAndForget(ui::OverlayHost::of(this)->showDialog(unrestorableNotice(message)),
                         "unrestorable backup notice");
}

QCoro::Task<> BackupPage::_backupToLocal() {
    QPointer<BackupPage> self = this;
    std::shared_ptr<BackupService> service = backup_;
    setBusy(true);
    try {
        auto running = service->backupToLocal();
        // An empty string means the saved backup can be restored. Otherwise the string says what
        // to mend, and the notice shows it.
        const QString notRestorable = co_await running;
        if (self && notRestorable.isEmpty())
            ui::SnackBarHost::showMessage(self, QStringLiteral("Backup berhasil disimpan!"), ui::SnackKind::Success);
        else if (self)
            self->showUnrestorable(notRestorable);
    } catch (const std::exception& e) {
        // Only std::exception is caught here; its text follows "Backup gagal: ".
        if (self)
            ui::SnackBarHost::showMessage(self, QStringLiteral("Backup gagal: ") + QString::fromUtf8(e.what()),
                                          ui::SnackKind::Error);
    }
    // Busy is cleared on both the success and the error path, if the page still exists.
    if (self) self->setBusy(false);
}

QCoro::Task<> BackupPage::_restoreFromLocal() {
    QPointer<BackupPage> self = this;
    std::shared_ptr<BackupService> service = backup_;
    std::shared_ptr<BackupDesktop> desktop = desktop_;
    // The question comes before setBusy, so the page is not marked busy while the user decides.
    auto asking = ui::OverlayHost::of(this)->showDialog(buildLocalRestoreConfirmation());
    const QVariant answer = co_await asking;
    // _busy is checked again after the dialog, since another action may have started while it was
    // open. The page may also have been destroyed.
    if (!self || answer != QVariant(true) || self->_busy) co_return;
    self->setBusy(true);
    try {
        auto running = service->restoreFromLocal();
        // A false answer without an exception ends like a failure without a message: busy is
        // cleared and nothing restarts.
        const bool restored = co_await running;
        if (restored) {
            // Busy until the program ends.
            if (self)
                ui::SnackBarHost::showMessage(self, QStringLiteral("Restore berhasil! Restarting app..."),
                                              ui::SnackKind::Success);
            restartSoon(desktop);
            co_return;
        }
    } catch (const std::exception& e) {
        if (self)
            ui::SnackBarHost::showMessage(self, QStringLiteral("Restore gagal: ") + QString::fromUtf8(e.what()),
                                          ui::SnackKind::Error);
    }
    if (self) self->setBusy(false);
}

QCoro::Task<> BackupPage::_backupToDrive() {
    QPointer<BackupPage> self = this;
    std::shared_ptr<GoogleDriveService> drive = drive_;
    setBusy(true);
    try {
        auto running = drive->uploadBackup();
        // The same contract as the local backup: empty when restorable, otherwise the text for the
        // notice.
        const QString notRestorable = co_await running;
        if (self && notRestorable.isEmpty())
            ui::SnackBarHost::showMessage(self, QStringLiteral("Backup berhasil diupload ke Drive!"),
                                          ui::SnackKind::Success);
        else if (self)
            self->showUnrestorable(notRestorable);
    } catch (const std::exception& e) {
        if (self)
            ui::SnackBarHost::showMessage(self, QStringLiteral("Upload gagal: ") + QString::fromUtf8(e.what()),
                                          ui::SnackKind::Error);
    }
    if (self) {
        self->setBusy(false);
        // The Drive card is redrawn after either outcome.
        self->showDriveState();
    }
}

QCoro::Task<> BackupPage::_showDriveBackups() {
    QPointer<BackupPage> self = this;
    std::shared_ptr<GoogleDriveService> drive = drive_;
    // Busy is held only while the first page is read. The sheet itself is shown with the page idle
    // again.
    setBusy(true);
    // backups is shared by this coroutine, the sheet's delegate and the endReached handler, so it
    // lives as long as the longest of them.
    auto backups = std::make_shared<DriveSheetBackups>();
    try {
        // The first page at once; the sheet reads the next ones as it is scrolled.
        auto listing = readBackupPage(drive, QString());
        DriveBackupPage first = co_await listing;
        backups->files = std::move(first.files);
        backups->nextPageToken = first.nextPageToken;
    } catch (const std::exception& e) {
        if (self) {
            self->setBusy(false);
            self->showDriveState();
            ui::SnackBarHost::showMessage(self, QStringLiteral("Gagal memuat backup: ") + QString::fromUtf8(e.what()));
        }
        co_return;
    }
    if (!self) co_return;
    self->setBusy(false);
    // An empty first page means Drive returned no backups, or the cap on skipped empty pages was
    // reached.
    if (backups->files.isEmpty()) {
        ui::SnackBarHost::showMessage(self, QStringLiteral("Tidak ada backup di Drive"));
        co_return;
    }

    // The sheet: a heading with the cloud icon, then one row per backup; only the rows near the
    // view have a widget.
    auto* sheet = new ui::BottomSheetFrame(QString());
    sheet->setObjectName(QStringLiteral("driveBackupSheet"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(iconLabel(QStringLiteral("cloud"), 24, ui::theme::kPrimary, content));
    head->addWidget(text(QStringLiteral("Pilih Backup untuk Restore"), ui::theme::Type::TitleLarge,
                         ui::theme::kOnSurface, content, QStringLiteral("driveBackupSheetTitle")),
                    1);
    col->addLayout(head);
    col->addSpacing(8);
    auto* column = new ui::LazyColumn(content);
    column->setObjectName(QStringLiteral("driveBackupList"));
    column->setSpacing(4);
    // The first function creates a row widget. The second fills a row for a key, reading
    // backups->files at that index for the date and size.
    column->setDelegate({
        [column] {
            // Both lines stand from the start: every backup has a date and a size.
            auto* row = new ui::ListRow(QStringLiteral(" "), QStringLiteral(" "));
            row->setObjectName(QStringLiteral("driveBackupRow"));
            row->setLeadingIcon(QStringLiteral("backup"), ui::theme::kPrimary);
            QFont bold = row->headlineLabel()->font();
            bold.setBold(true);
            row->headlineLabel()->setFont(bold);
            auto* download = new QLabel;
            download->setPixmap(ui::iconPixmap(QStringLiteral("download"), 20, ui::theme::kOnSurfaceVariant,
                                               column->devicePixelRatioF()));
            row->setTrailingWidget(download);
            row->setClickable(true);
            // A click closes the overlay with the row's key as its answer. keyOf gives no key for
            // a row not bound to one, and then nothing happens.
            connect(row, &ui::ListRow::clicked, row, [row, column] {
                if (const std::optional<qint64> key = column->keyOf(row)) ui::OverlayHost::closeFor(row, int(*key));
            });
            return row;
        },
        [backups](QWidget* w, qint64 key) {
            auto* row = static_cast<ui::ListRow*>(w);
            const DriveBackupFile& backup = backups->files[key];
            row->headlineLabel()->setText(backup.formattedDate());
            row->supportingLabel()->setText(backup.formattedSize());
        },
    });
    column->setKeys(rowKeys(backups->files.size()));
    // Each time the end of the list is reached, a read is spawned. readNextBackups drops the call
    // itself while one runs or when no token is left. The column is held by QPointer because the
    // sheet may close first.
    connect(column, &ui::LazyColumn::endReached, column, [drive, column = QPointer<ui::LazyColumn>(column), backups] {
        state::spawn(
            [drive, column, backups]() -> QCoro::Task<> {
                auto reading = readNextBackups(drive, column, backups);
                co_await std::move(reading);
            },
            "next Drive backups");
    });
    col->addWidget(column);
    // Row 0 exists here because an empty list returned earlier.
    sheet->setFirstInput(column->widget(0));
    sheet->setContent(content);
    auto choosing = ui::OverlayHost::of(self)->showBottomSheet(sheet);
    const QVariant chosen = co_await choosing;
    // Without a valid answer, nothing is restored.
    if (!self || !chosen.isValid()) co_return;
    const int index = chosen.toInt();
    // The index is checked against the list, which may have grown while the sheet was open; files
    // are only ever appended.
    if (index < 0 || index >= backups->files.size()) co_return;
    auto restoring = self->_restoreFromDrive(backups->files[index]);
    co_await restoring;
}

// Takes the backup by value, so its id stays valid however long the confirmation takes.
QCoro::Task<> BackupPage::_restoreFromDrive(DriveBackupFile backup) {
    QPointer<BackupPage> self = this;
    std::shared_ptr<GoogleDriveService> drive = drive_;
    std::shared_ptr<BackupDesktop> desktop = desktop_;
    auto asking = ui::OverlayHost::of(this)->showDialog(buildDriveRestoreConfirmation(backup));
    const QVariant answer = co_await asking;
    // As with the local restore, _busy and the page are checked again once the question is
    // answered.
    if (!self || answer != QVariant(true) || self->_busy) co_return;
    self->setBusy(true);
    try {
        auto running = drive->downloadAndRestore(backup.id);
        // Finishing without an exception counts as restored. The relaunch is then scheduled with
        // busy left set.
        co_await running;
        if (self)
            ui::SnackBarHost::showMessage(self, QStringLiteral("Restore berhasil! Restarting app..."),
                                          ui::SnackKind::Success);
        restartSoon(desktop);
        co_return;
    } catch (const std::exception& e) {
        if (self)
            ui::SnackBarHost::showMessage(self, QStringLiteral("Restore gagal: ") + QString::fromUtf8(e.what()),
                                          ui::SnackKind::Error);
    }
    if (self) {
        self->setBusy(false);
        self->showDriveState();
    }
}

QCoro::Task<> BackupPage::_signIn() {
    QPointer<BackupPage> self = this;
    std::shared_ptr<GoogleDriveService> drive = drive_;
    setBusy(true);
    auto signingIn = drive->signIn();
    // signIn's answer is awaited before any redraw. The card is redrawn first and the message
    // follows, chosen by ok and then by the service's lastSignInFailure.
    const bool ok = co_await signingIn;
    if (!self) co_return;
    self->setBusy(false);
    self->showDriveState();
    if (ok)
        ui::SnackBarHost::showMessage(self, QStringLiteral("Login berhasil!"), ui::SnackKind::Success);
    else if (!drive->lastSignInFailure.isEmpty())
        // A sign-in that cannot even start (no client secret set, the port
        // taken, no browser) says why; a cancelled one says nothing.
        ui::SnackBarHost::showMessage(self, QStringLiteral("Login gagal: ") + drive->lastSignInFailure,
                                      ui::SnackKind::Error, 5000);
}

QCoro::Task<> BackupPage::_signOut() {
    QPointer<BackupPage> self = this;
    std::shared_ptr<GoogleDriveService> drive = drive_;
    std::shared_ptr<GoogleAuthService> auth = auth_;
    // Shown from the window, so the message outlives this page when the
    // router is rebuilt for the signed-out state.
    QPointer<QWidget> window = this->window();
    setBusy(true);
    try {
        // Drive credentials are reset only after this sign-out returns without an exception. On an
        // exception, the page leaves busy and stays where it is.
        auto signingOut = auth->signOut();
        co_await signingOut;
    } catch (const std::exception& e) {
        if (self) {
            self->setBusy(false);
            ui::SnackBarHost::showMessage(self, QStringLiteral("Logout gagal: ") + QString::fromUtf8(e.what()),
                                          ui::SnackKind::Error);
        }
        co_return;
    }
    drive->credentials.reset();
    if (self) {
        // Auto-backup is turned off with the sign-out, before the card is redrawn.
        self->_autoBackupEnabled = false;
        self->setBusy(false);
        self->showDriveState();
    }
    if (window)
        ui::SnackBarHost::showMessage(window, QStringLiteral("Global Logout berhasil! Keluar dari aplikasi..."));
    // Signed out of the whole application: on to the login page, in place of this one.
    if (self)
        if (router::Router* r = router::Router::of(self)) r->replace(routes::googleLogin);
}

void BackupPage::_toggleAutoBackup(bool value) {
    // Only records the choice and tells the user. Nothing in this page schedules a backup from
    // _autoBackupEnabled.
    _autoBackupEnabled = value;
    ui::SnackBarHost::showMessage(
        this, value ? QStringLiteral("Backup otomatis diaktifkan") : QStringLiteral("Backup otomatis dinonaktifkan"));
}

}  // namespace venkora
