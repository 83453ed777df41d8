#pragma once
// Buttons: filled, tonal, outlined and text buttons with a fully rounded
// 40 px shape, an optional leading icon and a busy state; and the round
// icon button.
//
//   auto* save = new ui::Button(QStringLiteral("Save"), ui::Button::Filled);
//   save->setIconName(QStringLiteral("save"));
//   save->setBusy(true);          // a spinner replaces the icon; clicks are ignored
//   auto* cancel = new ui::Button(QStringLiteral("Cancel"), ui::Button::Text);
//
//   auto* more = new ui::IconButton(QStringLiteral("more_vert"), QStringLiteral("More"));
//
// Use Filled for the one main action of a page or dialog, Tonal for a
// secondary action that still needs weight, Outlined for an alternative,
// Text for the low-emphasis actions of dialogs ("Cancel"). A button with the
// keyboard focus shows a ring and answers Space and Enter. To make a button
// answer Enter anywhere on its page, see ui::setDefaultButton (keyboard.h).
// Colours of a Part's own (a brand colour) can be set with setColors().

#include <QAbstractButton>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace ui {

class Button : public QPushButton {
    Q_OBJECT
public:
    enum Kind { Filled, Tonal, Outlined, Text, Elevated };

    explicit Button(const QString& text = QString(), Kind kind = Filled, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    // A leading icon of the set, drawn in the button's content colour.
    void setIconName(const QString& name);
    QString iconName() const { return iconName_; }
    // A leading image of its own colours (a brand mark) instead of an icon
    // of the set; a null pixmap removes it. The spinner replaces it too.
    void setLeadingImage(const QPixmap& image);
    bool hasLeadingImage() const { return !leadingImage_.isNull(); }
    // Busy: a spinner in place of the icon; the button ignores clicks.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // Container and content colours instead of the kind's roles.
    void setColors(const QColor& container, const QColor& content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QColor containerColor() const;
    QColor contentColor() const;

    Kind kind_;
    QString iconName_;
    QPixmap leadingImage_;
    bool busy_ = false;
    bool focusRing_ = false;
    int spin_ = 0;
    QTimer spinner_;
    QColor customContainer_;
    QColor customContent_;
};

class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Kind { Standard, Filled, Tonal };

    // `toolTip` is also the accessible name: give every icon button one.
    IconButton(const QString& iconName, const QString& toolTip, QWidget* parent = nullptr);

    void setIconName(const QString& name);
    QString iconName() const { return iconName_; }
    void setKind(Kind kind);
    // The icon's colour for the Standard kind (default: on-surface-variant).
    void setIconColor(const QColor& color);

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString iconName_;
    Kind kind_ = Standard;
    QColor iconColor_;
    bool focusRing_ = false;
};

// Draws the busy spinner (an arc of `angle` start) in `rect` with `color`.
void paintSpinner(class QPainter& p, const QRectF& rect, const QColor& color, int angle);

}  // namespace ui
