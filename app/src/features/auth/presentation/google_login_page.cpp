/*
 * Builds the sign-in page: a scrollable column on a teal gradient with the logo, the app name, a
 * card holding a storage notice and the legal agreement, the Google button, a fallback button and
 * a version badge. The agreement check sets agreed_, and updateButton enables the sign-in button
 * only while agreed_ is true and busy_ is false. handleGoogleSignIn marks the page busy and spawns
 * a coroutine that awaits GoogleAuthService. When it ends, the coroutine reports the result in a
 * snack bar, reveals the fallback button when no user came back, and clears busy. The two legal
 * links go through launchUrl, which opens only http and https addresses, through the registered
 * UrlLauncher.
 */
#include "features/auth/presentation/google_login_page.h"

#include "core/config/app_config.h"
#include "core/providers/package_info_provider.h"
#include "core/providers/service_registry_provider.h"
#include "core/providers/sign_in_memo.h"
#include "core/router/route_paths.h"
#include "core/services/app_paths.h"
#include "core/services/google_sign_in_service.h"
#include "os/plugin_names.h"
#include "os/plugin_services.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/check_box.h"
#include "ui/chip.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace venkora {

namespace {

const QColor kTealDark(0x00, 0x4D, 0x40);
const QColor kTealLight(0x26, 0xA6, 0x9A);
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kOrangeFill(0xFF, 0xF3, 0xE0);
const QColor kOrangeBorder(0xFF, 0xB7, 0x4D);
const QColor kOrangeText(0xE6, 0x51, 0x00);
const QColor kLinkBlue(0x15, 0x65, 0xC0);

// The weight is applied after the theme's text style, so it changes the styled font rather than
// being replaced by it; Normal keeps the style's own weight.
QLabel* textLabel(const QString& text, ui::theme::Type type, const QColor& color, QWidget* parent, const QString& name,
                  QFont::Weight weight = QFont::Normal) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    ui::theme::setTextStyle(l, type, color);
    if (weight != QFont::Normal) {
        QFont f = l->font();
        f.setWeight(weight);
        l->setFont(f);
    }
    return l;
}

// The logo in a white circle: the delivered image 80 px high, or a teal
// calculator when it cannot be loaded.
class LogoCircle : public QWidget {
public:
    // The logoLoaded property records whether the asset image could be read, which paintEvent also
    // decides by checking logo_ for null.
    explicit LogoCircle(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("app_logo"));
        setFixedSize(120, 120);
        logo_ = QPixmap(AppPaths::assetFile(QStringLiteral("assets/logo.png")));
        setProperty("logoLoaded", !logo_.isNull());
        ui::applySoftShadow(this, 20, 5, 60);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(rect());
        // An 80 px square centred in the 120 px circle: (120 - 80) / 2 = 20 px on each side.
        const QRect inner((width() - 80) / 2, (height() - 80) / 2, 80, 80);
        if (!logo_.isNull()) {
            QPainterPath clip;
            // Clipping to an ellipse 2 px inside the circle keeps the corners of a square logo
            // from spilling past the white edge.
            clip.addEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
            p.setClipPath(clip);
            // The image is scaled in device pixels and then drawn at logical size. At a ratio of
            // 2, a 200×100 image is scaled to 160×80, shown as 80×40 and centred in the inner
            // square.
            const QPixmap fitted =
                logo_.scaled(inner.size() * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            const QSizeF shown = QSizeF(fitted.size()) / devicePixelRatioF();
            p.drawPixmap(QRectF(QPointF(inner.center()) - QPointF(shown.width() / 2, shown.height() / 2), shown),
                         fitted, QRectF(fitted.rect()));
        } else {
            // The fallback icon fills the whole 80 px inner square.
            p.drawPixmap(inner, ui::iconPixmap(QStringLiteral("calculate"), 80, kTeal, devicePixelRatioF()));
        }
    }

private:
    QPixmap logo_;
};

QString legalAddress(const QString& path) {
    // With no web host in this build the address is the bare path, which
    // no opener accepts; the page then says it cannot open it.
    const QString host = AppConfig::webHostUrl();
    return host.isEmpty() ? path : host + path;
}

}  // namespace

