#pragma once
// GroupedListView: a long list of cards arranged under group headers, drawn
// by one delegate over one model, so a list of thousands of rows costs no
// widget per row. Row kinds, top to bottom as the page orders them:
//
//   Header  a band with the group's title (bold) and an optional menu button
//   Note    a grey italic line (e.g. "nothing in this group yet")
//   Card    a white card: a round icon badge, or a checkbox when checkable;
//           the title, a secondary line or a tag pill, a bold trailing figure
//           or icon and an optional menu button; a checked card has a
//           highlighted border
//   Footer  an outlined pill button across the list (e.g. "add a group")
//
//   auto* list = new ui::GroupedListView;
//   list->setListStyle(style);
//   list->setRows(rows);                      // keeps the scroll position
//   connect(list, &ui::GroupedListView::menuChosen, ...);   // (row, entry id)
//   connect(list, &ui::GroupedListView::rowActivated, ...); // a checkable or activatable card clicked
//   connect(list, &ui::GroupedListView::footerClicked, ...);
//
// Keyboard: arrows move between rows; Enter or Space on a checkable or activatable card
// activates it; Enter on a row with a menu opens the menu; Enter or Space on
// the footer clicks it; Delete chooses the menu entry named "delete".

#include "ui/record_list_delegate.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace ui {

struct GroupedRow {
    enum Kind { Header, Note, Card, Footer };
    Kind kind = Card;
    qint64 id = 0;
    QString title{};         // the header's, note's, card's or footer's text
    QString subtitle{};      // Card: the secondary line
    QString trailingText{};  // Card: the figure at the right end
    QString icon{};          // Card: in the round badge; Footer: before the label
    QString tag{};           // Card: a small pill under the title (a code), in place of the subtitle
    QString trailingIcon{};  // Card: an icon at the right end (a forward arrow)
    bool checkable = false;  // Card: a checkbox in place of the badge
    bool checked = false;
    bool activatable = false;  // Card: a click on it emits rowActivated (checkable cards always do)
    QString menuIcon = QStringLiteral("more_vert");
    QList<RecordMenuEntry> menu{};  // a trailing menu button when not empty
};

struct GroupedListStyle {
    QColor badgeBackground{};  // invalid: the theme's primary container
    QColor badgeForeground{};  // invalid: on primary container
    QColor trailingColor{};    // invalid: primary
    QColor highlightColor{};   // border of a checked card; invalid: primary
    int bottomSpace = 0;       // room below the last row
    int titleLines = 1;        // lines a card's title wraps to before it is cut short with "…"
};

class GroupedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit GroupedListModel(QObject* parent = nullptr);
    void setRows(QList<GroupedRow> rows);
    const QList<GroupedRow>& rows() const { return rows_; }
    const GroupedRow& rowAt(int row) const { return rows_[row]; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<GroupedRow> rows_;
};

class GroupedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kOuterH = 16;
    static constexpr int kOuterV = 4;
    static constexpr int kPadding = 12;
    static constexpr int kBadge = 40;
    static constexpr int kAction = 40;
    static constexpr int kHeaderHeight = 48;
    static constexpr int kFooterHeight = 56;

    explicit GroupedRowDelegate(QObject* parent = nullptr);
    void setListStyle(const GroupedListStyle& style) { style_ = style; }
    const GroupedListStyle& listStyle() const { return style_; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the menu button of the row drawn in `rect` sits (empty when it has none).
    QRect menuRect(const GroupedRow& row, const QRect& rect) const;
    // The area of the footer's button, of the card, or of the header band.
    QRect bodyRect(const GroupedRow& row, const QRect& rect) const;
    // The texts of the row drawn in `rect` that their room cuts short, whole.
    QStringList cutTexts(const GroupedRow& row, const QRect& rect, const QFont& font) const;

private:
    // From where to where the header's title or the card's texts stand.
    std::pair<int, int> textSpan(const GroupedRow& row, const QRect& rect, const QFont& font) const;
    QPixmap cachedIcon(const QString& name, int size, const QColor& color, qreal dpr) const;
    GroupedListStyle style_;
    mutable QHash<QString, QPixmap> icons_;
};

class GroupedListView : public QListView {
    Q_OBJECT
public:
    explicit GroupedListView(QWidget* parent = nullptr);

    void setListStyle(const GroupedListStyle& style);
    // Replaces the rows; the scroll position and the current row number stay.
    void setRows(QList<GroupedRow> rows);
    GroupedListModel* rowModel() const { return model_; }
    GroupedRowDelegate* rowDelegate() const { return delegate_; }

    // Opens the menu of `row` under its menu button, as a click would (the
    // menu is named "groupedListMenu"; its actions carry the entry ids as
    // object names).
    void openMenu(int row, bool fromKeyboard = false);
    // Acts as a click on the body of `row` (an activatable card emits rowActivated, the footer clicks).
    void activate(int row);

signals:
    void menuChosen(int row, const QString& entry);
    void rowActivated(int row);
    void footerClicked();

protected:
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    // Reached by Tab with no current row: the first row becomes current, so
    // the focus shows on it.
    void focusInEvent(QFocusEvent* e) override;

private:
    GroupedListModel* model_;
    GroupedRowDelegate* delegate_;
    int pressedRow_ = -1;
    bool pressedMenu_ = false;
};

}  // namespace ui
