// Small helpers shared by the database tests.
#pragma once

#include "common/raw_db.h"
#include "common/test_support.h"

#include <QString>
#include <QTemporaryDir>
#include <QtTest>

// Raw access to a file beside the layer under test, creating it when missing.
struct RawFile : RawDb {
    explicit RawFile(const QString& path) : RawDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {}
};
