/*
 * Installs a translator for Qt's own texts on the running application. It first tries Qt's
 * compiled qtbase catalogue for the language, and otherwise a JSON catalogue read into a hash
 * keyed by context and source text joined by a NUL character. Each translator is parented to the
 * application object, so an installed one lives as long as the application. A translator that
 * fails to load or install is deleted at once.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

namespace {

// A catalogue read from JSON: context -> source text -> translation.
class CatalogueTranslator : public QTranslator {
public:
    explicit CatalogueTranslator(QObject* parent) : QTranslator(parent) {}
    // Returns false when the file cannot be opened or is not a JSON object. A context whose value
    // is not an object reads as empty, and a translation that is not a string is skipped, so a
    // file with no usable entry also returns false.
    bool read(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        if (!doc.isObject()) return false;
        const QJsonObject contexts = doc.object();
        for (auto c = contexts.begin(); c != contexts.end(); ++c) {
            const QJsonObject texts = c.value().toObject();
            for (auto t = texts.begin(); t != texts.end(); ++t)
                if (t.value().isString()) table_.insert(c.key() + QChar(0) + t.key(), t.value().toString());
        }
        return !table_.isEmpty();
    }
    // Looks up by context and source text only; the disambiguation and count are ignored. A
    // missing key gives an empty string, which QTranslator treats as no translation, so Qt keeps
    // its own text.
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override {
        return table_.value(QString::fromUtf8(context) + QChar(0) + QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return table_.isEmpty(); }

private:
    QHash<QString, QString> table_;
};

}  // namespace

// Without an application there is nothing to install on.
bool installQtTranslations(const QString& language, const QString& fallbackCatalogue) {
    if (!QCoreApplication::instance()) return false;
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(qt))
        return true;
    // Qt's catalogue was missing or could not be installed, so the JSON fallback is tried next.
    delete qt;
    auto* own = new CatalogueTranslator(QCoreApplication::instance());
    if (own->read(fallbackCatalogue) && QCoreApplication::installTranslator(own)) return true;
    delete own;
    return false;
}

}  // namespace ui
