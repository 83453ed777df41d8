#pragma once
// Router: locations to pages, with a root navigator and an optional stateful
// shell of branches.
//
// Model:
// - The root navigator holds full pages. A top-level route opens its page
//   there. The shell (when a shell location is shown) is the root's bottom
//   page: a frame around one navigator per branch, side by side, only the
//   current one visible; hidden branches keep their stacks.
// - go(L): the stack L lands on is replaced. A top-level L replaces the whole
//   root stack; a shell L keeps the shell (building it when absent), drops the
//   root pages above it and replaces the stack of L's branch.
// - push(L): opens L above the current page (top-level: on the root navigator;
//   shell path: on its branch's navigator, switching to that branch). The task
//   completes with the pop() result of that page, or none (invalid QVariant)
//   when it leaves another way.
// - replace(L): replaces the top page of the navigator L lands on.
// - pop(result): first asks the pop interceptors (dialogs, sheets); else
//   closes the top page of the current navigator.
// - Before any location is shown (the initial one, go, push, replace and a
//   branch switch) the asynchronous redirect is asked; it may answer another
//   location, which is redirected again, up to the limit (default 5); beyond
//   it, or when the redirect throws, the error page is shown. A location that
//   the redirect resolves to the location already shown keeps that page (no
//   new page instance). go(L) to a shell location whose page a branch
//   already holds shows that page again (dropping what was stacked above it)
//   instead of building a new one. A navigation started while an earlier one still waits
//   for its redirect supersedes it.
// - A location matching no route shows the not-found page. A page builder
//   that throws (or builds nothing) shows the error page for that location
//   in place of every stack; a push waiting for it completes with none.
// - dispose() makes the router ignore every later navigation (a router that
//   was replaced by a new one), and settles pending pushes with none.
//
// Pages are never deleted synchronously by the router: they are hidden and
// deleted on a later event-loop turn.

#include "router/navigator.h"
#include "router/route.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

#include <QStackedWidget>

namespace router {

// Answers the location to go to instead, or none to show the given one.
using Redirect = std::function<QCoro::Task<std::optional<QString>>(const RouteState&)>;

struct RouterConfig {
    QString initialLocation = QStringLiteral("/");
    std::vector<Route> routes;        // top-level, in matching order
    std::optional<ShellRoute> shell;  // tried after the top-level routes
    Redirect redirect;                // may be empty
    int redirectLimit = 5;
    PageBuilder notFound;  // RouteState of the unmatched location
    std::function<QWidget*(const QString& location, const QString& message)> error;
};

// The shell's state handed to its frame builder.
class StatefulNavigationShell : public QObject {
    Q_OBJECT
public:
    int currentIndex() const { return current_; }
    int branchCount() const { return int(navigators_.size()); }
    Navigator* navigator(int index) const;
    // The widget holding the branch navigators; the frame places it.
    QStackedWidget* branchContainer() const { return container_.data(); }
    // Selects branch `index`; with initialLocation, returns it to its first
    // location, dropping what was stacked on it. Goes through the redirect.
    void goBranch(int index, bool initialLocation = false);

signals:
    void currentIndexChanged(int index);

private:
    friend class Router;
    StatefulNavigationShell(Router* router, const ShellRoute& route);
    ~StatefulNavigationShell() override;
    void setCurrent(int index);

    QPointer<Router> router_;
    QPointer<QStackedWidget> container_;
    std::vector<Navigator*> navigators_;
    int current_ = 0;
};

class Router : public QObject {
    Q_OBJECT
public:
    explicit Router(RouterConfig config, QObject* parent = nullptr);
    ~Router() override;

    // The root navigator; whoever shows the router parents it. When it has no
    // parent at the router's destruction, the router deletes it.
    Navigator* view() const { return root_.data(); }

    // Navigates to the initial location (once).
    void start();

    void go(const QString& location);
    QCoro::Task<QVariant> push(const QString& location);
    void replace(const QString& location);
    void pop(const QVariant& result = QVariant());
    bool canPop() const;

    // The location of the visible page ("" before the first one).
    QString location() const;
    // The navigator of the visible page (a branch navigator inside the shell).
    Navigator* currentNavigator() const;
    Navigator* rootNavigator() const { return root_.data(); }
    // The shell while it is in the root stack, else null.
    StatefulNavigationShell* shell() const { return shell_; }

    // An overlay that closes its top dialog when asked to pop. Called
    // newest first; returns true when it handled the pop. Lives as long as owner.
    void addPopInterceptor(QObject* owner, std::function<bool(const QVariant&)> fn);

    void dispose();

    // Makes Router::of find this router from `obj` and its children.
    void attachTo(QObject* obj);
    static Router* of(const QObject* obj);

private:
    friend class StatefulNavigationShell;
    enum class Kind { Go, Push, Replace, Branch };
    struct Pending {
        Kind kind;
        QString location;
        std::shared_ptr<detail::Completion> completion;
        int branch = -1;
        bool branchInitial = false;
    };
    void navigate(Pending p);
    static QCoro::Task<> resolveAndApply(QPointer<Router> self, quint64 token, Pending p);
    void apply(const Pending& p, const QString& finalLocation, bool redirected);
    void applyLocation(const Pending& p, const QString& finalLocation, bool redirected);
    bool shellIsBottom() const;
    void showError(const QString& location, const QString& message);
    QWidget* buildPage(const RouteMatch& m);
    QWidget* buildNotFound(const RouteState& s);
    StatefulNavigationShell* ensureShellOnTop();

    RouterConfig config_;
    QPointer<Navigator> root_;
    QPointer<StatefulNavigationShell> shell_;
    QPointer<QWidget> shellFrame_;
    struct Interceptor {
        QPointer<QObject> owner;
        std::function<bool(const QVariant&)> fn;
    };
    std::vector<Interceptor> interceptors_;
    quint64 token_ = 0;
    bool started_ = false;
    bool disposed_ = false;
};

}  // namespace router
