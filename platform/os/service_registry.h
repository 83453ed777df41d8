#pragma once
// Named services published by the host's plugins. The host registers each
// plugin by name, in order, before the application code runs; the
// application looks services up by name. Tests register fakes.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace os {

class ServiceRegistry {
public:
    // Registers a plugin. `service` may be null for a plugin that publishes
    // no service on this platform; the name is still recorded.
    void registerPlugin(const QString& name, std::shared_ptr<QObject> service = {}) {
        for (auto& entry : entries_) {
            if (entry.first == name) { entry.second = std::move(service); return; }
        }
        entries_.emplace_back(name, std::move(service));
    }

    bool contains(const QString& name) const {
        for (const auto& entry : entries_) if (entry.first == name) return true;
        return false;
    }

    // The registered service as T, or null when absent or of another type.
    template <class T>
    T* lookup(const QString& name) const {
        for (const auto& entry : entries_) {
            if (entry.first == name) return qobject_cast<T*>(entry.second.get());
        }
        return nullptr;
    }

    QStringList names() const {
        QStringList out;
        for (const auto& entry : entries_) out << entry.first;
        return out;
    }

private:
    std::vector<std::pair<QString, std::shared_ptr<QObject>>> entries_;
};

}  // namespace os
