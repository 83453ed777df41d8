#include "ui/overlay_host.h"

#include "router/navigator.h"
#include "ui/button.h"
#include "ui/dialog_frame.h"
#include "ui/keyboard.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {
const char kHostProperty[] = "_platform_overlay_host";
}

// The rounded surface a dialog or sheet lies on (or nothing, for a dialog
// that paints its own).
class OverlayCard : public QFrame {
public:
    OverlayCard(OverlayHost::Kind kind, bool framed, QWidget* parent) : QFrame(parent), kind_(kind), framed_(framed) {
        setObjectName(QStringLiteral("overlayCard"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!framed_) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const qreal r = theme::kShapeExtraLarge;
        if (kind_ == OverlayHost::Kind::Dialog) {
            p.setBrush(theme::kSurfaceContainerHigh);
            p.drawRoundedRect(QRectF(rect()), r, r);
        } else {
            // Only the top corners are rounded: the sheet stands on the window's bottom edge.
            p.setBrush(theme::kSurfaceContainerLow);
            p.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, r), r, r);
        }
    }

private:
    OverlayHost::Kind kind_;
    bool framed_;
};

namespace {
// A widget that Tab may move to.
bool isTabStop(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}
}  // namespace

// One open dialog or sheet: the scrim over the whole host and a card with
// the content, which scrolls when it is taller than the window.
class OverlayLayer : public QWidget {
public:
    OverlayLayer(OverlayHost* host, QWidget* content, OverlayHost::Kind kind, bool framed)
        : QWidget(host), host_(host), kind_(kind), content_(content) {
        setObjectName(kind == OverlayHost::Kind::Dialog ? QStringLiteral("overlayDialog")
                                                        : QStringLiteral("overlaySheet"));
        setFocusPolicy(Qt::StrongFocus);
        card_ = new OverlayCard(kind, framed, this);
        auto* l = new QVBoxLayout(card_);
        if (!framed)
            l->setContentsMargins(0, 0, 0, 0);
        else if (kind == OverlayHost::Kind::Dialog)
            l->setContentsMargins(24, 24, 24, 24);
        else
            l->setContentsMargins(16, 16, 16, 16);
        scroll_ = new QScrollArea(card_);
        scroll_->setObjectName(QStringLiteral("overlayScroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setFocusPolicy(Qt::NoFocus);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        theme::keepBarBeside(scroll_);
        scroll_->setWidgetResizable(true);
        scroll_->viewport()->setAutoFillBackground(false);
        scroll_->setWidget(content);
        content->installEventFilter(this);
        l->addWidget(scroll_);
    }
    QFrame* card() const { return card_; }

    void place() {
        setGeometry(host_->rect());
        const QSize avail = size();
        const QMargins m = card_->layout()->contentsMargins();
        const int mw = m.left() + m.right(), mh = m.top() + m.bottom();
        QRect g;
        if (!content_) {
            g = QRect(avail.width() / 2, avail.height() / 2, 0, 0);
        } else if (kind_ == OverlayHost::Kind::Dialog) {
            // As wide as the content asks, within 280..560, never narrower
            // than the content's least width, never wider than its greatest
            // width or the window less its margins.
            const int room = std::max(0, avail.width() - 2 * kWindowMargin - mw);
            // Shown already in a window of this size: what changed is the
            // content (an error line, a hint), so the card keeps its width
            // and its top edge and only grows or shrinks in height.
            const bool kept = isVisible() && keptAvail_ == avail && keptWidth_ > 0;
            int cw = kept ? keptWidth_ : std::clamp(content_->sizeHint().width(), 280 - mw, 560 - mw);
            cw = std::max(cw, leastWidth());
            cw = std::min({cw, content_->maximumWidth(), room});
            if (isVisible()) {
                keptAvail_ = avail;
                keptWidth_ = cw;
            }
            const int maxH = std::max(0, avail.height() - 2 * kWindowMargin - mh);
            int ch = contentHeight(cw);
            // Content that cannot give up height scrolls in the card, its bar
            // beside it rather than over it.
            if (ch > maxH && leastHeight(cw) > maxH) {
                const int bar = scroll_->verticalScrollBar()->sizeHint().width();
                if (cw + bar <= room)
                    cw += bar;
                else
                    cw = room;
                ch = maxH;
            }
            const int w = std::max(0, cw + mw), h = std::min(ch, maxH) + mh;
            g = QRect((avail.width() - w) / 2, (avail.height() - h) / 2, w, h);
            if (kept && card_->width() == w)
                g.moveTop(std::max(kWindowMargin, std::min(card_->y(), avail.height() - kWindowMargin - h)));
        } else {
            const int w = std::min(avail.width(), 640);
            const int cw = std::min(w - mw, content_->maximumWidth());
            const int cap = int(avail.height() * 0.9);
            auto* sheet = qobject_cast<BottomSheetFrame*>(content_.data());
            const int h = sheet && sheet->fillsHeight() ? cap : std::min(contentHeight(cw) + mh, cap);
            g = QRect((avail.width() - w) / 2, avail.height() - h, w, h);
        }
        if (g != card_->geometry()) {
            card_->setGeometry(g);
            if (host_->topArea() == g) emit host_->topAreaChanged();
        }
    }

    // Tab and Shift+Tab go round the tab stops inside the layer, never out
    // of it to the page behind the scrim.
    bool focusNextPrevChild(bool next) override {
        QWidget* start = QApplication::focusWidget();
        if (!start || (start != this && !isAncestorOf(start))) start = this;
        QWidget* w = start;
        for (int guard = 0; guard < 100000; ++guard) {
            w = next ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == start) break;
            if (w != this && isAncestorOf(w) && isTabStop(w)) {
                w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                // Every scrolling area it lies in (the card's, a dialog's body) shows it.
                for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
                    if (auto* area = qobject_cast<QScrollArea*>(p);
                        area && area->widget() && area->widget()->isAncestorOf(w))
                        area->ensureWidgetVisible(w);
                return true;
            }
        }
        return true;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme::scrim());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!card_->geometry().contains(e->position().toPoint())) host_->tapScrim();
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            host_->tapScrim();
            return;
        }
        // Enter with the focus on the layer itself (a question without
        // inputs): the content's default action, as from any of its fields.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
            QAbstractButton* b = content_ ? defaultButton(content_) : nullptr;
            if (b && b->isVisible() && b->isEnabled()) {
                if (auto* own = qobject_cast<Button*>(b); !own || !own->isBusy()) b->click();
                return;
            }
        }
        QWidget::keyPressEvent(e);
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest) place();
        return QWidget::event(e);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The content's size hint changed (rows arrived): fit the card again.
        if (watched == content_ && e->type() == QEvent::LayoutRequest) QTimer::singleShot(0, this, [this] { place(); });
        return QWidget::eventFilter(watched, e);
    }

