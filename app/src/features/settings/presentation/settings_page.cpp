/*
 * Builds the settings page: the account card, a card with the PPN and overhead rates and their
 * save button, a security card with the lock and biometric switches and a PIN change button, and a
 * reset button with its confirmation. The constructor reads its services from the scope, builds
 * the cards (which set the member widget pointers it then connects) and starts _loadData, which
 * fills the rates and switch flags asynchronously. Each asynchronous step runs as a coroutine
 * through state::spawn and holds the page only through a QPointer, checking it after awaits before
 * touching it. The switches are always drawn by showSwitches from lockFlag_, biometricFlag_ and
 * biometricAvailable_, so it runs after every change of those flags. shownRates_ remembers each
 * shown rate so an unedited one is saved back exactly.
 */
#include "features/settings/presentation/settings_page.h"

#include "core/providers/app_unlocked.h"
#include "core/router/route_paths.h"
#include "core/services/app_reset_service.h"
#include "core/services/auth_service.h"
#include "core/utils/currency_input_formatter.h"
#include "features/company_info/company_info_controller.h"
#include "features/settings/app_reset_provider.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "features/settings/presentation/account_card.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/overlay_host.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/spinner.h"
#include "ui/switch.h"
#include "ui/text_field.h"
#include "ui/theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace venkora {

namespace {

using namespace ui::theme;

// Red colours the reset button, the deletion heading and the warning of the reset dialog; green
// its restore heading; orange its icon and confirm button.
const QColor kRed(0xD3, 0x2F, 0x2F);
const QColor kGreen(0x38, 0x8E, 0x3C);
const QColor kOrange(0xFF, 0x98, 0x00);

// Every label here is plain text so shown data is never read as markup; the object name is set
// only when one is given.
QLabel* label(const QString& text, QWidget* parent, const QString& name = QString()) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// A white card with an icon and a bold title heading its content.
QFrame* titledCard(const QString& name, const QString& icon, const QString& title, QVBoxLayout** body) {
    // The card is created without a parent; the layout the caller adds it to takes it over.
    auto* card = ui::whiteCard(name);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(16);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* ic = new QLabel(card);
    // The icon is drawn in the primary colour at 22 pixels, for the card's device pixel ratio.
    ic->setPixmap(ui::iconPixmap(icon, 22, kPrimary, card->devicePixelRatioF()));
    head->addWidget(ic);
    auto* t = label(title, card, name + QStringLiteral("Title"));
    setTextStyle(t, Type::TitleMedium, kOnSurface, Bold);
    head->addWidget(t, 1);
    col->addLayout(head);
    *body = col;
    return card;
}

// An outlined rate field with its "%" suffix; the input is named `name` and
// the line under it (where "Wajib" shows) `name` + "Error".
ui::TextField* rateField(const QString& caption, const QString& hint, const QString& name) {
    // Created without a parent; the layout of the card it is added to takes it over.
    auto* field = new ui::TextField(caption);
    field->setObjectName(name + QStringLiteral("Field"));
    field->setHint(hint);
    field->setSuffix(QStringLiteral("%"));
    QLineEdit* editor = field->lineEdit();
    // The line edit gets the bare name and the wrapper the name plus "Field", e.g. "settingsPpn"
    // and "settingsPpnField".
    editor->setObjectName(name);
    editor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The formatter is parented to the editor, so it is destroyed with it, and it checks each edit
    // of the text.
    editor->setValidator(new CurrencyInputFormatter(5, editor));
    // "." is the decimal comma here: a user who types the hint's "11.0" gets 11,0, not 110.
    CurrencyInputFormatter::typeCommaForPoint(editor);
    // The caption becomes the editor's accessible name so assistive tools announce it for the
    // input.
    editor->setAccessibleName(caption);
    field->supportingLabel()->setObjectName(name + QStringLiteral("Error"));
    return field;
}

// The modal card shown while the reset runs.
QWidget* progressDialog() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("resetProgress"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(20);
    // The spinner sits left of the text in the primary colour.
    row->addWidget(new ui::Spinner(36, kPrimary, w));
    auto* text = label(QStringLiteral("Mereset aplikasi..."), w, QStringLiteral("resetProgressText"));
    setTextStyle(text, Type::BodyLarge, kOnSurface);
    row->addWidget(text, 1);
    return w;
}

}  // namespace

