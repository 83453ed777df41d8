#pragma once
// The selection controls painted with the theme, each with an optional label
// to its right:
// - CheckBox: a rounded square box, filled with the primary colour and a
//   white tick when checked, outlined when not;
// - RadioButton: a ring, in the primary colour with a dot inside when chosen.
//   Radio buttons with one parent (or in one QButtonGroup) exclude each
//   other, and the arrow keys move the choice among them.
// The whole widget is the hit area; Space toggles it while it has the focus,
// and a keyboard focus draws a ring. A label cut short by the width shows
// its whole text as a tooltip.
//
//   auto* agree = new ui::CheckBox;                     // a label of its own beside it
//   auto* keep = new ui::CheckBox(QStringLiteral("Keep the backup"));
//   connect(keep, &ui::CheckBox::toggled, this, [](bool on) { ... });
//   auto* plain = new ui::RadioButton(QStringLiteral("Plain"));

#include <QAbstractButton>

class QPainter;

namespace ui {

// What a check box and a radio button share: the size, the label, the state
// layer and the focus ring; each paints its own mark in its box.
class SelectionControl : public QAbstractButton {
    Q_OBJECT
public:
    // The mark's square (for tests and layout checks).
    QRect boxRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    SelectionControl(const QString& label, int box, qreal radius, QWidget* parent);
    virtual void paintMark(QPainter& p, const QRectF& box, bool on, bool enabled) = 0;
    qreal radius() const { return radius_; }

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void focusInEvent(QFocusEvent* event) override;

private:
    QRect labelRect() const;

    int box_;
    qreal radius_;
    bool focusRing_ = false;
};

class CheckBox : public SelectionControl {
    Q_OBJECT
public:
    explicit CheckBox(const QString& label = QString(), QWidget* parent = nullptr);

protected:
    void paintMark(QPainter& p, const QRectF& box, bool on, bool enabled) override;
};

class RadioButton : public SelectionControl {
    Q_OBJECT
public:
    explicit RadioButton(const QString& label = QString(), QWidget* parent = nullptr);

protected:
    void paintMark(QPainter& p, const QRectF& box, bool on, bool enabled) override;
};

}  // namespace ui
