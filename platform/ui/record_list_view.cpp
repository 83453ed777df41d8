/*
 * Builds the body of a list page: a search field, hidden until setSearch, above an AsyncView whose
 * content is a stack of three faces, namely the empty state, "not found", and the card list over a
 * RecordListModel and RecordCardDelegate. Typing sets the model's query unless the page filters
 * externally, and updateDataFace then picks the face from the total and filtered counts. Clicks
 * arrive as delegate signals and keys through an event filter on the list; both run or open the
 * card's actions, and runAction either emits recordAction at once or pops up a menu whose entries
 * emit it. Only showRecords and showRows switch the AsyncView back to its content.
 */
#include "ui/record_list_view.h"

#include "ui/scaffold.h"

#include "ui/async_view.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/menu.h"
#include "ui/text_field.h"
#include "ui/texts.h"
#include "ui/theme.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ui {

namespace {
// The tint of the 64-pixel icons of the empty and "not found" faces.
const QColor kGrey(0x9E, 0x9E, 0x9E);

// The list of cards; its viewport can end above the floating button so the
// last card scrolls clear of it.
class CardList : public QListView {
public:
    // A bottom viewport margin ends the scrolling area above the floating button, so the last card
    // can scroll clear of it.
    void setBottomRoom(int h) { setViewportMargins(0, 0, 0, h); }
    int bottomRoom() const { return viewportMargins().bottom(); }
};
}  // namespace

RecordListView::RecordListView(const QString& name, QWidget* parent) : QWidget(parent), name_(name) {
    setObjectName(name + QStringLiteral("View"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    searchField_ = new TextField(QString(), this);
    searchField_->setObjectName(name + QStringLiteral("SearchField"));
    searchField_->setLeadingIcon(QStringLiteral("search"));
    search_ = searchField_->lineEdit();
    search_->setObjectName(name + QStringLiteral("Search"));
    search_->setClearButtonEnabled(true);
    searchField_->hide();
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(kSearchMargin, 8, kSearchMargin, 8);
    searchRow->addWidget(searchField_);
    col->addLayout(searchRow);
    // In external mode the model is left alone and only queryChanged lets the page refilter;
    // updateDataFace still runs, so in internal mode the face follows each keystroke.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!external_) model_->setQuery(text);
        updateDataFace();
        emit queryChanged(text);
    });

    state_ = new AsyncView(name + QStringLiteral("Loading"), name + QStringLiteral("Error"), this);
    // Plain text, so an error message that holds markup is shown as typed.
    state_->errorLabel()->setTextFormat(Qt::PlainText);
    col->addWidget(state_, 1);

    data_ = new QStackedWidget;
    data_->setObjectName(name + QStringLiteral("Data"));

    empty_ = new QWidget;
    empty_->setObjectName(name + QStringLiteral("Empty"));
    auto* el = new QVBoxLayout(empty_);
    el->addStretch(1);
    emptyIcon_ = new QLabel(empty_);
    emptyIcon_->setAlignment(Qt::AlignCenter);
    el->addWidget(emptyIcon_);
    emptyText_ = new QLabel(empty_);
    emptyText_->setObjectName(name + QStringLiteral("EmptyText"));
    emptyText_->setTextFormat(Qt::PlainText);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    theme::setTextStyle(emptyText_, theme::Type::BodyLarge, theme::kMutedText);
    el->addWidget(emptyText_);
    el->addStretch(1);
    data_->addWidget(empty_);

    notFoundFace_ = new QWidget;
    auto* nl = new QVBoxLayout(notFoundFace_);
    nl->addStretch(1);
    notFoundIcon_ = new QLabel(notFoundFace_);
    notFoundIcon_->setAlignment(Qt::AlignCenter);
    notFoundIcon_->hide();
    nl->addWidget(notFoundIcon_);
    // Holds the shared "no match" text until setNotFoundText replaces it.
    notFound_ = new QLabel(texts().noMatch, notFoundFace_);
    notFound_->setObjectName(name + QStringLiteral("NotFound"));
    notFound_->setTextFormat(Qt::PlainText);
    notFound_->setAlignment(Qt::AlignCenter);
    notFound_->setWordWrap(true);
    theme::setTextStyle(notFound_, theme::Type::BodyLarge, theme::kOnSurfaceVariant);
    nl->addWidget(notFound_);
    nl->addStretch(1);
    data_->addWidget(notFoundFace_);

    model_ = new RecordListModel(this);
    delegate_ = new RecordCardDelegate(this);
    // The list becomes a child of the stack when added to it below, which then owns it.
    list_ = new CardList;
    list_->setObjectName(name + QStringLiteral("List"));
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Pixel scrolling with a 24-pixel step moves smoothly through cards of different heights.
    list_->verticalScrollBar()->setSingleStep(24);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setMouseTracking(true);
    // Turned on per data set by showRecords and showRows when every card has the same height.
    list_->setUniformItemSizes(false);
    list_->viewport()->setAttribute(Qt::WA_Hover, true);
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    // The view filters the list's own events, so focus and key presses reach eventFilter before
    // the list handles them.
    list_->installEventFilter(this);
    data_->addWidget(list_);
    // The row is checked against the current count and turned into the record's id, so the signal
    // carries the record and not its position in the filtered list.
    connect(delegate_, &RecordCardDelegate::cardClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.row() < model_->rowCount()) emit recordActivated(model_->recordAt(index.row()).id);
    });
    connect(
        delegate_, &RecordCardDelegate::actionClicked, this,
        [this](const QModelIndex& index, int action, const QRect& anchor) { runAction(index.row(), action, anchor); });

    state_->setContent(data_);
}

void RecordListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Named after the scaffold's title on the first show; a name set before that is kept.
    if (list_->accessibleName().isEmpty()) list_->setAccessibleName(Scaffold::titleOf(this));
    updateBottomRoom();
}

void RecordListView::updateBottomRoom() {
    Scaffold* scaffold = nullptr;
    // Walks up the parents to the nearest Scaffold; UniqueConnection keeps repeated shows from
    // connecting the same slot twice.
    for (QWidget* p = parentWidget(); p && !scaffold; p = p->parentWidget()) scaffold = qobject_cast<Scaffold*>(p);
    if (scaffold)
        connect(scaffold, &Scaffold::floatingButtonChanged, this, &RecordListView::updateBottomRoom,
                Qt::UniqueConnection);
    // The cast holds because list_ is always the CardList made in the constructor; without a
    // scaffold no room is kept.
    static_cast<CardList*>(list_)->setBottomRoom(scaffold ? scaffold->floatingButtonRoom() : 0);
}

int RecordListView::bottomRoom() const { return static_cast<CardList*>(list_)->bottomRoom(); }

void RecordListView::setSearch(const QString& hint) {
    searchField_->setHint(hint);
    searchField_->show();
}

void RecordListView::setEmptyState(const QString& iconName, const QString& text) {
    emptyIconName_ = iconName;
    // The pixmap is drawn for the device pixel ratio at the time of this call.
    emptyIcon_->setPixmap(iconPixmap(iconName, 64, kGrey, devicePixelRatioF()));
    // An empty icon name hides the label, so the text stands alone.
    emptyIcon_->setVisible(!iconName.isEmpty());
    emptyText_->setText(text);
}

void RecordListView::setNotFoundText(const QString& text) { notFound_->setText(text); }

void RecordListView::setNotFoundIcon(const QString& iconName) {
    notFoundIcon_->setPixmap(iconPixmap(iconName, 64, kGrey, devicePixelRatioF()));
    notFoundIcon_->setVisible(!iconName.isEmpty());
}

Button* RecordListView::setEmptyAction(const QString& text, const QString& iconName) {
    // The button is made on the first call only; later calls just change its text and icon.
    if (!emptyAction_) {
        emptyAction_ = new Button(text, Button::Filled, empty_);
        emptyAction_->setObjectName(name_ + QStringLiteral("EmptyAction"));
        auto* el = static_cast<QVBoxLayout*>(empty_->layout());
        // The layout is stretch, icon, text, stretch; inserting before the last item each time
        // gives text, 16 pixels of space, button, stretch.
        el->insertSpacing(el->count() - 1, 16);
        el->insertWidget(el->count() - 1, emptyAction_, 0, Qt::AlignHCenter);
    }
    emptyAction_->setText(text);
    emptyAction_->setIconName(iconName);
    return emptyAction_;
}

