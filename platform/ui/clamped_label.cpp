#include "ui/clamped_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

namespace ui {

ClampedLabel::ClampedLabel(const QString& text, int maxLines, QWidget* parent)
    : QLabel(parent), full_(text), maxLines_(std::max(1, maxLines)) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);  // the lines are broken here, once per width
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    refresh();
}

QString ClampedLabel::layoutLines(int width, int* lineCount, bool* cut) const {
    *cut = false;
    *lineCount = 0;
    if (full_.isEmpty()) return QString();
    width = std::max(1, width);
    // Only a prefix is laid out: enough characters to fill every line even if each were one
    // pixel wide. Nothing beyond it can show, so a name of a megabyte costs what a short one does.
    const qsizetype budget = qsizetype(maxLines_) * (width + 1) + 1;
    const bool truncated = full_.size() > budget;
    // Line breaks of the text count as blanks: a name is one paragraph.
    QString text = full_.left(budget);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    int lastStart = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == maxLines_ - 1) {
            // The last line shown: the rest of the text, cut to the width.
            lastStart = line.textStart();
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        lastStart = line.textStart() + line.textLength();
    }
    layout.endLayout();
    const QFontMetrics fm(font());
    if (lines.size() == maxLines_ - 1 && lastStart < text.size()) {
        const QString rest = text.mid(lastStart).trimmed();
        const QString shown = fm.elidedText(rest, Qt::ElideRight, width);
        *cut = shown != rest;
        lines << shown;
    }
    if (truncated && !*cut && !lines.isEmpty()) {
        // The prefix fitted (characters of no width): the last line still says that text goes on.
        const QString ellipsis(QChar(0x2026));
        QString& last = lines.last();
        last = fm.elidedText(last, Qt::ElideRight, std::max(1, width - fm.horizontalAdvance(ellipsis)));
        if (!last.endsWith(ellipsis)) last += ellipsis;
        *cut = true;
    }
    *lineCount = int(lines.size());
    return lines.join(QLatin1Char('\n'));
}

void ClampedLabel::refresh() {
    const int w = contentsRect().width() > 0 ? contentsRect().width() : sizeHint().width();
    int lines = 0;
    bool cut = false;
    const QString shown = layoutLines(w, &lines, &cut);
    clamped_ = cut;
    if (shown != text()) QLabel::setText(shown);
    setToolTip(cut ? full_ : QString());
    setAccessibleName(full_);
    updateGeometry();
}

int ClampedLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    int lines = 0;
    bool cut = false;
    layoutLines(width - m.left() - m.right(), &lines, &cut);
    return std::max(1, lines) * QFontMetrics(font()).lineSpacing() + m.top() + m.bottom();
}

QSize ClampedLabel::sizeHint() const {
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    // As wide as the text on one line, up to the width of about 40 average characters (measured
    // on as many characters as can fill that width, never the whole of a long text).
    const int most = 40 * fm.averageCharWidth();
    const int w = std::min(fm.horizontalAdvance(full_.left(most + 1)), most) + 1 + m.left() + m.right();
    return {w, heightForWidth(w)};
}

QSize ClampedLabel::minimumSizeHint() const {
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    return {4 * fm.averageCharWidth() + m.left() + m.right(), fm.lineSpacing() + m.top() + m.bottom()};
}

void ClampedLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    refresh();
}

void ClampedLabel::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) refresh();
}

}  // namespace ui
