/*
 * Paints each row of a record list as a rounded card: a badge on the left, a title and up to two
 * detail lines (each with an optional chip and icon), optional action icons and a forward arrow on
 * the right, and an optional diagonal ribbon across the bottom right corner. paint, sizeHint,
 * cutTexts, editorEvent and helpEvent all measure through the same helpers (actionRect, textSpan,
 * lineTextLeft), so hit tests and tooltips agree with what is drawn. A press and its release are
 * paired through pressedAction_ and pressedIndex_ to tell an action click from a card click. Rows
 * whose model is not a RecordListModel paint nothing.
 */
#include "ui/record_list_delegate.h"

#include "ui/icons.h"
#include "ui/theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace ui {

namespace {

// Outline of a card that is not both focused and selected; a focused and selected card takes a 2
// px pen in the primary colour instead.
const QColor kCardBorder(0xE0, 0xE3, 0xE2);
constexpr int kChevron = 28;  // room for the forward arrow at the card's end

QFont titleFont(const QFont& base) {
    QFont f = base;
    f.setBold(true);
    return f;
}

QFont ribbonFont(const QFont& base) {
    QFont f = theme::scaled(base, 0.65);
    f.setBold(true);
    // Only pixel-sized fonts are held at 8 px or more; a point-sized font reports a pixel size of
    // -1 and keeps its scaled size.
    if (f.pixelSize() > 0 && f.pixelSize() < 8) f.setPixelSize(8);
    return f;
}

// The ribbon's band across the card's bottom right corner: the points of its
// centre line have x + y == diagonal; it is `band` thick.
struct RibbonBand {
    qreal diagonal;
    qreal band;
    qreal reach;
    qreal length;
};
// Worked example: a text advance of 40 and a font height of 10 give band 12, length 88, reach 44 /
// 1.414 + 6 ≈ 37.1, so the centre lies 0.62 × 37.1 ≈ 23 px in from both the right and the bottom
// edge, and diagonal = right + bottom - 46. paintRibbon translates to that same centre point.
RibbonBand ribbonBand(const QRectF& card, const QString& text, const QFont& base) {
    const QFontMetricsF fm(ribbonFont(base));
    const qreal band = fm.height() + 2;
    const qreal length = fm.horizontalAdvance(text) + band * 4;
    const qreal reach = length / 2.0 / std::sqrt(2.0) + band / 2.0;  // from the corner to the band's centre
    return {card.right() + card.bottom() - 2 * reach * 0.62, band, reach, length};
}

const RecordListModel* recordModel(const QModelIndex& index) {
    return qobject_cast<const RecordListModel*>(index.model());
}

QFont chipFont(const QFont& base) { return theme::scaled(base, 0.9); }

// Where the text of `line` starts, after its chip and its icon, in a line
// from `left` to `right`; `chip` takes the chip as it shows.
int lineTextLeft(const RecordLine& line, int left, int right, const QFont& font, QString* chip = nullptr) {
    const QFontMetrics bfm(font);
    int x = left;
    if (!line.chip.isEmpty()) {
        const QFontMetrics cfm(chipFont(font));
        const QString shown = cfm.elidedText(line.chip, Qt::ElideRight, std::max(0, right - x - 12));
        if (chip) *chip = shown;
        x += cfm.horizontalAdvance(shown) + 12 + 8;
    }
    if (!line.icon.isEmpty()) x += bfm.height() - 2 + 6;
    return x;
}

}  // namespace

RecordCardDelegate::RecordCardDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void RecordCardDelegate::setCardStyle(const RecordCardStyle& style) { style_ = style; }

// The width is only a floor (margins, badge and three paddings). The height is the tallest of the
// badge, the text block and, when there are actions, the action size, plus padding and outer
// margins. A title of 18 px and two body lines of 16 px give a block of 18 + 2 × 18 = 54.
QSize RecordCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const RecordListModel* model = recordModel(index);
    const int lines = model ? int(std::min<qsizetype>(model->recordAt(index.row()).lines.size(), 2)) : 0;
    const QFontMetrics title(titleFont(option.font));
    const QFontMetrics body(option.font);
    const int text = title.height() + lines * (body.height() + 2);
    const int inner = std::max({kBadge, text, style_.actions.isEmpty() ? 0 : kActionSize});
    return QSize(kOuterH * 2 + kBadge + kPadding * 3, inner + kPadding * 2 + kOuterV * 2);
}

