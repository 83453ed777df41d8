// Feeds arbitrary bytes to the restore check: the file is copied as a restore copies it and the
// copy checked; it must be accepted or refused with AppException, never crash, hang or leak.
// Only files in the run's own temporary folder are written.
#include "core/database/app_database.h"
#include "core/services/backup_validator.h"
#include "core/utils/app_exception.h"
#include "fuzz_support.h"

#include <QFile>
#include <QTemporaryDir>

using namespace venkora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("chosen.db"));
    const QString stage = dir.filePath(QStringLiteral("stage.db"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) fuzz::fail(QStringLiteral("no input file"));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    {
        QFile file(stage);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) fuzz::fail(QStringLiteral("no staging file"));
    }
    try {
        copyCandidate(source, stage);
        checkCandidate(stage, AppDatabase::kSchemaVersion);
    } catch (const AppException&) {
    }
    return 0;
}
