/*
 * Shows a flat list of rows of four kinds (section headers, notes, footers and cards) in a
 * QListView: the model holds GroupedRow values, the delegate sizes and paints each row by kind,
 * and the view turns clicks and keys into signals. The delegate's bodyRect, menuRect and textSpan
 * are shared geometry: paint draws with them, the view hit-tests presses against them, and
 * cutTexts measures against them to choose tooltips. The last row carries extra bottomSpace from
 * the list style, which ownRect strips before any layout. A click counts only when press and
 * release land in the same row and the same area, the menu button or the body.
 */
#include "ui/grouped_list.h"

#include "ui/icons.h"
#include "ui/menu.h"
#include "ui/text.h"
#include "ui/scaffold.h"
#include "ui/theme.h"

#include <QHelpEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

namespace ui {

namespace {

// Outline of cards that are not checked.
const QColor kCardBorder(0xE0, 0xE3, 0xE2);

// theme::scaled is called only for a scale other than 1.0; the default keeps the base font's size.
QFont boldFont(const QFont& base, qreal scale = 1.0) {
    QFont f = base;
    f.setBold(true);
    if (scale != 1.0) f = theme::scaled(f, scale);
    return f;
}

QFont semiBoldFont(const QFont& base) {
    QFont f = base;
    f.setWeight(QFont::DemiBold);
    return f;
}

// The row that receives the style's bottomSpace, in both sizeHint and paint.
bool isLast(const QModelIndex& index) { return index.row() == index.model()->rowCount() - 1; }

}  // namespace

// ---- model -----------------------------------------------------------------

GroupedListModel::GroupedListModel(QObject* parent) : QAbstractListModel(parent) {}

void GroupedListModel::setRows(QList<GroupedRow> rows) {
    // Each text goes through shownText before the reset, so what is stored is exactly what the
    // delegate measures and draws.
    for (GroupedRow& r : rows)
        for (QString* text : {&r.title, &r.subtitle, &r.trailingText, &r.tag}) *text = shownText(*text);
    // A full reset drops the current index and selection; GroupedListView::setRows restores them
    // afterwards.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// A valid parent has no children, which keeps the model a flat list.
int GroupedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant GroupedListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end yield an empty QVariant rather than reading out of range.
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const GroupedRow& r = rows_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return r.title;
        case Qt::ToolTipRole:
            return r.kind == GroupedRow::Card ? QVariant(r.title) : QVariant();
        case Qt::UserRole:
            return r.id;
        default:
            return {};
    }
}

// ---- delegate --------------------------------------------------------------

GroupedRowDelegate::GroupedRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QPixmap GroupedRowDelegate::cachedIcon(const QString& name, int size, const QColor& color, qreal dpr) const {
    // The key joins name, size, ARGB colour and ratio, for example "check|16|#ffffffff|2", so each
    // combination is drawn once and kept for the delegate's life.
    const QString key = name + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') +
                        color.name(QColor::HexArgb) + QLatin1Char('|') + QString::number(dpr);
    auto it = icons_.constFind(key);
    if (it != icons_.constEnd()) return *it;
    const QPixmap pm = iconPixmap(name, size, color, dpr);
    icons_.insert(key, pm);
    return pm;
}

QSize GroupedRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const GroupedListModel*>(index.model());
    // Anything other than a GroupedListModel gets an invalid size.
    if (!model) return {};
    const GroupedRow& r = model->rowAt(index.row());
    int h = 0;
    switch (r.kind) {
        case GroupedRow::Header:
            h = kHeaderHeight;
            break;
        case GroupedRow::Note:
            h = QFontMetrics(option.font).height() + 16;
            break;
        case GroupedRow::Footer:
            h = kFooterHeight;
            break;
        case GroupedRow::Card: {
            const QFontMetrics title(semiBoldFont(option.font));
            const QFontMetrics body(option.font);
            // For a 20-pixel title line, titleLines 2 and an 18-pixel body line the text block is
            // 20 * 2 + 2 + 18 = 60; titleLines below 1 count as 1.
            const int text = title.height() * std::max(1, style_.titleLines) + 2 + body.height();
            h = std::max({kBadge, text, kAction}) + kPadding * 2 + kOuterV * 2;
            break;
        }
    }
    // The extra room goes only to the last row, and paint removes it again through ownRect.
    if (isLast(index)) h += style_.bottomSpace;
    // The width covers only the outer margins, the badge and three paddings.
    return QSize(kOuterH * 2 + kBadge + kPadding * 3, h);
}

