#include "plugins/printing/printing_plugin.h"

#include "core/config/platform_texts.h"
#include "os/app_temp_folder.h"
#include "os/desktop_handoff.h"
#include "os/plugin_services.h"

#include <memory>

namespace {

class DesktopPrintService final : public os::PrintService {
public:
    os::ServiceResult printPdf(const QByteArray& pdf, const QString& documentName) override {
        return os::handPdfToDesktop(pdf, documentName, os::applicationTempFolder());
    }
};

}  // namespace

void registerPrintingPlugin(engine::PluginRegistrar& registrar) {
    // This library's copy of the desktop helpers uses the application's folder and texts.
    os::setTexts(venkora::osTexts());
    registrar.publish(std::make_shared<DesktopPrintService>());
}
