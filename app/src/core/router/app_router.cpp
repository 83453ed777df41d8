#include "core/router/app_router.h"

#include "core/presentation/main_wrapper_page.h"
#include "core/providers/app_unlocked.h"
#include "core/providers/preferences_provider.h"
#include "core/router/route_paths.h"
#include "core/services/auth_service.h"
#include "features/clients/presentation/client_form_page.h"
#include "features/clients/presentation/client_list_page.h"
#include "features/company_info/presentation/company_info_page.h"
#include "features/auth/presentation/pin_login_page.h"
#include "features/auth/presentation/pin_setup_page.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/master_data/presentation/categories_page.h"
#include "features/master_data/presentation/material_form_page.h"
#include "features/master_data/presentation/materials_page.h"
#include "features/master_data/presentation/units_page.h"
#include "features/menu/presentation/menu_page.h"
#include "features/settings/presentation/settings_page.h"
#include "features/splash/presentation/splash_loading_page.h"
#include "features/structural/presentation/structural_analysis_page.h"
#include "ui/scaffold.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace venkora {

namespace {

QWidget* messagePage(const QString& objectName, const QString& title, const QString& text, router::Router* r) {
    auto* page = new ui::Scaffold(title);
    page->setObjectName(objectName);
    page->setBackMode(ui::Scaffold::Back::Hidden);
    auto* body = new QWidget;
    auto* l = new QVBoxLayout(body);
    auto* label = new QLabel(text, body);
    label->setObjectName(QStringLiteral("routerMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    auto* home = new QPushButton(QStringLiteral("Kembali ke Dashboard"), body);
    home->setObjectName(QStringLiteral("routerHomeButton"));
    QPointer<router::Router> router(r);
    QObject::connect(home, &QPushButton::clicked, home, [router, home] {
        router::Router* rr = router ? router.data() : router::Router::of(home);
        if (rr) rr->go(routes::dashboard);
    });
    l->addStretch();
    l->addWidget(label);
    l->addWidget(home, 0, Qt::AlignHCenter);
    l->addStretch();
    page->setBody(body);
    return page;
}

}  // namespace

QWidget* buildNotFoundPage(const router::RouteState& state) {
    return messagePage(QStringLiteral("notFoundPage"), QStringLiteral("Halaman tidak ditemukan"),
                       QStringLiteral("Halaman \"%1\" tidak ditemukan.").arg(state.path), state.router);
}

QWidget* buildRouterErrorPage(const QString& location, const QString& message) {
    return messagePage(QStringLiteral("routerErrorPage"), QStringLiteral("Terjadi kesalahan"),
                       QStringLiteral("Halaman \"%1\" tidak dapat dibuka: %2").arg(location, message), nullptr);
}

router::RouterConfig appRouterConfig(state::Scope& scope, router::Redirect redirect) {
    router::RouterConfig c;
    c.initialLocation = routes::splash;
    c.redirect = std::move(redirect);
    c.redirectLimit = 5;
    c.notFound = &buildNotFoundPage;
    c.error = &buildRouterErrorPage;

    // Top-level routes, full pages on the root navigator, in matching order
    // (see routes::topLevelPatterns()). A page whose issue has not landed yet
    // has no row; its path shows the not-found page until it does:
    //   /splash /google-login /auth /pin-setup /master/units /master/categories
    //   /master/materials /master/materials/add /master/materials/edit/:id(int)
    //   /analysis /analysis/add /analysis/edit/:id(int) /clients /clients/add
    //   /projects /projects/add (?templateId) /projects/:id(int)
    //   /projects/:id(int)/schedule /projects/edit/:id(int) /experts /templates
    state::Scope* sc = &scope;
    c.routes = {
        {routes::splash, [sc](const router::RouteState&) -> QWidget* { return new SplashLoadingPage(*sc); }},
        {routes::auth, [sc](const router::RouteState&) -> QWidget* { return new PinLoginPage(*sc); }},
        {routes::pinSetup, [sc](const router::RouteState&) -> QWidget* { return new PinSetupPage(*sc); }},
        {QStringLiteral("/master/units"), [sc](const router::RouteState&) -> QWidget* { return new UnitsPage(*sc); }},
        {QStringLiteral("/master/categories"),
         [sc](const router::RouteState&) -> QWidget* { return new CategoriesPage(*sc); }},
        {QStringLiteral("/master/materials"),
         [sc](const router::RouteState&) -> QWidget* { return new MaterialsPage(*sc); }},
        {QStringLiteral("/master/materials/add"),
         [sc](const router::RouteState&) -> QWidget* { return new MaterialFormPage(*sc, std::nullopt); }},
        {QStringLiteral("/master/materials/edit/:id(int)"),
         [sc](const router::RouteState& s) -> QWidget* { return new MaterialFormPage(*sc, s.intParam(QStringLiteral("id"))); }},
        {QStringLiteral("/clients"), [sc](const router::RouteState&) -> QWidget* { return new ClientListPage(*sc); }},
        {QStringLiteral("/clients/add"), [sc](const router::RouteState&) -> QWidget* { return new ClientFormPage(*sc); }},
    };

    // The shell: three branches, each with its own navigator; the first
    // path of a branch is its initial location. Pages still to come:
    //   dashboard: /dashboard
    //   menu:      /menu /settings /backup
    //   company:   /company-info
    router::ShellRoute shell;
    shell.branches = {
        {QStringLiteral("dashboard"), routes::dashboard, {
            {routes::dashboard, [sc](const router::RouteState&) -> QWidget* { return new DashboardPage(*sc); }},
        }},
        {QStringLiteral("menu"), routes::menu, {
            {routes::menu, [](const router::RouteState&) -> QWidget* { return new MenuPage; }},
            {routes::settings, [sc](const router::RouteState&) -> QWidget* { return new SettingsPage(*sc); }},
            {routes::structural, [](const router::RouteState&) -> QWidget* { return new StructuralAnalysisPage; }},
        }},
        {QStringLiteral("company"), routes::companyInfo, {
            {routes::companyInfo, [sc](const router::RouteState&) -> QWidget* { return new CompanyInfoPage(*sc); }},
        }},
    };
    shell.build = [](router::StatefulNavigationShell* s) -> QWidget* { return new MainWrapperPage(s); };
    c.shell = std::move(shell);
    return c;
}

std::shared_ptr<router::Router> goRouter(state::Ref& ref) { return makeAppRouter(ref, &appRouterConfig); }

std::shared_ptr<router::Router> makeAppRouter(state::Ref& ref, const RouteTable& table) {
    // Watched: a change of the unlock state builds a new router. The sign-in
    // state joins these watches with the sign-in service.
    std::shared_ptr<AppUnlocked> unlocked = ref.watch(appUnlockedProvider);
    std::shared_ptr<prefs::Preferences> store = ref.read(preferencesProvider);
    const bool isUnlocked = unlocked->state();
    const AuthService auth = makeAuthService(ref);  // the router's own, for the lock's settings
    router::Redirect redirect = [store, auth, isUnlocked](const router::RouteState& s) -> QCoro::Task<std::optional<QString>> {
        const QString path = s.path;
        QCoro::Task<RedirectInputs> reading = readRedirectInputs(store, auth, /*signedIn=*/false, isUnlocked);
        const RedirectInputs in = co_await reading;
        co_return appRedirect(in, path);
    };
    return std::make_shared<router::Router>(table(*ref.scope(), std::move(redirect)));
}

const state::AutoDisposeProvider<router::Router> goRouterProvider(&goRouter);

}  // namespace venkora
