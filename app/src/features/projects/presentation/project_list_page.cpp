/*
 * Builds the project list page and the gradient card shown for each project. The page nests a
 * stacked widget inside an AsyncView inside a Scaffold: index 0 is the empty state and index 1 is
 * a scrolling column of cards. It reads the project list controller from the scope and calls
 * render on each changed signal. render rebuilds the cards from the controller's value and picks
 * the face by whether the list is empty. Card taps and both "new project" buttons go through open,
 * which pushes a location on the page's router.
 */
#include "features/projects/presentation/project_list_page.h"

#include "features/projects/providers/project_list_controller.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/async_view.h"
#include "ui/button.h"
#include "ui/clamped_label.h"
#include "ui/icons.h"
#include "ui/scaffold.h"
#include "ui/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace venkora {

namespace {

// Pairs the name returned by ProjectCard::gradientName with the two colours passed to setGradient,
// so the name and the painted colours always come from the same entry.
struct Gradient {
    const char* name;
    QColor from;
    QColor to;
};

// By card position mod 3.
const Gradient kGradients[] = {
    {"blue", QColor(0x42, 0xA5, 0xF5), QColor(0x15, 0x65, 0xC0)},
    {"purple", QColor(0xAB, 0x47, 0xBC), QColor(0x6A, 0x1B, 0x9A)},
    {"teal", QColor(0x26, 0xA6, 0x9A), QColor(0x00, 0x69, 0x5C)},
};

// Returns a fixed-size label holding the named icon, rendered at the parent's device pixel ratio
// so it stays sharp on high-density screens; parent is dereferenced, so it must not be null.
QLabel* iconLabel(const QString& name, int size, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(ui::iconPixmap(name, size, color, parent->devicePixelRatioF()));
    l->setFixedSize(size, size);
    return l;
}

}  // namespace

// The gradient is taken from position % 3, so positions 0, 1, 2, 3, 4 give blue, purple, teal,
// blue, purple. render passes 0, 1, 2 and so on, which keeps the index inside the three entries.
ProjectCard::ProjectCard(const ProjectWithClient& project, int position, QWidget* parent)
    : ui::Card(ui::Card::Filled, parent),
      projectId_(project.project.id),
      gradient_(QString::fromLatin1(kGradients[position % 3].name)) {
    // The object name carries the project id, for example "projectCard:42", so each card can be
    // found by the project it opens.
    setObjectName(QStringLiteral("projectCard:%1").arg(projectId_));
    const Gradient& g = kGradients[position % 3];
    setGradient(g.from, g.to);
    setRadius(16);
    setClickable(true);
    setAccessibleName(project.project.name);
    setMinimumHeight(120);
    // Card's generic click, which also covers Enter and Space, is turned into tapped carrying the
    // id captured when the card was built.
    connect(this, &ui::Card::clicked, this, [this] { emit tapped(projectId_); });

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel(QStringLiteral("building"), 28, Qt::white, this));
    top->addStretch(1);
    top->addWidget(iconLabel(QStringLiteral("arrow_forward"), 22, Qt::white, this));
    col->addLayout(top);

    // At most three lines: a very long name must not make the card taller
    // than the window (the project's own page shows it whole).
    auto* name = new ui::ClampedLabel(project.project.name, 3, this);
    name->setObjectName(QStringLiteral("projectCardName"));
    ui::theme::setTextStyle(name, ui::theme::Type::TitleLarge, Qt::white, ui::theme::Bold);
    col->addWidget(name);

    auto* clientRow = new QHBoxLayout;
    clientRow->setSpacing(6);
    clientRow->addWidget(iconLabel(QStringLiteral("person"), 16, QColor(255, 255, 255, 220), this));
    // The client name is clamped to one line and given stretch factor 1, so it takes the row's
    // remaining width beside its icon.
    auto* client = new ui::ClampedLabel(project.client.name, 1, this);
    client->setObjectName(QStringLiteral("projectCardClient"));
    ui::theme::setTextStyle(client, ui::theme::Type::BodyMedium, Qt::white, ui::theme::Regular);
    clientRow->addWidget(client, 1);
    col->addLayout(clientRow);
}

