/*
 * Installs the application's Indonesian texts into each platform library by passing each library's
 * builder from platform_texts.h to that library's setTexts.
 */
#include "core/config/platform_setup.h"

#include "core/config/platform_texts.h"

namespace venkora {

void configurePlatform() {
    router::setTexts(routerTexts());
    ui::setTexts(uiTexts());
    state::setTexts(stateTexts());
    orm::setTexts(ormTexts());
    os::setTexts(osTexts());
    prefs::setTexts(prefsTexts());
    net::setTexts(netTexts());
    csv::setTexts(csvTexts());
    xlsx::setTexts(xlsxTexts());
    pdf::setTexts(pdfTexts());
    engine::setTexts(engineTexts());
}

}  // namespace venkora
