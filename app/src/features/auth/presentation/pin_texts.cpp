/*
 * Builds the pieces the two PIN pages share: a white surface that fills the page and holds a
 * padded column, and centred, word-wrapped plain-text title and subtitle labels in their theme
 * styles.
 */
#include "features/auth/presentation/pin_texts.h"

#include "ui/card.h"
#include "ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace venkora::pin {

QVBoxLayout* whitePage(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    // The outer layout has no margin, so the white surface reaches the page edges. The padding
    // sits on the inner column instead, whose spacing of 0 leaves every gap to the callers'
    // addSpacing calls.
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = new ui::Surface(Qt::white, page);
    surface->setObjectName(QStringLiteral("pinSurface"));
    outer->addWidget(surface);
    auto* col = new QVBoxLayout(surface);
    col->setContentsMargins(24, 32, 24, 24);
    col->setSpacing(0);
    return col;
}

QLabel* title(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("pinTitle"));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    ui::theme::setTextStyle(l, ui::theme::Type::HeadlineSmall, ui::theme::kOnSurface, ui::theme::Bold);
    return l;
}

QLabel* subtitle(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("pinSubtitle"));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    ui::theme::setTextStyle(l, ui::theme::Type::BodyLarge, ui::theme::kMutedText);
    return l;
}

}  // namespace venkora::pin
