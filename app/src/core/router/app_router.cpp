/*
 * Builds the application's router: a table that maps each route of the route list to a page
 * builder, the shell with its branches, the not-found and error pages, and the redirect gate.
 * makeAppRouter watches the sign-in service, the unlock state and the auth state, so a change to
 * any of them builds a new router through the auto-dispose provider. The preferences and the
 * sign-in memo are only read. The redirect keeps the unlock state it saw at build time, but asks
 * the sign-in service afresh and rereads the stored inputs on each navigation. The memo decides
 * whether a rebuilt router starts on the login page instead of the splash.
 */
#include "core/router/app_router.h"

#include "core/presentation/main_wrapper_page.h"
#include "core/providers/app_unlocked.h"
#include "core/providers/preferences_provider.h"
#include "core/router/route_paths.h"
#include "core/services/auth_service.h"
#include "core/services/google_sign_in_service.h"
#include "features/analysis/presentation/analysis_form_page.h"
#include "features/analysis/presentation/analysis_list_page.h"
#include "features/auth/presentation/google_login_page.h"
#include "features/backup/presentation/backup_page.h"
#include "features/clients/presentation/client_form_page.h"
#include "features/clients/presentation/client_list_page.h"
#include "features/company_info/presentation/company_info_page.h"
#include "features/auth/presentation/pin_login_page.h"
#include "features/auth/presentation/pin_setup_page.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/experts/presentation/expert_list_page.h"
#include "features/projects/presentation/project_detail_page.h"
#include "features/projects/presentation/project_form_page.h"
#include "features/projects/presentation/project_list_page.h"
#include "features/projects/presentation/template_gallery_page.h"
#include "features/master_data/presentation/categories_page.h"
#include "features/master_data/presentation/material_form_page.h"
#include "features/master_data/presentation/materials_page.h"
#include "features/master_data/presentation/units_page.h"
#include "features/menu/presentation/menu_page.h"
#include "features/projects/presentation/schedule_page.h"
#include "features/settings/presentation/settings_page.h"
#include "features/splash/presentation/splash_loading_page.h"
#include "features/structural/presentation/structural_analysis_page.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/scaffold.h"
#include "ui/theme.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace venkora {

namespace {

// The router's own page for a location it cannot show: an icon, a title, the
// reason, a filled button to the dashboard (Enter) and, when there is a page
// underneath, the back arrow (also Escape and Alt+Left).
class RouterMessagePage : public ui::Scaffold {
public:
    // r is the router the buttons act on; when it is null, currentRouter looks for a router from
    // this widget when a button is pressed.
    RouterMessagePage(const QString& objectName, const QString& iconName, const QString& title, const QString& text,
                      router::Router* r) {
        setObjectName(objectName);
        auto* body = new QWidget;
        auto* l = new QVBoxLayout(body);
        l->setSpacing(12);
        auto* icon = new QLabel(body);
        icon->setObjectName(QStringLiteral("routerMessageIcon"));
        // The icon is drawn at 72 and scaled by this widget's device pixel ratio, so it stays
        // sharp on high-density screens.
        icon->setPixmap(ui::iconPixmap(iconName, 72, ui::theme::kOutline, devicePixelRatioF()));
        icon->setAlignment(Qt::AlignCenter);
        auto* heading = new QLabel(title, body);
        heading->setObjectName(QStringLiteral("routerMessageTitle"));
        // Plain text, so a title or path that contains markup characters is shown exactly as
        // written.
        heading->setTextFormat(Qt::PlainText);
        heading->setAlignment(Qt::AlignCenter);
        ui::theme::setTextStyle(heading, ui::theme::Type::TitleLarge, ui::theme::kOnSurface, ui::theme::Bold);
        auto* label = new QLabel(text, body);
        label->setObjectName(QStringLiteral("routerMessage"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        home_ = new ui::Button(QStringLiteral("Ke Dashboard"), ui::Button::Filled, body);
        home_->setIconName(QStringLiteral("dashboard"));
        home_->setObjectName(QStringLiteral("routerHomeButton"));
        // router_ is a QPointer, so it reads as null once that router is destroyed, and
        // currentRouter then falls back to the lookup.
        router_ = r;
        connect(home_, &QPushButton::clicked, this, [this] {
            if (router::Router* rr = currentRouter()) rr->go(routes::dashboard);
        });
        // Return and the keypad Enter both press the home button. WidgetWithChildrenShortcut makes
        // the shortcuts fire only while the focus is inside this page.
        for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
            auto* sc = new QShortcut(key, this);
            sc->setContext(Qt::WidgetWithChildrenShortcut);
            connect(sc, &QShortcut::activated, home_, &QPushButton::click);
        }
        for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
            auto* sc = new QShortcut(key, this);
            sc->setContext(Qt::WidgetWithChildrenShortcut);
            // Escape and Alt+Left pop only when the router has a page underneath; with none, they
            // do nothing.
            connect(sc, &QShortcut::activated, this, [this] {
                router::Router* rr = currentRouter();
                if (rr && rr->canPop()) rr->pop();
            });
        }
        l->addStretch();
        l->addWidget(icon);
        l->addWidget(heading);
        l->addWidget(label);
        l->addSpacing(8);
        l->addWidget(home_, 0, Qt::AlignHCenter);
        l->addStretch();
        setBody(body);
    }

protected:
    void showEvent(QShowEvent* e) override {
        ui::Scaffold::showEvent(e);
        home_->setFocus();  // Enter answers at once
    }

private:
    // The router given at construction wins while it still exists; otherwise one is looked up from
    // this widget, which is how the error page, built with no router, finds one.
    router::Router* currentRouter() const { return router_ ? router_.data() : router::Router::of(this); }

