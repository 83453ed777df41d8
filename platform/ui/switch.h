#pragma once
// A switch with its label and an optional subtitle: the texts on the left,
// the track on the right, the whole row clickable. Space toggles it while it
// has the focus. Texts cut short by the width show whole in the tooltip.
//
//   auto* round = new ui::Switch(QStringLiteral("Round columns"), QStringLiteral("Square / round"));
//   connect(round, &ui::Switch::toggled, this, [](bool on) { ... });
//   round->setChecked(true);

#include <QAbstractButton>
#include <QVariantAnimation>

namespace ui {

class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(const QString& label = QString(), const QString& subtitle = QString(), QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);
    QString subtitle() const { return subtitle_; }
    // The track's rectangle (for tests and layout checks).
    QRect trackRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void checkStateSet() override;
    void nextCheckState() override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString subtitle_;
    QVariantAnimation anim_;  // 0 = off, 1 = on
    bool focusRing_ = false;
};

}  // namespace ui
