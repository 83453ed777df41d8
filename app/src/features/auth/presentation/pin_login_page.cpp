/*
 * Builds the PIN unlock page and drives its three ways in: keypad digits, keyboard keys and a
 * biometric check that starts after construction. Keypad and keyboard both feed the same PinEntry.
 * Its changes redraw PinDots, and its submission, like the check key and Enter, leads to submit().
 * The verifying_ flag is set while a PIN check runs and blocks further edits and submissions until
 * the answer arrives. Every asynchronous step runs in a spawned coroutine that holds a QPointer to
 * the page and its own copy of auth_, so a page destroyed meanwhile is not touched. Success on
 * either path ends in unlockAndLeave().
 */
#include "features/auth/presentation/pin_login_page.h"

#include "core/providers/app_unlocked.h"
#include "core/router/route_paths.h"
#include "core/services/app_paths.h"
#include "features/auth/presentation/pin_keypad.h"
#include "features/auth/presentation/pin_texts.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/snack_bar.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace venkora {

// Falls back to the lock icon at size 80 when the asset file does not load. The logoLoaded
// property records which of the two faces was used.
QLabel* buildPinLogo(QWidget* parent) {
    auto* logo = new QLabel(parent);
    logo->setObjectName(QStringLiteral("app_logo"));
    logo->setFixedSize(100, 100);
    logo->setAlignment(Qt::AlignCenter);
    const QPixmap image(AppPaths::assetFile(QStringLiteral("assets/logo.png")));
    if (!image.isNull()) {
        // Scaled to the screen's pixels and marked so: 100 logical pixels at any scale.
        const qreal dpr = logo->devicePixelRatioF();
        // At a device pixel ratio of 2 the image is fitted into 200 by 200 device pixels with its
        // aspect ratio kept, so a 400 by 200 source becomes 200 by 100 and is drawn at 100 by 50
        // logical pixels.
        QPixmap fitted = image.scaled(QSize(100, 100) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        fitted.setDevicePixelRatio(dpr);
        logo->setPixmap(fitted);
        logo->setProperty("logoLoaded", true);
    } else {
        logo->setPixmap(ui::iconPixmap(QStringLiteral("lock"), 80, pin::kDarkTeal, logo->devicePixelRatioF()));
        logo->setProperty("logoLoaded", false);
    }
    return logo;
}

PinLoginPage::PinLoginPage(state::Scope& scope, QWidget* parent)
    : QWidget(parent), auth_(makeAuthService(scope)), unlocked_(scope.read(appUnlockedProvider)) {
    setObjectName(QStringLiteral("PinLoginPage"));
    // StrongFocus lets the page itself receive keyPressEvent, so typed digits need no other widget
    // to hold the focus.
    setFocusPolicy(Qt::StrongFocus);

    entry_ = new PinEntry(this);
    QVBoxLayout* col = pin::whitePage(this);
    col->addStretch(1);
    col->addWidget(buildPinLogo(this), 0, Qt::AlignHCenter);
    col->addSpacing(24);
    col->addWidget(pin::title(QStringLiteral("Masukkan PIN Keamanan"), this));
    col->addSpacing(8);
    col->addWidget(pin::subtitle(QStringLiteral("Gunakan 6 digit PIN untuk masuk"), this));
    col->addSpacing(32);
    dots_ = new PinDots(this);
    col->addWidget(dots_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    // Backspace sits on the left and check on the right. loadBiometrics() may later swap the left
    // key for the biometric one, which is why a separate delete button exists.
    keypad_ = new PinKeypad(PinKeypad::Side::Backspace, PinKeypad::Side::Check, this);
    col->addWidget(keypad_, 0, Qt::AlignHCenter);
    col->addSpacing(8);
    deleteDigit_ = new ui::Button(QStringLiteral("Hapus Angka"), ui::Button::Text, this);
    // Digits typed while it has the focus still go to the page.
    deleteDigit_->setFocusPolicy(Qt::TabFocus);
    deleteDigit_->setObjectName(QStringLiteral("pinDeleteDigit"));
    // Hidden until biometrics are found to be available. At that point the keypad loses its
    // backspace, and this button becomes the way to remove a digit.
    deleteDigit_->setVisible(false);
    col->addWidget(deleteDigit_, 0, Qt::AlignHCenter);

    connect(entry_, &PinEntry::changed, dots_, &PinDots::setCount);
    connect(entry_, &PinEntry::submitted, this, &PinLoginPage::submit);
    // Digits and backspace are ignored while a check runs, because the entry is cleared when that
    // check fails.
    connect(keypad_, &PinKeypad::digitPressed, this, [this](int d) {
        if (!verifying_) entry_->append(d);
    });
    connect(keypad_, &PinKeypad::backspacePressed, this, [this] {
        if (!verifying_) entry_->removeLast();
    });
    // The check key and a submitted entry both land in submit(), which itself rejects an
    // incomplete entry and any call during a running check.
    connect(keypad_, &PinKeypad::checkPressed, this, &PinLoginPage::submit);
    // Each press of the biometric key starts a fresh biometric check.
    connect(keypad_, &PinKeypad::biometricPressed, this, &PinLoginPage::checkBiometrics);
    connect(deleteDigit_, &QPushButton::clicked, this, [this] {
        if (!verifying_) entry_->removeLast();
    });

    // Once the page stands in its navigator: an immediate answer may
    // already navigate.
    QTimer::singleShot(0, this, &PinLoginPage::loadBiometrics);
}

PinLoginPage::~PinLoginPage() = default;

void PinLoginPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Takes the focus on every show, so keyboard digits reach keyPressEvent without a click first.
    setFocus(Qt::OtherFocusReason);
}

// Key_0 to Key_9 map onto the digits by subtraction: Key_7 minus Key_0 gives 7. Handled keys are
// accepted at the end. Any other key goes to QWidget's handler and returns before the accept.
void PinLoginPage::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        if (!verifying_) entry_->append(k - Qt::Key_0);
    } else if (k == Qt::Key_Backspace) {
        if (!verifying_) entry_->removeLast();
    } else if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        // Enter is not gated here because submit() checks verifying_ itself.
        submit();
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Asks two questions in order: whether the user has biometrics turned on, then whether the system
// can check them. Only when both answers are true does the keypad get its biometric key, the
// delete button appear and a first check start at once. The QPointer is tested after each await,
// since the page may have been destroyed while waiting.
void PinLoginPage::loadBiometrics() {
    state::spawn(
        [page = QPointer<PinLoginPage>(this), auth = auth_]() -> QCoro::Task<> {
            QCoro::Task<bool> enabledTask = auth.isBiometricEnabled();
            const bool enabled = co_await enabledTask;
            // With the flag off the system is never asked.
            if (!enabled || !page) co_return;
            QCoro::Task<bool> canTask = auth.canCheckBiometrics();
            const bool can = co_await canTask;
            if (!can || !page) co_return;
            // The biometric key replaces backspace on the left, and deleting moves to
            // deleteDigit_.
            page->keypad_->setLeft(PinKeypad::Side::Biometric);
            page->deleteDigit_->setVisible(true);
            page->checkBiometrics();
        },
        "PIN page: biometrics");
}