    ui::Button* home_ = nullptr;
    QPointer<router::Router> router_;
};

}  // namespace

// Ties the page to the router of the unmatched location and puts that location's path into the
// message.
QWidget* buildNotFoundPage(const router::RouteState& state) {
    return new RouterMessagePage(QStringLiteral("notFoundPage"), QStringLiteral("search"),
                                 QStringLiteral("Halaman tidak ditemukan"),
                                 QStringLiteral("Halaman \"%1\" tidak ditemukan.").arg(state.path), state.router);
}

// Passes no router, so the buttons resolve one from the widget when they are pressed.
QWidget* buildRouterErrorPage(const QString& location, const QString& message) {
    return new RouterMessagePage(
        QStringLiteral("routerErrorPage"), QStringLiteral("error"), QStringLiteral("Terjadi kesalahan"),
        QStringLiteral("Halaman \"%1\" tidak dapat dibuka: %2").arg(location, message), nullptr);
}

namespace {

// The page of one route, built over the scope for the location `s` (its
// parameters and query).
QWidget* buildAppPage(routes::Page page, state::Scope& sc, const router::RouteState& s) {
    using routes::Page;
    // Every Page value has its own case and none falls through. Pages built from sc keep a
    // reference to the scope.
    switch (page) {
        case Page::Splash:
            return new SplashLoadingPage(sc);
        case Page::GoogleLogin:
            return new GoogleLoginPage(sc);
        case Page::PinLogin:
            return new PinLoginPage(sc);
        case Page::PinSetup:
            return new PinSetupPage(sc);
        case Page::Units:
            return new UnitsPage(sc);
        case Page::Categories:
            return new CategoriesPage(sc);
        case Page::Materials:
            return new MaterialsPage(sc);
        case Page::MaterialAdd:
            return new MaterialFormPage(sc, std::nullopt);
        case Page::MaterialEdit:
            // The edit form receives intParam's optional as it is, while the add form passes none
            // explicitly.
            return new MaterialFormPage(sc, s.intParam(QStringLiteral("id")));
        case Page::Analyses:
            return new AnalysisListPage(sc);
        case Page::AnalysisAdd:
            return new AnalysisFormPage(sc, std::nullopt);
        case Page::AnalysisEdit:
            return new AnalysisFormPage(sc, s.intParam(QStringLiteral("id")));
        case Page::Clients:
            return new ClientListPage(sc);
        case Page::ClientAdd:
            return new ClientFormPage(sc);
        case Page::Projects:
            return new ProjectListPage(sc);
        case Page::ProjectAdd:
            // ProjectAdd passes the query's templateId and no id; ProjectEdit passes the id and no
            // template.
            return new ProjectFormPage(sc, std::nullopt, s.queryValue(QStringLiteral("templateId")));
        case Page::ProjectDetail:
            // Detail and schedule take a plain int, so an id that intParam cannot supply becomes
            // 0.
            return new ProjectDetailPage(sc, s.intParam(QStringLiteral("id")).value_or(0));
        case Page::ProjectSchedule:
            return new ProjectSchedulePage(sc, s.intParam(QStringLiteral("id")).value_or(0));
        case Page::ProjectEdit:
            return new ProjectFormPage(sc, s.intParam(QStringLiteral("id")), std::nullopt);
        case Page::Experts:
            return new ExpertListPage(sc);
        case Page::Templates:
            return new TemplateGalleryPage(sc);
        case Page::Dashboard:
            return new DashboardPage(sc);
        case Page::Menu:
            return new MenuPage;
        case Page::Settings:
            return new SettingsPage(sc);
        case Page::Backup:
            return new BackupPage(sc);
        case Page::Structural:
            return new StructuralAnalysisPage;
        case Page::CompanyInfo:
            return new CompanyInfoPage(sc);
    }
    return nullptr;  // not reached: every page has its case above
}

}  // namespace

