#pragma once
// Gives every platform library the application's names and texts
// (platform_texts.h). Called first thing at start, by the entry routine, the
// tools and every test program, before a page, a database or an import is
// used.

namespace venkora {

void configurePlatform();

}  // namespace venkora
