// Linked into every test program outside platform/. Before main() runs it
// gives the platform libraries the application's names and texts, as the
// application's entry routine does, so the tests see what the user sees.
#include "core/config/platform_setup.h"

namespace {

[[maybe_unused]] const bool configured = (venkora::configurePlatform(), true);

}  // namespace