// The widgets are built top to bottom in column order. button_ must exist before the setBusy call
// at the end, which sets its first text and disabled state. The two legal addresses are fixed
// once, when the page is constructed.
GoogleLoginPage::GoogleLoginPage(state::Scope& scope, QWidget* parent)
    : QWidget(parent),
      scope_(scope),
      privacyPolicyUrl_(legalAddress(QStringLiteral("/privacy-policy.html"))),
      termsOfUseUrl_(legalAddress(QStringLiteral("/terms-of-use.html"))) {
    setObjectName(QStringLiteral("GoogleLoginPage"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The scroll area lets the column stay reachable on short windows. The stretches at the top
    // and bottom of the column centre it vertically when there is room.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loginScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto* content = new QWidget;
    scroll->setWidget(content);
    // The gradient of the page shows through the scroll area.
    content->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    // Equal stretches on both sides, with the column at stretch 1 and a width between 300 and 440
    // px, keep the card centred on wide windows.
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(24, 24, 24, 24);
    auto* column = new QWidget(content);
    column->setMaximumWidth(440);
    column->setMinimumWidth(300);
    centre->addStretch();
    centre->addWidget(column, 1);
    centre->addStretch();

    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addStretch(1);

    // 1. Logo.
    col->addWidget(new LogoCircle(column), 0, Qt::AlignHCenter);
    col->addSpacing(24);

    // 2. Name and maker.
    using ui::theme::Type;
    auto* name = textLabel(QStringLiteral("Venkora"), Type::DisplaySmall, Qt::white, column,
                           QStringLiteral("loginTitle"), QFont::Bold);
    QFont nf = name->font();
    // 4 px of absolute spacing between letters, on top of the bold display style.
    nf.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    name->setFont(nf);
    name->setAlignment(Qt::AlignCenter);
    col->addWidget(name);
    col->addSpacing(4);
    QColor soft(Qt::white);
    // White at 85% opacity softens the credit line against the gradient.
    soft.setAlphaF(0.85);
    auto* maker =
        textLabel(AppConfig::creditLine(), Type::TitleMedium, soft, column, QStringLiteral("loginMaker"), QFont::Light);
    maker->setAlignment(Qt::AlignCenter);
    col->addWidget(maker);
    col->addSpacing(32);

    // 3. The card.
    auto* card = ui::whiteCard(QStringLiteral("loginInfoCard"), column, ui::theme::kShapeLarge);
    auto* cl = new QVBoxLayout(card);
    cl->setContentsMargins(24, 24, 24, 20);
    cl->setSpacing(12);
    auto* infoIcon = new QLabel(card);
    infoIcon->setObjectName(QStringLiteral("loginInfoIcon"));
    infoIcon->setPixmap(ui::iconPixmap(QStringLiteral("info"), 40, kTeal, devicePixelRatioF()));
    cl->addWidget(infoIcon, 0, Qt::AlignHCenter);
    auto* heading = textLabel(QStringLiteral("Informasi Penting"), Type::TitleLarge, ui::theme::kOnSurface, card,
                              QStringLiteral("loginHeading"), QFont::Bold);
    heading->setAlignment(Qt::AlignCenter);
    cl->addWidget(heading);

    auto* notice = new ui::Card(ui::Card::Outlined, card);
    notice->setObjectName(QStringLiteral("loginNotice"));
    notice->setColor(kOrangeFill);
    notice->setBorderColor(kOrangeBorder);
    notice->setRadius(ui::theme::kShapeSmall);
    auto* nl = new QHBoxLayout(notice);
    nl->setContentsMargins(12, 12, 12, 12);
    nl->setSpacing(10);
    auto* storage = new QLabel(notice);
    storage->setPixmap(ui::iconPixmap(QStringLiteral("storage"), 22, kOrangeText, devicePixelRatioF()));
    nl->addWidget(storage, 0, Qt::AlignTop);
    auto* noticeText =
        textLabel(QStringLiteral("Data proyek dan RAB tersimpan di perangkat Anda. Backup adalah tanggung jawab Anda."),
                  Type::BodyMedium, kOrangeText, notice, QStringLiteral("loginNoticeText"), QFont::Medium);
    noticeText->setWordWrap(true);
    nl->addWidget(noticeText, 1);
    cl->addWidget(notice);

    auto* agreeRow = new QHBoxLayout;
    agreeRow->setSpacing(6);
    // The check box carries no text of its own because the sentence, with its links, is a separate
    // rich-text label. The accessible name gives screen readers the same sentence.
    agreement_ = new ui::CheckBox(QString(), card);
    agreement_->setObjectName(QStringLiteral("agreementCheckBox"));
    agreement_->setAccessibleName(QStringLiteral("Saya setuju dengan Privacy Policy dan Terms of Use"));
    agreeRow->addWidget(agreement_, 0, Qt::AlignTop);
    // A fixed text of ours with two links; the links name no address, the
    // page maps them to its own addresses.
    auto* agreeText = new QLabel(card);
    agreeText->setObjectName(QStringLiteral("agreementText"));
    ui::theme::setTextStyle(agreeText, Type::BodyMedium, ui::theme::kOnSurface);
    agreeText->setTextFormat(Qt::RichText);
    agreeText->setWordWrap(true);
    // With external opening off, a click delivers only the href key ("privacy" or "terms") to
    // linkActivated, and the page picks the address itself.
    agreeText->setOpenExternalLinks(false);
    agreeText->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // %1 is the href key, %2 the colour as a hex name and %3 the visible label.
    const QString link = QStringLiteral(
        "<a href=\"%1\" style=\"color:%2; font-weight:bold; text-decoration:underline;\">"
        "<small>%3</small></a>");
    agreeText->setText(QStringLiteral("Saya setuju dengan ") +
                       link.arg(QStringLiteral("privacy"), kLinkBlue.name(), QStringLiteral("Privacy Policy")) +
                       QStringLiteral(" dan ") +
                       link.arg(QStringLiteral("terms"), kLinkBlue.name(), QStringLiteral("Terms of Use")));
    // Any key other than "privacy" opens the terms address.
    connect(agreeText, &QLabel::linkActivated, this, [this](const QString& which) {
        launchUrl(which == QLatin1String("privacy") ? privacyPolicyUrl_ : termsOfUseUrl_);
    });
    agreeRow->addWidget(agreeText, 1);
    cl->addLayout(agreeRow);
    col->addWidget(card);
    col->addSpacing(24);

    // 4. The sign-in button: white with teal text, raised; the Google mark,
    // or the login icon when the image cannot be loaded.
    button_ = new ui::Button(QStringLiteral("Login dengan Google"), ui::Button::Elevated, column);
    button_->setObjectName(QStringLiteral("googleSignInButton"));
    button_->setColors(Qt::white, kTealDark);
    // A missing or unreadable image gives a null pixmap, which switches the button to the named
    // icon.
    const QPixmap google(AppPaths::assetFile(QStringLiteral("assets/google_logo.png")));
    if (!google.isNull())
        button_->setLeadingImage(google);
    else
        button_->setIconName(QStringLiteral("login"));
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui::applySoftShadow(button_, 10, 3, 50);
    col->addWidget(button_);
    // The way back to the program where the sign-in cannot be completed, as
    // a start without sign-in goes on to it: from the first moment when this
    // build has no login backend, else once an attempt failed or was given up.
    withoutSignIn_ = new ui::Button(QStringLiteral("Lanjutkan tanpa Login"), ui::Button::Text, column);
    withoutSignIn_->setObjectName(QStringLiteral("continueWithoutSignIn"));
    withoutSignIn_->setColors(Qt::transparent, Qt::white);
    std::shared_ptr<GoogleAuthService> service = scope_.read(googleAuthServiceProvider);
    // The fallback is visible from the start when the auth service is not configured, or when the
    // shared desktop client reports any reason it is unavailable. Otherwise it stays hidden until
    // a failed or abandoned attempt shows it.
    withoutSignIn_->setVisible(!service->auth->isConfigured() ||
                               !service->sharedSignIn->desktopClient().options().unavailable.isEmpty());
    connect(withoutSignIn_, &QAbstractButton::clicked, this, &GoogleLoginPage::continueWithoutSignIn);
    col->addSpacing(8);
    col->addWidget(withoutSignIn_, 0, Qt::AlignHCenter);
    col->addSpacing(16);

    // 5. The version badge: nothing while it loads or when it cannot be read.
    version_ = new ui::Badge(QString(), column);
    version_->setObjectName(QStringLiteral("loginVersion"));
    version_->setColors(QColor(255, 255, 255, 40), Qt::white);
    version_->setVisible(false);
    col->addWidget(version_, 0, Qt::AlignHCenter);
    col->addStretch(1);

    // The page keeps a strong reference in packageInfo_, type-erased as shared_ptr<void>, while
    // the lambda below holds only a weak one. The notifier therefore lives as long as the page,
    // and the lambda does nothing once it is gone.
    auto info = scope.read(packageInfoProvider);
    packageInfo_ = info;
    auto showVersion = [this, weak = std::weak_ptr(info)] {
        auto i = weak.lock();
        if (!i) return;
        const auto& s = i->state();
        // The version counts as known only with a value, no error and a non-empty version string.
        // Loading, failure or an empty version all hide the badge.
        const bool known = s.hasValue() && !s.hasError() && !s.value().version.isEmpty();
        version_->setText(known ? QStringLiteral("v") + s.value().version : QString());
        version_->setVisible(known);
    };
    connect(info.get(), &state::NotifierBase::changed, this, showVersion);
    // Run once now for the state already present, because changed only fires on later updates.
    showVersion();

    connect(agreement_, &ui::CheckBox::toggled, this, [this](bool on) {
        agreed_ = on;
        updateButton();
    });
    connect(button_, &QPushButton::clicked, this, &GoogleLoginPage::handleGoogleSignIn);
    // This sets the normal button text and, since agreed_ starts false, leaves the button disabled
    // until the box is ticked.
    setBusy(false);
    ui::setFirstInput(this, agreement_);
    // Enter triggers button_, but handleGoogleSignIn still refuses when not agreed or when busy.
    ui::setDefaultButton(this, button_);
}

GoogleLoginPage::~GoogleLoginPage() = default;

void GoogleLoginPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The gradient runs diagonally from top-left (dark teal) to bottom-right (light teal), and the
    // whole page is repainted with it.
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, kTealDark);
    g.setColorAt(1, kTealLight);
    p.fillRect(rect(), g);
}

