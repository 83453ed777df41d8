/*
 * Resolves a location such as "/items/42?tab=a#x" against route patterns. pathOf cuts the path at
 * the first '?' or '#', matchPattern compares slash-separated segments and collects ":name"
 * parameters, and matchLocation tries top-level routes first, then each shell branch in order,
 * returning the first hit. With no hit the RouteMatch keeps its default kind but still carries
 * location, path and query.
 */
#include "router/route.h"

#include <QStringList>

namespace router {

std::optional<qint64> RouteState::intParam(const QString& name) const {
    bool ok = false;
    // A missing parameter reads as an empty string, which fails toLongLong, so absent and
    // non-numeric both give nullopt.
    const qint64 v = params.value(name).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<QString> RouteState::queryValue(const QString& name) const {
    if (!query.hasQueryItem(name)) return std::nullopt;
    // hasQueryItem tells "?x" with an empty value apart from a name not given at all.
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

QString pathOf(const QString& location) {
    qsizetype end = location.size();
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    const qsizetype h = location.indexOf(QLatin1Char('#'));
    if (q >= 0) end = q;
    // Example: "/a#b?c" has '?' at 4 and '#' at 2, so end becomes 2 and the path is "/a".
    if (h >= 0 && h < end) end = h;
    return location.left(end);
}

static bool isDecimal(const QString& s) {
    // Eighteen digits always fit a qint64, so intParam never overflows on a "(int)" parameter.
    if (s.isEmpty() || s.size() > 18) return false;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

std::optional<QHash<QString, QString>> matchPattern(const QString& pattern, const QString& path) {
    if (!path.startsWith(QLatin1Char('/'))) return std::nullopt;
    // SkipEmptyParts makes "/a//b/" match the same segments as "/a/b".
    const QStringList want = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList have = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (want.size() != have.size()) return std::nullopt;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QString& w = want[i];
        if (w.startsWith(QLatin1Char(':'))) {
            QString name = w.mid(1);
            bool intOnly = false;
            // Example: ":id(int)" gives the name "id" and accepts "42" but not "4a" or "-1".
            if (name.endsWith(QLatin1String("(int)"))) {
                name.chop(5);
                intOnly = true;
            }
            if (intOnly && !isDecimal(have[i])) return std::nullopt;
            // A name repeated in a pattern keeps the value of its last segment.
            params.insert(name, have[i]);
        } else if (w != have[i]) {
            return std::nullopt;
        }
    }
    return params;
}

RouteMatch matchLocation(const std::vector<Route>& routes, const ShellRoute* shell, const QString& location) {
    RouteMatch m;
    m.state.location = location;
    m.state.path = pathOf(location);
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        QString query = location.mid(q + 1);
        const qsizetype h = query.indexOf(QLatin1Char('#'));
        if (h >= 0) query.truncate(h);
        m.state.query = QUrlQuery(query);
    }
    // Earlier routes win where patterns overlap, as "/items/new" listed before "/items/:id".
    for (int i = 0; i < int(routes.size()); ++i) {
        if (auto p = matchPattern(routes[i].pattern, m.state.path)) {
            m.kind = RouteMatch::Kind::TopLevel;
            m.routeIndex = i;
            m.state.pattern = routes[i].pattern;
            m.state.params = *p;
            return m;
        }
    }
    if (shell) {
        for (int b = 0; b < int(shell->branches.size()); ++b) {
            const auto& br = shell->branches[b].routes;
            for (int i = 0; i < int(br.size()); ++i) {
                if (auto p = matchPattern(br[i].pattern, m.state.path)) {
                    m.kind = RouteMatch::Kind::Shell;
                    m.branchIndex = b;
                    m.routeIndex = i;
                    m.state.pattern = br[i].pattern;
                    m.state.params = *p;
                    return m;
                }
            }
        }
    }
    return m;
}

}  // namespace router
