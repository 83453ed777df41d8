#include "ui/lazy_column.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace ui {

namespace {

int heightOf(const QWidget* w, int width) {
    const int h = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
    return std::clamp(h, w->minimumHeight(), std::max(w->minimumHeight(), w->maximumHeight()));
}

// Those of `w` and its descendants that Tab can focus, as the tab chain visits them from `from`
// on while it stays inside `w`.
QList<QWidget*> tabStopsFrom(QWidget* w, QWidget* from) {
    QList<QWidget*> out;
    if (from->focusPolicy() & Qt::TabFocus) out << from;
    for (QWidget* n = from->nextInFocusChain(); n != from && w->isAncestorOf(n); n = n->nextInFocusChain())
        if (n->focusPolicy() & Qt::TabFocus) out << n;
    return out;
}

}  // namespace

LazyColumn::LazyColumn(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The rows next to the focused one get their widgets, so that Tab always finds the next row.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now)) updateRows();
    });
}

LazyColumn::~LazyColumn() = default;

void LazyColumn::setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }

void LazyColumn::setSpacing(int spacing) {
    spacing_ = std::max(0, spacing);
    topsValid_ = false;
    requestLayout();
}

std::optional<qsizetype> LazyColumn::indexOf(qint64 key) const {
    const auto found = rows_.constFind(key);
    if (found == rows_.constEnd()) return std::nullopt;
    return found.value();
}

QWidget* LazyColumn::madeAt(qsizetype row) const {
    const auto found = made_.find(row);
    return found == made_.end() ? nullptr : found->second;
}

void LazyColumn::setKeys(const QList<qint64>& keys) {
    if (keys == keys_) return;
    QHash<qint64, qsizetype> rows;
    rows.reserve(keys.size());
    std::vector<int> heights(size_t(keys.size()), 0);
    std::vector<int> measuredAt(size_t(keys.size()), -1);
    for (qsizetype r = 0; r < keys.size(); ++r) {
        rows.insert(keys[r], r);
        // A row that stays keeps its height.
        const auto old = rows_.constFind(keys[r]);
        if (old != rows_.constEnd()) {
            heights[size_t(r)] = heights_[size_t(old.value())];
            measuredAt[size_t(r)] = measuredAt_[size_t(old.value())];
        }
    }
    std::map<qsizetype, QWidget*> made;
    QList<qint64> madeOrder;
    for (const auto& [row, w] : made_) {
        const qint64 key = keyOfWidget_.value(w);
        const auto to = rows.constFind(key);
        if (to == rows.constEnd()) {
            keyOfWidget_.remove(w);
            firstStops_.remove(w);
            w->hide();
            w->deleteLater();
            continue;
        }
        made.emplace(to.value(), w);
        madeOrder << key;
    }
    keys_ = keys;
    rows_ = std::move(rows);
    heights_ = std::move(heights);
    measuredAt_ = std::move(measuredAt);
    made_ = std::move(made);
    topsValid_ = false;
    // Rows that changed places take their places in the tab order again.
    QList<qint64> nowOrder;
    for (const auto& [row, w] : made_) nowOrder << keys_[row];
    if (nowOrder != madeOrder)
        for (const auto& [row, w] : made_) placeInTabOrder(row, w);
    requestLayout();
}

void LazyColumn::rowChanged(qint64 key) {
    const std::optional<qsizetype> row = indexOf(key);
    if (!row) return;
    measuredAt_[size_t(*row)] = -1;
    if (QWidget* w = madeAt(*row)) delegate_.bind(w, key);
    requestLayout();
}

QWidget* LazyColumn::widget(qint64 key) {
    const std::optional<qsizetype> row = indexOf(key);
    if (!row) return nullptr;
    if (QWidget* w = madeAt(*row)) return w;
    QWidget* w = makeRow(*row);
    placeWidgets();
    return w;
}

QWidget* LazyColumn::widgetIfMade(qint64 key) const {
    const std::optional<qsizetype> row = indexOf(key);
    return row ? madeAt(*row) : nullptr;
}

QList<QWidget*> LazyColumn::madeWidgets() const {
    QList<QWidget*> out;
    out.reserve(qsizetype(made_.size()));
    for (const auto& [row, w] : made_) out << w;
    return out;
}

std::optional<qint64> LazyColumn::keyOf(const QWidget* widget) const {
    const auto found = keyOfWidget_.constFind(widget);
    if (found == keyOfWidget_.constEnd()) return std::nullopt;
    return found.value();
}

int LazyColumn::measureRow(qsizetype row, int width) const {
    if (QWidget* w = madeAt(row)) return heightOf(w, width);
    if (!measurer_) {
        // A widget of the delegate's that is never shown: bound to a row in turn, it tells how
        // tall the row's widget would be.
        measurer_ = delegate_.make();
        // It is no row: a search for the rows' widgets by their name does not find it.
        measurer_->setObjectName(QStringLiteral("lazyColumnMeasurer"));
        measurer_->setParent(const_cast<LazyColumn*>(this));
        measurer_->hide();
        measurer_->setFocusPolicy(Qt::NoFocus);
        measurer_->ensurePolished();
    }
    delegate_.bind(measurer_, keys_[row]);
    return heightOf(measurer_, width);
}

