#include "features/auth/presentation/pin_texts.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace venkora::pin {

void paintWhite(QWidget* page) {
    QPalette p = page->palette();
    p.setColor(QPalette::Window, Qt::white);
    page->setPalette(p);
    page->setAutoFillBackground(true);
}

QLabel* title(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("pinTitle"));
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSizeF(18);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* subtitle(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("pinSubtitle"));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0x75, 0x75, 0x75));
    l->setPalette(p);
    return l;
}

QPushButton* textButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace venkora::pin
