#pragma once
// A column of rows top to bottom (a plan's 20,000 tasks, say) in which only the rows near the
// view have a widget: a row gets its widget when it scrolls near the view and loses it once it
// has gone well past, unless the widget must stay (the delegate's keep(), the row holding the
// keyboard focus and the rows next to it). Under the application's style sheet every widget,
// however small, keeps some kilobytes of style caches, so a widget per row does not scale.
//
//   auto* column = new ui::LazyColumn(parent);
//   column->setSpacing(8);
//   column->setDelegate({
//       [this] { return new Tile(scope_); },                                    // make
//       [this](QWidget* w, qint64 id) { static_cast<Tile*>(w)->show(rows_[id]); },  // bind
//       [](QWidget* w) { return static_cast<Tile*>(w)->isOpen(); },             // keep
//   });
//   column->setKeys(ids);     // the rows, in this order, by a key of the caller's
//   column->rowChanged(id);   // the row's data changed: its widget is bound again
//   column->widget(id);       // the row's widget, made now when it has none
//   connect(column, &ui::LazyColumn::endReached, ...);  // the view neared the last row: add more
//
// A row without a widget is as tall as a widget bound to it would be: a hidden widget of the
// delegate's is bound to the row and measured. Tab and Shift+Tab visit the rows in their
// order: the widgets stand in the tab order by row, and the rows next to the focused one always
// have theirs. The column finds the scroll area it stands in by itself; outside one, every row
// has its widget.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAbstractScrollArea;

namespace ui {

class LazyColumn : public QWidget {
    Q_OBJECT
public:
    struct Delegate {
        Delegate() = default;
        Delegate(std::function<QWidget*()> make, std::function<void(QWidget*, qint64)> bind,
                 std::function<bool(QWidget*)> keep = {})
            : make(std::move(make)), bind(std::move(bind)), keep(std::move(keep)) {}
        // A new widget, not yet bound to a row; the column becomes its parent.
        std::function<QWidget*()> make;
        // Shows the row of `key` in `widget`: a widget just made, or one whose row changed.
        std::function<void(QWidget* widget, qint64 key)> bind;
        // Whether `widget` must keep existing although its row is far from the view (it holds
        // what the user typed, say). Optional.
        std::function<bool(QWidget* widget)> keep;
    };

    explicit LazyColumn(QWidget* parent = nullptr);
    ~LazyColumn() override;

    void setDelegate(Delegate delegate);
    // The room between two rows.
    void setSpacing(int spacing);

    // The rows, in order, each key once. A row whose key stays keeps its widget; the widgets of
    // rows that are gone are deleted (later, so that a signal they are emitting can finish).
    void setKeys(const QList<qint64>& keys);
    const QList<qint64>& keys() const { return keys_; }
    int count() const { return int(keys_.size()); }
    // The data of the row changed: its widget, if it has one, is bound again and measured.
    void rowChanged(qint64 key);

    // The widget of the row, made now when it has none; null for a key not in the column.
    QWidget* widget(qint64 key);
    QWidget* widgetIfMade(qint64 key) const;
    // The widgets made, in the rows' order.
    QList<QWidget*> madeWidgets() const;
    std::optional<qint64> keyOf(const QWidget* widget) const;
    // The row of a key, counted from 0 in the order setKeys() gave.
    std::optional<qsizetype> indexOf(qint64 key) const;

signals:
    // The view has come near the last row (the last row has its widget), for a column that
    // grows as it is scrolled, read page by page. Once for each number of rows: after setKeys()
    // with a longer list, the view must come near its new end again.
    void endReached();

public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* madeAt(qsizetype row) const;
    // Heights of every row at `width`, measuring those not measured at it yet.
    void measure(int width) const;
    int measureRow(qsizetype row, int width) const;
    void computeTops() const;
    int totalHeight() const;
    void placeWidgets();
    // Gives the rows near the view their widgets and takes them from rows far from it.
    void updateRows();
    QWidget* makeRow(qsizetype row);
    void releaseRow(qsizetype row);
    bool mustStay(qsizetype row, QWidget* widget, std::optional<qsizetype> focusRow) const;
    std::optional<qsizetype> focusRow() const;
    QList<QWidget*> tabStopsOf(QWidget* widget) const;
    void placeInTabOrder(qsizetype row, QWidget* widget);
    void findScrollArea();
    QRect visibleArea() const;
    void requestLayout();

    Delegate delegate_;
    int spacing_ = 0;
    QList<qint64> keys_;
    QHash<qint64, qsizetype> rows_;
    std::map<qsizetype, QWidget*> made_;  // by row
    QHash<const QWidget*, qint64> keyOfWidget_;
    QHash<const QWidget*, QPointer<QWidget>> firstStops_;  // where a made widget's tab stops begin
    mutable QWidget* measurer_ = nullptr;
    // Per row: its height and the width it was measured at (-1: to measure).
    mutable std::vector<int> heights_;
    mutable std::vector<int> measuredAt_;
    mutable std::vector<int> tops_;
    mutable bool topsValid_ = false;
    QPointer<QAbstractScrollArea> scroll_;
    bool updating_ = false;
    bool layoutPending_ = false;
    qsizetype endReachedAt_ = -1;  // the row count endReached() was emitted for
};

}  // namespace ui
