/*
 * Measures whether text overflows a width, shows full texts as a tooltip, converts to and from Qt
 * mnemonic markup, and trims long text for display.
 */
#include "ui/text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace ui {

bool isCut(const QString& text, const QFont& font, int width) {
    return !text.isEmpty() && QFontMetrics(font).horizontalAdvance(text) > width;
}

bool showCutTexts(QEvent* event, QWidget* widget, const QStringList& whole) {
    // Handles only tooltip events for widgets lacking their own tooltip; true means the event was
    // consumed.
    if (event->type() != QEvent::ToolTip || !widget->toolTip().isEmpty()) return false;
    if (whole.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), whole.join(QLatin1Char('\n')), widget);
    return true;
}

QString escapeMnemonics(const QString& plain) {
    QString out = plain;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString plainFromMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // "&&" becomes one "&" and a lone "&" is dropped, so "&Save && Exit" yields "Save &
            // Exit".
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

QString shownText(const QString& text) {
    if (text.size() <= kMaxShownText) return text;
    // Keeps kMaxShownText minus one characters plus an ellipsis, so the result is exactly
    // kMaxShownText long.
    return text.left(kMaxShownText - 1) + QChar(0x2026);
}

}  // namespace ui
