/*
 * Builds the announcement popup and decides when to show it. The constructor lays out a card 360
 * pixels wide, places the avatar and the corner button by hand, and then starts loading the image.
 * The main button opens the announcement's link through a URL launcher and closes the dialog
 * through the overlay host; both close buttons also close it. checkAnnouncement takes the service
 * from the page's state scope, runs the fetch and the once-a-day check, and then hands a new
 * dialog to the page's overlay host.
 */
#include "core/widgets/announcement_dialog.h"

#include "core/providers/service_registry_provider.h"
#include "core/services/announcement_service.h"
#include "core/services/web_host.h"
#include "net/image_loader.h"
#include "os/plugin_names.h"
#include "os/plugin_services.h"
#include "os/service_registry.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/overlay_host.h"
#include "ui/theme.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace venkora {

namespace {
constexpr int kAvatarSize = 80;
}

AnnouncementDialog::AnnouncementDialog(const Announcement& announcement, QWidget* parent)
    : QWidget(parent), announcement_(announcement) {
    setObjectName(QStringLiteral("announcementDialog"));
    setFixedWidth(360);
    auto* outer = new QVBoxLayout(this);
    // A top margin of half the circle (40) lets the 80-pixel avatar at y 0 hang half above the
    // card.
    outer->setContentsMargins(0, kAvatarSize / 2, 0, 0);

    auto* card = new ui::Card(ui::Card::Elevated, this);
    card->setColor(Qt::white);
    card->setRadius(ui::theme::kShapeExtraLarge);
    outer->addWidget(card);
    auto* col = new QVBoxLayout(card);
    // The card's inner top margin of 52 keeps the title 12 pixels below the circle's lower half.
    col->setContentsMargins(24, kAvatarSize / 2 + 12, 24, 16);
    col->setSpacing(12);

    auto* title = new QLabel(announcement.title, card);
    title->setObjectName(QStringLiteral("announcementTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    ui::theme::setTextStyle(title, ui::theme::Type::HeadlineSmall);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    col->addWidget(title);

    auto* message = new QLabel(card);
    message->setObjectName(QStringLiteral("announcementMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setText(announcement.message);
    ui::theme::setTextStyle(message, ui::theme::Type::BodyLarge, ui::theme::kOnSurfaceVariant);
    col->addWidget(message);
    col->addSpacing(4);

    main_ = new ui::Button(announcement.buttonLabel.value_or(QStringLiteral("Lihat")), ui::Button::Filled, card);
    main_->setObjectName(QStringLiteral("announcementMainButton"));
    main_->setDefault(true);
    col->addWidget(main_);
    auto* close = new ui::Button(QStringLiteral("Tutup"), ui::Button::Text, card);
    close->setObjectName(QStringLiteral("announcementCloseButton"));
    col->addWidget(close);

    auto* corner = new ui::IconButton(QStringLiteral("close"), QStringLiteral("Tutup"), card);
    corner->setObjectName(QStringLiteral("announcementCornerClose"));
    // The corner button is outside the layout and is placed by hand, 8 pixels from the card's top
    // and right edges; the card spans the whole width of 360 because the outer layout has no side
    // margins.
    corner->move(360 - 8 - corner->sizeHint().width(), 8);

    // The circle stands over the card's top edge, centred.
    avatar_ = new ui::Avatar(kAvatarSize, this);
    avatar_->setObjectName(QStringLiteral("announcementImage"));
    avatar_->setDiscColor(Qt::white);
    avatar_->setIcon(QStringLiteral("bell"), ui::theme::kPrimary);
    // (360 - 80) / 2 = 140 centres the circle, and raise keeps it stacked over the card it
    // overlaps.
    avatar_->move((360 - kAvatarSize) / 2, 0);
    avatar_->raise();

    connect(main_, &QPushButton::clicked, this, &AnnouncementDialog::openAndClose);
    connect(close, &QPushButton::clicked, this, [this] { ui::OverlayHost::closeFor(this); });
    connect(corner, &QAbstractButton::clicked, this, [this] { ui::OverlayHost::closeFor(this); });
    loadImage();
}

void AnnouncementDialog::loadImage() { showWebImage(avatar_, announcement_.imageUrl.value_or(QString())); }

void showWebImage(ui::Avatar* avatar, const QString& address) {
    const QUrl url(address);
    // An empty or refused address starts no load, so the avatar keeps the bell it was given.
    if (address.isEmpty() || !isSafeWebUrl(url)) return;
    // The arguments are taken by value so the coroutine owns them across the await. The QPointer
    // becomes null if the avatar is destroyed while the image loads, and a failed load leaves the
    // avatar as it was.
    auto load = [](QUrl url, QPointer<ui::Avatar> target) -> QCoro::Task<> {
        QCoro::Task<QImage> loading = net::ImageLoader::shared().load(url);
        const QImage image = co_await loading;
        if (target && !image.isNull()) target->setImage(image);
    };
    state::fireAndForget(load(url, QPointer<ui::Avatar>(avatar)), "web image");
}

void AnnouncementDialog::openAndClose() {
    if (announcement_.buttonUrl) {
        const QUrl url(*announcement_.buttonUrl);
        if (isSafeWebUrl(url, /*allowHttp=*/true)) {
            // Without a launcher given through setUrlLauncher, the service registry is asked and
            // its answer kept for later clicks; when none is found the link is not opened.
            if (!launcher_) {
                if (auto* registry = serviceRegistryOf(this))
                    launcher_ = registry->lookup<os::UrlLauncher>(QString::fromLatin1(os::plugins::kUrlOpening));
            }
            if (launcher_) launcher_->openUrl(url);
        }
    }
    // The dialog closes whether or not the link was opened.
    ui::OverlayHost::closeFor(this);
}

QCoro::Task<> checkAnnouncement(QPointer<QWidget> page) {
    // The page may have closed before the task ran, and again while the announcement was fetched,
    // so it is checked before each use.
    if (!page) co_return;
    state::Scope* scope = state::Scope::of(page);
    if (!scope) co_return;
    std::shared_ptr<AnnouncementService> service = scope->read(announcementServiceProvider);
    QCoro::Task<std::optional<Announcement>> fetching = service->fetchAnnouncement();
    const std::optional<Announcement> announcement = co_await fetching;
    if (!announcement || !announcement->isActive) co_return;
    // A failure of shouldShow is logged, and no dialog is shown.
    try {
        if (!service->shouldShow(announcement->id)) co_return;
    } catch (const std::exception& e) {
        qDebug().noquote() << "Error checking announcement: " + QString::fromUtf8(e.what());
        co_return;
    }
    if (!page) co_return;
    // The dialog is created without a parent and handed to the page's overlay host.
    auto* dialog = new AnnouncementDialog(*announcement);
    // The dialog paints its own white card and the circle over its edge.
    QCoro::Task<QVariant> shown =
        ui::OverlayHost::of(page)->showDialog(dialog, /*dismissible=*/true, ui::OverlayHost::Frame::None);
    // The dialog's result is not awaited, so markAsShown runs at once rather than when the dialog
    // closes.
    state::fireAndForget(std::move(shown), "announcement dialog");
    service->markAsShown(announcement->id);
}

}  // namespace venkora
