/*
 * Keeps the objects that providers build and works out when each must be rebuilt. Reads go through
 * entryFor(), which finds or creates the provider's Slot and builds an Entry holding the object,
 * its Ref and its dependency connections. A watched dependency that is replaced or emits changed()
 * calls invalidateSlot() on its dependent. A notifier is then marked for an in-place rebuild; any
 * other object is dropped from its slot. Both cases run later in one queued flush(), or sooner at
 * the next read.
 */
#include "state/scope.h"

#include "state/texts.h"

#include <QDebug>
#include <QMetaObject>

#include <algorithm>
#include <stdexcept>

namespace state {

namespace {
// Name of the dynamic property that attachTo() sets and of() looks for on each object up the
// parent chain.
const char kScopeProperty[] = "_platform_state_scope";
}

// Rethrows the stored exception so its type can be matched; a null pointer gives an empty string.
QString exceptionMessage(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return texts().unknownError;
    }
}

NotifierBase::NotifierBase(QObject* parent) : QObject(parent) {}
NotifierBase::~NotifierBase() = default;

namespace detail {

Entry::Entry(Scope* s, Slot* sl) : scope(s), slot(sl), ref(this) {}

// Subscriptions go first, so a dependency released below cannot call back into this entry.
// Disposers then run newest first, and their exceptions are only logged because a destructor must
// not throw.
Entry::~Entry() {
    dropSubscriptions();
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) {
        try {
            (*it)();
        } catch (const std::exception& e) {
            qWarning("state: a dispose callback failed: %s", e.what());
        } catch (...) {
            qWarning("state: a dispose callback failed");
        }
    }
    // The object may use its dependencies while it is destroyed: release it first.
    object.reset();
    // Releasing the Dep entries may destroy dependencies that only this entry still held.
    deps_.clear();
}

void Entry::dropSubscriptions() {
    for (auto& d : deps_) {
        QObject::disconnect(d.replacedConn);
        QObject::disconnect(d.changedConn);
    }
}

void Entry::onDependencyChanged() {
    Slot* s = slot.data();
    Scope* sc = scope.data();
    if (!s || !sc || sc->destroying_) return;
    // Only the entry currently in its slot may invalidate it.
    if (s->current.lock().get() != this) return;  // an older object, already replaced
    sc->invalidateSlot(s);
}

// Keeps one Dep per slot, so watching the same provider twice records it once. When the slot now
// holds a new entry, only the changed() connection is rewired; replacedConn stays valid because
// the slot is the same. Both connections use depSlot as context, so they end when that slot is
// destroyed.
void Entry::addDependency(Slot* depSlot, const std::shared_ptr<Entry>& dep) {
    auto it = std::find_if(deps_.begin(), deps_.end(), [&](const Dep& d) { return d.slot == depSlot; });
    if (it != deps_.end()) {
        if (it->entry == dep) return;
        QObject::disconnect(it->changedConn);
        it->entry = dep;
        it->changedConn = {};
        if (dep->notifier)
            it->changedConn =
                QObject::connect(dep->notifier, &NotifierBase::changed, depSlot, [this] { onDependencyChanged(); });
        return;
    }
    Dep d;
    d.slot = depSlot;
    d.entry = dep;
    d.replacedConn = QObject::connect(depSlot, &Slot::replaced, depSlot, [this] { onDependencyChanged(); });
    if (dep->notifier)
        d.changedConn =
            QObject::connect(dep->notifier, &NotifierBase::changed, depSlot, [this] { onDependencyChanged(); });
    deps_.push_back(std::move(d));
}

}  // namespace detail

// ---- Ref ---------------------------------------------------------------

Scope* Ref::scope() const { return entry_->scope.data(); }

std::shared_ptr<detail::Entry> Ref::readEntry(const detail::Recipe& r) {
    Scope* s = scope();
    if (!s || s->destroying_) throw std::logic_error("state: the provider scope is gone");
    return s->entryFor(r);
}

