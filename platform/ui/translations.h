#pragma once
// Qt's own texts (file dialogs, message-box buttons, the context menu of an
// input) in the application's language.
//
//   ui::installQtTranslations(QStringLiteral("id"), QStringLiteral(":/translations/qtbase_id.json"));
//
// Loads Qt's catalogue qtbase_<language>.qm from Qt's translations folder;
// when Qt ships none for the language, the application's own catalogue of
// Qt's texts: a JSON object of contexts, each an object from Qt's source text
// to its translation, e.g. {"QFileDialog": {"Look in:": "..."}}. A text that
// the catalogue lacks stays as Qt wrote it.

#include <QString>

namespace ui {

// Installs the catalogue on the running application; false when neither is
// found (Qt's texts then stay in English).
bool installQtTranslations(const QString& language, const QString& fallbackCatalogue);

}  // namespace ui