void LazyColumn::measure(int width) const {
    if (!delegate_.make) return;
    for (size_t r = 0; r < heights_.size(); ++r) {
        if (measuredAt_[r] == width) continue;
        const int h = measureRow(qsizetype(r), width);
        if (h != heights_[r]) topsValid_ = false;
        heights_[r] = h;
        measuredAt_[r] = width;
    }
}

void LazyColumn::computeTops() const {
    if (topsValid_ && tops_.size() == heights_.size()) return;
    tops_.resize(heights_.size());
    int y = 0;
    for (size_t r = 0; r < heights_.size(); ++r) {
        tops_[r] = y;
        y += heights_[r] + spacing_;
    }
    topsValid_ = true;
}

int LazyColumn::totalHeight() const {
    computeTops();
    return tops_.empty() ? 0 : tops_.back() + heights_.back();
}

int LazyColumn::heightForWidth(int width) const {
    // Every row is measured at the width the column has while it is shown. Layouts also ask at
    // other widths (the one they are about to give, a minimum one, the widths of a window being
    // laid out before it shows); measuring thousands of rows for each would cost more than the
    // rest of the page, so those get the height at the last width measured, and the column asks
    // its layout again once it has its width and has measured at it.
    if (isVisible() && width == this->width()) {
        measure(width);
        return totalHeight();
    }
    if (!heights_.empty() && std::all_of(measuredAt_.begin(), measuredAt_.end(), [](int w) { return w < 0; })) {
        // Nothing measured yet: as many rows as the first one.
        const int first = measureRow(0, width);
        return int(heights_.size()) * (first + spacing_) - spacing_;
    }
    // Rows not measured yet (a column whose first row got its widget before it was shown) count
    // as tall as the first measured one.
    const auto measured = std::find_if(measuredAt_.begin(), measuredAt_.end(), [](int w) { return w >= 0; });
    const int guess = measured == measuredAt_.end() ? 0 : heights_[size_t(measured - measuredAt_.begin())];
    int unmeasured = 0;
    for (size_t r = 0; r < heights_.size(); ++r)
        if (measuredAt_[r] < 0 && heights_[r] == 0) ++unmeasured;
    return totalHeight() + unmeasured * guess;
}

QSize LazyColumn::sizeHint() const { return QSize(200, heightForWidth(width())); }

QSize LazyColumn::minimumSizeHint() const { return QSize(0, 0); }

void LazyColumn::placeWidgets() {
    const int w = width();
    const int before = totalHeight();
    if (isVisible()) measure(w);
    computeTops();
    for (const auto& [row, widget] : made_) {
        const QRect r(0, tops_[size_t(row)], w, heights_[size_t(row)]);
        if (widget->geometry() != r) widget->setGeometry(r);
    }
    if (totalHeight() != before || totalHeight() != height()) updateGeometry();
}

void LazyColumn::requestLayout() {
    // Many changes in one turn (every row of a new duration) lay the column out once.
    if (layoutPending_) return;
    layoutPending_ = true;
    updateGeometry();
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool LazyColumn::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        layoutPending_ = false;
        // A widget's size hint changed (a card opened, say), or rows changed.
        for (const auto& [row, w] : made_) measuredAt_[size_t(row)] = -1;
        placeWidgets();
        updateRows();
        return true;
    }
    if (event->type() == QEvent::ParentChange) findScrollArea();
    return QWidget::event(event);
}

void LazyColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeWidgets();
    updateRows();
}

void LazyColumn::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    findScrollArea();
    requestLayout();
}

void LazyColumn::moveEvent(QMoveEvent* event) {
    // The column moved in the view without a scroll (a sheet's content laid out anew).
    QWidget::moveEvent(event);
    updateRows();
}

bool LazyColumn::eventFilter(QObject* watched, QEvent* event) {
    if (scroll_ && watched == scroll_->viewport() && event->type() == QEvent::Resize) updateRows();
    return QWidget::eventFilter(watched, event);
}

void LazyColumn::findScrollArea() {
    QAbstractScrollArea* found = nullptr;
    for (QWidget* p = parentWidget(); p && !found; p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p); area && area->viewport()->isAncestorOf(this))
            found = area;
    if (found == scroll_) return;
    if (scroll_) {
        scroll_->verticalScrollBar()->disconnect(this);
        scroll_->viewport()->removeEventFilter(this);
    }
    scroll_ = found;
    if (!scroll_) return;
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateRows(); });
    scroll_->viewport()->installEventFilter(this);
}

QRect LazyColumn::visibleArea() const {
    if (!scroll_) return rect();
    const QWidget* viewport = scroll_->viewport();
    return QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size());
}

