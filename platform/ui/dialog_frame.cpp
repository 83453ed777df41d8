/*
 * Builds the frames for in-window dialogs and bottom sheets. DialogFrame stacks an icon, a title
 * and a content widget inside a scroll area, above a right-aligned row of action buttons. It
 * reports its height for a width, so its host can size the card, and its event filter remeasures
 * when the body's layout changes and turns the scrollbar on only when the body overflows. A
 * content that scrolls by itself needs setContentScrolls before setContent: it then goes into a
 * separate slot below a scroll area cut to the heading's height, and is resized to the slot by
 * hand. BottomSheetFrame lays out a title and content vertically under a painted drag handle.
 */
#include "ui/dialog_frame.h"

#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

using namespace theme;

namespace {
// One spacing is used between the icon, title and content, and between the body and the actions
// row.
constexpr int kSpacing = 16;

// The height a widget needs at `width`, within its own least and greatest sizes.
int measuredHeight(const QWidget* w, int width) {
    // An absent or hidden widget takes no height.
    if (!w || w->isHidden()) return 0;
    // A height-for-width widget is measured at the width clamped into its own limits, so a content
    // with a maximum width wraps as it will actually be laid out. Other widgets give their hinted
    // height.
    const int h = w->hasHeightForWidth() ? w->heightForWidth(std::clamp(width, w->minimumWidth(), w->maximumWidth()))
                                         : w->sizeHint().height();
    // The result is at least the minimum size hint and stays between minimumHeight and
    // maximumHeight.
    return std::clamp(std::max(h, w->minimumSizeHint().height()), w->minimumHeight(), w->maximumHeight());
}
}  // namespace