// The row's own area: without the room below the last row.
static QRect ownRect(const GroupedRowDelegate& d, const QRect& rect, bool last) {
    return last ? rect.adjusted(0, 0, 0, -d.listStyle().bottomSpace) : rect;
}

QRect GroupedRowDelegate::bodyRect(const GroupedRow& row, const QRect& rect) const {
    switch (row.kind) {
        case GroupedRow::Header:
            // Headers get 4 more pixels on top than cards.
            return rect.adjusted(kOuterH, kOuterV + 4, -kOuterH, -kOuterV);
        case GroupedRow::Note:
            // Notes have no side band of their own: indented by one padding and using the full row
            // height.
            return rect.adjusted(kOuterH + kPadding, 0, -kOuterH, 0);
        case GroupedRow::Footer:
            return rect.adjusted(kOuterH, 8, -kOuterH, -8);
        case GroupedRow::Card:
            return rect.adjusted(kOuterH, kOuterV, -kOuterH, -kOuterV);
    }
    // Reached only for a kind outside the four cases.
    return rect;
}

QRect GroupedRowDelegate::menuRect(const GroupedRow& row, const QRect& rect) const {
    // An empty rectangle for notes, footers and rows without a menu, so hit tests against it
    // always fail.
    if (row.menu.isEmpty() || (row.kind != GroupedRow::Header && row.kind != GroupedRow::Card)) return {};
    const QRect body = bodyRect(row, rect);
    // A kAction square whose right edge sits kPadding / 2 inside the body, centred vertically on
    // the body.
    return QRect(body.right() - kPadding / 2 - kAction + 1, body.center().y() - kAction / 2 + 1, kAction, kAction);
}

// Returns the left and right x of the text area, removing the same pieces paint draws first, so
// measuring and drawing use one width.
std::pair<int, int> GroupedRowDelegate::textSpan(const GroupedRow& row, const QRect& rect, const QFont& font) const {
    const QRect body = bodyRect(row, rect);
    if (row.kind == GroupedRow::Header)
        return {body.left() + kPadding, row.menu.isEmpty() ? body.right() - kPadding : menuRect(row, rect).left() - 4};
    if (row.kind != GroupedRow::Card) return {body.left(), body.right()};
    const QRect inner = body.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // For a card whose inner right is 400, with no menu and a trailing text 14 pixels wide, right
    // becomes 400 - 14 - kPadding; a trailing icon takes 22 + kPadding more.
    int right = row.menu.isEmpty() ? inner.right() : menuRect(row, rect).left() - 4;
    if (!row.trailingText.isEmpty())
        right -= QFontMetrics(boldFont(font)).horizontalAdvance(row.trailingText) + kPadding;
    if (!row.trailingIcon.isEmpty()) right -= 22 + kPadding;
    // The text starts after the badge and one padding.
    return {inner.left() + kBadge + kPadding, right};
}

namespace {

// `text` wrapped at word boundaries into at most `lines` lines of `width`,
// the last one cut short with "…" when the text goes on.
QStringList wrappedLines(const QString& text, const QFontMetrics& fm, int width, int lines) {
    QStringList out;
    QString rest = text;
    while (!rest.isEmpty() && out.size() < lines - 1) {
        if (fm.horizontalAdvance(rest) <= width) break;
        int cut = rest.size();
        while (cut > 0 && fm.horizontalAdvance(rest.left(cut)) > width) --cut;
        // Searching back from cut finds the last space at or before it; with no such space past
        // index 0, the break stays mid-word.
        const int space = rest.lastIndexOf(QLatin1Char(' '), cut);
        if (space > 0) cut = space;
        // Not even one character fits, so the loop stops and the remainder is shortened as the
        // final line.
        if (cut <= 0) break;
        out << rest.left(cut);
        // Trimming drops the space at the break so the next line does not start with it.
        rest = rest.mid(cut).trimmed();
    }
    if (!rest.isEmpty() || out.isEmpty()) out << fm.elidedText(rest, Qt::ElideRight, width);
    return out;
}

}  // namespace

