/*
 * Holds the route table as two function-local static lists built once, on first call: the
 * top-level routes, and the shell's branches, each a label with its own routes. The pattern and
 * label helpers walk those lists in order, so what they return keeps the lists' matching order and
 * branch order. Each helper call builds a fresh copy.
 */
#include "core/router/route_paths.h"

namespace venkora::routes {

const QList<PageRoute>& topLevelRoutes() {
    // Initialised once, on the first call, as the language guarantees for function-local statics.
    // The returned reference stays valid for the rest of the program. The order written here is
    // the order topLevelPatterns returns.
    static const QList<PageRoute> list{
        {Page::Splash, splash},
        {Page::GoogleLogin, googleLogin},
        {Page::PinLogin, auth},
        {Page::PinSetup, pinSetup},
        {Page::Units, QStringLiteral("/master/units")},
        {Page::Categories, QStringLiteral("/master/categories")},
        {Page::Materials, QStringLiteral("/master/materials")},
        {Page::MaterialAdd, QStringLiteral("/master/materials/add")},
        {Page::MaterialEdit, QStringLiteral("/master/materials/edit/:id(int)")},
        {Page::Analyses, QStringLiteral("/analysis")},
        {Page::AnalysisAdd, QStringLiteral("/analysis/add")},
        {Page::AnalysisEdit, QStringLiteral("/analysis/edit/:id(int)")},
        {Page::Clients, QStringLiteral("/clients")},
        {Page::ClientAdd, QStringLiteral("/clients/add")},
        {Page::Projects, QStringLiteral("/projects")},
        {Page::ProjectAdd, QStringLiteral("/projects/add")},
        {Page::ProjectDetail, QStringLiteral("/projects/:id(int)")},
        {Page::ProjectSchedule, QStringLiteral("/projects/:id(int)/schedule")},
        {Page::ProjectEdit, QStringLiteral("/projects/edit/:id(int)")},
        {Page::Experts, experts},
        {Page::Templates, QStringLiteral("/templates")},
    };
    return list;
}

const QList<BranchRoutes>& shellBranches() {
    // Three branches. The menu branch holds four routes, with menu first and so its initial
    // location; the other two branches hold one route each.
    static const QList<BranchRoutes> list{
        {QStringLiteral("dashboard"), {{Page::Dashboard, dashboard}}},
        {QStringLiteral("menu"),
         {{Page::Menu, menu}, {Page::Settings, settings}, {Page::Backup, backup}, {Page::Structural, structural}}},
        {QStringLiteral("company"), {{Page::CompanyInfo, companyInfo}}},
    };
    return list;
}

QStringList topLevelPatterns() {
    QStringList out;
    for (const PageRoute& r : topLevelRoutes()) out << r.pattern;
    return out;
}

// One inner list per branch, in branch order, so index i here belongs to the label at index i of
// shellBranchLabels.
QList<QStringList> shellBranchPatterns() {
    QList<QStringList> out;
    for (const BranchRoutes& b : shellBranches()) {
        QStringList patterns;
        for (const PageRoute& r : b.routes) patterns << r.pattern;
        out << patterns;
    }
    return out;
}

QStringList shellBranchLabels() {
    QStringList out;
    for (const BranchRoutes& b : shellBranches()) out << b.label;
    return out;
}

}  // namespace venkora::routes