void GoogleLoginPage::setBusy(bool busy) {
    busy_ = busy;
    // The button's text and busy state follow busy, and its enabled state is recomputed through
    // updateButton.
    button_->setText(busy ? QStringLiteral("Memproses...") : QStringLiteral("Login dengan Google"));
    button_->setBusy(busy);
    updateButton();
}

void GoogleLoginPage::updateButton() { button_->setEnabled(agreed_ && !busy_); }

void GoogleLoginPage::launchUrl(const QString& address) {
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    bool opened = false;
    // Bare paths, as made by legalAddress when no web host is set, and any other scheme skip the
    // launcher entirely.
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        os::ServiceRegistry* registry = serviceRegistryOf(this);
        auto* launcher =
            registry ? registry->lookup<os::UrlLauncher>(QString::fromLatin1(os::plugins::kUrlOpening)) : nullptr;
        // Opening fails when there is no registry, no launcher under the URL-opening plugin name,
        // or openUrl returns false.
        opened = launcher && launcher->openUrl(url);
    }
    // Every failure case shows the same message with the address appended.
    if (!opened) ui::SnackBarHost::showMessage(this, QStringLiteral("Tidak dapat membuka link: ") + address);
}

void GoogleLoginPage::continueWithoutSignIn() {
    // New routers start where a start without sign-in does again, until the
    // next sign-out.
    scope_.read(routerSignInMemoProvider)->signedOut = false;
    // With no router above this page, only the memo changes.
    if (router::Router* r = router::Router::of(this)) r->go(routes::dashboard);
}