DialogFrame::DialogFrame(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dialogFrame"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(kSpacing);
    // Icon, title and content scroll together; the actions stay below them.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("dialogBody"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The scroll area itself takes no focus, so Tab moves among the inputs inside it.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The body never scrolls sideways; it is laid out at the viewport's width and its labels wrap.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theme::keepBarBeside(scroll_);
    // The inner widget follows the viewport's width, so wrapped text reflows as the frame narrows.
    scroll_->setWidgetResizable(true);
    // With no fill of its own, the viewport lets the surface behind it show.
    scroll_->viewport()->setAutoFillBackground(false);
    inner_ = new QWidget(scroll_);
    inner_->setAutoFillBackground(false);
    auto* iv = new QVBoxLayout(inner_);
    iv->setContentsMargins(0, 0, 0, 0);
    iv->setSpacing(kSpacing);
    icon_ = new QLabel(inner_);
    icon_->setObjectName(QStringLiteral("dialogIcon"));
    icon_->setAlignment(Qt::AlignCenter);
    // The icon stays hidden until setIconName gives a non-empty name.
    icon_->hide();
    iv->addWidget(icon_);
    title_ = new QLabel(title, inner_);
    title_->setObjectName(QStringLiteral("dialogTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    setTextStyle(title_, Type::HeadlineSmall, kOnSurface);
    title_->setVisible(!title.isEmpty());
    iv->addWidget(title_);
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    // A stretch of 1 lets the content take any spare height under the title.
    iv->addLayout(body_, 1);
    scroll_->setWidget(inner_);
    // The scroll area is watched for its resizes, which choose the scrollbar policy. The inner
    // widget is watched for layout requests, which trigger remeasuring.
    scroll_->installEventFilter(this);
    inner_->installEventFilter(this);
    v->addWidget(scroll_, 1);
    actions_ = new QHBoxLayout;
    // This 8 px sits above the buttons. While the row holds only its stretch, its hinted height is
    // exactly this 8, which heightForWidth and minimumSizeHint test for.
    actions_->setContentsMargins(0, 8, 0, 0);
    actions_->setSpacing(8);
    actions_->addStretch(1);
    v->addLayout(actions_);
}

bool DialogFrame::eventFilter(QObject* watched, QEvent* event) {
    // What the body shows changed height (an error line under a field): the
    // scroll area would take it in silently, so the frame asks to be measured
    // again and the overlay fits its card to it.
    if ((watched == inner_ || (watched == content_ && slot_)) && event->type() == QEvent::LayoutRequest) {
        // updateGeometry publishes the new heightForWidth to whatever lays out the frame.
        // invalidate makes the frame's own layout redistribute the height.
        updateGeometry();
        layout()->invalidate();
    }
    // The body shows its scrollbar only when it does not fit: a bar left from
    // an earlier, lower size would narrow the text and keep itself needed.
    if (watched == scroll_ && event->type() == QEvent::Resize) {
        const int height = static_cast<QResizeEvent*>(event)->size().height();
        const int width = static_cast<QResizeEvent*>(event)->size().width();
        // With a slot, the scroll area holds only the icon and title, so the heading's height is
        // what must fit; otherwise the whole body must. Either is measured at the full width, as
        // if no bar took room.
        const int needed = slot_ ? headingHeightForWidth(width) : bodyHeightForWidth(width);
        scroll_->setVerticalScrollBarPolicy(needed <= height ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    }
    if (watched == slot_ && event->type() == QEvent::Resize && content_)
        content_->setGeometry(QRect(QPoint(0, 0), static_cast<QResizeEvent*>(event)->size()));
    return QWidget::eventFilter(watched, event);
}

void DialogFrame::resizeEvent(QResizeEvent* event) {
    // Beside a content that scrolls by itself, icon and title keep the
    // height they need at this width; the content takes the rest.
    if (slot_) {
        const int heading = headingHeightForWidth(event->size().width());
        // With neither icon nor title the heading is zero high, and the scroll area is hidden so
        // the slot gets the whole body.
        scroll_->setVisible(heading > 0);
        scroll_->setFixedHeight(heading);
    }
    QWidget::resizeEvent(event);
}

int DialogFrame::headingHeightForWidth(int width) const {
    const int icon = measuredHeight(icon_, width), title = measuredHeight(title_, width);
    // The spacing is added only when both parts show. A 24 px icon over a 30 px title gives 24 +
    // 30 + 16 = 70, and either one alone gives just its own height.
    return icon + title + (icon > 0 && title > 0 ? kSpacing : 0);
}

int DialogFrame::bodyHeightForWidth(int width) const {
    // The visible parts of icon, title and content, one spacing between each two.
    int h = 0, parts = 0;
    // content_ counts here even while it sits in the slot, so the sum is the whole body with
    // nothing scrolled away.
    for (const QWidget* w : {static_cast<const QWidget*>(icon_), static_cast<const QWidget*>(title_),
                             static_cast<const QWidget*>(content_)}) {
        if (!w || w->isHidden()) continue;
        h += measuredHeight(w, width);
        ++parts;
    }
    // Three visible parts have two spacings between them; with none visible the result is 0.
    return h + std::max(0, parts - 1) * kSpacing;
}

int DialogFrame::heightForWidth(int width) const {
    const int actions = actions_->sizeHint().height();
    // The actions count only when the row's hint exceeds its 8 px margin, which happens once it
    // holds a button. In that case the spacing and the row's height are added.
    return bodyHeightForWidth(width) + (actions > 8 ? kSpacing + actions : 0);
}

QSize DialogFrame::sizeHint() const {
    // The width is the widest of the title, the actions and the content. The content's hint is
    // clamped between its least width and its maximum width, and the maximum is never allowed
    // below the least.
    int w = std::max(title_->isHidden() ? 0 : title_->sizeHint().width(), actions_->sizeHint().width());
    if (content_) {
        const int least = std::max(content_->minimumWidth(), content_->minimumSizeHint().width());
        w = std::max(w, std::clamp(content_->sizeHint().width(), least, std::max(least, content_->maximumWidth())));
    }
    return {w, heightForWidth(w)};
}

QSize DialogFrame::minimumSizeHint() const {
    // The layout's minimum width is the buttons' minimum widths laid side by side.
    int w = actions_->minimumSize().width();
    if (content_) w = std::max({w, content_->minimumWidth(), content_->minimumSizeHint().width()});
    const int actions = actions_->sizeHint().height();
    // A few lines of the body stay visible; the rest scrolls.
    const int body = std::min(bodyHeightForWidth(std::max(w, 1)), 3 * fontMetrics().height());
    return {w, body + (actions > 8 ? kSpacing + actions : 0)};
}

void DialogFrame::setTitle(const QString& title) {
    title_->setText(title);
    // An empty title hides the label, and the height measures then skip it.
    title_->setVisible(!title.isEmpty());
}

QString DialogFrame::title() const { return title_->text(); }

void DialogFrame::setIconName(const QString& name, const QColor& color) {
    // The icon is 24 px; an invalid colour falls back to secondary.
    icon_->setPixmap(iconPixmap(name, 24, color.isValid() ? color : kSecondary, devicePixelRatioF()));
    icon_->setVisible(!name.isEmpty());
    // The title centres under an icon and goes back to the left when the icon is cleared.
    title_->setAlignment(name.isEmpty() ? Qt::AlignLeft : Qt::AlignHCenter);
}

void DialogFrame::setText(const QString& text) {
    // The label starts without a parent; setContent places it and replaces any earlier content.
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("dialogText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    setTextStyle(label, Type::BodyMedium, kOnSurfaceVariant);
    setContent(label);
}

void DialogFrame::setContent(QWidget* content) {
    // The earlier content is deleted here; a null argument just clears the body.
    delete content_;
    content_ = content;
    if (!content) return;
    // Without contentScrolls_, the content joins the scrolled body under the title.
    if (!contentScrolls_) {
        body_->addWidget(content);
        return;
    }
    if (!slot_) {
        // A plain holder without a layout: the content is sized to it, so a
        // height below the content's preferred one is taken from its list
        // rather than overflowing or scrolling the frame.
        slot_ = new QWidget(this);
        slot_->setObjectName(QStringLiteral("dialogContentSlot"));
        slot_->installEventFilter(this);
        // The heading's scroll area stops stretching. The slot, inserted right after it with a
        // stretch of 1, takes the height that is left.
        auto* v = static_cast<QVBoxLayout*>(layout());
        v->setStretchFactor(scroll_, 0);
        v->insertWidget(v->indexOf(scroll_) + 1, slot_, 1);
        // The scroll area is cut to the heading's height at the current width until resizeEvent
        // measures again; a zero width before the first show is raised to 1.
        scroll_->setFixedHeight(headingHeightForWidth(std::max(1, width())));
        scroll_->setVisible(!title_->isHidden() || !icon_->isHidden());
    }
    content->setParent(slot_);
    // Layout requests from the content trigger remeasuring, just as the inner body's do.
    content->installEventFilter(this);
    content->setGeometry(slot_->rect());
    content->show();
    // The slot never shrinks below what the content needs, so the frame's layout cannot squeeze
    // the content further.
    slot_->setMinimumSize(content->minimumSizeHint().expandedTo(content->minimumSize()));
}

Button* DialogFrame::addButton(const QString& text, Button::Kind kind, bool isDefault) {
    auto* b = new Button(text, kind, this);
    actions_->addWidget(b);
    SnackBarHost::keepClear(b);
    if (isDefault) setDefaultButton(this, b);
    return b;
}

Button* DialogFrame::addAction(const QString& text, Button::Kind kind, const QVariant& result, bool isDefault) {
    Button* b = addButton(text, kind, isDefault);
    // The result is captured when the action is added. A click closes whatever overlay shows this
    // frame with that result.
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
    // A stretch of 1 gives the content the sheet's spare height below the title.
    if (content) layout_->addWidget(content, 1);
}

void BottomSheetFrame::setFirstInput(QWidget* input) { ui::setFirstInput(this, input); }
void BottomSheetFrame::setDefaultButton(QAbstractButton* button) { ui::setDefaultButton(this, button); }

void BottomSheetFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kOnSurfaceVariant, 0.4));
    // A 32 × 4 px handle with round ends, centred at the top inside the 22 px top margin set in
    // the constructor.
    p.drawRoundedRect(QRectF((width() - 32) / 2.0, 0, 32, 4), 2, 2);
}

}  // namespace ui