router::Route appRoute(state::Scope& scope, const routes::PageRoute& route) {
    // Only the scope's address is captured, so the scope must outlive every router whose routes
    // hold this builder.
    state::Scope* sc = &scope;
    const routes::Page page = route.page;
    return {route.pattern, [sc, page](const router::RouteState& s) { return buildAppPage(page, *sc, s); }};
}

router::RouterConfig appRouterConfig(state::Scope& scope, router::Redirect redirect) {
    router::RouterConfig c;
    c.initialLocation = routes::splash;
    c.redirect = std::move(redirect);
    c.redirectLimit = 5;
    c.notFound = &buildNotFoundPage;
    c.error = &buildRouterErrorPage;

    // Top-level routes, full pages on the root navigator, in the matching
    // order of routes::topLevelRoutes(); a path matching none of them shows
    // the not-found page. The shell: three branches, each with its own
    // navigator, the first path of a branch being its initial location.
    for (const routes::PageRoute& r : routes::topLevelRoutes()) c.routes.push_back(appRoute(scope, r));
    router::ShellRoute shell;
    for (const routes::BranchRoutes& b : routes::shellBranches()) {
        // A branch's initial location is the pattern of its first route, so each branch in
        // shellBranches needs at least one route; first() on an empty list is not allowed.
        router::ShellBranch branch{b.label, b.routes.first().pattern, {}};
        for (const routes::PageRoute& r : b.routes) branch.routes.push_back(appRoute(scope, r));
        shell.branches.push_back(std::move(branch));
    }
    // The shell page receives the navigation shell, through which it switches between the
    // branches.
    shell.build = [](router::StatefulNavigationShell* s) -> QWidget* { return new MainWrapperPage(s); };
    c.shell = std::move(shell);
    return c;
}

std::shared_ptr<router::Router> goRouter(state::Ref& ref) { return makeAppRouter(ref, &appRouterConfig); }

std::shared_ptr<router::Router> makeAppRouter(state::Ref& ref, const RouteTable& table) {
    // Watched: a change of the unlock state or of the backend's sign-in
    // state builds a new router.
    std::shared_ptr<GoogleAuthService> signIn = ref.watch(googleAuthServiceProvider);
    std::shared_ptr<AppUnlocked> unlocked = ref.watch(appUnlockedProvider);
    // Watched only so that a change triggers a rebuild; its value is not used here.
    ref.watch(authStateProvider);
    // Read rather than watched, so a preference change does not rebuild the router; instead the
    // redirect reads the store on each navigation.
    std::shared_ptr<prefs::Preferences> store = ref.read(preferencesProvider);
    // Taken once, so the redirect sees the unlock state as of this build and relies on the watch
    // above for a fresh router when it changes.
    const bool isUnlocked = unlocked->state();
    // A rebuild after a sign-out lands on the login page, not on the splash
    // (which would go straight on to the dashboard): until the user signs in
    // again, every new router starts there.
    std::shared_ptr<RouterSignInMemo> memo = ref.read(routerSignInMemoProvider);
    // Example: a router built signed in sets signedIn to true. After a sign-out, the rebuild sees
    // false with signedIn true and sets signedOut. Later rebuilds while still signed out keep
    // signedOut true, because only a signed-in build clears it. A very first build while signed
    // out leaves it false, so that router starts at the splash.
    const bool signedInNow = signIn->isSignedIn();
    if (signedInNow)
        memo->signedOut = false;
    else if (memo->signedIn.value_or(false))
        memo->signedOut = true;
    memo->signedIn = signedInNow;
    const bool toLogin = memo->signedOut;
    const AuthService auth = makeAuthService(ref);  // the router's own, for the lock's settings
    // Captures the store, the service and the sign-in pointer by value, so the redirect stays
    // usable for as long as the router keeps it.
    router::Redirect redirect = [store, auth, isUnlocked,
                                 signIn](const router::RouteState& s) -> QCoro::Task<std::optional<QString>> {
        // The path is copied before the first suspension, so the code after the await does not
        // depend on s.
        const QString path = s.path;
        QCoro::Task<RedirectInputs> reading = readRedirectInputs(store, auth, signIn->isSignedIn(), isUnlocked);
        const RedirectInputs in = co_await reading;
        co_return appRedirect(in, path);
    };
    // The table gets the scope behind ref; tests pass their own table here.
    router::RouterConfig config = table(*ref.scope(), std::move(redirect));
    // Only the start changes. The redirect still runs on /google-login, so data that is not seeded
    // yet sends the user to the splash first.
    if (toLogin) config.initialLocation = routes::googleLogin;
    return std::make_shared<router::Router>(std::move(config));
}

// Auto-disposed, so the router is dropped once nothing listens to it, and goRouter builds a new
// one when anything it watches changes.
const state::AutoDisposeProvider<router::Router> goRouterProvider(&goRouter);

}  // namespace venkora
