#include "core/router/route_paths.h"

namespace venkora::routes {

QStringList topLevelPatterns() {
    return {
        QStringLiteral("/splash"),
        QStringLiteral("/google-login"),
        QStringLiteral("/auth"),
        QStringLiteral("/pin-setup"),
        QStringLiteral("/master/units"),
        QStringLiteral("/master/categories"),
        QStringLiteral("/master/materials"),
        QStringLiteral("/master/materials/add"),
        QStringLiteral("/master/materials/edit/:id(int)"),
        QStringLiteral("/analysis"),
        QStringLiteral("/analysis/add"),
        QStringLiteral("/analysis/edit/:id(int)"),
        QStringLiteral("/clients"),
        QStringLiteral("/clients/add"),
        QStringLiteral("/projects"),
        QStringLiteral("/projects/add"),
        QStringLiteral("/projects/:id(int)"),
        QStringLiteral("/projects/:id(int)/schedule"),
        QStringLiteral("/projects/edit/:id(int)"),
        QStringLiteral("/experts"),
        QStringLiteral("/templates"),
    };
}

QList<QStringList> shellBranchPatterns() {
    return {
        {QStringLiteral("/dashboard")},
        {QStringLiteral("/menu"), QStringLiteral("/settings"), QStringLiteral("/backup"),
         QStringLiteral("/structural")},
        {QStringLiteral("/company-info")},
    };
}

QStringList shellBranchLabels() {
    return {QStringLiteral("dashboard"), QStringLiteral("menu"), QStringLiteral("company")};
}

}  // namespace venkora::routes
