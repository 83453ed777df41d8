#pragma once
// A small indeterminate progress spinner: the busy arc of the buttons as a
// widget of its own, for a row or a card that works (instead of its arrow).
//
//   auto* spin = new ui::Spinner(20, ui::theme::kPrimary);
//   row->setTrailingWidget(spin);
//
// It turns only while it is shown.

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace ui {

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size = 20, const QColor& color = QColor(), QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return color_; }
    // The arc's start angle in degrees (advances while shown).
    int angle() const { return angle_; }
    bool isSpinning() const { return timer_.isActive(); }

    QSize sizeHint() const override { return {size_, size_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int size_;
    QColor color_;
    int angle_ = 0;
    QTimer timer_;
};

}  // namespace ui
