#pragma once
// Route descriptions and matching, free of any widget.
//
// A pattern is a path of segments; a segment ":name" matches any one path
// segment and ":name(int)" only a decimal integer (digits only). Matching is
// on the whole path: "/projects/:id(int)" matches "/projects/5" but neither
// "/projects/abc" nor "/projects/5/schedule". The query of a location is kept
// apart and never takes part in matching.

#include <QHash>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace router {

class Router;
class StatefulNavigationShell;

// Where a page is built: the location and what matching found in it.
struct RouteState {
    QString location;  // as navigated to, with its query
    QString path;      // the path without its query
    QString pattern;   // the route's pattern; empty when no route matched
    QHash<QString, QString> params;
    QUrlQuery query;
    Router* router = nullptr;

    QString param(const QString& name) const { return params.value(name); }
    // A path parameter read as an integer, or none.
    std::optional<qint64> intParam(const QString& name) const;
    // A query value, or none when the query does not hold the key.
    std::optional<QString> queryValue(const QString& name) const;
};

using PageBuilder = std::function<QWidget*(const RouteState&)>;

struct Route {
    QString pattern;
    PageBuilder build;
};

// One branch of a stateful shell: its navigator's label, its first location
// and the routes whose pages open on its navigator.
struct ShellBranch {
    QString label;
    QString initialLocation;
    std::vector<Route> routes;
};

struct ShellRoute {
    std::vector<ShellBranch> branches;
    // Builds the frame around the branches (rail, bar...); the frame must
    // place shell->branchContainer() somewhere inside itself.
    std::function<QWidget*(StatefulNavigationShell* shell)> build;
};

// The path of a location (without "?query" or "#fragment").
QString pathOf(const QString& location);

// Parameters when `pattern` matches the whole `path`, else none.
std::optional<QHash<QString, QString>> matchPattern(const QString& pattern, const QString& path);

struct RouteMatch {
    enum class Kind { None, TopLevel, Shell };
    Kind kind = Kind::None;
    int routeIndex = -1;   // in the top-level list, or in the branch's routes
    int branchIndex = -1;  // for Kind::Shell
    RouteState state;
};

// Tries the top-level routes in order, then the shell's branches in order;
// the first whole-path match wins.
RouteMatch matchLocation(const std::vector<Route>& routes, const ShellRoute* shell, const QString& location);

}  // namespace router
