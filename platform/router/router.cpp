/*
 * Turns navigation requests into page stacks. Each go, push, replace or branch switch becomes a
 * Pending request. navigate() stamps it with a fresh token and starts the coroutine
 * resolveAndApply, which asks the redirect until it settles and then calls apply. Only a request
 * whose token is still the newest may apply, so a later request or dispose() drops an earlier one
 * still waiting on its redirect. applyLocation matches the final location and builds pages into
 * the root navigator or into one branch navigator of the StatefulNavigationShell, whose frame
 * ensureShellOnTop keeps as the root's bottom page. A builder that throws ends in one error page,
 * through apply and showError.
 */
#include "router/router.h"

#include "router/texts.h"
#include "state/async_value.h"
#include "state/task.h"

#include <QDebug>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace router {

namespace {
// Dynamic property name under which attachTo stores the router; Router::of reads it while walking
// up the parent chain.
const char kRouterProperty[] = "_platform_router";

// Plain page used for not-found and error cases when the application supplies none: a title label
// and a word-wrapped detail label, centred between two stretches. Only the title label gets an
// object name of its own.
QWidget* defaultMessagePage(const QString& title, const QString& detail) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    auto* t = new QLabel(title, w);
    t->setObjectName(QStringLiteral("routerMessageTitle"));
    t->setAlignment(Qt::AlignCenter);
    auto* d = new QLabel(detail, w);
    d->setAlignment(Qt::AlignCenter);
    d->setWordWrap(true);
    l->addStretch();
    l->addWidget(t);
    l->addWidget(d);
    l->addStretch();
    return w;
}
}  // namespace

// ---- shell ---------------------------------------------------------------

StatefulNavigationShell::StatefulNavigationShell(Router* router, const ShellRoute& route) : router_(router) {
    // The stacked widget starts without a parent. The frame builder, or the default frame in
    // ensureShellOnTop, reparents it. One Navigator per branch is added in the order of
    // route.branches, so navigator indices equal branch indices.
    container_ = new QStackedWidget;
    container_->setObjectName(QStringLiteral("shellBranches"));
    for (const auto& b : route.branches) {
        auto* n = new Navigator(b.label, container_);
        n->setObjectName(QStringLiteral("branch_") + b.label);
        container_->addWidget(n);
        navigators_.push_back(n);
    }
}

// A container that a frame adopted is deleted with the frame; only one that was never placed is
// deleted here.
StatefulNavigationShell::~StatefulNavigationShell() {
    if (container_ && !container_->parent()) delete container_;
}

Navigator* StatefulNavigationShell::navigator(int index) const {
    return index >= 0 && index < branchCount() ? navigators_[index] : nullptr;
}

// Out-of-range indices are ignored. The stacked widget is updated even when the index is
// unchanged, but the signal fires only on a real change: setCurrent(1) called twice emits once.
void StatefulNavigationShell::setCurrent(int index) {
    if (index < 0 || index >= branchCount()) return;
    container_->setCurrentIndex(index);
    if (index == current_) return;
    current_ = index;
    emit currentIndexChanged(index);
}

// Goes through the router so the redirect still applies. The target is the branch's initial
// location when asked for, or when the branch holds no page yet. Otherwise it is the location on
// top of that branch's stack, so returning to branch a with /a/more on top asks for /a/more and
// shows what was left there.
void StatefulNavigationShell::goBranch(int index, bool initialLocation) {
    Router* r = router_.data();
    if (!r || r->disposed_ || index < 0 || index >= branchCount()) return;
    Router::Pending p;
    p.kind = Router::Kind::Branch;
    p.branch = index;
    p.branchInitial = initialLocation;
    const auto& br = r->config_.shell->branches[index];
    Navigator* n = navigators_[index];
    p.location = (initialLocation || n->depth() == 0) ? br.initialLocation : n->topLocation();
    r->navigate(std::move(p));
}

// ---- router --------------------------------------------------------------

Router::Router(RouterConfig config, QObject* parent) : QObject(parent), config_(std::move(config)) {
    // The root starts without a parent; whoever shows the router parents it. attachTo lets widgets
    // placed under it find this router through Router::of.
    root_ = new Navigator(QStringLiteral("root"));
    root_->setObjectName(QStringLiteral("rootNavigator"));
    attachTo(root_.data());
}