private:
    static constexpr int kWindowMargin = 24;

    int leastWidth() const { return std::max(content_->minimumWidth(), content_->minimumSizeHint().width()); }
    // The content's height at `width` with nothing scrolled away (a dialog
    // frame measures its parts at the widths they get).
    int contentHeight(int width) const {
        const bool frame = qobject_cast<DialogFrame*>(content_.data()) != nullptr;
        const int h =
            frame || content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
        return std::clamp(std::max(h, content_->minimumSizeHint().height()), content_->minimumHeight(),
                          content_->maximumHeight());
    }
    // The least height the content can be given at `width`: a content whose
    // height follows its width needs it whole; a dialog frame scrolls its body.
    int leastHeight(int width) const {
        if (!qobject_cast<DialogFrame*>(content_.data()) && content_->hasHeightForWidth()) return contentHeight(width);
        return std::max(content_->minimumHeight(), content_->minimumSizeHint().height());
    }

    OverlayHost* host_;
    OverlayHost::Kind kind_;
    QPointer<QWidget> content_;
    QFrame* card_;
    QScrollArea* scroll_;
    // The window size and content width the shown card was placed at.
    QSize keptAvail_;
    int keptWidth_ = 0;
};

OverlayHost::OverlayHost(QWidget* root) : QWidget(root), root_(root) {
    setObjectName(QStringLiteral("overlayHost"));
    root->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    root->installEventFilter(this);
    hide();
    followRoot();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusInside(now); });
}

OverlayHost::~OverlayHost() {
    // The layers' widgets give up the focus as they are deleted below: no
    // longer an overlay host by then, this one must not hear of it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    for (auto& l : layers_) router::detail::complete(l.completion);
}

