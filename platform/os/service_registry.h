#pragma once
// Named services published by the host's plugins. The host registers each
// plugin by name, in order, before the application code runs; the
// application looks services up by name. Tests register fakes.

#include <QObject>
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
            if (entry.first == name) {
                entry.second = std::move(service);
                return;
            }
        }
        entries_.emplace_back(name, std::move(service));
    }

    bool contains(const QString& name) const {
        for (const auto& entry : entries_)
            if (entry.first == name) return true;
        return false;
    }

    // The registered service as T, or null when absent or of another type.
    // dynamic_cast rather than qobject_cast: the service object is made in a
    // plugin library and looked up from the application library, each with
    // its own copy of the interface; RTTI matches the type by name.
    template <class T>
    T* lookup(const QString& name) const {
        for (const auto& entry : entries_) {
            if (entry.first == name) return dynamic_cast<T*>(entry.second.get());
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