std::shared_ptr<detail::Entry> Ref::watchEntry(const detail::Recipe& r) {
    Scope* s = scope();
    if (!s || s->destroying_) throw std::logic_error("state: the provider scope is gone");
    auto dep = s->entryFor(r);
    // entryFor() has just created the slot if needed, so findSlot() cannot return null here.
    entry_->addDependency(s->findSlot(r), dep);
    return dep;
}

void Ref::onDispose(std::function<void()> fn) { entry_->disposers.push_back(std::move(fn)); }

void Ref::invalidateSelf() {
    Scope* s = scope();
    detail::Slot* slot = entry_->slot.data();
    if (s && slot && slot->current.lock().get() == entry_) s->invalidateSlot(slot);
}

// ---- Scope -------------------------------------------------------------

Scope::Scope(QObject* parent) : QObject(parent) {}

// destroying_ is set first so that invalidations and dispose callbacks raised while entries are
// released return at once.
Scope::~Scope() {
    destroying_ = true;
    // Dependents were built after their dependencies, and hold them, so
    // releasing in reverse completion order tears down leaves first.
    while (!keepAlive_.empty()) {
        auto e = std::move(keepAlive_.back());
        keepAlive_.pop_back();
        e.reset();
    }
    slots_.clear();
}

detail::Slot* Scope::findSlot(const detail::Recipe& r) const {
    for (const auto& s : slots_) {
        if (s->recipe.identity == r.identity && s->recipe.key == r.key) return s.get();
    }
    return nullptr;
}

detail::Slot* Scope::slotFor(const detail::Recipe& r, bool create) {
    if (detail::Slot* s = findSlot(r)) return s;
    if (!create) return nullptr;
    auto s = std::make_unique<detail::Slot>();
    s->recipe = r;
    // The loop does not stop at a match, so the last override registered for an identity wins.
    for (const auto& o : overrides_) {
        if (o.identity == r.identity) s->recipe.make = o.make;
    }
    slots_.push_back(std::move(s));
    return slots_.back().get();
}

void Scope::addOverride(const void* identity, std::function<std::shared_ptr<void>(Ref&, const QVariant&)> make) {
    for (const auto& s : slots_) {
        // For a family, a single live member is enough to refuse the override.
        if (s->recipe.identity == identity && !s->current.expired())
            throw std::logic_error("state: a provider was overridden after it was built");
    }
    overrides_.push_back({identity, make});
    // Slots made earlier whose objects have since died take the new recipe too.
    for (const auto& s : slots_) {
        if (s->recipe.identity == identity) s->recipe.make = make;
    }
}

std::shared_ptr<detail::Entry> Scope::build(detail::Slot* slot) {
    // During make() the slot has no current entry yet, so a self-read re-enters build() through
    // entryFor() and is caught here. The flag is reset on failure so a later read can try again.
    if (slot->building) throw std::logic_error("state: a provider depends on itself");
    slot->building = true;
    auto entry = std::make_shared<detail::Entry>(this, slot);
    try {
        entry->object = slot->recipe.make(entry->ref, slot->recipe.key);
        if (!entry->object) throw std::logic_error("state: a provider built no object");
    } catch (...) {
        slot->building = false;
        throw;
    }
    slot->building = false;
    entry->notifier = slot->recipe.asNotifier(entry->object.get());
    slot->current = entry;
    slot->rebuildPending = false;
    // Dependencies built inside make() finish first and are pushed before this entry, which is the
    // order the destructor relies on.
    if (!slot->recipe.autoDispose) keepAlive_.push_back(entry);
    if (entry->notifier) {
        // Attached before start(), so a build coroutine started there can already hold
        // keepAlive().
        detail::NotifierAccess::attach(entry->notifier, entry);
        detail::NotifierAccess::start(entry->notifier);
    }
    return entry;
}

std::shared_ptr<detail::Entry> Scope::entryFor(const detail::Recipe& r) {
    detail::Slot* slot = slotFor(r, true);
    if (auto e = slot->current.lock()) {
        // A pending rebuild runs now, so the reader sees the reloading state. Clearing the flag
        // makes the queued flush() skip this slot.
        if (slot->rebuildPending && e->notifier) {
            slot->rebuildPending = false;
            e->notifier->rebuild();
        }
        return e;
    }
    return build(slot);
}

