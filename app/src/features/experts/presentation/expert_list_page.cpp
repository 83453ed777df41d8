/*
 * Shows the experts as one of three faces inside an asynchronous view: an error face with a retry
 * button, an empty face, and a scrolling column of cards. The constructor reads the auto-dispose
 * provider and calls render on each change of the notifier. render picks the face from the state,
 * and fill rebuilds the cards. Retry invalidates the provider so that the list is fetched again.
 * Each card's chat button carries the expert's number, and openChat finds the URL launcher lazily
 * and shows any failure in a snack bar.
 */
#include "features/experts/presentation/expert_list_page.h"

#include "core/config/app_config.h"
#include "core/providers/service_registry_provider.h"
#include "core/widgets/announcement_dialog.h"
#include "os/plugin_names.h"
#include "os/plugin_services.h"
#include "os/service_registry.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/async_view.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/chip.h"
#include "ui/icons.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace venkora {

namespace {

// Plain text keeps names and descriptions from the web host from being read as rich text; word
// wrap lets long text wrap instead of widening the card.
QLabel* plainLabel(const QString& text, const QString& name, ui::theme::Type type, const QColor& color,
                   QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    ui::theme::setTextStyle(label, type, color);
    return label;
}

// Stretches above and below centre the column vertically; `text` is reparented into the face, and
// `extra` may be null.
QWidget* centredMessage(const QString& icon, const QColor& iconColor, QLabel* text, QWidget* extra) {
    auto* face = new QWidget;
    auto* col = new QVBoxLayout(face);
    col->addStretch(1);
    auto* picture = new QLabel(face);
    picture->setPixmap(ui::iconPixmap(icon, 56, iconColor, picture->devicePixelRatioF()));
    col->addWidget(picture, 0, Qt::AlignHCenter);
    text->setParent(face);
    text->setAlignment(Qt::AlignCenter);
    col->addWidget(text);
    if (extra) col->addWidget(extra, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return face;
}

}  // namespace

ExpertListPage::ExpertListPage(state::Scope& scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("ExpertListPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new ui::Scaffold(QStringLiteral("Konsultasi Ahli"), this);
    outer->addWidget(scaffold);

    view_ = new ui::AsyncView(QStringLiteral("expertsLoading"), QStringLiteral("expertsErrorLabel"));
    // The face order matters: render selects by index, where 0 is the error face, 1 the empty face
    // and 2 the list.
    faces_ = new QStackedWidget;

    // It is created without a parent because centredMessage reparents it into the error face.
    errorText_ = plainLabel(QString(), QStringLiteral("expertsError"), ui::theme::Type::BodyLarge,
                            ui::theme::kOnSurfaceVariant, nullptr);
    retry_ = new ui::Button(QStringLiteral("Coba Lagi"), ui::Button::Filled);
    retry_->setObjectName(QStringLiteral("expertsRetry"));
    retry_->setIconName(QStringLiteral("refresh"));
    faces_->addWidget(centredMessage(QStringLiteral("error"), ui::theme::kError, errorText_, retry_));

    auto* emptyText = plainLabel(QStringLiteral("Belum ada ahli terdaftar"), QStringLiteral("expertsEmpty"),
                                 ui::theme::Type::BodyLarge, ui::theme::kOnSurfaceVariant, nullptr);
    faces_->addWidget(centredMessage(QStringLiteral("person_off"), ui::theme::kOutline, emptyText, nullptr));

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("expertsScroll"));
    // Resizable, so the holder follows the viewport width and the cards wrap their text instead of
    // scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    listHolder_ = new QWidget;
    listLayout_ = new QVBoxLayout(listHolder_);
    listLayout_->setContentsMargins(16, 16, 16, 16);
    listLayout_->setSpacing(12);
    scroll->setWidget(listHolder_);
    faces_->addWidget(scroll);

    view_->setContent(faces_);
    scaffold->setBody(view_);

    // Invalidating asks the provider to build again; render follows through the changed signal of
    // list_.
    connect(retry_, &QPushButton::clicked, this, [this] { scope_.invalidate(expertListProvider); });
    // list_ holds the notifier for as long as the page lives.
    list_ = scope_.read(expertListProvider);
    connect(list_.get(), &state::NotifierBase::changed, this, &ExpertListPage::render);
    // The first render is called directly, because the notifier may already hold a state before it
    // emits any change.
    render();
}

void ExpertListPage::render() {
    const state::AsyncValue<QList<Expert>>& value = list_->state();
    value.when([&] { view_->showLoading(); },
               [&](const std::exception_ptr&) {
                   // A retry keeps this face until the new answer arrives.
                   errorText_->setText(QStringLiteral("Gagal memuat data: ") + value.errorMessage());
                   faces_->setCurrentIndex(0);
                   view_->showContent();
               },
               [&](const QList<Expert>& experts) {
                   fill(experts);
                   // An empty list shows face 1; otherwise face 2 shows the cards just filled.
                   faces_->setCurrentIndex(experts.isEmpty() ? 1 : 2);
                   view_->showContent();
               });
    // The button is busy only while a retry is loading over a kept error; the first load has no
    // error, so the button stays idle then.
    retry_->setBusy(value.isLoading() && value.hasError());
}

void ExpertListPage::fill(const QList<Expert>& experts) {
    // This removes every item, including the trailing stretch of the last fill; deleteLater keeps
    // a card from being destroyed while one of its signals, such as a chat click, is still being
    // delivered.
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const Expert& e : experts) listLayout_->addWidget(buildCard(e));
    // The stretch after the cards keeps a short list at the top.
    listLayout_->addStretch(1);
}

