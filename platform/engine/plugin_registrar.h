#pragma once
// The handle a plugin's registration entry point receives: the plugin's name
// is already recorded with the engine; the plugin publishes its service (if
// it has one on this platform) through it.

#include "os/service_registry.h"

#include <QObject>
#include <QString>
#include <memory>
#include <utility>

namespace engine {

class PluginRegistrar {
public:
    PluginRegistrar(QString pluginName, os::ServiceRegistry* registry)
        : name_(std::move(pluginName)), registry_(registry) {}

    const QString& pluginName() const { return name_; }

    void publish(std::shared_ptr<QObject> service) { registry_->registerPlugin(name_, std::move(service)); }

private:
    QString name_;
    os::ServiceRegistry* registry_;
};

}  // namespace engine
