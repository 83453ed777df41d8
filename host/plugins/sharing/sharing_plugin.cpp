#include "plugins/sharing/sharing_plugin.h"

#include "core/config/platform_texts.h"
#include "os/app_temp_folder.h"
#include "os/desktop_handoff.h"
#include "os/plugin_services.h"

#include <memory>

namespace {

class DesktopShareService final : public os::ShareService {
public:
    os::ServiceResult sharePdf(const QByteArray& pdf, const QString& fileName) override {
        return os::handPdfToDesktop(pdf, fileName, os::applicationTempFolder());
    }
};

}  // namespace

void registerSharingPlugin(engine::PluginRegistrar& registrar) {
    // This library's copy of the desktop helpers uses the application's folder and texts.
    os::setTexts(venkora::osTexts());
    registrar.publish(std::make_shared<DesktopShareService>());
}
