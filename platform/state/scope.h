#pragma once
// Provider scope: the one place where the application's shared objects live.
//
// A provider is a global, immutable recipe that says how to build one object:
//
//   inline const state::Provider<AppDatabase> databaseProvider(
//       [](state::Ref&) { return std::make_shared<AppDatabase>(...); });
//   inline const state::Provider<RabRepository> rabRepositoryProvider(
//       [](state::Ref& ref) { return std::make_shared<RabRepository>(ref.watch(databaseProvider)); });
//   inline const state::AutoDisposeProvider<UnitsController> unitsControllerProvider(
//       [](state::Ref& ref) { return std::make_shared<UnitsController>(ref); });
//   inline const state::AutoDisposeFamily<ProjectDetailController, int> projectDetailControllerProvider(
//       [](state::Ref& ref, const int& id) { return std::make_shared<ProjectDetailController>(ref, id); });
//
// The objects themselves live in a Scope (one per program, built by the entry
// routine; tests build their own and may override providers):
//
//   auto units = scope.read(unitsControllerProvider);          // std::shared_ptr<UnitsController>
//   auto detail = scope.read(projectDetailControllerProvider(5));
//
// Kinds:
// - Provider / Family: keep-alive. Built on first read, lives as long as the scope.
// - AutoDisposeProvider / AutoDisposeFamily: the scope keeps only a weak
//   reference. Whoever reads it holds the returned shared_ptr (a page, while it
//   is shown); when the last holder lets go the object and its dependencies are
//   released, and the next read builds a fresh one.
// - Family members are keyed by value (anything QVariant can hold and compare:
//   int, qint64, QString...): family(5) and family(5) are the same object.
//
// Dependencies and invalidation:
// - Inside a build, ref.watch(p) returns p's object and records a dependency;
//   ref.read(p) returns it without one. A dependency is kept alive as long as
//   its dependent.
// - scope.invalidate(p), or a change of something p watched (a replaced object,
//   or changed() of a watched notifier), invalidates p:
//     * a notifier (NotifierBase) keeps its identity: on the next event-loop
//       turn, or at the next read, the scope calls its rebuild(), which for an
//       AsyncNotifier reloads while keeping the previous value on screen;
//     * any other object is dropped from the scope at once and its dependents
//       are invalidated; the next read builds a new one. Holders of the old
//       handle keep a working old object. Listeners registered with listen()
//       get the new object on the next event-loop turn.
// - Rebuilds triggered by changes are never run inside the signal that caused
//   them: they are queued to the next event-loop turn (flush()).
//
// Everything runs on the thread that owns the scope (the UI thread). A build
// that throws leaves the provider unbuilt and the exception goes to the reader.
// A build that reads itself (directly or through others) throws std::logic_error.

#include "state/notifier.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace state {

class Scope;
class Ref;

namespace detail {

class Entry;
class Slot;

// The type-erased recipe of one provider (or one family member).
struct Recipe {
    const void* identity = nullptr;  // the provider or family object
    QVariant key;                    // the family key; invalid for a plain provider
    bool autoDispose = false;
    std::function<std::shared_ptr<void>(Ref&, const QVariant&)> make;
    NotifierBase* (*asNotifier)(void*) = nullptr;
};

template <class T>
NotifierBase* castNotifier(void* p) {
    if constexpr (std::is_base_of_v<NotifierBase, T>)
        return static_cast<T*>(p);
    else {
        (void)p;
        return nullptr;
    }
}

template <class T>
Recipe makeRecipe(const void* identity, QVariant key, bool autoDispose,
                  std::function<std::shared_ptr<void>(Ref&, const QVariant&)> make) {
    Recipe r;
    r.identity = identity;
    r.key = std::move(key);
    r.autoDispose = autoDispose;
    r.make = std::move(make);
    r.asNotifier = &castNotifier<T>;
    return r;
}

template <class T>
std::shared_ptr<T> handleOf(const std::shared_ptr<Entry>& e);

}  // namespace detail

// Single provider of T. AutoDispose selects the weak-held kind.
template <class T, bool AutoDispose>
class BasicProvider {
public:
    using Value = T;
    using Factory = std::function<std::shared_ptr<T>(Ref&)>;

    explicit BasicProvider(Factory factory) : factory_(std::move(factory)) {}
    BasicProvider(const BasicProvider&) = delete;
    BasicProvider& operator=(const BasicProvider&) = delete;