void RecordListView::setFilteredExternally(bool external) {
    external_ = external;
    // Turning external on clears the model's query, so the page's rows show unfiltered; turning it
    // off rebuilds the search keys and applies the text already typed.
    model_->setFiltering(!external);
    model_->setQuery(external ? QString() : search_->text());
    updateDataFace();
}

void RecordListView::setCardStyle(const RecordCardStyle& style) {
    delegate_->setCardStyle(style);
    // The painted buttons, told to a screen reader with the keys that run them:
    // Enter the first (unless it deletes), Delete the one named "delete".
    QStringList actions;
    // Actions "Open" and "More" (a menu of "Edit" and "Delete", the latter with id "delete") are
    // described as "Open (Enter); More: Edit, Delete (Delete)".
    for (int i = 0; i < style.actions.size(); ++i) {
        const RecordAction& a = style.actions[i];
        QStringList names;
        bool deletes = a.id == QLatin1String("delete");
        for (const RecordMenuEntry& e : a.menu) {
            names << e.text;
            deletes = deletes || e.id == QLatin1String("delete");
        }
        QString text =
            a.menu.isEmpty() ? a.toolTip : a.toolTip + QStringLiteral(": ") + names.join(QStringLiteral(", "));
        QStringList keys;
        // Matches eventFilter: Enter runs the first action unless that action is itself "delete".
        if (i == 0 && a.id != QLatin1String("delete")) keys << QStringLiteral("Enter");
        if (deletes) keys << QStringLiteral("Delete");
        if (!keys.isEmpty()) text += QStringLiteral(" (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
        actions << text;
    }
    model_->setActionsDescription(actions.join(QStringLiteral("; ")));
    // Lays the cards out again, since a new style can change their size and painting.
    list_->doItemsLayout();
}

void RecordListView::showLoading() { state_->showLoading(); }

void RecordListView::showError(const QString& text) { state_->showError(text); }

void RecordListView::showRecords(QList<Record> records) {
    // Cards of one height lay out without measuring each row.
    bool uniform = true;
    // Line counts are capped at two because no card shows more: records with three lines and with
    // two lines count as the same height.
    for (qsizetype i = 1; i < records.size() && uniform; ++i)
        uniform = std::min<qsizetype>(records[i].lines.size(), 2) == std::min<qsizetype>(records[0].lines.size(), 2);
    // The scroll position is saved across the model reset and restored afterwards, so a reload
    // keeps the reader's place as far as the new range allows.
    const int scroll = list_->verticalScrollBar()->value();
    list_->setUniformItemSizes(uniform);
    model_->setRecords(std::move(records));
    // Recorded for external mode, where the face depends on the query that produced these records.
    shownQuery_ = search_->text();
    list_->verticalScrollBar()->setValue(scroll);
    updateDataFace();
    state_->showContent();
}

void RecordListView::showRows(int count, std::function<Record(int row)> make, bool uniform) {
    const int scroll = list_->verticalScrollBar()->value();
    list_->setUniformItemSizes(uniform);
    model_->setRows(count, std::move(make));
    shownQuery_ = search_->text();
    list_->verticalScrollBar()->setValue(scroll);
    updateDataFace();
    state_->showContent();
}

void RecordListView::updateDataFace() {
    // External mode cannot tell "empty" from "not found" by counts, because the model only holds
    // what the page kept.
    if (external_) {
        // Only what the page's query kept is here; the face follows the last
        // shown records, not the text typed since.
        if (model_->rowCount() > 0)
            data_->setCurrentWidget(list_);
        else
            data_->setCurrentWidget(shownQuery_.isEmpty() ? empty_ : notFoundFace_);
        return;
    }
    // With no records at all the empty state shows, whatever the query; "not found" needs records
    // that the filter removed.
    if (model_->totalCount() == 0)
        data_->setCurrentWidget(empty_);
    else if (model_->rowCount() == 0)
        data_->setCurrentWidget(notFoundFace_);
    else
        data_->setCurrentWidget(list_);
}

QString RecordListView::query() const { return search_->text(); }

QString RecordListView::face() const {
    // Loading and error are checked first, because the data stack keeps its current face while the
    // AsyncView shows something else.
    if (state_->currentWidget() == state_->loadingWidget()) return QStringLiteral("loading");
    if (state_->currentWidget() == state_->errorLabel()) return QStringLiteral("error");
    if (data_->currentWidget() == empty_) return QStringLiteral("empty");
    if (data_->currentWidget() == notFoundFace_) return QStringLiteral("notFound");
    return QStringLiteral("list");
}

void RecordListView::triggerAction(int row, int action) {
    if (row < 0 || row >= model_->rowCount()) return;
    // The anchor is the action's rectangle on the row's current visual rect, as a click there
    // would give.
    runAction(row, action, delegate_->actionRect(list_->visualRect(model_->index(row)), action));
}

void RecordListView::runAction(int row, int action, const QRect& anchor, bool fromKeyboard) {
    const auto& actions = delegate_->cardStyle().actions;
    // An out-of-range action or a row gone since the request is ignored.
    if (action < 0 || action >= actions.size() || row < 0 || row >= model_->rowCount()) return;
    const qint64 id = model_->recordAt(row).id;
    const RecordAction& a = actions[action];
    if (a.menu.isEmpty()) {
        emit recordAction(id, a.id);
        return;
    }
    // The menu deletes itself when closed; each entry captures the id and entry id by value, so a
    // choice still names the right record after the rows change.
    auto* menu = new Menu(this);
    menu->setObjectName(name_ + QStringLiteral("Menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const RecordMenuEntry& e : a.menu) {
        // An entry without a colour takes the on-surface-variant tint.
        QAction* act = menu->addEntry(icon(e.icon, e.color.isValid() ? e.color : theme::kOnSurfaceVariant), e.text);
        act->setObjectName(e.id);
        connect(act, &QAction::triggered, this, [this, id, entry = e.id] { emit recordAction(id, entry); });
    }
    // The anchor is in viewport coordinates, so its bottom-left corner is mapped through the
    // viewport to place the menu under the button.
    menu->popupWithin(list_->viewport()->mapToGlobal(anchor.bottomLeft()), fromKeyboard);
}

bool RecordListView::eventFilter(QObject* watched, QEvent* event) {
    // Reached by Tab with no current card: the first becomes current, so the
    // focus ring shows on it.
    if (watched == list_ && event->type() == QEvent::FocusIn &&
        theme::keyboardFocus(static_cast<QFocusEvent*>(event)->reason()) && !list_->currentIndex().isValid() &&
        model_->rowCount() > 0)
        list_->setCurrentIndex(model_->index(0, 0));
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const QModelIndex current = list_->currentIndex();
        const auto& actions = delegate_->cardStyle().actions;
        // Without a current card every key goes to the list's own handling.
        if (!current.isValid()) return false;
        // With no actions only Enter is taken, and it opens the card.
        if (actions.isEmpty()) {
            if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) return false;
            emit recordActivated(model_->recordAt(current.row()).id);
            return true;
        }
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // Enter opens: a first action that deletes is never its answer (a
            // second Enter would confirm the question); the card opens instead.
            if (actions.first().id == QLatin1String("delete"))
                emit recordActivated(model_->recordAt(current.row()).id);
            else
                runAction(current.row(), 0, delegate_->actionRect(list_->visualRect(current), 0), true);
            return true;
        }
        if (ke->key() == Qt::Key_Delete) {
            // The first action that is "delete" or holds a "delete" menu entry emits "delete"
            // directly, without opening any menu.
            const qint64 id = model_->recordAt(current.row()).id;
            for (const RecordAction& a : actions) {
                bool found = a.id == QLatin1String("delete");
                for (const RecordMenuEntry& e : a.menu) found = found || e.id == QLatin1String("delete");
                if (found) {
                    emit recordAction(id, QStringLiteral("delete"));
                    return true;
                }
            }
        }
    }
    // Keys not handled above fall through to the base filter, so the list still moves the current
    // card with the arrow keys.
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