// Returns the texts that paint shows shortened, which viewportEvent then shows whole in a tooltip.
QStringList GroupedRowDelegate::cutTexts(const GroupedRow& row, const QRect& rect, const QFont& font) const {
    const auto [left, right] = textSpan(row, rect, font);
    const int width = right - left;
    QFont note = font;
    note.setItalic(true);
    QStringList cut;
    switch (row.kind) {
        case GroupedRow::Header:
            if (QFontMetrics(boldFont(font)).horizontalAdvance(row.title) > width) cut << row.title;
            break;
        case GroupedRow::Note:
            // Notes are measured against the whole body width, which is the width paint shortens
            // them to.
            if (QFontMetrics(note).horizontalAdvance(row.title) > bodyRect(row, rect).width()) cut << row.title;
            break;
        case GroupedRow::Footer:
            // A footer's title is drawn centred and never shortened, so it never appears here.
            break;
        case GroupedRow::Card:
            if (const QStringList lines =
                    wrappedLines(row.title, QFontMetrics(semiBoldFont(font)), width, std::max(1, style_.titleLines));
                lines.join(QLatin1Char(' ')) != row.title)
                cut << row.title;
            // The 12 pixels match the tag pill's inner room in paint, which shortens the tag to
            // width - 12.
            if (!row.tag.isEmpty() && QFontMetrics(theme::scaled(font, 0.9)).horizontalAdvance(row.tag) > width - 12)
                cut << row.tag;
            // The subtitle is drawn only when there is no tag, so only then is it checked.
            if (row.tag.isEmpty() && QFontMetrics(font).horizontalAdvance(row.subtitle) > width) cut << row.subtitle;
            break;
    }
    return cut;
}

void GroupedRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const GroupedListModel*>(index.model());
    if (!model) return;
    const GroupedRow& r = model->rowAt(index.row());
    // Painting within ownRect leaves the last row's bottom space blank.
    const QRect rect = ownRect(*this, option.rect, isLast(index));
    // The painter's device ratio is passed to cachedIcon so icons match the screen; 1.0 when there
    // is no device.
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Needing both focus and selection means only the current, selected row draws a focus ring.
    const bool focused = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected);
    // Pens, brushes, fonts and hints set below are all restored at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);

    auto drawMenu = [&] {
        const QRect m = menuRect(r, rect);
        if (m.isEmpty()) return;
        // The menu icon is 22 pixels, centred in the menuRect square.
        const int s = 22;
        p->drawPixmap(QRect(m.center().x() - s / 2 + 1, m.center().y() - s / 2 + 1, s, s),
                      cachedIcon(r.menuIcon, s, theme::kOnSurfaceVariant, dpr));
    };

    switch (r.kind) {
        case GroupedRow::Header: {
            // Insetting by half a pixel puts the one-pixel stroke on pixel centres so antialiasing
            // keeps it sharp.
            const QRectF band = QRectF(bodyRect(r, rect)).adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath shape;
            shape.addRoundedRect(band, 8, 8);
            p->fillPath(shape, hovered ? theme::kSurfaceContainerHigh : theme::kSurfaceContainer);
            if (focused) {
                p->setPen(QPen(theme::kPrimary, 2));
                p->drawPath(shape);
            }
            const QFont f = boldFont(option.font);
            const QFontMetrics fm(f);
            const auto [left, right] = textSpan(r, rect, option.font);
            p->setFont(f);
            p->setPen(theme::kOnSurface);
            p->drawText(
                QRect(left, band.toAlignedRect().top(), std::max(0, right - left), band.toAlignedRect().height()),
                Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(r.title, Qt::ElideRight, std::max(0, right - left)));
            drawMenu();
            break;
        }
        case GroupedRow::Note: {
            QFont f = option.font;
            f.setItalic(true);
            p->setFont(f);
            p->setPen(theme::kMutedText);
            const QRect body = bodyRect(r, rect);
            p->drawText(body, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(f).elidedText(r.title, Qt::ElideRight, body.width()));
            if (focused) {
                p->setPen(QPen(theme::kPrimary, 2));
                p->drawRoundedRect(QRectF(rect.adjusted(kOuterH, 2, -kOuterH, -2)), 6, 6);
            }
            break;
        }
        case GroupedRow::Footer: {
            const QRectF pill = QRectF(bodyRect(r, rect)).adjusted(0.5, 0.5, -0.5, -0.5);
            // A radius of half the height gives the footer fully round ends.
            const qreal radius = pill.height() / 2;
            QPainterPath shape;
            shape.addRoundedRect(pill, radius, radius);
            if (hovered) p->fillPath(shape, theme::withAlpha(theme::kPrimary, theme::kHoverOpacity));
            p->setPen(focused ? QPen(theme::kPrimary, 2) : QPen(theme::kOutline, 1));
            p->drawPath(shape);
            const QFont f = boldFont(option.font);
            const QFontMetrics fm(f);
            const int s = 18;
            // The icon, an 8-pixel gap and the title form one centred block: a title 80 pixels
            // wide with an icon gives w = 106 and starts 53 pixels left of centre.
            const int w = (r.icon.isEmpty() ? 0 : s + 8) + fm.horizontalAdvance(r.title);
            int x = pill.toAlignedRect().center().x() - w / 2;
            const int cy = pill.toAlignedRect().center().y();
            if (!r.icon.isEmpty()) {
                p->drawPixmap(QRect(x, cy - s / 2, s, s), cachedIcon(r.icon, s, theme::kPrimary, dpr));
                x += s + 8;
            }
            p->setFont(f);
            p->setPen(theme::kPrimary);
            p->drawText(QRect(x, pill.toAlignedRect().top(), w, pill.toAlignedRect().height()),
                        Qt::AlignLeft | Qt::AlignVCenter, r.title);
            break;
        }
        case GroupedRow::Card: {
            const QRectF card = QRectF(bodyRect(r, rect)).adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath shape;
            shape.addRoundedRect(card, 12, 12);
            p->fillPath(shape, hovered ? theme::kSurfaceContainer.lighter(104) : QColor(Qt::white));
            const QColor highlight = style_.highlightColor.isValid() ? style_.highlightColor : theme::kPrimary;
            // The 2-pixel highlight is drawn half a pixel further in than the 1-pixel outline, so
            // the wider stroke stays inside the card's shape.
            if (r.checkable && r.checked) {
                const QRectF inner = card.adjusted(0.5, 0.5, -0.5, -0.5);
                QPainterPath border;
                border.addRoundedRect(inner, 12, 12);
                p->setPen(QPen(highlight, 2));
                p->drawPath(border);
            } else {
                p->setPen(QPen(kCardBorder, 1));
                p->drawPath(shape);
            }
            if (focused) {
                QPainterPath ring;
                // The focus ring lies 2 pixels outside the card, with a radius grown to match.
                ring.addRoundedRect(card.adjusted(-2, -2, 2, 2), 14, 14);
                p->setPen(QPen(theme::kPrimary, 2));
                p->drawPath(ring);
            }
            const QRect cr = card.toAlignedRect();
            const QRect inner = cr.adjusted(kPadding, kPadding, -kPadding, -kPadding);
            // The badge sits at the inner left edge, centred vertically on the card.
            const QRect badge(inner.left(), cr.center().y() - kBadge / 2, kBadge, kBadge);
            // A checkable card shows an 18-pixel check box in place of the round badge.
            if (r.checkable) {
                const QRect box(badge.center().x() - 9, badge.center().y() - 9, 18, 18);
                p->setPen(QPen(r.checked ? highlight : theme::kOnSurfaceVariant, 2));
                p->setBrush(r.checked ? highlight : Qt::transparent);
                p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
                if (r.checked)
                    p->drawPixmap(box.adjusted(1, 1, -1, -1), cachedIcon(QStringLiteral("check"), 16, Qt::white, dpr));
            } else {
                p->setPen(Qt::NoPen);
                p->setBrush(style_.badgeBackground.isValid() ? style_.badgeBackground : theme::kPrimaryContainer);
                p->drawEllipse(badge);
                if (!r.icon.isEmpty()) {
                    const int s = 22;
                    const QColor fg =
                        style_.badgeForeground.isValid() ? style_.badgeForeground : theme::kOnPrimaryContainer;
                    p->drawPixmap(QRect(badge.center().x() - s / 2 + 1, badge.center().y() - s / 2 + 1, s, s),
                                  cachedIcon(r.icon, s, fg, dpr));
                }
            }
            drawMenu();

            // Trailing items go from the right edge leftwards, text first and then the icon, in
            // the same order that textSpan subtracts them.
            int end = r.menu.isEmpty() ? inner.right() : menuRect(r, rect).left() - 4;
            if (!r.trailingText.isEmpty()) {
                const QFont tf = boldFont(option.font);
                const int w = QFontMetrics(tf).horizontalAdvance(r.trailingText);
                p->setFont(tf);
                p->setPen(style_.trailingColor.isValid() ? style_.trailingColor : theme::kPrimary);
                p->drawText(QRect(end - w, cr.top(), w, cr.height()), Qt::AlignRight | Qt::AlignVCenter,
                            r.trailingText);
                end -= w + kPadding;
            }
            if (!r.trailingIcon.isEmpty()) {
                const int s = 22;
                p->drawPixmap(QRect(end - s, cr.center().y() - s / 2, s, s),
                              cachedIcon(r.trailingIcon, s, theme::kOnSurfaceVariant, dpr));
            }
            const auto [left, right] = textSpan(r, rect, option.font);
            const int width = std::max(0, right - left);
            const QFont tf = semiBoldFont(option.font);
            const QFontMetrics tfm(tf);
            const QFontMetrics bfm(option.font);
            const QStringList titleLines = wrappedLines(r.title, tfm, width, std::max(1, style_.titleLines));
            // Centres the block of title lines, the 2-pixel gap and one body line vertically on
            // the card.
            int y = cr.center().y() - (tfm.height() * int(titleLines.size()) + 2 + bfm.height()) / 2;
            p->setFont(tf);
            p->setPen(theme::kOnSurface);
            for (const QString& line : titleLines) {
                p->drawText(QRect(left, y, width, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
                y += tfm.height();
            }
            y += 2;
            p->setFont(option.font);
            // A tag is drawn as a pill in place of the subtitle, its width being the shortened tag
            // plus 12.
            if (!r.tag.isEmpty()) {
                QFont sf = option.font;
                sf = theme::scaled(sf, 0.9);
                const QFontMetrics sfm(sf);
                const QString text = sfm.elidedText(r.tag, Qt::ElideRight, std::max(0, width - 12));
                const QRectF pill(left, y, sfm.horizontalAdvance(text) + 12, bfm.height());
                p->setPen(Qt::NoPen);
                p->setBrush(theme::kSecondaryContainer);
                p->drawRoundedRect(pill, 6, 6);
                p->setFont(sf);
                p->setPen(theme::kOnSecondaryContainer);
                p->drawText(pill, Qt::AlignCenter, text);
            } else {
                p->setPen(theme::kMutedText);
                p->drawText(QRect(left, y, width, bfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                            bfm.elidedText(r.subtitle, Qt::ElideRight, width));
            }
            break;
        }
    }
    p->restore();
}

// ---- view ------------------------------------------------------------------

void GroupedListView::showEvent(QShowEvent* e) {
    // Named for a screen reader after the page it stands on, unless named otherwise.
    if (accessibleName().isEmpty()) setAccessibleName(Scaffold::titleOf(this));
    QListView::showEvent(e);
}

GroupedListView::GroupedListView(QWidget* parent)
    : QListView(parent), model_(new GroupedListModel(this)), delegate_(new GroupedRowDelegate(this)) {
    // The model and delegate are children of the view and are deleted with it.
    setModel(model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    // Rows differ in height by kind, so scrolling goes by pixel and item sizes are not assumed
    // uniform.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setUniformItemSizes(false);
    // WA_Hover on the viewport is what puts State_MouseOver into option.state for the hover fills
    // in paint.
    viewport()->setAttribute(Qt::WA_Hover, true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void GroupedListView::setListStyle(const GroupedListStyle& style) {
    delegate_->setListStyle(style);
    // A new style can change titleLines and bottomSpace, so every row's sizeHint is asked again.
    doItemsLayout();
}

void GroupedListView::setRows(QList<GroupedRow> rows) {
    // The scroll position and current row are saved before the reset that clears them.
    const int scroll = verticalScrollBar()->value();
    const int current = currentIndex().row();
    model_->setRows(std::move(rows));
    if (current >= 0 && model_->rowCount() > 0)
        setCurrentIndex(model_->index(std::min(current, model_->rowCount() - 1)));
    verticalScrollBar()->setValue(scroll);
}

void GroupedListView::openMenu(int row, bool fromKeyboard) {
    if (row < 0 || row >= model_->rowCount()) return;
    const GroupedRow& r = model_->rowAt(row);
    if (r.menu.isEmpty()) return;
    // The anchor is the menu button in viewport coordinates; when that is empty the menu opens at
    // the row's centre.
    QRect anchor = delegate_->menuRect(r, visualRect(model_->index(row)));
    auto* menu = new Menu(this);
    menu->setObjectName(QStringLiteral("groupedListMenu"));
    // The menu deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const RecordMenuEntry& e : r.menu) {
        QAction* act = menu->addEntry(icon(e.icon, e.color.isValid() ? e.color : theme::kOnSurfaceVariant), e.text);
        act->setObjectName(e.id);
        // The row number is captured when the menu opens, so menuChosen reports the row as it was
        // then.
        connect(act, &QAction::triggered, this, [this, row, entry = e.id] { emit menuChosen(row, entry); });
    }
    menu->popupWithin(
        viewport()->mapToGlobal(anchor.isEmpty() ? visualRect(model_->index(row)).center() : anchor.bottomLeft()),
        fromKeyboard);
}

void GroupedListView::activate(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const GroupedRow& r = model_->rowAt(row);
    // Headers, notes and cards that are neither checkable nor activatable emit nothing.
    if (r.kind == GroupedRow::Footer)
        emit footerClicked();
    else if (r.kind == GroupedRow::Card && (r.checkable || r.activatable))
        emit rowActivated(row);
}

void GroupedListView::mousePressEvent(QMouseEvent* e) {
    const QModelIndex index = indexAt(e->position().toPoint());
    // Cleared on every press, so a press in a card's outer margin or on empty space leaves no row
    // to activate.
    pressedRow_ = -1;
    pressedMenu_ = false;
    if (index.isValid() && e->button() == Qt::LeftButton) {
        const GroupedRow& r = model_->rowAt(index.row());
        const QRect rect = visualRect(index);
        pressedMenu_ = delegate_->menuRect(r, rect).contains(e->position().toPoint());
        // A press counts when it lands on the menu button or inside the row's body.
        if (pressedMenu_ || delegate_->bodyRect(r, rect).contains(e->position().toPoint())) pressedRow_ = index.row();
    }
    // The base class still runs, so selection and current index follow the press.
    QListView::mousePressEvent(e);
}

void GroupedListView::mouseReleaseEvent(QMouseEvent* e) {
    QListView::mouseReleaseEvent(e);
    const QModelIndex index = indexAt(e->position().toPoint());
    const int pressed = pressedRow_;
    const bool menu = pressedMenu_;
    // Cleared before any return, so each release ends the pressed state.
    pressedRow_ = -1;
    pressedMenu_ = false;
    if (!index.isValid() || index.row() != pressed || e->button() != Qt::LeftButton) return;
    const GroupedRow& r = model_->rowAt(index.row());
    const QRect rect = visualRect(index);
    if (menu) {
        // A press that began on the menu button opens the menu only if the release is on that
        // button too, and never activates the row.
        if (delegate_->menuRect(r, rect).contains(e->position().toPoint())) openMenu(index.row());
        return;
    }
    if (delegate_->bodyRect(r, rect).contains(e->position().toPoint())) activate(index.row());
}

void GroupedListView::focusInEvent(QFocusEvent* e) {
    QListView::focusInEvent(e);
    // Keyboard focus with no current row makes row 0 current, so the keys below have a row to act
    // on.
    if (theme::keyboardFocus(e->reason()) && !currentIndex().isValid() && model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
}

void GroupedListView::keyPressEvent(QKeyEvent* e) {
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        const GroupedRow& r = model_->rowAt(current.row());
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const bool space = e->key() == Qt::Key_Space;
        // Enter and Space activate footers and activatable cards before the menu is considered, so
        // on those rows Enter never opens the menu.
        if ((enter || space) &&
            (r.kind == GroupedRow::Footer || (r.kind == GroupedRow::Card && (r.checkable || r.activatable)))) {
            activate(current.row());
            return;
        }
        if (enter && !r.menu.isEmpty()) {
            openMenu(current.row(), true);
            return;
        }
        // Delete only acts when the row's menu has an entry whose id is "delete", and reports it
        // as if chosen from the menu.
        if (e->key() == Qt::Key_Delete) {
            for (const RecordMenuEntry& m : r.menu)
                if (m.id == QLatin1String("delete")) {
                    emit menuChosen(current.row(), m.id);
                    return;
                }
        }
    }
    // Other keys, such as the arrows, go to QListView's navigation.
    QListView::keyPressEvent(e);
}

bool GroupedListView::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const QModelIndex index = indexAt(he->pos());
        if (index.isValid()) {
            const GroupedRow& r = model_->rowAt(index.row());
            // The same ownRect as paint, so the measured widths match what was drawn.
            const QRect rect = ownRect(*delegate_, visualRect(index), index.row() == model_->rowCount() - 1);
            const QStringList cut = delegate_->cutTexts(r, rect, font());
            if (!cut.isEmpty()) {
                QToolTip::showText(he->globalPos(), cut.join(QLatin1Char('\n')), viewport());
                return true;
            }
        }
        // The event is consumed even when nothing is cut, so QListView's own tooltip handling
        // never runs.
        QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(e);
}

}  // namespace ui
