/*
 * Holds the user-facing texts in one table that texts() copies out and setTexts() replaces, and
 * maps SQLite result codes onto those texts. sqliteMessage tries the full extended code first,
 * then its primary code, and otherwise keeps SQLite's own text.
 */
#include "orm/texts.h"

#include "support/text_table.h"

#include <sqlite3.h>

namespace orm {

namespace {
// A function-local table, so that texts() works during other libraries' static initialisation.
support::TextTable<Texts>& textTable() {
    static support::TextTable<Texts> instance;
    return instance;
}
}  // namespace

Texts texts() { return textTable().get(); }
void setTexts(const Texts& texts) { textTable().set(texts); }

QString sqliteMessage(int code, const QString& sqliteText) {
    const Texts t = texts();
    QString mapped;
    if (code == SQLITE_READONLY_DBMOVED) mapped = t.moved;
    if (!mapped.isEmpty()) return mapped;
    // The low byte is the primary code, and an empty moved text falls through to it:
    // SQLITE_READONLY_DBMOVED (1032) becomes 8, SQLITE_READONLY, and gets readOnly.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            mapped = t.busy;
            break;
        case SQLITE_NOTADB:
            mapped = t.notADatabase;
            break;
        case SQLITE_CANTOPEN:
            mapped = t.cantOpen;
            break;
        case SQLITE_FULL:
            mapped = t.full;
            break;
        case SQLITE_READONLY:
            mapped = t.readOnly;
            break;
        case SQLITE_CORRUPT:
            mapped = t.corrupt;
            break;
        case SQLITE_IOERR:
            mapped = t.ioError;
            break;
        default:
            break;
    }
    // Codes with no case also end here with sqliteText.
    return mapped.isEmpty() ? sqliteText : mapped;
}

}  // namespace orm