std::optional<qsizetype> LazyColumn::focusRow() const {
    QWidget* f = QApplication::focusWidget();
    if (!f || !isAncestorOf(f)) return std::nullopt;
    while (f && f->parentWidget() != this) f = f->parentWidget();
    if (!f) return std::nullopt;
    const auto key = keyOf(f);
    return key ? indexOf(*key) : std::nullopt;
}

bool LazyColumn::mustStay(qsizetype row, QWidget* widget, std::optional<qsizetype> focus) const {
    if (focus && std::abs(row - *focus) <= 1) return true;
    return delegate_.keep && delegate_.keep(widget);
}

void LazyColumn::updateRows() {
    if (updating_ || !isVisible() || !delegate_.make) return;
    updating_ = true;
    measure(width());
    computeTops();
    const QRect view = visibleArea();
    // Rows are made a little before they come into view and let go well after they leave it,
    // so that scrolling back and forth does not make and delete the same widgets.
    const int makeMargin = std::max(200, view.height() / 2);
    const int keepMargin = std::max(400, view.height());
    const auto firstFrom = [this](int y) {
        const auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
        return qsizetype(std::max<std::ptrdiff_t>(0, (it - tops_.begin()) - 1));
    };
    const auto lastTo = [this](int y) {
        const auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
        return qsizetype(it - tops_.begin()) - 1;
    };
    const std::optional<qsizetype> focus = focusRow();
    bool madeAny = false;
    if (!keys_.isEmpty()) {
        const qsizetype first = firstFrom(view.top() - makeMargin);
        const qsizetype last = lastTo(view.bottom() + makeMargin);
        for (qsizetype r = first; r <= last; ++r)
            if (!madeAt(r)) madeAny = makeRow(r) || madeAny;
        if (focus)
            for (qsizetype r : {*focus - 1, *focus + 1})
                if (r >= 0 && r < keys_.size() && !madeAt(r)) madeAny = makeRow(r) || madeAny;
    }
    QList<qsizetype> far;
    const int keepTop = view.top() - keepMargin;
    const int keepBottom = view.bottom() + keepMargin;
    for (const auto& [row, w] : made_) {
        const int top = tops_[size_t(row)];
        if (top + heights_[size_t(row)] >= keepTop && top <= keepBottom) continue;
        if (!mustStay(row, w, focus)) far << row;
    }
    for (qsizetype row : std::as_const(far)) releaseRow(row);
    if (madeAny) placeWidgets();
    updating_ = false;
    if (!keys_.isEmpty() && madeAt(keys_.size() - 1) && endReachedAt_ != keys_.size()) {
        endReachedAt_ = keys_.size();
        emit endReached();
    }
}

QWidget* LazyColumn::makeRow(qsizetype row) {
    QWidget* w = delegate_.make();
    if (!w) return nullptr;
    if (w->parentWidget() != this) w->setParent(this);
    const qint64 key = keys_[row];
    keyOfWidget_.insert(w, key);
    made_.emplace(row, w);
    delegate_.bind(w, key);
    const int h = heightOf(w, width());
    if (h != heights_[size_t(row)]) topsValid_ = false;
    heights_[size_t(row)] = h;
    measuredAt_[size_t(row)] = width();
    computeTops();
    w->setGeometry(0, tops_[size_t(row)], width(), heights_[size_t(row)]);
    placeInTabOrder(row, w);
    if (isVisible()) w->show();
    return w;
}

void LazyColumn::releaseRow(qsizetype row) {
    QWidget* w = madeAt(row);
    if (!w) return;
    made_.erase(row);
    keyOfWidget_.remove(w);
    firstStops_.remove(w);
    w->hide();
    w->deleteLater();
}

QList<QWidget*> LazyColumn::tabStopsOf(QWidget* widget) const {
    // A widget just made has its descendants right after it in the chain. Once placed, its stops
    // run from the first one (its other descendants stay where they were), and widgets it makes
    // later (a card's body) are put into that run by their owner.
    const QPointer<QWidget> first = firstStops_.value(widget);
    return tabStopsFrom(widget, first && (first == widget || widget->isAncestorOf(first)) ? first.data() : widget);
}

void LazyColumn::placeInTabOrder(qsizetype row, QWidget* widget) {
    const QList<QWidget*> stops = tabStopsOf(widget);
    if (stops.isEmpty()) return;
    firstStops_.insert(widget, stops.first());
    // After the last stop of the nearest row above that has a widget; with none, right after
    // the column's own place in the tab order. setTabOrder() links no widget that takes no
    // focus, and the column must not take it by Tab, so it takes it by click for the moment.
    QWidget* after = nullptr;
    for (auto it = made_.lower_bound(row); it != made_.begin() && !after;) {
        --it;
        const QList<QWidget*> above = tabStopsOf(it->second);
        if (!above.isEmpty()) after = above.last();
    }
    const Qt::FocusPolicy own = focusPolicy();
    if (!after) {
        after = this;
        setFocusPolicy(Qt::ClickFocus);
    }
    for (QWidget* stop : stops) {
        QWidget::setTabOrder(after, stop);
        after = stop;
    }
    setFocusPolicy(own);
}

}  // namespace ui
