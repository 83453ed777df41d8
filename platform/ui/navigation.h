#pragma once
// Navigation destinations of the rail (wide windows) and the bottom bar
// (narrow ones): an icon over its label; the selected one sits on a pill in
// secondary-container with its icon filled and its label bold.
//
//   auto* d = new ui::NavigationItem(QStringLiteral("Menu"), QStringLiteral("grid"));
//   d->setSelected(true);              // shows "grid_filled" on the pill
//   d->setSelectedColor(ui::theme::kDarkTeal);
//
// The rail itself is a ui::Surface of the fixed width ui::theme::kRailWidth,
// so the pages beside it never move sideways when the branch changes.

#include <QToolButton>

namespace ui {

class NavigationItem : public QToolButton {
    Q_OBJECT
public:
    NavigationItem(const QString& label, const QString& iconName, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // The colour of the selected icon and label (default: on-secondary-container).
    void setSelectedColor(const QColor& color);
    // The label as given (plain text: an "&" shows as "&").
    QString label() const;
    // The font the label is painted in within `room` pixels: the item's own
    // when the label fits, else a tighter one so it is never cut.
    QFont labelFont(int room) const;

    QSize sizeHint() const override { return {88, 64}; }
    QSize minimumSizeHint() const override { return {56, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString iconName_;
    QColor selectedColor_;
    bool selected_ = false;
    bool focusRing_ = false;
};

}  // namespace ui
