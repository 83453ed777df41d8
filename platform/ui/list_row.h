#pragma once
// A list row: an optional leading icon (in a tinted round badge), a headline,
// an optional supporting line, and a trailing chevron or widget. Clickable
// rows take the focus, show a hover layer and emit clicked() on a click,
// Enter or Space; Up and Down move the focus to the clickable row above or
// below among its siblings. A focused row shows its focus ring unless a
// click focused it, so Enter never picks a row the user cannot see.
//
//   auto* row = new ui::ListRow(QStringLiteral("Settings"), QStringLiteral("Tax & profile"));
//   row->setLeadingIcon(QStringLiteral("settings"), QColor(0x60, 0x7D, 0x8B));
//   row->setTrailingChevron(true);
//   connect(row, &ui::ListRow::clicked, ...);
//   row->setTrailingWidget(new ui::Switch);   // any widget at the right end

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace ui {

class ListRow : public QWidget {
    Q_OBJECT
public:
    explicit ListRow(const QString& headline = QString(), const QString& supporting = QString(),
                     QWidget* parent = nullptr);

    QString headline() const;
    QString supportingText() const;
    // An icon of the set drawn in `color` on a badge of that colour at 12 %.
    void setLeadingIcon(const QString& iconName, const QColor& color);
    void setTrailingChevron(bool shown);
    // Replaces the trailing chevron or widget (the row takes ownership).
    void setTrailingWidget(QWidget* w);
    void setClickable(bool clickable);

    QLabel* headlineLabel() const { return headline_; }
    QLabel* supportingLabel() const { return supporting_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateHeight();

    QHBoxLayout* row_;
    QLabel* icon_;
    QLabel* headline_;
    QLabel* supporting_;
    QWidget* trailing_ = nullptr;
    bool clickable_ = false;
    bool pressed_ = false;
    bool focusRing_ = false;
};

}  // namespace ui
