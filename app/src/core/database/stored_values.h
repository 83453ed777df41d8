#pragma once
// The check of a database file at start: a file placed by hand (or written by another program)
// may hold a text where the program stores numbers; read as 0 it would price a plan without a
// word. No write of the program stores one, so a file that holds one is refused at start with
// the value's table, column and row, as a restore refuses it.

namespace orm {
class Session;
}

namespace venkora {

// Reads every number column (INTEGER and REAL) of the application's tables once, one pass per
// table. Throws orm::DatabaseError naming the first text or byte value found.
void checkStoredNumbers(orm::Session& s);

}  // namespace venkora
