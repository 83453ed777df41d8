#pragma once
// A column of a great many widgets (thousands of cards) top to bottom, kept in blocks of at
// most blockSize widgets, each block a widget of its own.
//
// Qt's painting looks, for every widget that asked to be repainted, at the siblings after it;
// a column of 20,000 direct children that all change (shown, resized, a text set) therefore
// costs time with the square of their number. In blocks, no widget has more than a few
// hundred siblings.
//
//   auto* column = new ui::BlockColumn(parent);
//   column->setSpacing(8);
//   column->setWidgets(cards);   // in this order; the column takes them over
//   column->widgets();           // the same list back
//
// setWidgets() is cheap when little changed: a block whose widgets stay the same is not
// touched, and only a widget that has to change blocks is moved (keeping the keyboard focus
// when it was inside it). Widgets of the column that the new list leaves out are deleted
// (later, so that a signal they are emitting can finish).

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace ui {

class BlockColumn : public QWidget {
public:
    explicit BlockColumn(QWidget* parent = nullptr, int blockSize = 64);

    // The room between two widgets (also between the last of a block and the first of the next).
    void setSpacing(int spacing);
    int blockSize() const { return blockSize_; }

    void setWidgets(const QList<QWidget*>& widgets);
    // The parent for a widget made to stand at `index` of the next list: made there, it need
    // not move, and moving a widget costs a new polish of all of it under a style sheet. A
    // widget made in a block belongs to the column (and goes with the block when it is left
    // out of the next list).
    QWidget* blockFor(qsizetype index);
    const QList<QWidget*>& widgets() const { return widgets_; }
    int count() const { return int(widgets_.size()); }

private:
    QVBoxLayout* column_;
    int blockSize_;
    QList<QWidget*> blocks_;
    QList<QWidget*> widgets_;
};

}  // namespace ui
