#pragma once
// The texts the object-relational layer shows the user itself. They read in neutral English
// until the application gives its own with setTexts() at start, before the
// library is first used; they are read from any thread.

#include <QString>

namespace orm {

struct Texts {
    // A single-row read that found no row; %1: the table.
    QString noRow = QStringLiteral("No row found in table %1");
    // A single-row read that found several; %1: how many, %2: the table.
    QString severalRows = QStringLiteral("Found %1 rows in table %2 where one was expected");
    // A request to a closed database.
    QString closed = QStringLiteral("The database connection is closed");
};

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace orm