SettingsPage::SettingsPage(state::Scope& scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SettingsPage"));
    // The services are read once and kept; the coroutines below capture copies of these handles
    // rather than the page, so they can keep working while the page is gone.
    _authService = scope.read(authServiceProvider);
    company_ = scope.read(companyInfoControllerProvider);
    currentUser_ = scope.read(currentUserReaderProvider);
    resetOptions_ = scope.read(appResetOptionsProvider);
    unlocked_ = scope.read(appUnlockedProvider);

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
    // The account card is built once from the user read now; a later sign-in or sign-out shows
    // only when the page is built again.
    col->addWidget(_buildAccountInfo());
    col->addWidget(buildRatesCard());
    col->addWidget(buildSecurityCard());

    reset_ = new ui::Button(QStringLiteral("Reset Aplikasi ke Awal"), ui::Button::Outlined, body);
    reset_->setObjectName(QStringLiteral("settingsReset"));
    reset_->setIconName(QStringLiteral("refresh"));
    reset_->setColors(Qt::transparent, kRed);
    reset_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(reset_, &QPushButton::clicked, this, &SettingsPage::_showResetConfirmation);
    // Parented to the body, so it scrolls with the cards above it.
    ui::SnackBarHost::keepClear(reset_);  // "Pengaturan disimpan" stands above it, not on it
    col->addWidget(reset_);
    auto* note =
        label(QStringLiteral("Menghapus semua proyek dan klien, mengembalikan data material & analisa ke awal"), body,
              QStringLiteral("settingsResetNote"));
    setTextStyle(note, Type::BodySmall, kMutedText, Italic);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    col->addWidget(note);
    // The stretch keeps the cards at the top when the scroll area is taller than its content.
    col->addStretch(1);
    scroll->setWidget(body);
    scaffold->setBody(scroll);

    // buildRatesCard and buildSecurityCard have set lockSwitch_, biometricSwitch_, changePin_,
    // ppn_ and save_ by now; these connections and the focus setup need them.
    connect(lockSwitch_, &QAbstractButton::clicked, this, &SettingsPage::_toggleAppLock);
    connect(biometricSwitch_, &QAbstractButton::clicked, this, &SettingsPage::_toggleBiometric);
    // With no router above the page the button does nothing; the push's result is not awaited.
    connect(changePin_, &QPushButton::clicked, this, [this] {
        if (auto* r = router::Router::of(this)) state::fireAndForget(r->push(routes::pinSetup), "settings: change PIN");
    });
    ui::setFirstInput(this, ppn_);
    ui::setDefaultButton(this, save_);
    // The switches are drawn from the flags' initial values until _loadData has read the stored
    // ones.
    showSwitches();
    _loadData();
}

SettingsPage::~SettingsPage() = default;

// The reader is called here, once; its result is fixed into the card's texts.
QWidget* SettingsPage::_buildAccountInfo() { return buildAccountCard(accountCardTexts((*currentUser_)())); }

