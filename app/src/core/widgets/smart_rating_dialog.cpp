/*
 * Decides when to ask the rating question and shows it as a small overlay with two answers.
 * countOpeningAndCheck counts openings in the preferences store and reports when the question is
 * due. isAnswered reads the flag that both answers set. The dialog gets its store and URL launcher
 * lazily, when an answer is clicked. It then closes itself and records the answer. For a negative
 * answer it also opens the support chat link from supportChatUrl, in a deferred call that no
 * longer touches the dialog.
 */
#include "core/widgets/smart_rating_dialog.h"

#include "core/config/app_config.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/service_registry_provider.h"
#include "os/plugin_names.h"
#include "os/plugin_services.h"
#include "os/service_registry.h"
#include "prefs/preferences.h"
#include "state/scope.h"
#include "ui/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/theme.h"
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace venkora {

namespace rating {

bool countOpeningAndCheck(prefs::Preferences& store) {
    // A missing count reads as 0, so the first call writes 1. The fifth call writes 5 and returns
    // true if the question is still unanswered.
    const qint64 count = store.getInt(QString::fromLatin1(kOpenCountKey)).value_or(0) + 1;
    // The count is written on every call, even once the question has been answered.
    store.setAsync(QString::fromLatin1(kOpenCountKey), count);
    return !isAnswered(store) && count > 4;
}

bool isAnswered(const prefs::Preferences& store) {
    return store.getBool(QString::fromLatin1(kAnsweredKey)).value_or(false);
}

QUrl supportChatUrl(const QString& endpoint, const QString& number) {
    QString base = endpoint;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    // Parsed in strict mode; a number that does not make a valid URL yields an invalid QUrl, which
    // the negative answer skips.
    return QUrl(base + QLatin1Char('/') + number +
                    QStringLiteral("?text=Halo%20tim%20Tarsimo,%20saya%20menemukan%20masalah%20di%20aplikasi..."),
                QUrl::StrictMode);
}

}  // namespace rating

namespace {

QPixmap thumbsUp(int size, const QColor& colour, qreal dpr) {
    // The pixmap has device pixels but a logical size of `size`, so the icon stays sharp on
    // high-density screens.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The shape is drawn in 24 units and scaled to the requested size; for 56 pixels the scale is
    // 56/24, about 2.33.
    const double s = size / 24.0;
    p.scale(s, s);
    // Cuff and hand of a raised thumb, on a 24-unit grid.
    p.drawRoundedRect(QRectF(1, 10, 4, 12), 1, 1);
    QPainterPath hand;
    hand.moveTo(7, 10);
    hand.lineTo(12, 2.5);
    hand.cubicTo(13.5, 1.5, 15.5, 2.5, 15, 4.5);
    hand.lineTo(14, 9);
    hand.lineTo(21, 9);
    hand.cubicTo(22.5, 9, 23.5, 10.5, 23, 12);
    hand.lineTo(20.5, 20);
    hand.cubicTo(20, 21.3, 19, 22, 17.5, 22);
    hand.lineTo(7, 22);
    hand.closeSubpath();
    p.drawPath(hand);
    return pm;
}

}  // namespace

SmartRatingDialog::SmartRatingDialog(QWidget* parent)
    : QWidget(parent), chatEndpoint_(AppConfig::whatsappEndpoint()), chatNumber_(AppConfig::supportChatNumber()) {
    setObjectName(QStringLiteral("SmartRatingDialog"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(12);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ratingIcon"));
    icon->setPixmap(thumbsUp(56, QColor(0x21, 0x96, 0xF3), icon->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    col->addWidget(icon);

    auto* title = new QLabel(QStringLiteral("Suka dengan Tarsimo?"), this);
    title->setObjectName(QStringLiteral("ratingTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont tf = ui::theme::font(ui::theme::Type::HeadlineSmall);
    tf.setBold(true);
    title->setFont(tf);
    ui::theme::setTextColor(title, ui::theme::kOnSurface);
    col->addWidget(title);

    auto* body =
        new QLabel(QStringLiteral("Apakah aplikasi ini membantu Anda dalam mempermudah perhitungan RAB?"), this);
    body->setObjectName(QStringLiteral("ratingBody"));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    ui::theme::setTextStyle(body, ui::theme::Type::BodyMedium, ui::theme::kOnSurfaceVariant);
    col->addWidget(body);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* negative = new ui::Button(QStringLiteral("Ada Masalah"), ui::Button::Outlined, this);
    negative->setObjectName(QStringLiteral("ratingNegative"));
    negative->setColors(Qt::transparent, QColor(0x61, 0x61, 0x61));
    auto* positive = new ui::Button(QStringLiteral("Sangat Terbantu"), ui::Button::Filled, this);
    positive->setObjectName(QStringLiteral("ratingPositive"));
    positive->setColors(QColor(0x21, 0x96, 0xF3), Qt::white);
    // The positive answer is the default button.
    ui::setDefaultButton(this, positive);
    row->addWidget(negative);
    row->addSpacing(8);
    row->addWidget(positive);
    row->addStretch(1);
    col->addLayout(row);

    connect(positive, &QPushButton::clicked, this, [this] { answer(true); });
    connect(negative, &QPushButton::clicked, this, [this] { answer(false); });
}

void SmartRatingDialog::answer(bool positive) {
    // The dialog closes first; the answer then runs on its own, with what it
    // needs taken from here, since the dialog is deleted soon after.
    if (!store_) {
        // An injected store is kept. Otherwise the scope's preferences are used, and without a
        // scope a store of its own is opened.
        state::Scope* scope = state::Scope::of(this);
        store_ = scope ? scope->read(preferencesProvider) : prefs::Preferences::open();
    }
    // A launcher is only looked up for a negative answer, and only when none was injected; it may
    // stay null.
    if (!launcher_ && !positive) {
        if (auto* registry = serviceRegistryOf(this))
            launcher_ = registry->lookup<os::UrlLauncher>(QString::fromLatin1(os::plugins::kUrlOpening));
    }
    // The dialog closes before the answer is handled, so the handlers use only the members
    // captured below.
    ui::OverlayHost::closeFor(this);
    if (positive)
        _handlePositiveFeedback();
    else
        _handleNegativeFeedback();
}

void SmartRatingDialog::_handlePositiveFeedback() {
    // The desktop has no in-app review service: the answer only ends the question.
    store_->setAsync(QString::fromLatin1(rating::kAnsweredKey), true);
}

void SmartRatingDialog::_handleNegativeFeedback() {
    // The store, launcher and URL are copied out, so the deferred call does not need the dialog,
    // which may already be deleted.
    auto store = store_;
    // The launcher is guarded as a QObject, so a service destroyed before the deferred call is
    // skipped.
    QPointer<QObject> launcherObj(launcher_);
    os::UrlLauncher* launcher = launcher_;
    // Without a support number in the build there is no chat to open.
    const QUrl url = chatNumber_.isEmpty() ? QUrl() : rating::supportChatUrl(chatEndpoint_, chatNumber_);
    // A zero-delay timer runs this once control returns to the event loop, after the overlay has
    // closed.
    QTimer::singleShot(0, [store, launcherObj, launcher, url] {
        // A failed write only means the question comes again next time.
        store->setAsync(QString::fromLatin1(rating::kAnsweredKey), true);
        // The chat opens only when the launcher still exists and the URL is valid and non-empty;
        // an empty support number gives an empty URL.
        if (launcherObj && url.isValid() && !url.isEmpty()) launcher->openUrl(url);
    });
}

}  // namespace venkora
