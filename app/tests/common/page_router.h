#pragma once
// The route table of page tests: the application's own (appRouterConfig, every
// page built over the test's scope with its overrides) without the redirect,
// under a test-only "/home" page that is the initial location, so a test
// pushes the page it checks above it and that page can close. Links
// app_router_ui.
//
//   router::RouterConfig c = pageRouterConfig(scope);
//   adjustPages<AnalysisListPage>(c, [](AnalysisListPage* p) { p->setReportDesktop(fake); });

#include "core/router/app_router.h"
#include "core/router/route_paths.h"
#include "router/router.h"
#include "state/scope.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

namespace venkora::testing {

inline const QString kHomeLocation = QStringLiteral("/home");

// The default home page: a label saying "home".
inline QWidget* homeLabel(const router::RouteState&) { return new QLabel(QStringLiteral("home")); }

inline router::RouterConfig pageRouterConfig(state::Scope& scope, router::PageBuilder home = &homeLabel) {
    router::RouterConfig c = appRouterConfig(scope, {});
    c.initialLocation = kHomeLocation;
    c.routes.insert(c.routes.begin(), router::Route{kHomeLocation, std::move(home)});
    return c;
}

// The application's own route of `page`, as a row of a test's own table: the page under test is
// built as the app builds it, its neighbours may be stand-ins.
inline router::Route appPageRoute(state::Scope& scope, routes::Page page) {
    for (const routes::PageRoute& r : routes::topLevelRoutes())
        if (r.page == page) return appRoute(scope, r);
    for (const routes::BranchRoutes& b : routes::shellBranches())
        for (const routes::PageRoute& r : b.routes)
            if (r.page == page) return appRoute(scope, r);
    qFatal("no route shows that page");
}

// Has every page of type P that the table builds pass through `adjust` before it is shown (for
// what a page takes by a setter rather than from the scope).
template <class P>
void adjustPages(router::RouterConfig& c, std::function<void(P*)> adjust) {
    const auto wrap = [&adjust](router::Route& r) {
        r.build = [build = r.build, adjust](const router::RouteState& s) -> QWidget* {
            QWidget* page = build(s);
            if (auto* p = qobject_cast<P*>(page)) adjust(p);
            return page;
        };
    };
    for (router::Route& r : c.routes) wrap(r);
    if (c.shell)
        for (router::ShellBranch& b : c.shell->branches)
            for (router::Route& r : b.routes) wrap(r);
}

}  // namespace venkora::testing
