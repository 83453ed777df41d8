/*
 * Loads a SQLite engine at run time and publishes it. The candidates are tried in order, and the
 * first that loads and exports sqlite3_libversion is kept with its path and version. Later symbol
 * lookups go through that same library. When none works, the object still exists but reports that
 * it is not loaded and gives the reasons it collected.
 */
#include "plugins/sqlite_library/sqlite_library_plugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

class LoadedSqliteLibrary final : public os::SqliteLibrary {
public:
    explicit LoadedSqliteLibrary(const QStringList& candidates) {
        QStringList failures;
        for (const QString& candidate : candidates) {
            library_.setFileName(candidate);
            // PreventUnloadHint keeps the library mapped after the QLibrary object is gone, so
            // resolved function pointers stay valid.
            library_.setLoadHints(QLibrary::PreventUnloadHint);
            if (!library_.load()) {
                failures << library_.errorString();
                continue;
            }
            using VersionFn = const char* (*)();
            auto libversion = reinterpret_cast<VersionFn>(library_.resolve("sqlite3_libversion"));
            // A file that loads but lacks sqlite3_libversion is recorded as a failure, and the
            // next candidate is tried.
            if (!libversion) {
                failures << QStringLiteral("%1 bukan pustaka SQLite").arg(candidate);
                continue;
            }
            version_ = QString::fromLatin1(libversion());
            // After a successful load, fileName() gives the name the library was actually found
            // under.
            path_ = library_.fileName();
            loaded_ = true;
            return;
        }
        // An empty candidate list gives the "nothing tried" message; otherwise the message lists
        // each candidate's error, joined by "; ".
        error_ = QStringLiteral("Pustaka SQLite tidak dapat dimuat: %1")
                     .arg(failures.isEmpty() ? QStringLiteral("tidak ada berkas yang dicoba")
                                             : failures.join(QStringLiteral("; ")));
    }

    bool isLoaded() const override { return loaded_; }
    QString libraryPath() const override { return path_; }
    QString version() const override { return version_; }
    QString errorString() const override { return error_; }
    // Returns null before a successful load, so callers need not check isLoaded first.
    QFunctionPointer resolve(const char* symbol) const override { return loaded_ ? library_.resolve(symbol) : nullptr; }

private:
    // Mutable because resolve is const in the interface, while QLibrary::resolve is not.
    mutable QLibrary library_;
    bool loaded_ = false;
    QString path_;
    QString version_;
    QString error_;
};

}  // namespace

QStringList defaultSqliteLibraryCandidates() {
#ifdef _WIN32
    // The copy beside the program comes first, so it is used over the system's winsqlite3.dll
    // whenever it loads.
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("sqlite3.dll")),
            QStringLiteral("winsqlite3.dll")};
#else
    return {QStringLiteral("libsqlite3.so.0"), QStringLiteral("libsqlite3.so")};
#endif
}

std::shared_ptr<os::SqliteLibrary> loadSqliteLibrary(const QStringList& candidates) {
    return std::make_shared<LoadedSqliteLibrary>(candidates);
}

void registerSqliteLibraryPlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(loadSqliteLibrary(defaultSqliteLibraryCandidates()));
}
