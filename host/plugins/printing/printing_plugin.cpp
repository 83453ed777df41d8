#include "plugins/printing/printing_plugin.h"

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
    registrar.publish(std::make_shared<DesktopPrintService>());
}
