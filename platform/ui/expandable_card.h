#pragma once
// A white card that opens and closes: a title row (a title that wraps, a supporting line and
// a chevron at the right end, which points down while open) and a body below it, shown while
// open. The whole title row answers a click, Enter or Space. The card is one widget while it
// has never been opened: the body is made by its factory when first needed, so a column of
// thousands of closed cards costs one widget each.
//
//   auto* card = new ui::ExpandableCard;
//   card->setTitle(QStringLiteral("Galian Tanah"));
//   card->setSubtitle(QStringLiteral("Minggu 1 - 4"));
//   card->setBodyFactory([] { return makeFields(); });   // the card takes ownership
//   connect(card, &ui::ExpandableCard::toggled, ...);     // the user opened or closed it

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {

class ExpandableCard : public QWidget {
    Q_OBJECT
public:
    explicit ExpandableCard(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return title_; }
    void setSubtitle(const QString& subtitle);
    QString subtitle() const { return subtitle_; }

    bool isOpen() const { return open_; }
    // Opens (making the body when there is none yet) or closes the card; emits nothing.
    void setOpen(bool open);
    void setBodyFactory(std::function<QWidget*()> factory) { factory_ = std::move(factory); }
    // The body, made now when it was not yet.
    QWidget* body();
    bool hasBody() const { return body_ != nullptr; }
    // The body's tab stops in the order Tab visits them, right after the title row (also for
    // a body made later, and again after widgets of the body were made anew). Without it, a
    // body made when the card is first opened comes after every card below it.
    void setBodyTabOrder(const QList<QWidget*>& widgets);

    // The title row, in the card's coordinates.
    QRect titleRow() const { return QRect(0, 0, width(), headerHeight(width())); }
    // The chevron as drawn now (for tests: it turns when open).
    QPixmap chevron() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The user opened or closed the card from its title row.
    void toggled(bool open);

protected:
    // A subtitle cut short shows whole in the title row's tooltip.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int headerHeight(int width) const;
    int textWidth(int width) const;
    int titleHeight(int width) const;
    void placeBody();
    void toggleByUser();
    void applyBodyTabOrder();

    QString title_;
    QString subtitle_;
    std::function<QWidget*()> factory_;
    QWidget* body_ = nullptr;
    QList<QPointer<QWidget>> bodyTabOrder_;
    bool open_ = false;
    bool pressed_ = false;
    bool hover_ = false;
    bool focusRing_ = false;
    // The wrapped title's height for the last width asked.
    mutable int measuredWidth_ = -1;
    mutable int measuredHeight_ = 0;
};

}  // namespace ui
