#include "features/settings/presentation/settings_page.h"

#include "core/router/route_paths.h"
#include "core/services/app_reset_service.h"
#include "core/services/auth_service.h"
#include "core/utils/currency_input_formatter.h"
#include "features/company_info/company_info_controller.h"
#include "features/settings/app_reset_provider.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/card.h"
#include "ui/icons.h"
#include "ui/overlay_host.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QDebug>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace venkora {

namespace {

const QColor kRed(0xD3, 0x2F, 0x2F);
const QColor kGreen(0x38, 0x8E, 0x3C);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kGrey(0x75, 0x75, 0x75);

void setTextColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

QLabel* label(const QString& text, QWidget* parent, const QString& name = QString()) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QLabel* styled(QLabel* l, bool bold, bool italic, double scale, const QColor& color = QColor()) {
    QFont f = l->font();
    f.setBold(bold);
    f.setItalic(italic);
    f.setPointSizeF(f.pointSizeF() * scale);
    l->setFont(f);
    if (color.isValid()) setTextColor(l, color);
    return l;
}

// A white card with an icon and a bold title heading its content.
QFrame* titledCard(const QString& name, const QString& icon, const QString& title, QVBoxLayout** body) {
    auto* card = ui::whiteCard(name);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* ic = new QLabel(card);
    ic->setPixmap(ui::iconPixmap(icon, 22, ui::theme::kPrimary, card->devicePixelRatioF()));
    head->addWidget(ic);
    head->addWidget(styled(label(title, card, name + QStringLiteral("Title")), true, false, 1.1), 1);
    col->addLayout(head);
    *body = col;
    return card;
}

// A labelled rate field: the label above, the editor with its "%" suffix,
// and the error line under it (hidden until a failed check).
QWidget* rateField(const QString& caption, const QString& hint, const QString& name, QLineEdit** editorOut,
                   QLabel** errorOut) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* cap = label(caption, w);
    col->addWidget(cap);
    auto* row = new QHBoxLayout;
    auto* editor = new QLineEdit(w);
    editor->setObjectName(name);
    editor->setPlaceholderText(hint);
    editor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    editor->setValidator(new CurrencyInputFormatter(5, editor));
    editor->setAccessibleName(caption);
    row->addWidget(editor, 1);
    row->addWidget(label(QStringLiteral("%"), w));
    col->addLayout(row);
    auto* err = styled(label(QString(), w, name + QStringLiteral("Error")), false, false, 0.9, ui::theme::kError);
    err->hide();
    col->addWidget(err);
    *editorOut = editor;
    *errorOut = err;
    return w;
}

// A switch with its title and subtitle.
QWidget* switchRow(const QString& title, const QString& subtitle, const QString& name, QCheckBox** out) {
    auto* w = new QWidget;
    w->setObjectName(name + QStringLiteral("Row"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(styled(label(title, w), true, false, 1.0));
    texts->addWidget(styled(label(subtitle, w), false, false, 0.9, kGrey));
    row->addLayout(texts, 1);
    auto* sw = new QCheckBox(w);
    sw->setObjectName(name);
    sw->setAccessibleName(title);
    row->addWidget(sw, 0, Qt::AlignVCenter);
    *out = sw;
    return w;
}

// The circle with the account's letter.
class AvatarLabel : public QWidget {
public:
    AvatarLabel(const QString& letter, QWidget* parent) : QWidget(parent), letter_(letter) {
        setObjectName(QStringLiteral("accountAvatar"));
        setFixedSize(48, 48);
    }
    QString letter() const { return letter_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::theme::kPrimaryContainer);
        p.drawEllipse(rect());
        QFont f = font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.4);
        p.setFont(f);
        p.setPen(ui::theme::kOnPrimaryContainer);
        p.drawText(rect(), Qt::AlignCenter, letter_);
    }

private:
    QString letter_;
};

QWidget* progressDialog() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("resetProgress"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(16);
    auto* spinner = new QProgressBar(w);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(48);
    row->addWidget(spinner);
    row->addWidget(label(QStringLiteral("Mereset aplikasi..."), w));
    return w;
}

}  // namespace

