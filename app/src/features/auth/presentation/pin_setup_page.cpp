/*
 * Builds the page that takes a new PIN twice and stores it. The first completed entry is kept in
 * first_, and the page switches to its confirm step. A second entry that differs resets everything
 * to the first step, and an equal one starts saving through auth_. confirming_ chooses the texts
 * that showStep() writes, and saving_ blocks digits, backspace and going back while the save runs.
 * The back arrow, Escape and Alt+Left work only when canGoBack() finds this page on top of a
 * navigator that holds more than one page.
 */
#include "features/auth/presentation/pin_setup_page.h"

#include "core/router/route_paths.h"
#include "features/auth/presentation/pin_keypad.h"
#include "features/auth/presentation/pin_texts.h"
#include "router/navigator.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/theme.h"
#include "ui/snack_bar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace venkora {

namespace {

// The lock icon in a pale teal circle.
QWidget* buildLockBadge(QWidget* parent) {
    auto* badge = new ui::Avatar(96, parent);
    badge->setObjectName(QStringLiteral("pinSetupIcon"));
    badge->setDiscColor(QColor(0xE0, 0xF2, 0xF1));
    badge->setIcon(QStringLiteral("lock"), pin::kDarkTeal);
    return badge;
}

}  // namespace

PinSetupPage::PinSetupPage(state::Scope& scope, QWidget* parent) : QWidget(parent), auth_(makeAuthService(scope)) {
    setObjectName(QStringLiteral("PinSetupPage"));
    setFocusPolicy(Qt::StrongFocus);

    entry_ = new PinEntry(this);
    QVBoxLayout* col = pin::whitePage(this);
    auto* back = new ui::IconButton(QStringLiteral("arrow_back"), QStringLiteral("Kembali"), this);
    back->setObjectName(QStringLiteral("pinSetupBack"));
    back->setIconColor(ui::theme::kOnSurface);
    // goBack() checks saving_ and canGoBack() itself, so the arrow needs no guard of its own.
    connect(back, &QAbstractButton::clicked, this, &PinSetupPage::goBack);
    back_ = back;
    col->addWidget(back_, 0, Qt::AlignLeft | Qt::AlignTop);
    col->addStretch(1);
    col->addWidget(buildLockBadge(this), 0, Qt::AlignHCenter);
    col->addSpacing(24);
    // The title and subtitle start empty. showStep() at the end of the constructor fills them for
    // the first step.
    title_ = pin::title(QString(), this);
    col->addWidget(title_);
    col->addSpacing(8);
    subtitle_ = pin::subtitle(QString(), this);
    col->addWidget(subtitle_);
    col->addSpacing(32);
    dots_ = new PinDots(this);
    col->addWidget(dots_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    // There is no check key, so a completed PinEntry, through its submitted signal, is the only
    // way digits reach submit().
    keypad_ = new PinKeypad(PinKeypad::Side::Empty, PinKeypad::Side::Backspace, this);
    col->addWidget(keypad_, 0, Qt::AlignHCenter);

    connect(entry_, &PinEntry::changed, dots_, &PinDots::setCount);
    connect(entry_, &PinEntry::submitted, this, &PinSetupPage::submit);
    connect(keypad_, &PinKeypad::digitPressed, this, [this](int d) {
        if (!saving_) entry_->append(d);
    });
    connect(keypad_, &PinKeypad::backspacePressed, this, [this] {
        if (!saving_) entry_->removeLast();
    });
    // confirming_ is still false here, so the page opens on the create step.
    showStep();
}

PinSetupPage::~PinSetupPage() = default;

void PinSetupPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The arrow only where there is a page to go back to.
    back_->setVisible(canGoBack());
    setFocus(Qt::OtherFocusReason);
}

// True only when there is a navigator, it holds at least two pages and this page is its top. With
// depth 1 there is nothing beneath to return to.
bool PinSetupPage::canGoBack() const {
    const router::Navigator* nav = router::Navigator::of(this);
    return nav && nav->depth() > 1 && nav->top() == this;
}

void PinSetupPage::goBack() {
    // Refused while saving, so the page cannot leave before the save's answer arrives.
    if (saving_ || !canGoBack()) return;
    if (auto* r = router::Router::of(this)) r->pop();
}

void PinSetupPage::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        if (!saving_) entry_->append(k - Qt::Key_0);
    } else if (k == Qt::Key_Backspace) {
        if (!saving_) entry_->removeLast();
    } else if (k == Qt::Key_Escape || (k == Qt::Key_Left && (event->modifiers() & Qt::AltModifier))) {
        if (!canGoBack()) {
            QWidget::keyPressEvent(event);
            return;
        }
        goBack();
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PinSetupPage::showStep() {
    if (confirming_) {
        title_->setText(QStringLiteral("Ulangi PIN Anda"));
        subtitle_->setText(QStringLiteral("Masukkan kembali 6 digit PIN untuk konfirmasi."));
    } else {
        title_->setText(QStringLiteral("Buat PIN Baru"));
        subtitle_->setText(QStringLiteral("Gunakan 6 digit PIN yang mudah Anda ingat."));
    }
}

void PinSetupPage::submit(const QString& digits) {
    // The first call stores the digits, clears the entry and switches the texts to the confirm
    // step. Later calls compare against first_.
    if (!confirming_) {
        first_ = digits;
        entry_->clear();
        confirming_ = true;
        showStep();
        return;
    }
    // For example, 123456 followed by 123465 differ, so first_ is dropped and the user starts
    // again from the create step, with an error message.
    if (digits != first_) {
        entry_->clear();
        first_.clear();
        confirming_ = false;
        showStep();
        ui::SnackBarHost::showMessage(this, QStringLiteral("PIN tidak cocok, silakan ulangi dari awal"),
                                      ui::SnackKind::Error);
        return;
    }
    // Set before the save is spawned, so digits, backspace and going back are blocked until its
    // answer arrives.
    saving_ = true;
    state::spawn(
        [page = QPointer<PinSetupPage>(this), auth = auth_, digits]() -> QCoro::Task<> {
            QString failure;
            try {
                QCoro::Task<> save = auth.savePin(digits);
                co_await save;
            } catch (...) {
                // Exceptions of any type become a message. A non-empty failure is what the code
                // below treats as a failed save.
                failure = state::exceptionMessage(std::current_exception());
            }
            if (!page) co_return;
            // Cleared before either outcome, so the keypad works again after a failed save.
            page->saving_ = false;
            if (!failure.isEmpty()) {
                // Nothing was stored: the user starts again.
                page->entry_->clear();
                page->first_.clear();
                page->confirming_ = false;
                page->showStep();
                ui::SnackBarHost::showMessage(page, QStringLiteral("Gagal menyimpan PIN: ") + failure,
                                              ui::SnackKind::Error);
                co_return;
            }
            // After the PIN is stored, the page moves to the dashboard if a router is found.
            if (auto* r = router::Router::of(page)) r->go(routes::dashboard);
        },
        "PIN setup: save");
}

}  // namespace venkora
