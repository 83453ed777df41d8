#pragma once
// The application's route paths and the order in which they are matched.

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

// The 21 top-level patterns in matching order (":id(int)" is one integer
// segment, so "/projects/add" is never read as a project identifier).
QStringList topLevelPatterns();
// The shell's branches: each branch's patterns, its first one being the
// branch's initial location.
QList<QStringList> shellBranchPatterns();
// The shell branches' navigator labels.
QStringList shellBranchLabels();

}  // namespace venkora::routes