SettingsPage::SettingsPage(state::Scope& scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SettingsPage"));
    _authService = scope.read(authServiceProvider);
    company_ = scope.read(companyInfoControllerProvider);
    currentUser_ = scope.read(currentUserReaderProvider);
    resetOptions_ = scope.read(appResetOptionsProvider);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new ui::Scaffold(QStringLiteral("Pengaturan"), this);
    outer->addWidget(scaffold);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("settingsBody"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(16);
    col->addWidget(_buildAccountInfo());
    col->addWidget(buildRatesCard());
    col->addWidget(buildSecurityCard());

    reset_ = new QPushButton(ui::icon(QStringLiteral("refresh"), kRed), QStringLiteral("Reset Aplikasi ke Awal"), body);
    reset_->setObjectName(QStringLiteral("settingsReset"));
    reset_->setMinimumHeight(44);
    setTextColor(reset_, kRed);
    connect(reset_, &QPushButton::clicked, this, &SettingsPage::_showResetConfirmation);
    col->addWidget(reset_);
    auto* note = styled(label(QStringLiteral("Menghapus semua proyek dan klien, mengembalikan data material & analisa ke awal"),
                              body, QStringLiteral("settingsResetNote")),
                        false, true, 0.85, kGrey);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    col->addWidget(note);
    col->addStretch(1);
    scroll->setWidget(body);
    scaffold->setBody(scroll);

    connect(lockSwitch_, &QCheckBox::clicked, this, &SettingsPage::_toggleAppLock);
    connect(biometricSwitch_, &QCheckBox::clicked, this, &SettingsPage::_toggleBiometric);
    connect(changePin_, &QPushButton::clicked, this, [this] {
        if (auto* r = router::Router::of(this)) state::fireAndForget(r->push(routes::pinSetup), "settings: change PIN");
    });
    showSwitches();
    _loadData();
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!focused_) {
        focused_ = true;
        ppn_->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* SettingsPage::_buildAccountInfo() {
    const AccountCardTexts texts = accountCardTexts((*currentUser_)());
    auto* card = ui::whiteCard(QStringLiteral("accountCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(16);
    auto* avatar = new AvatarLabel(texts.avatarLetter, card);
    avatar->setAccessibleName(texts.avatarLetter);
    row->addWidget(avatar);
    auto* texts_ = new QVBoxLayout;
    texts_->setSpacing(2);
    texts_->addWidget(styled(label(texts.name, card, QStringLiteral("accountName")), true, false, 1.1));
    texts_->addWidget(styled(label(texts.email, card, QStringLiteral("accountEmail")), false, false, 1.0, kGrey));
    row->addLayout(texts_, 1);
    return card;
}

QWidget* SettingsPage::buildRatesCard() {
    QVBoxLayout* col = nullptr;
    auto* card = titledCard(QStringLiteral("ratesCard"), QStringLiteral("receipt"), QStringLiteral("Persentase Biaya"), &col);
    col->addWidget(rateField(QStringLiteral("PPN (%)"), QStringLiteral("11.0"), QStringLiteral("settingsPpn"), &ppn_,
                             &ppnError_));
    col->addWidget(styled(label(QStringLiteral("Overhead & Profit"), card), false, false, 0.85, kGrey));
    col->addWidget(rateField(QStringLiteral("Overhead & Profit (%)"), QStringLiteral("10.0"),
                             QStringLiteral("settingsOverhead"), &overhead_, &overheadError_));
    save_ = new QPushButton(QStringLiteral("Simpan Pengaturan"), card);
    save_->setObjectName(QStringLiteral("settingsSave"));
    save_->setMinimumHeight(44);
    save_->setDefault(true);
    save_->setAutoDefault(true);
    connect(save_, &QPushButton::clicked, this, &SettingsPage::_save);
    // Enter in either field saves, as the default button would.
    connect(ppn_, &QLineEdit::returnPressed, this, &SettingsPage::_save);
    connect(overhead_, &QLineEdit::returnPressed, this, &SettingsPage::_save);
    col->addWidget(save_);
    return card;
}

QWidget* SettingsPage::buildSecurityCard() {
    QVBoxLayout* col = nullptr;
    auto* card = titledCard(QStringLiteral("securityCard"), QStringLiteral("shield"), QStringLiteral("Keamanan"), &col);
    col->addWidget(switchRow(QStringLiteral("Kunci Aplikasi"), QStringLiteral("Minta 6 digit PIN saat aplikasi dibuka"),
                             QStringLiteral("settingsLock"), &lockSwitch_));
    biometricRow_ = switchRow(QStringLiteral("Kunci Biometrik"), QStringLiteral("Gunakan sidik jari atau wajah"),
                              QStringLiteral("settingsBiometric"), &biometricSwitch_);
    col->addWidget(biometricRow_);
    changePin_ = new QPushButton(ui::icon(QStringLiteral("key"), ui::theme::kPrimary), QStringLiteral("Ganti PIN Aplikasi"), card);
    changePin_->setObjectName(QStringLiteral("settingsChangePin"));
    changePin_->setFlat(true);
    setTextColor(changePin_, ui::theme::kPrimary);
    col->addWidget(changePin_, 0, Qt::AlignLeft);
    return card;
}

void SettingsPage::showSwitches() {
    {
        const QSignalBlocker a(lockSwitch_);
        const QSignalBlocker b(biometricSwitch_);
        lockSwitch_->setChecked(lockFlag_);
        biometricSwitch_->setChecked(biometricFlag_);
    }
    biometricRow_->setVisible(biometricAvailable_ && lockFlag_);
    changePin_->setVisible(lockFlag_);
}

void SettingsPage::_loadData() {
    state::spawn(
        [page = QPointer<SettingsPage>(this), company = company_, auth = _authService]() -> QCoro::Task<> {
            std::optional<CompanyProfile> profile;
            try {
                QCoro::Task<std::optional<CompanyProfile>> reading = company->future();
                profile = co_await reading;
            } catch (const std::exception& e) {
                // The fields stay empty and the switches off.
                qWarning().noquote() << "settings: profile could not be read:" << e.what();
                if (page) page->loaded_ = true;
                co_return;
            }
            if (!page) co_return;
            page->ppn_->setText(profile ? CurrencyInputFormatter::format(profile->ppnRate, 1) : QStringLiteral("11,0"));
            page->overhead_->setText(profile ? CurrencyInputFormatter::format(profile->overheadRate, 1)
                                             : QStringLiteral("10,0"));
            QCoro::Task<bool> lockTask = auth->isAppLockEnabled();
            const bool lock = co_await lockTask;
            QCoro::Task<bool> bioTask = auth->isBiometricEnabled();
            const bool bio = co_await bioTask;
            QCoro::Task<bool> availTask = auth->canCheckBiometrics();
            const bool avail = co_await availTask;
            if (!page) co_return;
            page->lockFlag_ = lock;
            page->biometricFlag_ = bio;
            page->biometricAvailable_ = avail;
            page->loaded_ = true;
            page->showSwitches();
        },
        "settings: load");
}

bool SettingsPage::validate() {
    bool ok = true;
    for (auto [field, error] : {std::pair{ppn_, ppnError_}, std::pair{overhead_, overheadError_}}) {
        const bool empty = field->text().isEmpty();
        error->setText(empty ? QStringLiteral("Wajib") : QString());
        error->setVisible(empty);
        ok = ok && !empty;
    }
    return ok;
}

void SettingsPage::_save() {
    if (saving_ || !validate()) return;
    saving_ = true;
    save_->setEnabled(false);
    const double ppn = CurrencyInputFormatter::parse(ppn_->text());
    const double overhead = CurrencyInputFormatter::parse(overhead_->text());
    state::spawn(
        [page = QPointer<SettingsPage>(this), company = company_, ppn, overhead]() -> QCoro::Task<> {
            auto finish = [&page] {
                if (!page) return;
                page->saving_ = false;
                page->save_->setEnabled(true);
            };
            std::optional<CompanyProfile> profile;
            try {
                QCoro::Task<std::optional<CompanyProfile>> reading = company->future();
                profile = co_await reading;
            } catch (const std::exception& e) {
                // Without the current profile nothing is written.
                qWarning().noquote() << "settings: profile could not be read before saving:" << e.what();
                finish();
                co_return;
            }
            QCoro::Task<SaveProfileResult> saving =
                profile ? company->saveProfile(profile->name, profile->address, profile->phone, profile->email, ppn,
                                               overhead)
                        : company->saveProfile(QStringLiteral("Nama Perusahaan"), std::nullopt, std::nullopt,
                                               std::nullopt, ppn, overhead);
            const SaveProfileResult result = co_await saving;
            finish();
            if (!page) co_return;
            if (result)
                ui::SnackBarHost::showMessage(page, QStringLiteral("Pengaturan disimpan"));
            else
                ui::SnackBarHost::showMessage(page, QStringLiteral("Gagal menyimpan: ") + result.error,
                                              ui::SnackKind::Error);
        },
        "settings: save");
}

void SettingsPage::_toggleAppLock(bool value) {
    state::spawn(
        [page = QPointer<SettingsPage>(this), auth = _authService, value]() -> QCoro::Task<> {
            if (value) {
                QCoro::Task<bool> hasPinTask = auth->hasPin();
                const bool hasPin = co_await hasPinTask;
                if (!page) co_return;
                if (!hasPin) {
                    // No PIN yet: the setup page takes one; the lock stays off
                    // until the user switches it on again.
                    page->showSwitches();
                    router::Router* r = router::Router::of(page);
                    if (!r) co_return;
                    QCoro::Task<QVariant> setup = r->push(routes::pinSetup);
                    co_await setup;
                    if (page) page->_loadData();
                    co_return;
                }
            }
            QString failure;
            try {
                QCoro::Task<> write = auth->setAppLockEnabled(value);
                co_await write;
            } catch (...) {
                failure = state::exceptionMessage(std::current_exception());
            }
            if (!page) co_return;
            if (failure.isEmpty()) page->lockFlag_ = value;
            page->showSwitches();
            if (!failure.isEmpty()) ui::SnackBarHost::showMessage(page, failure, ui::SnackKind::Error);
        },
        "settings: app lock");
}

void SettingsPage::_toggleBiometric(bool value) {
    state::spawn(
        [page = QPointer<SettingsPage>(this), auth = _authService, value]() -> QCoro::Task<> {
            QString failure;
            try {
                QCoro::Task<> write = auth->setBiometricEnabled(value);
                co_await write;
            } catch (...) {
                failure = state::exceptionMessage(std::current_exception());
            }
            if (!page) co_return;
            if (failure.isEmpty()) page->biometricFlag_ = value;
            page->showSwitches();
            if (!failure.isEmpty()) ui::SnackBarHost::showMessage(page, failure, ui::SnackKind::Error);
        },
        "settings: biometric");
}

QWidget* SettingsPage::buildResetConfirmation() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("resetDialog"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* ic = new QLabel(w);
    ic->setPixmap(ui::iconPixmap(QStringLiteral("refresh"), 24, kOrange, w->devicePixelRatioF()));
    head->addWidget(ic);
    head->addWidget(styled(label(QStringLiteral("Reset Aplikasi?"), w, QStringLiteral("resetDialogTitle")), true, false, 1.25), 1);
    col->addLayout(head);
    col->addSpacing(8);
    struct Line {
        const char* text;
        bool bold;
        bool italic;
        double scale;
        QColor color;
    };
    const Line lines[] = {
        {"Yang akan DIHAPUS:", true, false, 1.0, kRed},
        {"• Semua proyek", false, false, 1.0, QColor()},
        {"• Semua klien", false, false, 1.0, QColor()},
        {"• Pengaturan perusahaan", false, false, 1.0, QColor()},
        {"• Pengaturan keamanan", false, false, 1.0, QColor()},
        {"Yang akan DIKEMBALIKAN ke awal:", true, false, 1.0, kGreen},
        {"• Data material SNI", false, false, 1.0, QColor()},
        {"• Data analisa SNI", false, false, 1.0, QColor()},
        {"• Data kategori & satuan", false, false, 1.0, QColor()},
        {"Data yang dihapus TIDAK DAPAT dikembalikan!", true, false, 1.0, kRed},
        {"Akun Google Anda akan tetap tersimpan.", false, true, 0.85, kGrey},
    };
    int i = 0;
    for (const Line& l : lines) {
        const QString text = QString::fromUtf8(l.text);
        if (i == 5 || i == 9) col->addSpacing(8);
        col->addWidget(styled(label(text, w, QStringLiteral("resetLine%1").arg(i)), l.bold, l.italic, l.scale, l.color));
        ++i;
    }
    col->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Batal"), w);
    cancel->setObjectName(QStringLiteral("resetCancel"));
    cancel->setFlat(true);
    auto* confirm = new QPushButton(QStringLiteral("Ya, Reset Aplikasi"), w);
    confirm->setObjectName(QStringLiteral("resetConfirm"));
    QPalette p = confirm->palette();
    p.setColor(QPalette::Button, kOrange);
    p.setColor(QPalette::ButtonText, Qt::white);
    confirm->setPalette(p);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] { ui::OverlayHost::closeFor(cancel, false); });
    QObject::connect(confirm, &QPushButton::clicked, confirm, [confirm] { ui::OverlayHost::closeFor(confirm, true); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    col->addLayout(buttons);
    return w;
}

void SettingsPage::_showResetConfirmation() {
    state::spawn(
        [page = QPointer<SettingsPage>(this)]() -> QCoro::Task<> {
            QCoro::Task<QVariant> asking = ui::OverlayHost::of(page)->showDialog(buildResetConfirmation());
            const QVariant answer = co_await asking;
            if (!page || !answer.toBool()) co_return;
            page->_handleReset();
        },
        "settings: reset confirmation");
}

void SettingsPage::_handleReset() {
    state::spawn(
        [page = QPointer<SettingsPage>(this), options = *resetOptions_]() -> QCoro::Task<> {
            QPointer<QWidget> progress = progressDialog();
            state::fireAndForget(ui::OverlayHost::of(page)->showDialog(progress, /*dismissible=*/false),
                                 "settings: reset progress");
            QString failure;
            try {
                QCoro::Task<void> resetting = AppResetService::resetApp(options);
                co_await resetting;
            } catch (...) {
                failure = state::exceptionMessage(std::current_exception());
            }
            if (progress) ui::OverlayHost::closeFor(progress);
            if (!page) co_return;
            if (!failure.isEmpty()) {
                ui::SnackBarHost::showMessage(page, QStringLiteral("Gagal mereset aplikasi: ") + failure,
                                              ui::SnackKind::Error);
                co_return;
            }
            ui::SnackBarHost::showMessage(page, QStringLiteral("Aplikasi berhasil direset"), ui::SnackKind::Success);
            if (auto* r = router::Router::of(page)) r->go(routes::splash);
        },
        "settings: reset");
}

}  // namespace venkora
