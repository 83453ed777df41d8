#include "ui/snack_bar.h"

#include "ui/overlay_host.h"
#include "ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace ui {

namespace {
const char kHostProperty[] = "_platform_snack_host";

QColor colorOf(SnackKind k) {
    switch (k) {
        case SnackKind::Success:
            return theme::kSnackSuccess;
        case SnackKind::Error:
            return theme::kSnackError;
        case SnackKind::Warning:
            return theme::kSnackWarning;
        case SnackKind::Default:
            break;
    }
    return theme::kSnackDefault;
}
}  // namespace

namespace {
// The widgets messages keep clear of, of every window.
std::vector<QPointer<QWidget>>& keptClear() {
    static std::vector<QPointer<QWidget>> widgets;
    return widgets;
}
}  // namespace

void SnackBarHost::keepClear(QWidget* w) {
    auto& list = keptClear();
    std::erase_if(list, [](const QPointer<QWidget>& p) { return p.isNull(); });
    if (w && std::find(list.begin(), list.end(), w) == list.end()) list.emplace_back(w);
}

SnackBarHost::SnackBarHost(QWidget* root) : QWidget(root), root_(root) {
    setObjectName(QStringLiteral("snackBar"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(16, 14, 16, 14);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("snackBarText"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    theme::setTextStyle(label_, theme::Type::BodyMedium, theme::kInverseOnSurface);
    l->addWidget(label_);
    root->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    root->installEventFilter(this);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SnackBarHost::dismissCurrent);
    hide();
}

SnackBarHost* SnackBarHost::install(QWidget* root) {
    if (auto* existing = root->findChild<SnackBarHost*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new SnackBarHost(root);
}

SnackBarHost* SnackBarHost::of(const QWidget* w) {
    if (!w) return nullptr;
    for (const QObject* o = w; o; o = o->parent()) {
        const QVariant v = o->property(kHostProperty);
        if (v.isValid()) {
            if (auto* h = qobject_cast<SnackBarHost*>(v.value<QObject*>())) return h;
        }
    }
    return install(w->window());
}

void SnackBarHost::showMessage(const QWidget* from, const QString& text, SnackKind kind, int durationMs) {
    if (auto* h = of(from)) h->showSnackBar(text, kind, durationMs);
}

void SnackBarHost::showSnackBar(const QString& text, SnackKind kind, int durationMs) {
    queue_.push_back({text, kind, durationMs > 0 ? durationMs : kDefaultDurationMs});
    if (!showing_) showNext();
}

QString SnackBarHost::currentText() const { return showing_ ? label_->text() : QString(); }

void SnackBarHost::showNext() {
    if (queue_.empty()) return;
    Message m = std::move(queue_.front());
    queue_.pop_front();
    showing_ = true;
    currentKind_ = m.kind;
    label_->setText(m.text);
    theme::setTextColor(label_, m.kind == SnackKind::Default ? theme::kInverseOnSurface : QColor(Qt::white));
    update();
    // A message raised while a dialog or sheet is open stands above the scrim (under the
    // dialog, or inside the sheet); it follows the overlays as they open, close and resize.
    if (auto* overlays = OverlayHost::find(root_))
        connect(overlays, &OverlayHost::topAreaChanged, this, &SnackBarHost::place, Qt::UniqueConnection);
    place();
    show();
    raise();
    timer_.start(m.durationMs);
    emit messageShown(m.text);
}

void SnackBarHost::dismissCurrent() {
    timer_.stop();
    if (!showing_) return;
    showing_ = false;
    hide();
    if (!queue_.empty()) QTimer::singleShot(0, this, &SnackBarHost::showNext);
}

void SnackBarHost::setContentArea(QWidget* area) {
    if (area_) area_->removeEventFilter(this);
    area_ = area;
    if (area) area->installEventFilter(this);
    if (showing_) place();
}

void SnackBarHost::place() {
    if (!root_) return;
    if (!showing_) return;
    const auto heightAt = [this](int w) { return heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height(); };
    QRect area = root_->rect();
    int margin = 48;
    auto* overlays = OverlayHost::find(root_);
    const bool overlaid = overlays && overlays->count() > 0 && !overlays->topArea().isEmpty();
    // Where the message may stand at the highest when under a dialog: below it.
    int underDialogTop = -1;
    if (overlaid) {
        const QRect surface = QRect(overlays->mapTo(root_, overlays->topArea().topLeft()), overlays->topArea().size())
                                  .intersected(root_->rect());
        // Under a dialog, at the bottom of the dimmed window, so it covers none of the dialog's
        // fields; over a sheet that reaches the bottom (or a dialog leaving no room below),
        // inside its surface.
        const QRect below(root_->rect().left(), surface.bottom() + 1, root_->width(),
                          root_->rect().bottom() - surface.bottom());
        const int belowWidth = std::max(0, std::min(below.width() - margin, 600));
        if (below.height() < heightAt(belowWidth) + 2 * 16) {
            area = surface;
            margin = 32;
        } else {
            area = below;
            underDialogTop = below.top() + 16;
        }
    } else if (area_ && area_->isVisible() && area_->window() == root_->window()) {
        area = QRect(area_->mapTo(root_, QPoint(0, 0)), area_->size()).intersected(root_->rect());
    }
    const int w = std::max(0, std::min(area.width() - margin, 600));
    const int h = heightAt(w);
    const QRect start(area.left() + (area.width() - w) / 2, area.bottom() + 1 - h - 16, w, h);
    // Above every control it would cover, lowest first. Behind an open overlay only what is in
    // the top one counts; under a dialog it also keeps off the dimmed controls of the page
    // where the room below the dialog allows.
    const auto stacked = [&](bool dimmedToo) {
        std::vector<QRect> clear;
        for (const QPointer<QWidget>& c : keptClear()) {
            if (!c || !c->isVisible() || c->window() != root_->window()) continue;
            if (overlaid && !overlays->isInTop(c) && !dimmedToo) continue;
            clear.emplace_back(c->mapTo(root_, QPoint(0, 0)), c->size());
        }
        std::sort(clear.begin(), clear.end(), [](const QRect& a, const QRect& b) { return a.top() > b.top(); });
        QRect g = start;
        for (const QRect& r : clear)
            if (g.intersects(r.adjusted(0, -8, 0, 0))) g.moveBottom(r.top() - 8 - 1);
        return g;
    };
    QRect g = stacked(false);
    if (underDialogTop >= 0) {
        const QRect clearOfAll = stacked(true);
        if (clearOfAll.top() >= underDialogTop) g = clearOfAll;
    }
    if (g.top() < 0) g.moveTop(0);
    setGeometry(g);
}

void SnackBarHost::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colorOf(currentKind_));
    p.drawRoundedRect(QRectF(rect()), theme::kShapeExtraSmall, theme::kShapeExtraSmall);
}

bool SnackBarHost::eventFilter(QObject* watched, QEvent* event) {
    const bool geometry = event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                          event->type() == QEvent::Show || event->type() == QEvent::Hide;
    if ((watched == root_ || watched == area_) && geometry && showing_) place();
    // A widget added to the window later (an overlay host) stays under the message.
    if (watched == root_ && event->type() == QEvent::ChildAdded && showing_)
        QTimer::singleShot(0, this, [this] {
            if (showing_) raise();
        });
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