// A true answer with the page still alive unlocks. A false answer changes nothing, and the PIN
// keypad stays in use.
void PinLoginPage::checkBiometrics() {
    state::spawn(
        [page = QPointer<PinLoginPage>(this), auth = auth_]() -> QCoro::Task<> {
            QCoro::Task<bool> check = auth.authenticateWithBiometrics();
            const bool ok = co_await check;
            if (ok && page) page->unlockAndLeave();
        },
        "PIN page: biometric check");
}

void PinLoginPage::submit() {
    // Returns early while another check runs or while the entry is not complete, so only one
    // verification is ever in flight from this page.
    if (verifying_ || !entry_->isComplete()) return;
    verifying_ = true;
    state::spawn(
        [page = QPointer<PinLoginPage>(this), auth = auth_, digits = entry_->digits()]() -> QCoro::Task<> {
            bool ok = false;
            try {
                QCoro::Task<bool> check = auth.verifyPin(digits);
                ok = co_await check;
            } catch (const std::exception& e) {
                qWarning().noquote() << "PIN check failed:" << e.what();
            }
            // Tested after the await and before any member is touched, since the page may be gone
            // by then.
            if (!page) co_return;
            // Reset before either outcome, so the keypad and keyboard work again after a wrong
            // PIN.
            page->verifying_ = false;
            if (ok) {
                page->unlockAndLeave();
                co_return;
            }
            page->entry_->clear();
            ui::SnackBarHost::showMessage(page, QStringLiteral("PIN Salah, silakan coba lagi"), ui::SnackKind::Error);
        },
        "PIN page: verify");
}

void PinLoginPage::unlockAndLeave() {
    // The unlock rebuilds the router, which starts again at /splash; this
    // page's own move to /dashboard is superseded by it.
    unlocked_->unlock();
    // When no router is found for the page, only the unlock happens.
    if (auto* r = router::Router::of(this)) r->go(routes::dashboard);
}

}  // namespace venkora