QWidget* SettingsPage::buildRatesCard() {
    QVBoxLayout* col = nullptr;
    auto* card =
        titledCard(QStringLiteral("ratesCard"), QStringLiteral("receipt"), QStringLiteral("Persentase Biaya"), &col);
    ppnField_ = rateField(QStringLiteral("PPN (%)"), QStringLiteral("11.0"), QStringLiteral("settingsPpn"));
    // ppn_ is the line edit inside ppnField_: validate works on the fields, showRate and typedRate
    // on the line edits.
    ppn_ = ppnField_->lineEdit();
    col->addWidget(ppnField_);
    // The small grey caption stands close above its field.
    auto* overheadBox = new QVBoxLayout;
    // Six pixels keep the caption close above its field, while the card's column spaces its rows
    // 16 apart.
    overheadBox->setSpacing(6);
    auto* caption = label(QStringLiteral("Overhead & Profit"), card, QStringLiteral("settingsOverheadCaption"));
    setTextStyle(caption, Type::BodySmall, kMutedText);
    overheadBox->addWidget(caption);
    overheadField_ =
        rateField(QStringLiteral("Overhead & Profit (%)"), QStringLiteral("10.0"), QStringLiteral("settingsOverhead"));
    overhead_ = overheadField_->lineEdit();
    overheadBox->addWidget(overheadField_);
    col->addLayout(overheadBox);
    save_ = new ui::Button(QStringLiteral("Simpan Pengaturan"), ui::Button::Filled, card);
    save_->setObjectName(QStringLiteral("settingsSave"));
    save_->setIconName(QStringLiteral("save"));
    save_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(save_, &QPushButton::clicked, this, &SettingsPage::_save);
    col->addWidget(save_);
    return card;
}

QWidget* SettingsPage::buildSecurityCard() {
    QVBoxLayout* col = nullptr;
    auto* card = titledCard(QStringLiteral("securityCard"), QStringLiteral("shield"), QStringLiteral("Keamanan"), &col);
    // Tighter than the 16 pixels titledCard sets, so the switches and the PIN button sit close
    // together.
    col->setSpacing(8);
    lockSwitch_ = new ui::Switch(QStringLiteral("Kunci Aplikasi"),
                                 QStringLiteral("Minta 6 digit PIN saat aplikasi dibuka"), card);
    lockSwitch_->setObjectName(QStringLiteral("settingsLock"));
    col->addWidget(lockSwitch_);
    biometricSwitch_ =
        new ui::Switch(QStringLiteral("Kunci Biometrik"), QStringLiteral("Gunakan sidik jari atau wajah"), card);
    biometricSwitch_->setObjectName(QStringLiteral("settingsBiometric"));
    col->addWidget(biometricSwitch_);
    changePin_ = new ui::Button(QStringLiteral("Ganti PIN Aplikasi"), ui::Button::Text, card);
    changePin_->setObjectName(QStringLiteral("settingsChangePin"));
    changePin_->setIconName(QStringLiteral("key"));
    // Left alignment keeps the text button at its natural width instead of spanning the card.
    col->addWidget(changePin_, 0, Qt::AlignLeft);
    return card;
}

void SettingsPage::showSwitches() {
    {
        // The blockers keep the programmatic setChecked calls from reaching any listener of the
        // switches; they end with this inner block, before the visibility changes.
        const QSignalBlocker a(lockSwitch_);
        const QSignalBlocker b(biometricSwitch_);
        lockSwitch_->setChecked(lockFlag_);
        biometricSwitch_->setChecked(biometricFlag_);
    }
    // The biometric switch shows only while the lock is on and the device can check biometrics;
    // lock on without a sensor hides it, and its stored flag stays as it is.
    biometricSwitch_->setVisible(biometricAvailable_ && lockFlag_);
    // Changing the PIN is offered only while the lock is on.
    changePin_->setVisible(lockFlag_);
}