void GoogleLoginPage::handleGoogleSignIn() {
    // This guard blocks a second attempt when Enter reaches the default button while a sign-in is
    // running or before the agreement is ticked.
    if (busy_ || !agreed_) return;
    setBusy(true);
    std::shared_ptr<GoogleAuthService> service = scope_.read(googleAuthServiceProvider);
    // The QPointer lets the coroutine detect that the page was destroyed during the await. The
    // captured shared_ptr keeps the service alive for the whole attempt.
    QPointer<GoogleLoginPage> self(this);
    state::spawn(
        [self, service]() -> QCoro::Task<> {
            std::optional<BackendUser> user;
            QString failure;
            bool failed = false;
            try {
                // Any exception from starting or awaiting the sign-in is caught: a std::exception
                // supplies its what() text, and anything else gets a generic message.
                auto run = service->signInWithGoogle();
                user = co_await run;
            } catch (const std::exception& e) {
                failed = true;
                failure = QString::fromUtf8(e.what());
            } catch (...) {
                failed = true;
                failure = QStringLiteral("Kesalahan tidak dikenal");
            }
            // If the page was destroyed meanwhile, the coroutine ends without touching the UI.
            if (!self) co_return;
            if (failed) {
                ui::SnackBarHost::showMessage(self, QStringLiteral("Login gagal: ") + failure, ui::SnackKind::Error);
            } else if (user) {
                ui::SnackBarHost::showMessage(self, QStringLiteral("Login berhasil! Selamat datang di Venkora"),
                                              ui::SnackKind::Success, 4000);
            }
            // After a failure or a given-up attempt the fallback button appears. After a success
            // the router moves on, so the page does not navigate.
            if (!user) self->withoutSignIn_->show();
            self->setBusy(false);
        },
        "Google sign-in");
}

}  // namespace venkora
