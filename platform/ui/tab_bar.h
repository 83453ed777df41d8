#pragma once
// A tab bar in the primary style: equal tabs across the width, the current
// tab's label in primary with a 3 px primary indicator under it that slides
// to the new tab, a hairline under the whole bar.
//
//   auto* tabs = new ui::TabBar;
//   tabs->addTab(QStringLiteral("Volume"));
//   tabs->addTab(QStringLiteral("Mix"));
//   connect(tabs, &QTabBar::currentChanged, stack, &QStackedWidget::setCurrentIndex);
//
// Left and Right move between tabs while the bar has the focus.

#include <QTabBar>
#include <QVariantAnimation>

namespace ui {

class TabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TabBar(QWidget* parent = nullptr);

    // Where the indicator is drawn now (it slides for 200 ms after a change).
    QRect indicatorRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void tabLayoutChange() override;

private:
    QRect targetIndicator(int index) const;
    void moveIndicator();

    QVariantAnimation anim_;
    QRect from_;
    QRect to_;
    bool focusRing_ = false;
};

}  // namespace ui