// Actions are laid out right to left, ending at the card's right edge less half a padding and the
// arrow's room; action i stands (n - 1 - i) slots left of the last one. The + 1 makes the QRect's
// inclusive right() equal `right`.
QRect RecordCardDelegate::actionRect(const QRect& rect, int i) const {
    const QRect card = rect.adjusted(kOuterH, kOuterV, -kOuterH, -kOuterV);
    const int n = int(style_.actions.size());
    const int right = card.right() - kPadding / 2 - (style_.chevron ? kChevron : 0) - (n - 1 - i) * kActionSize;
    return QRect(right - kActionSize + 1, card.center().y() - kActionSize / 2, kActionSize, kActionSize);
}

int RecordCardDelegate::actionAt(const QRect& rect, const QPoint& pos) const {
    for (int i = 0; i < style_.actions.size(); ++i)
        if (actionRect(rect, i).contains(pos)) return i;
    return -1;
}

// The key holds every input that changes the pixels, so a change of colour or pixel ratio renders
// a new pixmap instead of reusing one.
QPixmap RecordCardDelegate::cachedIcon(const QString& name, int size, const QColor& color, qreal dpr) const {
    const QString key = name + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') +
                        color.name(QColor::HexArgb) + QLatin1Char('|') + QString::number(dpr);
    auto it = icons_.constFind(key);
    if (it != icons_.constEnd()) return *it;
    const QPixmap pm = iconPixmap(name, size, color, dpr);
    icons_.insert(key, pm);
    return pm;
}

void RecordCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const RecordListModel* model = recordModel(index);
    if (!model) return;
    const Record& r = model->recordAt(index.row());
    // Falls back to a ratio of 1 when the painter has no device.
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);

    // The half-pixel inset puts the 1 px outline on pixel centres, so it stays sharp.
    const QRectF card =
        QRectF(option.rect.adjusted(kOuterH, kOuterV, -kOuterH, -kOuterV)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    const bool hovered = option.state & QStyle::State_MouseOver;
    p->fillPath(shape, hovered ? theme::kSurfaceContainer.lighter(104) : QColor(Qt::white));
    // The focus outline needs both states, so a focused row that is not selected keeps the plain
    // border.
    const bool focused = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected);
    p->setPen(focused ? QPen(theme::kPrimary, 2) : QPen(kCardBorder, 1));
    p->drawPath(shape);

    // Badge.
    const QRect inner = card.toAlignedRect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QRect badge(inner.left(), card.toAlignedRect().center().y() - kBadge / 2, kBadge, kBadge);
    const QColor badgeBg = style_.badgeBackground.isValid() ? style_.badgeBackground : theme::kPrimaryContainer;
    const QColor badgeFg = style_.badgeForeground.isValid() ? style_.badgeForeground : theme::kOnPrimaryContainer;
    p->setPen(Qt::NoPen);
    p->setBrush(badgeBg);
    if (style_.roundBadge)
        p->drawEllipse(badge);
    else
        p->drawRoundedRect(badge, 8, 8);
    // The badge shows its icon when there is one; otherwise it shows badgeText in the title font
    // scaled by 1.15.
    if (!r.badgeIcon.isEmpty()) {
        const int s = 22;
        p->drawPixmap(QRect(badge.center().x() - s / 2 + 1, badge.center().y() - s / 2 + 1, s, s),
                      cachedIcon(r.badgeIcon, s, badgeFg, dpr));
    } else {
        QFont bf = titleFont(option.font);
        bf = theme::scaled(bf, 1.15);
        p->setFont(bf);
        p->setPen(badgeFg);
        p->drawText(badge, Qt::AlignCenter, r.badgeText);
    }

    // Actions.
    for (int i = 0; i < style_.actions.size(); ++i) {
        const RecordAction& a = style_.actions[i];
        const QRect ar = actionRect(option.rect, i);
        const int s = 22;
        p->drawPixmap(QRect(ar.center().x() - s / 2 + 1, ar.center().y() - s / 2 + 1, s, s),
                      cachedIcon(a.icon, s, a.color.isValid() ? a.color : theme::kOnSurfaceVariant, dpr));
    }

    // The same span is computed in cutTexts, so a tooltip lists exactly the texts elided here.
    const TextSpan span = textSpan(option.rect, r, option.font);
    if (style_.chevron) {
        const int s = 20;
        const QRect cr(span.chevronRight - s + 1, card.toAlignedRect().center().y() - s / 2, s, s);
        p->drawPixmap(cr, cachedIcon(QStringLiteral("chevron_right"), s, theme::kOnSurfaceVariant, dpr));
    }

    // Texts.
    const int textLeft = span.left;
    const int textRight = span.right;
    const int width = std::max(0, textRight - textLeft);
    const QFont tf = titleFont(option.font);
    const QFontMetrics tfm(tf);
    const QFontMetrics bfm(option.font);
    // The limit of two lines matches sizeHint and cutTexts.
    const int lines = int(std::min<qsizetype>(r.lines.size(), 2));
    const int block = tfm.height() + lines * (bfm.height() + 2);
    // The block is centred on the card: a title row, then each line with a 2 px gap.
    int y = card.toAlignedRect().center().y() - block / 2;
    const QString title = shownTitle(r, index.row());
    p->setFont(tf);
    p->setPen(theme::kOnSurface);
    p->drawText(QRect(textLeft, y, width, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                tfm.elidedText(title, Qt::ElideRight, width));
    y += tfm.height() + 2;
    p->setFont(option.font);
    for (int i = 0; i < lines; ++i) {
        const RecordLine& line = r.lines[i];
        const QColor c = line.color.isValid() ? line.color : theme::kMutedText;
        QString chip;
        // This also elides the chip. The pill drawn below is that chip's advance plus 12 wide, and
        // its end plus 8 lands exactly on x.
        const int x = lineTextLeft(line, textLeft, textRight, option.font, &chip);
        int left = textLeft;
        if (!line.chip.isEmpty()) {
            const QFont cf = chipFont(option.font);
            const QRect pill(left, y, QFontMetrics(cf).horizontalAdvance(chip) + 12, bfm.height());
            p->setPen(Qt::NoPen);
            p->setBrush(theme::kSurfaceContainer);
            p->drawRoundedRect(pill, 4, 4);
            p->setFont(cf);
            p->setPen(theme::kOnSurfaceVariant);
            p->drawText(pill, Qt::AlignCenter, chip);
            p->setFont(option.font);
            left = pill.right() + 1 + 8;
        }
        if (!line.icon.isEmpty()) {
            const int s = bfm.height() - 2;
            p->drawPixmap(QRect(left, y + 1, s, s), cachedIcon(line.icon, s, c, dpr));
        }
        p->setPen(c);
        p->drawText(QRect(x, y, std::max(0, textRight - x), bfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    bfm.elidedText(line.text, Qt::ElideRight, std::max(0, textRight - x)));
        y += bfm.height() + 2;
    }
    // The ribbon is painted last, over texts and the arrow, clipped to the card's rounded shape.
    if (!r.ribbon.isEmpty()) paintRibbon(p, card, shape, r.ribbon, option.font);
    p->restore();
}

RecordCardDelegate::TextSpan RecordCardDelegate::textSpan(const QRect& rect, const Record& r, const QFont& font) const {
    const QRectF card = QRectF(rect.adjusted(kOuterH, kOuterV, -kOuterH, -kOuterV)).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRect inner = card.toAlignedRect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // The forward arrow stands clear of the corner ribbon: left of the band.
    int chevronRight = inner.right();
    // A band of thickness t spans x + y within diagonal ± 0.707 t, so keeping chevronRight +
    // lowest under diagonal - 0.75 t - 3 holds the arrow's bottom right corner (lowest is its
    // bottom edge, centre + 10) clear of the band's near edge.
    if (style_.chevron && !r.ribbon.isEmpty()) {
        const RibbonBand rb = ribbonBand(card, r.ribbon, font);
        const int lowest = card.toAlignedRect().center().y() + 10;
        chevronRight = std::min(chevronRight, int(rb.diagonal - rb.band * 0.75 - 3 - lowest));
    }
    const int left = inner.left() + kBadge + kPadding;
    // Text stops 4 px before the first action, or before the arrow's room, or at the inner right
    // edge, whichever of these is present.
    const int right = !style_.actions.isEmpty() ? actionRect(rect, 0).left() - 4
                      : style_.chevron          ? chevronRight - kChevron
                                                : inner.right();
    return {left, right, chevronRight};
}

QString RecordCardDelegate::shownTitle(const Record& r, int row) const {
    // Numbering is 1-based: row 0 shows "1. " before its title.
    return style_.numbered ? QString::number(row + 1) + QStringLiteral(". ") + r.title : r.title;
}

// The width tests mirror paint: a chip is cut when it exceeds the span less its 12 px padding,
// which is the width lineTextLeft elides it to, and a line's text is cut when it is wider than the
// room after x. A cut line is listed whole, its chip and text joined by two spaces.
QStringList RecordCardDelegate::cutTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const RecordListModel* model = recordModel(index);
    if (!model) return {};
    const Record& r = model->recordAt(index.row());
    const TextSpan span = textSpan(option.rect, r, option.font);
    QStringList cut;
    const QString title = shownTitle(r, index.row());
    if (QFontMetrics(titleFont(option.font)).horizontalAdvance(title) > span.right - span.left) cut << title;
    const QFontMetrics bfm(option.font);
    for (int i = 0; i < std::min<qsizetype>(r.lines.size(), 2); ++i) {
        const RecordLine& line = r.lines[i];
        const int x = lineTextLeft(line, span.left, span.right, option.font);
        const bool chipCut = !line.chip.isEmpty() && QFontMetrics(chipFont(option.font)).horizontalAdvance(line.chip) >
                                                         span.right - span.left - 12;
        if (chipCut || bfm.horizontalAdvance(line.text) > span.right - x)
            cut << (line.chip.isEmpty() ? line.text : line.chip + QStringLiteral("  ") + line.text);
    }
    return cut;
}

