// Small helpers shared by the database tests.
#pragma once

#include "common/test_support.h"

#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// Raw access to a file, beside the layer under test.
class RawFile {
public:
    explicit RawFile(const QString& path) { sqlite3_open(path.toUtf8().constData(), &db_); }
    ~RawFile() { sqlite3_close(db_); }
    void exec(const QString& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            QString m = QString::fromUtf8(err);
            sqlite3_free(err);
            QTest::qFail(qPrintable(QStringLiteral("raw SQL failed: ") + m + QStringLiteral(" in ") + sql), __FILE__,
                         __LINE__);
        }
    }
    QStringList column(const QString& sql) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out << (t ? QString::fromUtf8(t) : QStringLiteral("NULL"));
        }
        sqlite3_finalize(st);
        return out;
    }
    QString scalar(const QString& sql) {
        const auto c = column(sql);
        return c.isEmpty() ? QString() : c.first();
    }

private:
    sqlite3* db_ = nullptr;
};
