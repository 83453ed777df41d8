#include "ui/block_column.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

QVBoxLayout* blockLayout(QWidget* block) { return static_cast<QVBoxLayout*>(block->layout()); }

}  // namespace

BlockColumn::BlockColumn(QWidget* parent, int blockSize)
    : QWidget(parent), column_(new QVBoxLayout(this)), blockSize_(std::max(1, blockSize)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

void BlockColumn::setSpacing(int spacing) {
    column_->setSpacing(spacing);
    for (QWidget* block : std::as_const(blocks_)) blockLayout(block)->setSpacing(spacing);
}

QWidget* BlockColumn::blockFor(qsizetype index) {
    const qsizetype b = std::max<qsizetype>(0, index) / blockSize_;
    while (blocks_.size() <= b) {
        // Hidden until setWidgets() fills it.
        auto* block = new QWidget(this);
        block->hide();
        auto* l = new QVBoxLayout(block);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(column_->spacing());
        column_->addWidget(block);
        blocks_ << block;
    }
    return blocks_[b];
}

void BlockColumn::setWidgets(const QList<QWidget*>& widgets) {
    if (widgets == widgets_) return;
    const QSet<QWidget*> kept(widgets.cbegin(), widgets.cend());
    for (QWidget* w : std::as_const(widgets_)) {
        if (kept.contains(w)) continue;
        // Out of its block first: the block may go before the widget's turn to be deleted.
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
    // A block being filled is hidden for a moment; the focus inside it comes back.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused)) focused = nullptr;

    const qsizetype blocks = (widgets.size() + blockSize_ - 1) / blockSize_;
    if (blocks > 0) blockFor(blocks * blockSize_ - 1);
    for (qsizetype b = 0; b < blocks; ++b) {
        QWidget* block = blocks_[b];
        QVBoxLayout* l = blockLayout(block);
        const qsizetype from = b * blockSize_;
        const qsizetype to = std::min(widgets.size(), from + blockSize_);
        bool same = l->count() == to - from;
        for (qsizetype i = from; same && i < to; ++i) same = l->itemAt(int(i - from))->widget() == widgets[i];
        if (same) continue;
        // The block is filled while hidden: every widget shown in a shown block would lay out
        // the whole column again, so that filling all blocks would cost the square of their
        // widgets. Shown once it is full, the block is laid out once.
        block->hide();
        while (QLayoutItem* item = l->takeAt(0)) delete item;
        for (qsizetype i = from; i < to; ++i) {
            QWidget* w = widgets[i];
            l->addWidget(w);
            // One made in a shown block waits to be shown; one its owner hid stays hidden.
            if (w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->show();
        }
        block->show();
    }
    while (blocks_.size() > blocks) delete blocks_.takeLast();
    widgets_ = widgets;
    if (focused && !focused->hasFocus() && focused->isVisible()) focused->setFocus(Qt::OtherFocusReason);
}

}  // namespace ui
