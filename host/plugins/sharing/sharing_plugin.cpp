#include "plugins/sharing/sharing_plugin.h"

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
    registrar.publish(std::make_shared<DesktopShareService>());
}