OverlayHost* OverlayHost::install(QWidget* root) {
    if (auto* existing = root->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new OverlayHost(root);
}

OverlayHost* OverlayHost::find(const QWidget* w) {
    for (const QObject* o = w; o; o = o->parent()) {
        const QVariant v = o->property(kHostProperty);
        if (v.isValid()) {
            if (auto* h = qobject_cast<OverlayHost*>(v.value<QObject*>())) return h;
        }
    }
    return nullptr;
}

OverlayHost* OverlayHost::of(const QWidget* w) {
    if (!w) return nullptr;
    if (auto* h = find(w)) return h;
    return install(w->window());
}

void OverlayHost::raiseMessages() {
    // Messages stand above every overlay.
    if (!root_) return;
    if (auto* s = root_->findChild<SnackBarHost*>(QString(), Qt::FindDirectChildrenOnly); s && s->isVisible())
        s->raise();
}

void OverlayHost::keepFocusInside(QWidget* now) {
    if (layers_.empty() || !now || now->window() != window()) return;
    Layer& top = layers_.back();
    if (!top.layer) return;
    if (now == top.layer || top.layer->isAncestorOf(now)) {
        if (now != top.layer) top.focusInside = now;
        return;
    }
    // Something behind the scrim took the focus: give it back to the top overlay.
    QWidget* back = top.focusInside && top.focusInside->isVisible() ? top.focusInside.data() : top.layer.data();
    QTimer::singleShot(0, back, [back] { back->setFocus(Qt::OtherFocusReason); });
}

QRect OverlayHost::topArea() const {
    if (layers_.empty() || !layers_.back().layer) return {};
    return static_cast<OverlayLayer*>(layers_.back().layer.data())->card()->geometry();
}

bool OverlayHost::isInTop(const QWidget* w) const {
    if (layers_.empty() || !layers_.back().layer || !w) return false;
    return w == layers_.back().layer || layers_.back().layer->isAncestorOf(w);
}

void OverlayHost::followRoot() {
    if (root_) setGeometry(root_->rect());
    for (auto& l : layers_) {
        if (l.layer) static_cast<OverlayLayer*>(l.layer.data())->place();
    }
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) followRoot();
    if (watched == root_ && event->type() == QEvent::ChildAdded && isVisible()) {
        raise();
        raiseMessages();
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<QVariant> OverlayHost::showDialog(QWidget* content, bool dismissible, Frame frame) {
    return open(content, Kind::Dialog, dismissible, frame);
}

QCoro::Task<QVariant> OverlayHost::showBottomSheet(QWidget* content, bool dismissible) {
    return open(content, Kind::BottomSheet, dismissible, Frame::Card);
}

QCoro::Task<QVariant> OverlayHost::open(QWidget* content, Kind kind, bool dismissible, Frame frame) {
    auto c = std::make_shared<router::detail::Completion>();
    QPointer<QWidget> before = QApplication::focusWidget();
    auto* layer = new OverlayLayer(this, content, kind, frame == Frame::Card);
    layers_.push_back({layer, content, c, dismissible, before, {}});
    followRoot();
    show();
    raise();
    layer->show();
    layer->raise();
    layer->place();
    layer->setFocus();
    // A question without an input (its first input, if any, takes the focus
    // as it shows): the focus on its default button, which Enter answers,
    // with the ring when the user works with the keyboard.
    QPointer<OverlayLayer> opened(layer);
    QTimer::singleShot(0, layer, [opened, content = QPointer<QWidget>(content)] {
        if (!opened || !content || QApplication::focusWidget() != opened.data()) return;
        QAbstractButton* b = defaultButton(content);
        if (b && b->isVisible() && b->isEnabled())
            b->setFocus(theme::lastInputWasKeyboard() ? Qt::TabFocusReason : Qt::OtherFocusReason);
    });
    raiseMessages();
    emit overlaysChanged();
    emit topAreaChanged();
    return router::detail::awaitCompletion(c);
}

QWidget* OverlayHost::topContent() const { return layers_.empty() ? nullptr : layers_.back().content.data(); }

bool OverlayHost::closeLayer(QWidget* layer, const QVariant& result) {
    for (auto it = layers_.begin(); it != layers_.end(); ++it) {
        if (it->layer != layer) continue;
        Layer l = std::move(*it);
        layers_.erase(it);
        if (l.layer) {
            l.layer->hide();
            l.layer->deleteLater();
        }
        router::detail::complete(l.completion, result);
        if (layers_.empty()) {
            hide();
            if (l.focusBefore && l.focusBefore->isVisible() && !isAncestorOf(l.focusBefore))
                l.focusBefore->setFocus(Qt::OtherFocusReason);
        } else if (Layer& top = layers_.back(); top.layer) {
            // Back to where the focus was in the overlay that is on top again.
            QWidget* back = l.focusBefore && l.focusBefore->isVisible() && top.layer->isAncestorOf(l.focusBefore)
                                ? l.focusBefore.data()
                                : top.layer.data();
            back->setFocus(Qt::OtherFocusReason);
        }
        emit overlaysChanged();
        emit topAreaChanged();
        return true;
    }
    return false;
}

bool OverlayHost::closeTop(const QVariant& result) {
    if (layers_.empty()) return false;
    return closeLayer(layers_.back().layer, result);
}

void OverlayHost::closeAll() {
    while (!layers_.empty()) {
        if (!closeLayer(layers_.back().layer, QVariant())) layers_.pop_back();
    }
}

bool OverlayHost::closeFor(const QWidget* inside, const QVariant& result) {
    for (const QObject* o = inside; o; o = o->parent()) {
        if (auto* layer = dynamic_cast<const OverlayLayer*>(o)) {
            auto* host = qobject_cast<OverlayHost*>(layer->parent());
            return host && host->closeLayer(const_cast<OverlayLayer*>(layer), result);
        }
    }
    return false;
}

void OverlayHost::tapScrim() {
    if (layers_.empty() || !layers_.back().dismissible) return;
    closeTop(QVariant());
}

}  // namespace ui
