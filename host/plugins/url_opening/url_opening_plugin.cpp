#include "plugins/url_opening/url_opening_plugin.h"

#include "os/plugin_services.h"

#include <QDesktopServices>
#include <memory>

namespace {

class DesktopUrlLauncher final : public os::UrlLauncher {
public:
    bool openUrl(const QUrl& url) override {
        // A relative or malformed address has no handler to go to.
        if (!url.isValid() || url.isRelative()) return false;
        return QDesktopServices::openUrl(url);
    }
};

}  // namespace

void registerUrlOpeningPlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<DesktopUrlLauncher>());
}
