#include "ui/overlay_host.h"

#include "router/navigator.h"
#include "ui/theme.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {
const char kHostProperty[] = "_platform_overlay_host";
}

// The rounded surface a dialog or sheet lies on.
class OverlayCard : public QFrame {
public:
    OverlayCard(OverlayHost::Kind kind, QWidget* parent) : QFrame(parent), kind_(kind) {
        setObjectName(QStringLiteral("overlayCard"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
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
};

// One open dialog or sheet: the scrim over the whole host and a card with
// the content.
class OverlayLayer : public QWidget {
public:
    OverlayLayer(OverlayHost* host, QWidget* content, OverlayHost::Kind kind)
        : QWidget(host), host_(host), kind_(kind) {
        setObjectName(kind == OverlayHost::Kind::Dialog ? QStringLiteral("overlayDialog")
                                                        : QStringLiteral("overlaySheet"));
        setFocusPolicy(Qt::StrongFocus);
        card_ = new OverlayCard(kind, this);
        auto* l = new QVBoxLayout(card_);
        if (kind == OverlayHost::Kind::Dialog)
            l->setContentsMargins(24, 24, 24, 24);
        else
            l->setContentsMargins(16, 16, 16, 16);
        l->addWidget(content);
    }
    QFrame* card() const { return card_; }

    void place() {
        setGeometry(host_->rect());
        const QSize avail = size();
        if (kind_ == OverlayHost::Kind::Dialog) {
            const int w = std::clamp(card_->sizeHint().width(), std::min(280, avail.width() - 48),
                                     std::max(0, std::min(560, avail.width() - 48)));
            int h = card_->hasHeightForWidth() ? card_->heightForWidth(w) : card_->sizeHint().height();
            h = std::min(h, avail.height() - 48);
            card_->setGeometry((avail.width() - w) / 2, (avail.height() - h) / 2, w, h);
        } else {
            const int w = std::min(avail.width(), 640);
            int h = card_->hasHeightForWidth() ? card_->heightForWidth(w) : card_->sizeHint().height();
            h = std::min(h, int(avail.height() * 0.9));
            card_->setGeometry((avail.width() - w) / 2, avail.height() - h, w, h);
        }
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
        QWidget::keyPressEvent(e);
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest) place();
        return QWidget::event(e);
    }

private:
    OverlayHost* host_;
    OverlayHost::Kind kind_;
    QFrame* card_;
};

OverlayHost::OverlayHost(QWidget* root) : QWidget(root), root_(root) {
    setObjectName(QStringLiteral("overlayHost"));
    root->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    root->installEventFilter(this);
    hide();
    followRoot();
}

OverlayHost::~OverlayHost() {
    for (auto& l : layers_) router::detail::complete(l.completion);
}

OverlayHost* OverlayHost::install(QWidget* root) {
    if (auto* existing = root->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new OverlayHost(root);
}

OverlayHost* OverlayHost::of(const QWidget* w) {
    if (!w) return nullptr;
    for (const QObject* o = w; o; o = o->parent()) {
        const QVariant v = o->property(kHostProperty);
        if (v.isValid()) {
            if (auto* h = qobject_cast<OverlayHost*>(v.value<QObject*>())) return h;
        }
    }
    return install(w->window());
}

void OverlayHost::followRoot() {
    if (root_) setGeometry(root_->rect());
    for (auto& l : layers_) {
        if (l.layer) static_cast<OverlayLayer*>(l.layer.data())->place();
    }
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) followRoot();
    if (watched == root_ && event->type() == QEvent::ChildAdded && isVisible()) raise();
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<QVariant> OverlayHost::showDialog(QWidget* content, bool dismissible) {
    return open(content, Kind::Dialog, dismissible);
}

QCoro::Task<QVariant> OverlayHost::showBottomSheet(QWidget* content, bool dismissible) {
    return open(content, Kind::BottomSheet, dismissible);
}

QCoro::Task<QVariant> OverlayHost::open(QWidget* content, Kind kind, bool dismissible) {
    auto c = std::make_shared<router::detail::Completion>();
    QPointer<QWidget> before = QApplication::focusWidget();
    auto* layer = new OverlayLayer(this, content, kind);
    layers_.push_back({layer, content, c, dismissible, before});
    followRoot();
    show();
    raise();
    layer->show();
    layer->raise();
    layer->place();
    layer->setFocus();
    emit overlaysChanged();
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
        } else if (layers_.back().layer) {
            layers_.back().layer->setFocus();
        }
        emit overlaysChanged();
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