QWidget* ExpertListPage::buildCard(const Expert& expert) {
    auto* card = new ui::Card(ui::Card::Elevated);
    card->setObjectName(QStringLiteral("expertCard"));
    card->setColor(Qt::white);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 16, 16, 8);
    col->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    auto* avatar = new ui::Avatar(56, card);
    avatar->setObjectName(QStringLiteral("expertAvatar"));
    // An empty photo URL falls back to a person icon in the primary colour.
    if (expert.fotoUrl.isEmpty()) {
        avatar->setIcon(QStringLiteral("person"), ui::theme::kPrimary);
    } else {
        // A photo that does not load leaves the disc plain.
        showWebImage(avatar, expert.fotoUrl);
    }
    top->addWidget(avatar, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* nameRow = new QHBoxLayout;
    auto* name = plainLabel(expert.nama, QStringLiteral("expertName"), ui::theme::Type::TitleMedium,
                            ui::theme::kOnSurface, card);
    QFont nf = name->font();
    nf.setBold(true);
    name->setFont(nf);
    nameRow->addWidget(name, 1);
    auto* location = new ui::Badge(expert.lokasi, card);
    location->setObjectName(QStringLiteral("expertLocation"));
    location->setTextFormat(Qt::PlainText);
    nameRow->addWidget(location, 0, Qt::AlignTop);
    texts->addLayout(nameRow);
    auto* expertise = plainLabel(expert.keahlian, QStringLiteral("expertExpertise"), ui::theme::Type::TitleSmall,
                                 ui::theme::kPrimary, card);
    texts->addWidget(expertise);
    texts->addWidget(plainLabel(expert.deskripsi, QStringLiteral("expertDescription"), ui::theme::Type::BodySmall,
                                ui::theme::kOnSurfaceVariant, card));
    top->addLayout(texts, 1);
    col->addLayout(top);

    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    col->addWidget(divider);
    auto* chat = new ui::Button(QStringLiteral("Hubungi via WhatsApp"), ui::Button::Text, card);
    chat->setObjectName(QStringLiteral("expertChat"));
    chat->setIconName(QStringLiteral("chat"));
    chat->setColors(Qt::transparent, QColor(0x2E, 0x7D, 0x32));
    col->addWidget(chat);
    // The number is copied into the handler, because `expert` is a reference into a list that may
    // be replaced on the next render.
    const QString number = expert.whatsapp;
    connect(chat, &QPushButton::clicked, this, [this, number] { openChat(number); });
    return card;
}

void ExpertListPage::openChat(const QString& number) {
    // The launcher is looked up on the first chat only when setUrlLauncher gave none; with no
    // registry it stays null, so launchWhatsApp throws and the snack bar reports it.
    if (!launcher_) {
        if (auto* registry = serviceRegistryOf(this))
            launcher_ = registry->lookup<os::UrlLauncher>(QString::fromLatin1(os::plugins::kUrlOpening));
    }
    try {
        launchWhatsApp(launcher_, AppConfig::whatsappEndpoint(), number);
    } catch (const std::exception& e) {
        // Any std::exception from building or opening the link ends here; its text is shown, and
        // nothing propagates to the click handler.
        ui::SnackBarHost::showMessage(this, QString::fromUtf8(e.what()), ui::SnackKind::Error);
    }
}

}  // namespace venkora
