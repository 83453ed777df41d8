#pragma once
// A returning user's database: it holds the reference data, so a start with the seeded flag
// set imports nothing. One analysis stands for that data.

#include "core/database/app_database.h"

namespace venkora::testing {

inline void holdReferenceData(AppDatabase& db) {
    db.customStatement(QStringLiteral("INSERT INTO analyses (code, sni_code, name) VALUES ('A.0', 'A.0', 'Acuan')"))
        .waitForFinished();
}

}  // namespace venkora::testing
