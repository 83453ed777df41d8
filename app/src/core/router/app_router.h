#pragma once
// The application's router: the route table, the shell with its three
// branches, the redirect gate and the provider that rebuilds the router when
// the unlock (or sign-in) state changes.

#include "core/providers/sign_in_memo.h"
#include "core/router/app_redirect.h"
#include "core/router/route_paths.h"
#include "router/router.h"
#include "state/scope.h"

#include <functional>
#include <memory>
#include <optional>

namespace venkora {

// The row of the route table for one of the routes the route list
// (core/router/route_paths) names: its pattern and the builder of its page
// over `scope`.
router::Route appRoute(state::Scope& scope, const routes::PageRoute& route);

// The route table over `scope`, with `redirect` run before every location.
router::RouterConfig appRouterConfig(state::Scope& scope, router::Redirect redirect);

// A new router: initial location /splash, the table above, the redirect
// reading the preference store, the unlock state and whether the backend has
// a current user, a redirect limit of 5.
std::shared_ptr<router::Router> goRouter(state::Ref& ref);

// goRouter over another table (tests give a table of their own pages).
using RouteTable = std::function<router::RouterConfig(state::Scope&, router::Redirect)>;
std::shared_ptr<router::Router> makeAppRouter(state::Ref& ref, const RouteTable& table);

// Rebuilt (a new router starting again at /splash, or at /google-login after a sign-out) whenever what it watches
// changes (the unlock state, the sign-in service, the backend's auth state). The root view listens to it.
extern const state::AutoDisposeProvider<router::Router> goRouterProvider;

// The router's own pages for an unmatched location and for a failure.
QWidget* buildNotFoundPage(const router::RouteState& state);
QWidget* buildRouterErrorPage(const QString& location, const QString& message);

}  // namespace venkora