ProjectListPage::ProjectListPage(state::Scope& scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ProjectListPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scaffold_ = new ui::Scaffold(QStringLiteral("Daftar Proyek"), this);
    outer->addWidget(scaffold_);

    view_ = new ui::AsyncView(QStringLiteral("projectListLoading"), QStringLiteral("projectListError"));
    faces_ = new QStackedWidget;
    faces_->setObjectName(QStringLiteral("projectListFaces"));

    // The empty state.
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("projectListEmpty"));
    auto* el = new QVBoxLayout(empty);
    el->addStretch(1);
    auto* folder = new QLabel(empty);
    folder->setPixmap(ui::iconPixmap(QStringLiteral("folder"), 80, QColor(0xBD, 0xBD, 0xBD), devicePixelRatioF()));
    el->addWidget(folder, 0, Qt::AlignHCenter);
    el->addSpacing(8);
    auto* none = new QLabel(QStringLiteral("Belum ada proyek"), empty);
    none->setObjectName(QStringLiteral("projectListEmptyText"));
    ui::theme::setTextStyle(none, ui::theme::Type::TitleMedium, ui::theme::kOnSurfaceVariant);
    el->addWidget(none, 0, Qt::AlignHCenter);
    el->addSpacing(16);
    auto* create = new ui::Button(QStringLiteral("Buat Proyek Baru"), ui::Button::Filled, empty);
    create->setIconName(QStringLiteral("add"));
    create->setObjectName(QStringLiteral("projectListCreateButton"));
    connect(create, &QPushButton::clicked, this, [this] { open(QStringLiteral("/projects/add")); });
    el->addWidget(create, 0, Qt::AlignHCenter);
    el->addStretch(1);
    faces_->addWidget(empty);

    // The cards.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("projectListScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    cardsBox_ = new QWidget;
    cardsBox_->setObjectName(QStringLiteral("projectListCards"));
    cardsLayout_ = new QVBoxLayout(cardsBox_);
    cardsLayout_->setContentsMargins(16, 16, 16, 88);  // room below the last card for the floating button
    cardsLayout_->setSpacing(16);
    // The trailing stretch keeps the cards packed at the top; render inserts cards by index in
    // front of it, so the stretch stays the last item.
    cardsLayout_->addStretch(1);
    scroll->setWidget(cardsBox_);
    faces_->addWidget(scroll);

    // faces_ is the AsyncView's content, so its loading and error views replace both the empty
    // state and the cards.
    view_->setContent(faces_);
    scaffold_->setBody(view_);
    QPushButton* fab =
        scaffold_->setFloatingButton(ui::icon(QStringLiteral("add"), ui::theme::kOnPrimaryContainer),
                                     QStringLiteral("Proyek Baru"), QStringLiteral("projectListAddButton"));
    connect(fab, &QPushButton::clicked, this, [this] { open(QStringLiteral("/projects/add")); });

    // The controller is shared with other holders and kept for the page's lifetime. render is
    // connected before the first direct call, so every later change re-renders as well.
    controller_ = scope.read(projectListControllerProvider);
    connect(controller_.get(), &state::NotifierBase::changed, this, &ProjectListPage::render);
    render();
}

ProjectListPage::~ProjectListPage() = default;

// The stretch item has no widget, so qobject_cast gets null and skips it; the result holds the
// cards in layout order.
QList<ProjectCard*> ProjectListPage::cards() const {
    QList<ProjectCard*> out;
    for (int i = 0; i < cardsLayout_->count(); ++i)
        if (auto* c = qobject_cast<ProjectCard*>(cardsLayout_->itemAt(i)->widget())) out << c;
    return out;
}

void ProjectListPage::render() {
    // A reload keeps the cards on screen until the new list arrives.
    view_->showValue(controller_->state(), [this](const QList<ProjectWithClient>& list) {
        // Focus is checked before the old cards are deleted, so keyboard focus can move to the
        // first new card instead of being lost.
        const bool hadFocus = cardsBox_->isAncestorOf(QApplication::focusWidget());
        for (ProjectCard* c : cards()) {
            // Each old card is taken out of the layout so cards() and the new positions ignore it,
            // hidden so it vanishes at once, and deleted later on the event loop.
            cardsLayout_->removeWidget(c);
            c->hide();
            c->deleteLater();
        }
        int position = 0;
        for (const ProjectWithClient& p : list) {
            auto* card = new ProjectCard(p, position, cardsBox_);
            connect(card, &ProjectCard::tapped, this,
                    [this](qint64 id) { open(QStringLiteral("/projects/%1").arg(id)); });
            // Cards keep list order in front of the stretch: three projects go to indices 0, 1 and
            // 2, and the stretch moves to 3.
            cardsLayout_->insertWidget(position++, card);
        }
        if (hadFocus && !cards().isEmpty()) cards().first()->setFocus();
        faces_->setCurrentIndex(list.isEmpty() ? 0 : 1);
    });
}

void ProjectListPage::open(const QString& location) {
    // With no router above this widget, open does nothing.
    auto* r = router::Router::of(this);
    if (!r) return;
    // The push completes when the page above closes; nothing waits for it.
    state::fireAndForget(r->push(location), "project list push");
}

}  // namespace venkora
