/*
 * Builds the template gallery: a scrollable column with one TemplateCard per entry of
 * kDefaultTemplates, where each card's tapped signal leads to open(), which pushes the new-project
 * route with the template id in its query. After construction, a zero-delay timer runs
 * checkDisclaimer, which shows a warning dialog that cannot be dismissed, unless the preference is
 * already true or the page is not visible. The preferences store is read once from the scope and
 * handed to the dialog, whose button stores the acknowledgement and closes the overlay.
 */
#include "features/projects/presentation/template_gallery_page.h"

#include "core/providers/preferences_provider.h"
#include "prefs/preferences.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/button.h"
#include "ui/chip.h"
#include "ui/dialog_frame.h"
#include "ui/icons.h"
#include "ui/overlay_host.h"
#include "ui/scaffold.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace venkora {

namespace {

using namespace ui::theme;

const QColor kOrange(0xFB, 0x8C, 0x00);

// Plain text keeps template names and descriptions from being read as rich text; word wrap is on
// by default, and callers turn it off where one line is wanted.
QLabel* plainLabel(const QString& text, const QString& objectName, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The store comes in as a shared_ptr and is copied into the button's lambda, so the dialog can
// write the preference without reaching back into the page.
ui::DialogFrame* disclaimerDialog(std::shared_ptr<prefs::Preferences> store) {
    auto* frame = new ui::DialogFrame(QStringLiteral("Perhatian"));
    frame->setObjectName(QStringLiteral("templateDisclaimer"));
    frame->setIconName(QStringLiteral("warning"), kOrange);
    frame->titleLabel()->setObjectName(QStringLiteral("templateDisclaimerTitle"));
    auto* text = plainLabel(
        QStringLiteral(
            "Galeri Template ini hanya membantu menyusun struktur RAB awal dengan cepat (Otomatis memasukkan "
            "item pekerjaan).\n\nSangat disarankan untuk tetap BERKONSULTASI dengan Ahli/Kontraktor terkait "
            "karena kondisi lokasi, ketebalan, dan ukuran pasti selalu berbeda dengan kenyataan di lapangan "
            "Anda."),
        QStringLiteral("templateDisclaimerText"), frame);
    setTextStyle(text, Type::BodyMedium, kOnSurfaceVariant);
    frame->setContent(text);
    ui::Button* ok = frame->addButton(QStringLiteral("Mengerti"), ui::Button::Filled, /*isDefault=*/true);
    ok->setObjectName(QStringLiteral("templateDisclaimerButton"));
    // With the button as the context object, the connection goes away with the button; closeFor
    // closes the overlay holding the button, with result true.
    QObject::connect(ok, &QPushButton::clicked, ok, [ok, store] {
        // The write is not awaited.
        store->setAsync(QString::fromLatin1(kTemplateDisclaimerKey), true);
        ui::OverlayHost::closeFor(ok, true);
    });
    frame->setFirstInput(ok);
    return frame;
}

}  // namespace

TemplateCard::TemplateCard(const ProjectTemplate& t, QWidget* parent)
    : ui::Card(ui::Card::Outlined, parent), id_(t.id) {
    // The object name carries the template id, so each card can be found by it.
    setObjectName(QStringLiteral("templateCard:") + t.id);
    setColor(Qt::white);
    setRadius(16);
    setClickable(true);
    setAccessibleName(t.name);
    // The id is copied at construction, so the card keeps no reference to the template it was
    // built from.
    connect(this, &ui::Card::clicked, this, [this] { emit tapped(id_); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 12);
    row->setSpacing(16);
    // The icon in a tinted rounded box.
    auto* icon = new ui::Badge(QString(), this);
    icon->setObjectName(QStringLiteral("templateCardIcon"));
    icon->setColors(withAlpha(kPrimary, 0.12), kPrimary);
    icon->setRadius(12);
    icon->setFixedSize(56, 56);
    // The pixmap is rendered at the widget's device pixel ratio so the 30 px icon stays sharp on
    // high-DPI screens.
    icon->setPixmap(ui::iconPixmap(t.icon, 30, kPrimary, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    auto* name = plainLabel(t.name, QStringLiteral("templateCardName"), this);
    setTextStyle(name, Type::TitleMedium, kOnSurface, Bold);
    col->addWidget(name);
    auto* groups = plainLabel(QString::number(t.groups.size()) + QStringLiteral(" Grup Pekerjaan"),
                              QStringLiteral("templateCardGroups"), this);
    setTextStyle(groups, Type::LabelLarge, kPrimary);
    col->addWidget(groups);
    auto* description = plainLabel(t.description, QStringLiteral("templateCardDescription"), this);
    setTextStyle(description, Type::BodyMedium, kOnSurfaceVariant);
    col->addWidget(description);
    auto* action = new QHBoxLayout;
    action->setSpacing(4);
    action->addStretch(1);
    auto* use = plainLabel(QStringLiteral("Gunakan Template"), QStringLiteral("templateCardAction"), this);
    // This label opts out of plainLabel's wrapping so the action text stays on one line beside its
    // arrow.
    use->setWordWrap(false);
    setTextStyle(use, Type::LabelLarge, kPrimary, Bold);
    action->addWidget(use);
    auto* arrow = new QLabel(this);
    arrow->setPixmap(ui::iconPixmap(QStringLiteral("arrow_forward"), 18, kPrimary, devicePixelRatioF()));
    action->addWidget(arrow);
    col->addLayout(action);
    row->addLayout(col, 1);
}

TemplateGalleryPage::TemplateGalleryPage(state::Scope& scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TemplateGalleryPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new ui::Scaffold(QStringLiteral("Galeri Template RAB"), this);
    outer->addWidget(scaffold);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("templateGalleryScroll"));
    // A resizable scroll widget makes the column take the viewport's width, so the wrapped labels
    // break at that width instead of widening the content.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(16);
    for (const ProjectTemplate& t : kDefaultTemplates) {
        auto* card = new TemplateCard(t, content);
        connect(card, &TemplateCard::tapped, this, &TemplateGalleryPage::open);
        col->addWidget(card);
        cards_ << card;
    }
    // The stretch keeps the cards packed at the top when they do not fill the height.
    col->addStretch(1);
    scroll->setWidget(content);
    scaffold->setBody(scroll);
    // The first card takes the page's focus; with no templates, the page keeps its own.
    if (!cards_.isEmpty()) setFocusProxy(cards_.first());

    store_ = scope.read(preferencesProvider);
    // After the first frame, and only while the page is still shown.
    QTimer::singleShot(0, this, &TemplateGalleryPage::checkDisclaimer);
}

void TemplateGalleryPage::checkDisclaimer() {
    // A missing preference counts as not acknowledged, so the dialog shows until the button has
    // written true.
    if (store_->getBool(QString::fromLatin1(kTemplateDisclaimerKey)).value_or(false)) return;
    // If the page is not visible when the timer fires, this call shows no dialog.
    if (!isVisible()) return;
    state::spawn(
        [self = QPointer<TemplateGalleryPage>(this)]() -> QCoro::Task<> {
            if (!self) co_return;
            // The dialog is not dismissible, so it closes only through its button, which is also
            // what stores the preference.
            auto shown = ui::OverlayHost::of(self)->showDialog(disclaimerDialog(self->store_), /*dismissible=*/false);
            co_await std::move(shown);
        },
        "template disclaimer");
}

void TemplateGalleryPage::open(const QString& templateId) {
    auto* r = router::Router::of(this);
    if (!r) return;
    state::fireAndForget(
        r->push(QStringLiteral("/projects/add?templateId=") + QString::fromUtf8(QUrl::toPercentEncoding(templateId))),
        "template push");
}

}  // namespace venkora
