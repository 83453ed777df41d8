#pragma once
// A check box painted with the theme: a rounded square box, filled with the
// primary colour and a white tick when checked, outlined when not, with an
// optional label to its right. The whole widget is the hit area; Space
// toggles it while it has the focus, and a keyboard focus draws a ring.
//
//   auto* agree = new ui::CheckBox;                     // a label of its own beside it
//   auto* keep = new ui::CheckBox(QStringLiteral("Keep the backup"));
//   connect(keep, &ui::CheckBox::toggled, this, [](bool on) { ... });

#include <QAbstractButton>

namespace ui {

class CheckBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit CheckBox(const QString& label = QString(), QWidget* parent = nullptr);

    // The box's rectangle (for tests and layout checks).
    QRect boxRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void focusInEvent(QFocusEvent* event) override;

private:
    bool focusRing_ = false;
};

}  // namespace ui