bool Scope::isAliveRecipe(const detail::Recipe& r) const {
    const detail::Slot* s = findSlot(r);
    return s && !s->current.expired();
}

void Scope::invalidateRecipe(const detail::Recipe& r) {
    if (detail::Slot* s = findSlot(r)) invalidateSlot(s);
}

void Scope::invalidateSlot(detail::Slot* slot) {
    if (destroying_) return;
    auto e = slot->current.lock();
    if (!e) return;
    if (e->notifier) {
        // Repeated invalidations before the flush collapse into one rebuild.
        if (!slot->rebuildPending) {
            slot->rebuildPending = true;
            scheduleFlush();
        }
        return;
    }
    // Drop the object from the scope; holders keep the old one working.
    slot->current.reset();
    // The dropped object stops reacting to its own dependencies.
    e->dropSubscriptions();
    auto it = std::find(keepAlive_.begin(), keepAlive_.end(), e);
    if (it != keepAlive_.end()) keepAlive_.erase(it);
    slot->replacedPending = true;
    // Emitted synchronously, so dependents connected by addDependency() are invalidated in the
    // same call and the drop cascades at once.
    emit slot->replaced();
    scheduleFlush();
    // If the scope was the only holder, the object is destroyed here.
    e.reset();
}

void Scope::addListener(const detail::Recipe& r, QObject* context,
                        std::function<void(const std::shared_ptr<detail::Entry>&)> fn) {
    detail::Slot* slot = slotFor(r, true);
    slot->listeners.push_back({QPointer<QObject>(context), std::move(fn)});
}

void Scope::scheduleFlush() {
    if (flushScheduled_) return;
    flushScheduled_ = true;
    QMetaObject::invokeMethod(this, &Scope::flush, Qt::QueuedConnection);
}

void Scope::flush() {
    // Cleared first, so an invalidation raised during this flush queues another one.
    flushScheduled_ = false;
    if (destroying_) return;
    // The pending slots are copied out because entryFor() may append to slots_ while the loop
    // runs.
    std::vector<QPointer<detail::Slot>> pending;
    for (const auto& s : slots_) {
        if (s->rebuildPending || s->replacedPending) pending.emplace_back(s.get());
    }
    for (const auto& sp : pending) {
        detail::Slot* s = sp.data();
        if (!s || destroying_) continue;
        if (s->rebuildPending) {
            s->rebuildPending = false;
            if (auto e = s->current.lock(); e && e->notifier) {
                try {
                    e->notifier->rebuild();
                } catch (const std::exception& ex) {
                    qWarning("state: rebuilding a notifier failed: %s", ex.what());
                } catch (...) {
                    qWarning("state: rebuilding a notifier failed");
                }
            }
        }
        if (s->replacedPending) {
            s->replacedPending = false;
            s->listeners.erase(std::remove_if(s->listeners.begin(), s->listeners.end(),
                                              [](const detail::Slot::Listener& l) { return l.context.isNull(); }),
                               s->listeners.end());
            // With no live listener left, nothing asks for the object, so it stays unbuilt until
            // the next read.
            if (s->listeners.empty()) continue;
            try {
                auto e = entryFor(s->recipe);
                auto listeners = s->listeners;  // a listener may add another
                for (const auto& l : listeners) {
                    if (l.context) l.fn(e);
                }
            } catch (const std::exception& ex) {
                qWarning("state: rebuilding a provider failed: %s", ex.what());
            } catch (...) {
                qWarning("state: rebuilding a provider failed");
            }
        }
    }
}

void Scope::attachTo(QObject* root) {
    root->setProperty(kScopeProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

Scope* Scope::of(const QObject* obj) {
    // The nearest object carrying the property wins, so a scope attached lower down hides one
    // attached above it.
    for (; obj; obj = obj->parent()) {
        const QVariant v = obj->property(kScopeProperty);
        if (v.isValid()) return qobject_cast<Scope*>(v.value<QObject*>());
    }
    return nullptr;
}

}  // namespace state