    detail::Recipe recipe() const {
        auto f = factory_;
        return detail::makeRecipe<T>(this, QVariant(), AutoDispose,
                                     [f](Ref& ref, const QVariant&) -> std::shared_ptr<void> { return f(ref); });
    }
    const void* identity() const { return this; }

private:
    Factory factory_;
};

// One member of a family: what family(key) returns. Cheap to copy.
template <class T>
class FamilyMember {
public:
    using Value = T;
    explicit FamilyMember(detail::Recipe r) : recipe_(std::move(r)) {}
    const detail::Recipe& recipe() const { return recipe_; }
    const void* identity() const { return recipe_.identity; }

private:
    detail::Recipe recipe_;
};

template <class T, class Key, bool AutoDispose>
class BasicFamily {
public:
    using Value = T;
    using Factory = std::function<std::shared_ptr<T>(Ref&, const Key&)>;

    explicit BasicFamily(Factory factory) : factory_(std::move(factory)) {}
    BasicFamily(const BasicFamily&) = delete;
    BasicFamily& operator=(const BasicFamily&) = delete;

    FamilyMember<T> operator()(const Key& key) const {
        auto f = factory_;
        return FamilyMember<T>(detail::makeRecipe<T>(
            this, QVariant::fromValue(key), AutoDispose,
            [f](Ref& ref, const QVariant& k) -> std::shared_ptr<void> { return f(ref, k.template value<Key>()); }));
    }
    const void* identity() const { return this; }

private:
    Factory factory_;
};

template <class T>
using Provider = BasicProvider<T, false>;
template <class T>
using AutoDisposeProvider = BasicProvider<T, true>;
template <class T, class Key>
using Family = BasicFamily<T, Key, false>;
template <class T, class Key>
using AutoDisposeFamily = BasicFamily<T, Key, true>;

// What a provider's build gets: access to other providers, recorded as
// dependencies of the object being built.
class Ref {
public:
    template <class P>
    std::shared_ptr<typename P::Value> watch(const P& p) {
        return detail::handleOf<typename P::Value>(watchEntry(p.recipe()));
    }
    template <class P>
    std::shared_ptr<typename P::Value> read(const P& p) {
        return detail::handleOf<typename P::Value>(readEntry(p.recipe()));
    }
    // Runs when this object is released (before the object itself is deleted).
    void onDispose(std::function<void()> fn);
    // Invalidates the provider this Ref belongs to.
    void invalidateSelf();
    template <class P>
    void invalidate(const P& p);
    // The scope, or null once it was destroyed.
    Scope* scope() const;

private:
    friend class detail::Entry;
    explicit Ref(detail::Entry* e) : entry_(e) {}
    std::shared_ptr<detail::Entry> watchEntry(const detail::Recipe& r);
    std::shared_ptr<detail::Entry> readEntry(const detail::Recipe& r);
    detail::Entry* entry_;
};

class Scope : public QObject {
    Q_OBJECT
public:
    explicit Scope(QObject* parent = nullptr);
    ~Scope() override;

    // The provider's object, built if needed (rebuilds a pending invalidated
    // notifier first). No dependency is recorded.
    template <class P>
    std::shared_ptr<typename P::Value> read(const P& p) {
        return detail::handleOf<typename P::Value>(entryFor(p.recipe()));
    }

    // Calls fn with the provider's new object each time it was replaced
    // (after an invalidation), on the event-loop turn after the change, for as
    // long as `context` lives. Returns the current object like read().
    template <class P>
    std::shared_ptr<typename P::Value> listen(const P& p, QObject* context,
                                              std::function<void(std::shared_ptr<typename P::Value>)> fn) {
        auto e = entryFor(p.recipe());
        addListener(p.recipe(), context, [fn = std::move(fn)](const std::shared_ptr<detail::Entry>& ne) {
            fn(detail::handleOf<typename P::Value>(ne));
        });
        return detail::handleOf<typename P::Value>(e);
    }

    template <class P>
    void invalidate(const P& p) {
        invalidateRecipe(p.recipe());
    }

    // True while the provider's object exists (held by the scope or by anyone).
    template <class P>
    bool isAlive(const P& p) const {
        return isAliveRecipe(p.recipe());
    }