void RecordCardDelegate::paintRibbon(QPainter* p, const QRectF& card, const QPainterPath& shape, const QString& text,
                                     const QFont& base) const {
    // A band turned 45 degrees counter-clockwise whose middle crosses the
    // corner's diagonal, cut off by the card's rounded edge.
    const QFont f = ribbonFont(base);
    const RibbonBand rb = ribbonBand(card, text, base);
    const qreal band = rb.band, length = rb.length, reach = rb.reach;
    p->save();
    p->setClipPath(shape);
    // The origin moves to the ribbon's centre, 0.62 × reach in from both edges, and -45 degrees
    // tilts the strip to run from lower left to upper right.
    p->translate(card.right() - reach * 0.62, card.bottom() - reach * 0.62);
    p->rotate(-45);
    const QRectF strip(-length / 2, -band / 2, length, band);
    p->fillRect(strip, style_.ribbonColor);
    p->setFont(f);
    p->setPen(Qt::white);
    p->drawText(strip, Qt::AlignCenter, text);
    p->restore();
}

bool RecordCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    // Only a left button counts. A press records the action (or -1) and the row, and is reported
    // handled only when it hit an action.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton) return false;
        const int a = actionAt(option.rect, me->position().toPoint());
        if (event->type() == QEvent::MouseButtonPress) {
            pressedAction_ = a;
            pressedIndex_ = index;
            return a >= 0;
        }
        // The press state is cleared on every left release, so it never pairs with a later click.
        // A press on action 0 followed by a release on the card body (a = -1, pressed = 0) emits
        // nothing and returns false.
        const bool sameCard = pressedIndex_ == index;
        const int pressed = pressedAction_;
        pressedAction_ = -1;
        pressedIndex_ = QPersistentModelIndex();
        if (sameCard && a >= 0 && a == pressed) {
            emit actionClicked(index, a, actionRect(option.rect, a));
            return true;
        }
        if (sameCard && a < 0 && pressed < 0) emit cardClicked(index);
        return a >= 0;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool RecordCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip) {
        // An action's own tooltip comes first. Over an action with an empty tooltip, or over a
        // card with nothing cut, any shown tooltip is hidden. Every ToolTip event is reported
        // handled.
        const int a = actionAt(option.rect, event->pos());
        if (a >= 0 && !style_.actions[a].toolTip.isEmpty()) {
            QToolTip::showText(event->globalPos(), style_.actions[a].toolTip, view);
            return true;
        }
        const QStringList cut = a < 0 ? cutTexts(option, index) : QStringList();
        if (!cut.isEmpty())
            QToolTip::showText(event->globalPos(), cut.join(QLatin1Char('\n')), view);
        else
            QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace ui
