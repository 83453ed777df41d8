#pragma once
// A round picture: an image clipped to the circle when one is set, else an
// icon of the set centred on a tinted disc (a person, a bell).
//
//   auto* avatar = new ui::Avatar(48);
//   avatar->setIcon(QStringLiteral("person"), ui::theme::kPrimary);
//   avatar->setImage(image);      // a null image keeps the icon
//   avatar->clearIcon();          // nothing but the disc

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
    void clearIcon();
    QString iconName() const { return icon_; }
    void setDiscColor(const QColor& color);

    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int diameter_;
    QImage image_;
    QString icon_;
    QColor iconColor_;
    QColor disc_;
};

}  // namespace ui