// A root that someone parented is left to that parent; only an orphaned root is deleted here,
// taking its pages with it.
Router::~Router() {
    disposed_ = true;
    if (root_ && !root_->parent()) delete root_.data();
}

void Router::attachTo(QObject* obj) {
    obj->setProperty(kRouterProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

// Returns the router stored on obj or on its nearest ancestor that has one; null when no object in
// the chain carries the property.
Router* Router::of(const QObject* obj) {
    for (; obj; obj = obj->parent()) {
        const QVariant v = obj->property(kRouterProperty);
        if (v.isValid()) {
            if (auto* r = qobject_cast<Router*>(v.value<QObject*>())) return r;
        }
    }
    return nullptr;
}

// started_ makes a second call a no-op, and a disposed router never starts.
void Router::start() {
    if (started_ || disposed_) return;
    started_ = true;
    go(config_.initialLocation);
}

void Router::dispose() {
    if (disposed_) return;
    disposed_ = true;
    ++token_;  // drops navigations still waiting for their redirect
}

void Router::go(const QString& location) {
    if (disposed_) return;
    navigate({Kind::Go, location, nullptr});
}

// The completion exists before navigation starts, so the caller always gets a task. On a disposed
// router it is completed at once, and the task yields an invalid QVariant.
QCoro::Task<QVariant> Router::push(const QString& location) {
    auto c = std::make_shared<detail::Completion>();
    if (disposed_)
        detail::complete(c);
    else
        navigate({Kind::Push, location, c});
    return detail::awaitCompletion(c);
}

void Router::replace(const QString& location) {
    if (disposed_) return;
    navigate({Kind::Replace, location, nullptr});
}

// Entries are only appended here. pop skips an entry whose owner was destroyed, because its
// QPointer has gone null.
void Router::addPopInterceptor(QObject* owner, std::function<bool(const QVariant&)> fn) {
    interceptors_.push_back({owner, std::move(fn)});
}

void Router::pop(const QVariant& result) {
    if (disposed_ || !root_) return;
    // Newest first. The first interceptor that returns true consumes the pop. Otherwise the
    // current navigator is asked, and the root navigator is popped when that navigator reports no
    // pop.
    for (auto it = interceptors_.rbegin(); it != interceptors_.rend(); ++it) {
        if (it->owner && it->fn(result)) return;
    }
    if (Navigator* n = currentNavigator(); n && n->pop(result)) return;
    root_->pop(result);
}

// True when a page sits above the root's bottom page, or when the current navigator holds more
// than one page.
bool Router::canPop() const {
    if (!root_) return false;
    if (root_->depth() > 1) return true;
    if (Navigator* n = currentNavigator()) return n->depth() > 1;
    return false;
}

// A branch navigator is current only while the shell frame is the root's top page; with a full
// page pushed above the shell, the root is current.
Navigator* Router::currentNavigator() const {
    if (!root_) return nullptr;
    if (shell_ && shellFrame_ && root_->top() == shellFrame_) return shell_->navigator(shell_->currentIndex());
    return root_.data();
}

QString Router::location() const {
    if (!root_) return {};
    if (shell_ && shellFrame_ && root_->top() == shellFrame_) return currentNavigator()->topLocation();
    return root_->topLocation();
}

// Bumping token_ marks every earlier request as stale. Such a request, once its redirect returns,
// applies nothing and only settles its push.
void Router::navigate(Pending p) {
    const quint64 token = ++token_;
    state::fireAndForget(resolveAndApply(QPointer<Router>(this), token, std::move(p)), "navigation");
}

// Static and holding a QPointer, so the coroutine can outlive the router: self is rechecked after
// each await. The loop runs only when a redirect is configured. Each hop re-matches the new
// location so the redirect sees its params and query.
QCoro::Task<> Router::resolveAndApply(QPointer<Router> self, quint64 token, Pending p) {
    QString loc = p.location;
    bool redirected = false;
    try {
        int hops = 0;
        while (self && self->config_.redirect) {
            RouteState s =
                matchLocation(self->config_.routes, self->config_.shell ? &*self->config_.shell : nullptr, loc).state;
            s.router = self.data();
            Redirect redirect = self->config_.redirect;  // kept alive across the wait
            QCoro::Task<std::optional<QString>> asked = redirect(s);
            const std::optional<QString> target = co_await asked;
            if (!self) break;
            // An answer equal to the current location ends the chain just as none does.
            if (!target || *target == loc) break;
            // hops counts answers that would be followed. With a limit of 5, the sixth new answer
            // shows the error page for the location first asked for.
            if (++hops > self->config_.redirectLimit) {
                if (token == self->token_ && !self->disposed_ && self->root_)
                    self->showError(p.location, texts().tooManyRedirects.arg(self->config_.redirectLimit));
                detail::complete(p.completion);
                co_return;
            }
            loc = *target;
            redirected = true;
        }
    } catch (...) {
        // A throwing redirect shows the error page only if this is still the newest live
        // navigation.
        if (self && token == self->token_ && !self->disposed_ && self->root_)
            self->showError(p.location, state::exceptionMessage(std::current_exception()));
        detail::complete(p.completion);
        co_return;
    }
    // A stale, disposed or rootless router applies nothing; only the waiting push is settled.
    if (!self || token != self->token_ || self->disposed_ || !self->root_) {
        detail::complete(p.completion);
        co_return;
    }
    self->apply(p, loc, redirected);
}

// resetTo on the root replaces the whole stack, so the shell and every branch stack go too. A
// failing or null error builder falls back to the plain page, and a page that already has an
// object name keeps it.
void Router::showError(const QString& location, const QString& message) {
    QWidget* page = nullptr;
    if (config_.error) {
        try {
            page = config_.error(location, message);
        } catch (...) {
            page = nullptr;  // the plain page below stands in for a failing error page
        }
    }
    if (!page) page = defaultMessagePage(texts().errorTitle, message);
    page->setObjectName(page->objectName().isEmpty() ? QStringLiteral("routerErrorPage") : page->objectName());
    root_->resetTo(page, location);
}

// The plain not-found page shows the location as its detail. The object name is set only when the
// builder left it empty.
QWidget* Router::buildNotFound(const RouteState& s) {
    QWidget* page = config_.notFound ? config_.notFound(s) : defaultMessagePage(texts().notFoundTitle, s.location);
    if (page->objectName().isEmpty()) page->setObjectName(QStringLiteral("routerNotFoundPage"));
    return page;
}

// Builders get a copy of the match's state with router filled in. A null from a route builder
// becomes an exception so that apply shows the error page. An unmatched location goes to the
// not-found page instead.
QWidget* Router::buildPage(const RouteMatch& m) {
    RouteState s = m.state;
    s.router = this;
    QWidget* page = nullptr;
    switch (m.kind) {
        case RouteMatch::Kind::TopLevel:
            page = config_.routes[m.routeIndex].build(s);
            break;
        case RouteMatch::Kind::Shell:
            page = config_.shell->branches[m.branchIndex].routes[m.routeIndex].build(s);
            break;
        case RouteMatch::Kind::None:
            return buildNotFound(s);
    }
    if (!page) throw std::runtime_error("the page builder of " + s.location.toStdString() + " built no page");
    return page;
}

// True when the shell frame is the root's bottom page, even with full pages pushed above it.
bool Router::shellIsBottom() const {
    return shell_ && shellFrame_ && root_->depth() > 0 && root_->pageAt(0) == shellFrame_;
}

// An existing shell is reused by popping the root pages above it. Otherwise a new shell and frame
// are built, and the root is reset to the frame, which drops every root page. A missing builder,
// or one that returns null, gets a margin-free frame holding just the branch container.
StatefulNavigationShell* Router::ensureShellOnTop() {
    if (shellIsBottom()) {
        root_->popToFirst();
        return shell_;
    }
    // Owned here until the frame holds it, so a throwing frame builder leaks nothing.
    auto drop = [](StatefulNavigationShell* s) { delete s; };
    std::unique_ptr<StatefulNavigationShell, decltype(drop)> shell(new StatefulNavigationShell(this, *config_.shell),
                                                                   drop);
    QWidget* frame = config_.shell->build ? config_.shell->build(shell.get()) : nullptr;
    if (!frame) {
        frame = new QWidget;
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(shell->branchContainer());
    }
    // Once parented to the frame, the shell is deleted along with it, and shell_ and shellFrame_
    // then read null.
    shell->setParent(frame);
    shell_ = shell.release();
    shellFrame_ = frame;
    root_->resetTo(frame, QString());
    return shell_;
}

void Router::apply(const Pending& p, const QString& finalLocation, bool redirected) {
    try {
        applyLocation(p, finalLocation, redirected);
    } catch (...) {
        // A page (or frame) builder failed: the error page replaces every
        // stack, so the location, the stacks and the push agree.
        const QString message = state::exceptionMessage(std::current_exception());
        qWarning().noquote() << "page of" << finalLocation << "failed:" << message;
        // The push is completed here because its page never reached a navigator.
        if (!disposed_ && root_) showError(finalLocation, message);
        detail::complete(p.completion);
    }
}

void Router::applyLocation(const Pending& p, const QString& finalLocation, bool redirected) {
    // A redirect back to what is already shown keeps the page as it is.
    if ((p.kind == Kind::Go || redirected) && finalLocation == location()) {
        detail::complete(p.completion);
        return;
    }
    const RouteMatch m = matchLocation(config_.routes, config_.shell ? &*config_.shell : nullptr, finalLocation);

    // A branch switch with no redirect never rebuilds a stack that is already there. When the
    // initial location is asked for and the branch's first page already has it, the branch pops
    // back to that page instead of building a new one.
    if (p.kind == Kind::Branch && !redirected) {
        StatefulNavigationShell* shell = ensureShellOnTop();
        Navigator* n = shell->navigator(p.branch);
        if (p.branchInitial || n->depth() == 0) {
            if (p.branchInitial && n->depth() > 0 && n->locationAt(0) == finalLocation) {
                n->popToFirst();
            } else {
                std::unique_ptr<QWidget> page(buildPage(m));
                n->resetTo(page.release(), finalLocation);
            }
        }
        shell->setCurrent(p.branch);
        return;
    }

    // A redirected branch switch is handled as a plain go to where the redirect led.
    Kind kind = p.kind == Kind::Branch ? Kind::Go : p.kind;
    if (m.kind == RouteMatch::Kind::Shell) {
        // Read before ensureShellOnTop, which makes it true. onStack therefore means the branch
        // held pages before this navigation.
        const bool hadShell = shellIsBottom();
        if (hadShell && kind == Kind::Go) {
            // The page a branch already holds for this location is shown
            // again as it was (its state and typed text kept), not rebuilt.
            Navigator* n = shell_->navigator(m.branchIndex);
            if (const int at = n->indexOf(finalLocation); at >= 0) {
                root_->popToFirst();
                n->popTo(at);
                shell_->setCurrent(m.branchIndex);
                detail::complete(p.completion);
                return;
            }
        }
        // Built before touching the shell, so a throwing builder leaves every stack as it was. The
        // unique_ptr frees the page if ensureShellOnTop throws.
        std::unique_ptr<QWidget> page(buildPage(m));
        StatefulNavigationShell* shell = ensureShellOnTop();
        Navigator* n = shell->navigator(m.branchIndex);
        const bool onStack = hadShell && n->depth() > 0;
        if (kind == Kind::Push) {
            // With nothing to push onto, the page becomes the branch's only
            // page and completes when it is dropped.
            if (!onStack) n->clear();
            n->pushWith(page.release(), finalLocation, p.completion);
        } else if (kind == Kind::Replace && onStack) {
            n->replaceTop(page.release(), finalLocation, p.completion);
        } else {
            n->resetTo(page.release(), finalLocation);
            detail::complete(p.completion);
        }
        shell->setCurrent(m.branchIndex);
        return;
    }

    // Top-level pages: a push goes onto the root, above the shell frame if one is there. A go, or
    // a replace on an empty root, resets the root, which drops the shell.
    QWidget* page = buildPage(m);
    if (kind == Kind::Push) {
        root_->pushWith(page, finalLocation, p.completion);
    } else if (kind == Kind::Replace && root_->depth() > 0) {
        root_->replaceTop(page, finalLocation, p.completion);
    } else {
        root_->resetTo(page, finalLocation);
        detail::complete(p.completion);
    }
}

}  // namespace router
