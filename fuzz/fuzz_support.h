// Shared pieces of the fuzz targets: the application object the coroutines need, a fresh
// in-memory database per input, input bytes as a file, and the checks every target makes
// on the store once an input has been handled.
#pragma once

#include "core/database/app_database.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace venkora::fuzz {

inline void initApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

// Aborts (the fuzzer reports it as a crash) with the reason.
[[noreturn]] inline void fail(const QString& why) {
    std::fprintf(stderr, "fuzz check failed: %s\n", qPrintable(why));
    std::abort();
}

// One in-memory database for the whole run, emptied before each input: opening a fresh one
// per input (a worker thread and the schema) would cost most of each execution.
inline AppDatabase& emptiedDatabase() {
    static AppDatabase* db = new AppDatabase(QStringLiteral(":memory:"));
    db->clearAllData().waitForFinished();
    return *db;
}

// Every REAL column of every table holds finite numbers only, and the file is sound.
inline void checkStore(AppDatabase& db) {
    const QString problem =
        db.run([](orm::Session& s) -> QString {
              const auto check = s.query(QStringLiteral("PRAGMA integrity_check"));
              if (check.isEmpty() ||
                  std::get<QString>(check.first().value(QStringLiteral("integrity_check"))) != QLatin1String("ok"))
                  return QStringLiteral("integrity_check is not ok");
              for (const auto& table : s.query(QStringLiteral(
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))) {
                  const QString name = std::get<QString>(table.value(QStringLiteral("name")));
                  for (const auto& column : s.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name))) {
                      if (std::get<QString>(column.value(QStringLiteral("type"))).toUpper() != QLatin1String("REAL"))
                          continue;
                      const QString col = std::get<QString>(column.value(QStringLiteral("name")));
                      const auto bad =
                          s.query(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE \"%2\" IN (9e999, -9e999)")
                                      .arg(name, col));
                      if (std::get<qint64>(bad.first().value(QStringLiteral("n"))) != 0)
                          return QStringLiteral("%1.%2 holds an infinite value").arg(name, col);
                  }
              }
              return QString();
          }).result();
    if (!problem.isEmpty()) fail(problem);
}

// The input written to a file of its own, for the importers that read a path.
class InputFile {
public:
    InputFile(const uint8_t* data, size_t size, const QString& name) {
        static QTemporaryDir dir;
        path_ = dir.filePath(name);
        QFile f(path_);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail(QStringLiteral("cannot write ") + path_);
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QString& path() const { return path_; }

private:
    QString path_;
};

}  // namespace venkora::fuzz