    // Replaces a provider's (or a whole family's) recipe in this scope. Must
    // come before the first read of it.
    template <class T, bool AD>
    void overrideWith(const BasicProvider<T, AD>& p, std::type_identity_t<std::function<std::shared_ptr<T>(Ref&)>> f) {
        addOverride(p.identity(), [f](Ref& ref, const QVariant&) -> std::shared_ptr<void> { return f(ref); });
    }
    template <class T, bool AD>
    void overrideWithValue(const BasicProvider<T, AD>& p, std::type_identity_t<std::shared_ptr<T>> value) {
        addOverride(p.identity(), [value](Ref&, const QVariant&) -> std::shared_ptr<void> { return value; });
    }
    template <class T, class Key, bool AD>
    void overrideWith(const BasicFamily<T, Key, AD>& fam,
                      std::type_identity_t<std::function<std::shared_ptr<T>(Ref&, const Key&)>> f) {
        addOverride(fam.identity(), [f](Ref& ref, const QVariant& k) -> std::shared_ptr<void> {
            return f(ref, k.template value<Key>());
        });
    }

    // Runs the pending rebuilds and listener calls now (normally done on the
    // next event-loop turn).
    void flush();

    // Makes this scope findable from `root` and every object below it.
    void attachTo(QObject* root);
    // The scope attached to `obj` or one of its parents, or null.
    static Scope* of(const QObject* obj);

private:
    friend class Ref;
    friend class detail::Entry;
    friend class detail::Slot;

    std::shared_ptr<detail::Entry> entryFor(const detail::Recipe& r);
    void invalidateRecipe(const detail::Recipe& r);
    bool isAliveRecipe(const detail::Recipe& r) const;
    void addListener(const detail::Recipe& r, QObject* context,
                     std::function<void(const std::shared_ptr<detail::Entry>&)> fn);
    void addOverride(const void* identity, std::function<std::shared_ptr<void>(Ref&, const QVariant&)> make);

    detail::Slot* slotFor(const detail::Recipe& r, bool create);
    detail::Slot* findSlot(const detail::Recipe& r) const;
    std::shared_ptr<detail::Entry> build(detail::Slot* slot);
    void invalidateSlot(detail::Slot* slot);
    void scheduleFlush();

    struct Override {
        const void* identity;
        std::function<std::shared_ptr<void>(Ref&, const QVariant&)> make;
    };
    std::vector<Override> overrides_;
    std::vector<std::unique_ptr<detail::Slot>> slots_;
    std::vector<std::shared_ptr<detail::Entry>> keepAlive_;  // build-completion order
    bool flushScheduled_ = false;
    bool destroying_ = false;
};

template <class P>
void Ref::invalidate(const P& p) {
    if (Scope* s = scope()) s->invalidate(p);
}

namespace detail {

// One provider (or family member) inside a scope.
class Slot : public QObject {
    Q_OBJECT
public:
    Recipe recipe;
    std::weak_ptr<Entry> current;
    bool building = false;
    bool rebuildPending = false;   // notifier to rebuild in place
    bool replacedPending = false;  // object dropped; listeners to call
    struct Listener {
        QPointer<QObject> context;
        std::function<void(const std::shared_ptr<Entry>&)> fn;
    };
    std::vector<Listener> listeners;

signals:
    // The slot's object was dropped (it will be built anew).
    void replaced();
};

// One built object with what it depends on.
class Entry {
public:
    Entry(Scope* scope, Slot* slot);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    void addDependency(Slot* depSlot, const std::shared_ptr<Entry>& dep);
    void dropSubscriptions();

    QPointer<Scope> scope;
    QPointer<Slot> slot;
    std::shared_ptr<void> object;
    NotifierBase* notifier = nullptr;
    Ref ref;
    std::vector<std::function<void()>> disposers;

private:
    void onDependencyChanged();
    struct Dep {
        QPointer<Slot> slot;
        std::shared_ptr<Entry> entry;
        QMetaObject::Connection replacedConn;
        QMetaObject::Connection changedConn;
    };
    std::vector<Dep> deps_;
};

template <class T>
std::shared_ptr<T> handleOf(const std::shared_ptr<Entry>& e) {
    return std::shared_ptr<T>(e, static_cast<T*>(e->object.get()));
}

}  // namespace detail
}  // namespace state
