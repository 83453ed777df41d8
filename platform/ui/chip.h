#pragma once
// Chips and badges.
//
// A Chip is a small checkable choice (32 px, 8 px corners): outlined when
// off, filled with secondary-container and a check mark when on. Put chips
// of one choice in an exclusive QButtonGroup to use them as a selector.
//
//   auto* group = new QButtonGroup(this);
//   for (auto name : {"Plain", "Ribbed"}) group->addButton(new ui::Chip(name));
//
// A Badge is a non-interactive pill of text (a version, a count, a status),
// in secondary-container colours unless given others.
//
//   auto* version = new ui::Badge(QStringLiteral("v1.0.0"));
//   version->setColors(QColor(255, 255, 255, 50), Qt::white);

#include <QAbstractButton>
#include <QLabel>

namespace ui {

class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text = QString(), QWidget* parent = nullptr);
    // An icon of the set before the text while the chip is off.
    void setIconName(const QString& name);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString iconName_;
    bool focusRing_ = false;
};

class Badge : public QLabel {
    Q_OBJECT
public:
    explicit Badge(const QString& text = QString(), QWidget* parent = nullptr);
    void setColors(const QColor& background, const QColor& foreground);
    // Corner radius (default: half the height, a pill). A pixmap set with
    // setPixmap() is drawn centred instead of the text.
    void setRadius(int radius);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    QColor foreground_;
    int radius_ = -1;
};

}  // namespace ui