void SettingsPage::_loadData() {
    state::spawn(
        [page = QPointer<SettingsPage>(this), company = company_, auth = _authService]() -> QCoro::Task<> {
            std::optional<CompanyProfile> profile;
            try {
                QCoro::Task<std::optional<CompanyProfile>> reading = company->future();
                // The stored profile, or none when no profile exists yet; a failure lands in the
                // catch below.
                profile = co_await reading;
            } catch (const std::exception& e) {
                // The fields stay empty and the switches off.
                qWarning().noquote() << "settings: profile could not be read:" << e.what();
                if (page) page->loaded_ = true;
                co_return;
            }
            // The page may have closed during the read; nothing is shown then.
            if (!page) co_return;
            // Each rate shows as stored, with its own decimals (12.25 as "12,25").
            page->showRate(page->ppn_, profile ? profile->ppnRate : 11.0);
            // Without a stored profile the rates show 11 and 10, the same values as the fields'
            // hints.
            page->showRate(page->overhead_, profile ? profile->overheadRate : 10.0);
            // The three auth queries run one after another, and the page is checked again only
            // after all three have finished.
            QCoro::Task<bool> lockTask = auth->isAppLockEnabled();
            const bool lock = co_await lockTask;
            QCoro::Task<bool> bioTask = auth->isBiometricEnabled();
            const bool bio = co_await bioTask;
            QCoro::Task<bool> availTask = auth->canCheckBiometrics();
            const bool avail = co_await availTask;
            if (!page) co_return;
            // The flags are set before showSwitches reads them.
            page->lockFlag_ = lock;
            page->biometricFlag_ = bio;
            page->biometricAvailable_ = avail;
            page->loaded_ = true;
            page->showSwitches();
        },
        "settings: load");
}

void SettingsPage::showRate(QLineEdit* field, double rate) {
    const QString text = CurrencyInputFormatter::formatShortest(rate, CurrencyInputFormatter::kRateDecimals, 1);
    // The exact value and the text shown for it are kept per line edit, so typedRate can tell an
    // untouched field from an edited one.
    shownRates_[field] = {rate, text};
    field->setText(text);
}

std::optional<double> SettingsPage::typedRate(QLineEdit* field, QString* why) const {
    // A rate saved without an edit is written back exactly as it was stored.
    const auto shown = shownRates_.constFind(field);
    // Only an exact text match counts as untouched: with "12,25" shown, typing "12,250" makes the
    // text be parsed anew.
    if (shown != shownRates_.constEnd() && field->text() == shown->second) return shown->first;
    // Any edited text is parsed with the same number of rate decimals used for showing.
    return CurrencyInputFormatter::tryParse(field->text(), CurrencyInputFormatter::kRateDecimals, why);
}

bool SettingsPage::validate() {
    bool ok = true;
    // Both fields are checked even when the first fails, so each shows its own error.
    for (ui::TextField* field : {ppnField_, overheadField_}) {
        // A percentage of the subtotal: a text that is no number, or one
        // outside 0 to 100, is refused rather than stored as something else.
        QString error;
        // An empty field gets "Wajib" without any parse.
        if (field->text().isEmpty()) {
            error = QStringLiteral("Wajib");
        } else {
            const std::optional<double> v = typedRate(field->lineEdit(), &error);
            // A parsed value outside 0 to 100, such as 150 or -1, gets the range message; 0 and
            // 100 themselves pass.
            if (v && (*v < 0.0 || *v > 100.0)) error = QStringLiteral("Masukkan angka 0 sampai 100");
        }
        // An empty error is passed too, replacing whatever message the field showed before.
        field->setErrorText(error);
        ok = ok && error.isEmpty();
    }
    return ok;
}

