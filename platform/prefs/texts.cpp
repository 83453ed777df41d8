#include "prefs/texts.h"

#include "support/text_table.h"

namespace prefs {

namespace {
// A function-local table, so that texts() works during other libraries' static initialisation.
support::TextTable<Texts>& textTable() {
    static support::TextTable<Texts> instance;
    return instance;
}
}  // namespace

Texts texts() { return textTable().get(); }
void setTexts(const Texts& texts) { textTable().set(texts); }

}  // namespace prefs
