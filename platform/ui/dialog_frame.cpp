#include "ui/dialog_frame.h"

#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/overlay_host.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ui {

using namespace theme;

DialogFrame::DialogFrame(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dialogFrame"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("dialogIcon"));
    icon_->setAlignment(Qt::AlignCenter);
    icon_->hide();
    v->addWidget(icon_);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("dialogTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    setTextStyle(title_, Type::HeadlineSmall, kOnSurface);
    title_->setVisible(!title.isEmpty());
    v->addWidget(title_);
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    v->addLayout(body_, 1);
    actions_ = new QHBoxLayout;
    actions_->setContentsMargins(0, 8, 0, 0);
    actions_->setSpacing(8);
    actions_->addStretch(1);
    v->addLayout(actions_);
}

void DialogFrame::setTitle(const QString& title) {
    title_->setText(title);
    title_->setVisible(!title.isEmpty());
}

QString DialogFrame::title() const { return title_->text(); }

void DialogFrame::setIconName(const QString& name, const QColor& color) {
    icon_->setPixmap(iconPixmap(name, 24, color.isValid() ? color : kSecondary, devicePixelRatioF()));
    icon_->setVisible(!name.isEmpty());
    title_->setAlignment(name.isEmpty() ? Qt::AlignLeft : Qt::AlignHCenter);
}

void DialogFrame::setText(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("dialogText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    setTextStyle(label, Type::BodyMedium, kOnSurfaceVariant);
    setContent(label);
}

void DialogFrame::setContent(QWidget* content) {
    delete content_;
    content_ = content;
    if (content) body_->addWidget(content);
}

Button* DialogFrame::addButton(const QString& text, Button::Kind kind, bool isDefault) {
    auto* b = new Button(text, kind, this);
    actions_->addWidget(b);
    if (isDefault) setDefaultButton(this, b);
    return b;
}

Button* DialogFrame::addAction(const QString& text, Button::Kind kind, const QVariant& result, bool isDefault) {
    Button* b = addButton(text, kind, isDefault);
    connect(b, &QAbstractButton::clicked, this, [this, result] { OverlayHost::closeFor(this, result); });
    return b;
}

void DialogFrame::setFirstInput(QWidget* input) { ui::setFirstInput(this, input); }

BottomSheetFrame::BottomSheetFrame(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bottomSheetFrame"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(8, 22, 8, 8);  // room for the drag handle
    layout_->setSpacing(12);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("sheetTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    setTextStyle(title_, Type::TitleLarge, kOnSurface);
    title_->setVisible(!title.isEmpty());
    layout_->addWidget(title_);
}

void BottomSheetFrame::setTitle(const QString& title) {
    title_->setText(title);
    title_->setVisible(!title.isEmpty());
}

void BottomSheetFrame::setContent(QWidget* content) {
    delete content_;
    content_ = content;
    if (content) layout_->addWidget(content, 1);
}

void BottomSheetFrame::setFirstInput(QWidget* input) { ui::setFirstInput(this, input); }
void BottomSheetFrame::setDefaultButton(QAbstractButton* button) { ui::setDefaultButton(this, button); }

void BottomSheetFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kOnSurfaceVariant, 0.4));
    p.drawRoundedRect(QRectF((width() - 32) / 2.0, 0, 32, 4), 2, 2);
}

}  // namespace ui
