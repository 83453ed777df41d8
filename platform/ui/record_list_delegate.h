#pragma once
// RecordCardDelegate: paints each row of a RecordListModel as a card: a
// badge (letter or icon, square or round), the bold title (optionally
// numbered by its position), up to two secondary lines, and trailing action
// buttons. A click on an action emits actionClicked; a click elsewhere on the
// card emits cardClicked. Over a card whose title or lines are cut short, the
// tooltip shows them whole.

#include "ui/record_list_model.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace ui {

struct RecordMenuEntry {
    QString id{};
    QString text{};
    QString icon{};
    QColor color{};
};

// A trailing button. With menu entries it opens that menu; the chosen entry's
// id is the action then.
struct RecordAction {
    QString id{};
    QString icon{};
    QColor color{};
    QString toolTip{};
    QList<RecordMenuEntry> menu{};
};

struct RecordCardStyle {
    bool roundBadge = false;
    QColor badgeBackground{};              // invalid: the theme's primary container
    QColor badgeForeground{};              // invalid: on primary container
    bool numbered = false;                 // "1. " before each title, by position in the shown list
    bool chevron = false;                  // a forward arrow at the end: the card itself opens something
    QColor ribbonColor{0xE5, 0x39, 0x35};  // the band of Record::ribbon, with white text
    QList<RecordAction> actions{};
};

class RecordCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kOuterH = 16;  // space left and right of a card
    static constexpr int kOuterV = 4;   // half the space between cards
    static constexpr int kPadding = 12;
    static constexpr int kBadge = 40;
    static constexpr int kActionSize = 40;

    explicit RecordCardDelegate(QObject* parent = nullptr);

    void setCardStyle(const RecordCardStyle& style);
    const RecordCardStyle& cardStyle() const { return style_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where action `i` of the card drawn in `rect` sits.
    QRect actionRect(const QRect& rect, int i) const;
    // The action under `pos` in the card drawn in `rect`, or -1.
    int actionAt(const QRect& rect, const QPoint& pos) const;
    // The title (as shown, numbered) and lines of the card at `index` that
    // its width cuts short, whole; empty when all of it shows.
    QStringList cutTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const;

signals:
    // `anchor` is the button's rectangle in the view's viewport.
    void actionClicked(const QModelIndex& index, int action, const QRect& anchor);
    // A press and release on the same card, outside its action buttons.
    void cardClicked(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // Where the card's texts stand: from the badge to the actions or the
    // arrow; the arrow's right edge (left of a ribbon).
    struct TextSpan {
        int left;
        int right;
        int chevronRight;
    };
    TextSpan textSpan(const QRect& rect, const Record& r, const QFont& font) const;
    QString shownTitle(const Record& r, int row) const;
    QPixmap cachedIcon(const QString& name, int size, const QColor& color, qreal dpr) const;
    void paintRibbon(QPainter* p, const QRectF& card, const QPainterPath& shape, const QString& text,
                     const QFont& base) const;
    int pressedAction_ = -1;
    QPersistentModelIndex pressedIndex_;
    RecordCardStyle style_;
    mutable QHash<QString, QPixmap> icons_;
};

}  // namespace ui
