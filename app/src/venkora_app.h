#pragma once
// VenkoraApp: the root view. It holds the provider scope, shows the router
// of goRouterProvider (installing the new one each time the provider builds
// a new router), and hosts the window's overlays and snack bars above it.

#include "router/router.h"
#include "state/scope.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace ui {
class OverlayHost;
class SnackBarHost;
}  // namespace ui

namespace venkora {

class VenkoraApp : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Venkora - DIV Irirudadizi";

    // Takes ownership of `scope`; it is destroyed after every page.
    explicit VenkoraApp(std::unique_ptr<state::Scope> scope, QWidget* parent = nullptr);
    ~VenkoraApp() override;

    state::Scope& scope() const { return *scope_; }
    router::Router* router() const { return router_.get(); }
    // How many routers were installed (the first one included).
    int routerGeneration() const { return generation_; }

    // The application's palette: Material-style colours from the teal seed.
    static QPalette tealPalette();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void install(std::shared_ptr<router::Router> next);

    std::unique_ptr<state::Scope> scope_;
    std::shared_ptr<router::Router> router_;
    QPointer<QWidget> view_;
    ui::OverlayHost* overlays_ = nullptr;
    ui::SnackBarHost* snackBars_ = nullptr;
    int generation_ = 0;
};

}  // namespace venkora
