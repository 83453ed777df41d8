#pragma once
// The application's routes: the location constants the pages and the
// redirect go to, and the one list of route patterns, in matching order,
// that the route table (core/router/app_router) is built from. No widgets:
// pages link this library to name their targets.

#include <QList>
#include <QString>
#include <QStringList>

namespace venkora::routes {

inline const QString splash = QStringLiteral("/splash");
inline const QString googleLogin = QStringLiteral("/google-login");
inline const QString auth = QStringLiteral("/auth");
inline const QString pinSetup = QStringLiteral("/pin-setup");
inline const QString dashboard = QStringLiteral("/dashboard");
inline const QString menu = QStringLiteral("/menu");
inline const QString settings = QStringLiteral("/settings");
inline const QString backup = QStringLiteral("/backup");
inline const QString structural = QStringLiteral("/structural");
inline const QString companyInfo = QStringLiteral("/company-info");
inline const QString experts = QStringLiteral("/experts");

// The page a route shows; the route table builds one for each.
enum class Page {
    Splash,
    GoogleLogin,
    PinLogin,
    PinSetup,
    Units,
    Categories,
    Materials,
    MaterialAdd,
    MaterialEdit,
    Analyses,
    AnalysisAdd,
    AnalysisEdit,
    Clients,
    ClientAdd,
    Projects,
    ProjectAdd,
    ProjectDetail,
    ProjectSchedule,
    ProjectEdit,
    Experts,
    Templates,
    Dashboard,
    Menu,
    Settings,
    Backup,
    Structural,
    CompanyInfo,
};

struct PageRoute {
    Page page;
    QString pattern;
};

// One branch of the shell: its navigator's label and its routes, the first
// one's pattern being the branch's initial location.
struct BranchRoutes {
    QString label;
    QList<PageRoute> routes;
};

// The 21 top-level routes in matching order (":id(int)" is one integer
// segment, so "/projects/add" is never read as a project identifier).
const QList<PageRoute>& topLevelRoutes();
// The shell's three branches.
const QList<BranchRoutes>& shellBranches();

// The patterns of the lists above.
QStringList topLevelPatterns();
QList<QStringList> shellBranchPatterns();
// The shell branches' navigator labels.
QStringList shellBranchLabels();

}  // namespace venkora::routes
