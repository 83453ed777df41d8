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
//
// Labels are plain text, as everywhere in platform/ui: "Volume & Material"
// shows its "&" (there are no mnemonics). tabText() holds the label with
// each "&" doubled, as Qt keeps it; label() gives it back as given.

#include <QTabBar>
#include <QVariantAnimation>

namespace ui {

class TabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TabBar(QWidget* parent = nullptr);
    int addTab(const QString& label);
    int insertTab(int index, const QString& label);
    void setTabText(int index, const QString& label);
    // The label as given to addTab().
    QString label(int index) const;

    // Where the indicator is drawn now (it slides for 200 ms after a change).
    QRect indicatorRect() const;

protected:
    // A label cut short shows whole in the tab's tooltip.
    bool event(QEvent* event) override;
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
