#pragma once
// A plain SQLite connection for the benches' seeding: statements run as given, a failure is
// printed and the seeding goes on (a bench reports what it measured, it does not assert).

#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

struct Raw {
    sqlite3* db = nullptr;
    explicit Raw(const QString& path) { sqlite3_open(path.toUtf8().constData(), &db); }
    ~Raw() { sqlite3_close(db); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", err);
            sqlite3_free(err);
        }
    }
    // Runs sql once per row of values, prepared once.
    void each(const char* sql, int rows, const std::function<void(sqlite3_stmt*, int)>& bind) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        for (int i = 0; i < rows; ++i) {
            bind(st, i);
            if (sqlite3_step(st) != SQLITE_DONE) std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
};
