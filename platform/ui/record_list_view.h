#pragma once
// RecordListView: the body of a list page, written once for every long list.
// From top to bottom: an optional search field (leading search icon, a clear
// button while it holds text), then by the page's state a centred spinner, a
// centred error text, the empty state (icon above grey text), the "not found"
// text, or the scrolling cards of a RecordListModel.
//
//   auto* list = new ui::RecordListView(QStringLiteral("units"));
//   list->setSearch(QStringLiteral("Search..."));           // optional
//   list->setEmptyState(QStringLiteral("inventory"), QStringLiteral("No records yet"));
//   list->setCardStyle(style);
//   connect(list, &ui::RecordListView::recordAction, ...);  // (id, action id)
//   list->showLoading(); list->showError(text); list->showRecords(records);
//
// The empty state is chosen on all records, "not found" on the filtered
// ones. A page whose controller filters (setFilteredExternally) hands over
// only the matching records: then no records with an empty query is the
// empty state, and no records with a query is "not found". Children are named
// after the view's name: <name>Search, <name>List, <name>Empty,
// <name>EmptyText, <name>EmptyAction, <name>NotFound, <name>Loading,
// <name>Error.
//
// Keyboard: in the list, Enter runs the card's first action (opening its menu
// when it has one), or opens the card (recordActivated) when it has none or
// when the first is "delete" (Enter never deletes); Delete runs the action or
// menu entry named "delete". A click on a card
// outside its buttons emits recordActivated.

#include "ui/record_list_delegate.h"
#include "ui/record_list_model.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace ui {

class AsyncView;

class RecordListView : public QWidget {
    Q_OBJECT
public:
    explicit RecordListView(const QString& name, QWidget* parent = nullptr);

    // Shows the search field with this hint.
    void setSearch(const QString& hint);
    void setEmptyState(const QString& icon, const QString& text);
    void setNotFoundText(const QString& text);
    // An icon above the "not found" text (empty: none).
    void setNotFoundIcon(const QString& icon);
    // A button under the empty state's text; the view owns it.
    class Button* setEmptyAction(const QString& text, const QString& icon = QString());
    // The records shown are already filtered by the page: typing only emits
    // queryChanged, and the faces follow the query as described above.
    void setFilteredExternally(bool external);
    void setCardStyle(const RecordCardStyle& style);

    void showLoading();
    // Shows `text` as it is (plain text).
    void showError(const QString& text);
    // The data state over these records, filtered by the current query.
    void showRecords(QList<Record> records);
    // The data state over `count` rows made by `make` when they are painted or asked for
    // (RecordListModel::setRows), for a page that filters externally. `uniform`: every card
    // has as many lines as the first, so the list lays out without measuring each row.
    void showRows(int count, std::function<Record(int row)> make, bool uniform = true);

    QString query() const;
    QLineEdit* searchField() const { return search_; }
    QListView* listView() const { return list_; }
    RecordListModel* model() const { return model_; }
    RecordCardDelegate* delegate() const { return delegate_; }
    AsyncView* stateView() const { return state_; }

    // The shown face: "loading", "error", "empty", "notFound" or "list".
    QString face() const;

    // Runs action `action` (an index into the card style's actions) of the
    // record in shown row `row`, as a click would.
    void triggerAction(int row, int action);

    // The room kept free under the last card (the floating button's, on a
    // scaffold that has one).
    int bottomRoom() const;

signals:
    void queryChanged(const QString& query);
    // A trailing button or menu entry was chosen on the card of record `id`.
    void recordAction(qint64 id, const QString& action);
    // The card of record `id` was clicked outside its buttons, or Enter was
    // pressed on a card without actions.
    void recordActivated(qint64 id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateBottomRoom();
    void updateDataFace();
    void runAction(int row, int action, const QRect& anchor, bool fromKeyboard = false);

    QString name_;
    class TextField* searchField_ = nullptr;
    QLineEdit* search_ = nullptr;
    AsyncView* state_ = nullptr;
    QStackedWidget* data_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyIcon_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QWidget* notFoundFace_ = nullptr;
    QLabel* notFoundIcon_ = nullptr;
    QLabel* notFound_ = nullptr;
    class Button* emptyAction_ = nullptr;
    bool external_ = false;
    QString shownQuery_;  // the query when the records were last shown
    QListView* list_ = nullptr;
    RecordListModel* model_ = nullptr;
    RecordCardDelegate* delegate_ = nullptr;
    QString emptyIconName_;
    static constexpr int kSearchMargin = 16;
};

}  // namespace ui
