#pragma once
// A round picture: an image clipped to the circle when one is set, else a
// letter (a name's initial) or an icon of the set centred on a tinted disc.
//
//   auto* avatar = new ui::Avatar(48);
//   avatar->setIcon(QStringLiteral("person"), ui::theme::kPrimary);
//   avatar->setImage(image);      // a null image keeps the icon
//   avatar->setLetter(QStringLiteral("B"));   // an initial, in on-primary-container

#include <QColor>
#include <QImage>
#include <QWidget>

namespace ui {

class Avatar : public QWidget {
    Q_OBJECT
public:
    explicit Avatar(int diameter, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    bool hasImage() const { return !image_.isNull(); }
    void setIcon(const QString& name, const QColor& color);
    QString iconName() const { return icon_; }
    // A short text (an initial) in bold, drawn instead of the icon; its colour
    // defaults to on-primary-container. An empty text shows the icon again.
    void setLetter(const QString& letter, const QColor& color = QColor());
    QString letter() const { return letter_; }
    void setDiscColor(const QColor& color);

    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int diameter_;
    QImage image_;
    QString icon_;
    QColor iconColor_;
    QString letter_;
    QColor letterColor_;
    QColor disc_;
};

}  // namespace ui