void SettingsPage::_save() {
    // saving_ stops a second click or Enter from starting another save while one is still running.
    if (saving_ || !validate()) return;
    saving_ = true;
    save_->setEnabled(false);
    save_->setBusy(true);
    // Dereferenced without a check because validate has just accepted both fields.
    const double ppn = *typedRate(ppn_);
    const double overhead = *typedRate(overhead_);
    state::spawn(
        [page = QPointer<SettingsPage>(this), company = company_, ppn, overhead]() -> QCoro::Task<> {
            // finish checks the page itself, so it can run whether or not the page still exists;
            // it is called after a failed read and after the save.
            auto finish = [&page] {
                if (!page) return;
                page->saving_ = false;
                page->save_->setBusy(false);
                page->save_->setEnabled(true);
            };
            std::optional<CompanyProfile> profile;
            try {
                QCoro::Task<std::optional<CompanyProfile>> reading = company->future();
                // The profile is read again just before saving, so the name, address, phone and
                // e-mail written with the new rates are the stored ones.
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
            // finish runs before the page check because it does its own.
            finish();
            if (!page) co_return;
            // The result converts to true on success; on failure its error text follows the
            // message prefix in the snack bar.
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
        [page = QPointer<SettingsPage>(this), auth = _authService, unlocked = unlocked_, value]() -> QCoro::Task<> {
            // Turning the lock on without a PIN goes through the PIN setup first; turning it off,
            // or on with a PIN already set, goes straight to the write below.
            if (value) {
                QCoro::Task<bool> hasPinTask = auth->hasPin();
                const bool hasPin = co_await hasPinTask;
                if (!page) co_return;
                if (!hasPin) {
                    // No PIN yet: the setup page takes one. Left without a
                    // PIN (back), the lock stays off; once a PIN exists the
                    // lock the user asked for is on, without a second flip,
                    // and this session counts as unlocked (the user is in
                    // and has just chosen the PIN).
                    page->showSwitches();
                    router::Router* r = router::Router::of(page);
                    if (!r) co_return;
                    QCoro::Task<QVariant> setup = r->push(routes::pinSetup);
                    // The setup page's result is not used; whether a PIN exists is asked again
                    // once the page returns.
                    co_await setup;
                    QCoro::Task<bool> madeTask = auth->hasPin();
                    const bool made = co_await madeTask;
                    // Backing out of the setup without a PIN writes nothing, so the lock stays
                    // off.
                    if (made) {
                        QString failure;
                        try {
                            QCoro::Task<> write = auth->setAppLockEnabled(true);
                            co_await write;
                        } catch (...) {
                            failure = state::exceptionMessage(std::current_exception());
                        }
                        if (!failure.isEmpty()) {
                            if (page) ui::SnackBarHost::showMessage(page, failure, ui::SnackKind::Error);
                        } else if (unlocked) {
                            unlocked->unlock();
                        }
                    }
                    // Reloading reads the stored flags again, so the switches show what was really
                    // written on every path through the setup.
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
            // A failed write keeps the old flag, and showSwitches then sets the switch back, since
            // the click has already flipped it.
            if (failure.isEmpty()) page->lockFlag_ = value;
            page->showSwitches();
            // The failure text is shown after the switch has been put back.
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
            // As with the lock: the flag changes only after a successful write, and showSwitches
            // otherwise sets the switch back to the stored state.
            if (failure.isEmpty()) page->biometricFlag_ = value;
            page->showSwitches();
            if (!failure.isEmpty()) ui::SnackBarHost::showMessage(page, failure, ui::SnackKind::Error);
        },
        "settings: biometric");
}

ui::DialogFrame* SettingsPage::buildResetConfirmation() {
    auto* frame = new ui::DialogFrame(QStringLiteral("Reset Aplikasi?"));
    frame->setObjectName(QStringLiteral("resetDialog"));
    frame->setIconName(QStringLiteral("refresh"), kOrange);
    frame->titleLabel()->setObjectName(QStringLiteral("resetDialogTitle"));
    auto* content = new QWidget;
    // Wide enough that each heading stays on one line.
    content->setMinimumWidth(340);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    // One line of the dialog: its UTF-8 text, the emphasis passed to setTextStyle, the text type
    // and the colour.
    struct Line {
        const char* text;
        int emphasis;
        Type type;
        QColor color;
    };
    const Line lines[] = {
        {"Yang akan DIHAPUS:", Bold, Type::BodyMedium, kRed},
        {"• Semua proyek", Regular, Type::BodyMedium, kOnSurface},
        {"• Semua klien", Regular, Type::BodyMedium, kOnSurface},
        {"• Pengaturan perusahaan", Regular, Type::BodyMedium, kOnSurface},
        {"• Pengaturan keamanan", Regular, Type::BodyMedium, kOnSurface},
        {"Yang akan DIKEMBALIKAN ke awal:", Bold, Type::BodyMedium, kGreen},
        {"• Data material SNI", Regular, Type::BodyMedium, kOnSurface},
        {"• Data analisa SNI", Regular, Type::BodyMedium, kOnSurface},
        {"• Data kategori & satuan", Regular, Type::BodyMedium, kOnSurface},
        {"Data yang dihapus TIDAK DAPAT dikembalikan!", Bold, Type::BodyMedium, kRed},
        {"Akun Google Anda akan tetap tersimpan.", Italic, Type::BodySmall, kMutedText},
    };
    // i counts the table's rows and also names each label, resetLine0 to resetLine10, so moving a
    // row in the table moves both its gap and its name.
    int i = 0;
    for (const Line& l : lines) {
        // A gap before each group and before the closing lines.
        if (i == 5 || i == 9) col->addSpacing(12);
        if (i == 10) col->addSpacing(4);
        // fromUtf8 is needed because the bullet character is not ASCII.
        auto* text = label(QString::fromUtf8(l.text), content, QStringLiteral("resetLine%1").arg(i));
        text->setWordWrap(true);
        setTextStyle(text, l.type, l.color, l.emphasis);
        col->addWidget(text);
        ++i;
    }
    frame->setContent(content);
    frame->addAction(QStringLiteral("Batal"), ui::Button::Text, false)->setObjectName(QStringLiteral("resetCancel"));
    ui::Button* confirm = frame->addAction(QStringLiteral("Ya, Reset Aplikasi"), ui::Button::Filled, true);
    confirm->setObjectName(QStringLiteral("resetConfirm"));
    // The confirm button is filled orange with white text, unlike the red outlined button that
    // opens the dialog.
    confirm->setColors(kOrange, Qt::white);
    return frame;
}

void SettingsPage::_showResetConfirmation() {
    state::spawn(
        [page = QPointer<SettingsPage>(this)]() -> QCoro::Task<> {
            QCoro::Task<QVariant> asking = ui::OverlayHost::of(page)->showDialog(buildResetConfirmation());
            // Only an answer that converts to true goes on to the reset; any other answer ends
            // here.
            const QVariant answer = co_await asking;
            if (!page || !answer.toBool()) co_return;
            page->_handleReset();
        },
        "settings: reset confirmation");
}

void SettingsPage::_handleReset() {
    state::spawn(
        [page = QPointer<SettingsPage>(this), options = *resetOptions_]() -> QCoro::Task<> {
            // The QPointer turns null if the progress widget is destroyed before the reset ends,
            // so closing it below is skipped then.
            QPointer<QWidget> progress = progressDialog();
            // The progress dialog is shown without being awaited and cannot be dismissed, so it
            // stays up for as long as the reset runs.
            state::fireAndForget(ui::OverlayHost::of(page)->showDialog(progress, /*dismissible=*/false),
                                 "settings: reset progress");
            QString failure;
            try {
                QCoro::Task<void> resetting = AppResetService::resetApp(options);
                co_await resetting;
            } catch (...) {
                failure = state::exceptionMessage(std::current_exception());
            }
            // The progress card is closed after success and after failure alike, before any
            // message is shown.
            if (progress) ui::OverlayHost::closeFor(progress);
            if (!page) co_return;
            if (!failure.isEmpty()) {
                ui::SnackBarHost::showMessage(page, QStringLiteral("Gagal mereset aplikasi: ") + failure,
                                              ui::SnackKind::Error);
                co_return;
            }
            ui::SnackBarHost::showMessage(page, QStringLiteral("Aplikasi berhasil direset"), ui::SnackKind::Success);
            // After a successful reset the router goes to the splash route; without a router the
            // page stays as it is.
            if (auto* r = router::Router::of(page)) r->go(routes::splash);
        },
        "settings: reset");
}

}  // namespace venkora
