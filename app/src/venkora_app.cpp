#include "venkora_app.h"

#include "core/router/app_router.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QResizeEvent>
#include <QTimer>

namespace venkora {

QPalette VenkoraApp::tealPalette() { return ui::theme::palette(); }

VenkoraApp::VenkoraApp(std::unique_ptr<state::Scope> scope, QWidget* parent)
    : QWidget(parent), scope_(std::move(scope)) {
    setObjectName(QStringLiteral("venkoraApp"));
    setWindowTitle(QString::fromUtf8(kTitle));
    setPalette(tealPalette());
    setAutoFillBackground(true);
    scope_->attachTo(this);
    snackBars_ = ui::SnackBarHost::install(this);
    overlays_ = ui::OverlayHost::install(this);
    // A new router (after an unlock or a sign-in change) arrives here on the
    // event-loop turn after the change, never inside the handler that caused it.
    auto first =
        scope_->listen(goRouterProvider, this, [this](std::shared_ptr<router::Router> r) { install(std::move(r)); });
    install(std::move(first));
}

VenkoraApp::~VenkoraApp() {
    if (router_) router_->dispose();
    delete view_.data();  // every page goes before the scope
    router_.reset();
    delete overlays_;
    delete snackBars_;
}

void VenkoraApp::install(std::shared_ptr<router::Router> next) {
    if (!next || next == router_) return;
    if (router_) {
        // The old router navigates no more; its pages go on a later turn,
        // and no dialog of theirs stays over the new router's pages.
        router_->dispose();
        overlays_->closeAll();
        if (view_) {
            view_->hide();
            view_->setParent(nullptr);
        }
        QTimer::singleShot(0, [old = std::move(router_)]() mutable { old.reset(); });
    }
    router_ = std::move(next);
    router_->attachTo(this);
    view_ = router_->view();
    view_->setParent(this);
    view_->setGeometry(rect());
    view_->show();
    snackBars_->raise();
    overlays_->raise();
    QPointer<ui::OverlayHost> overlays(overlays_);
    router_->addPopInterceptor(overlays_,
                               [overlays](const QVariant& result) { return overlays && overlays->closeTop(result); });
    ++generation_;
    router_->start();
}

void VenkoraApp::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (view_) view_->setGeometry(rect());
}

}  // namespace venkora
