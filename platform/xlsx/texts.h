#pragma once
// The texts the workbook reader shows the user itself. They read in neutral English
// until the application gives its own with setTexts() at start, before the
// library is first used; they are read from any thread.

#include <QString>

namespace xlsx {

struct Texts {
    QString damaged =
        QStringLiteral("The workbook file is damaged: ");  // prefix of every message below but noSheets and cannotOpen
    QString partUnreadable = QStringLiteral("%1 cannot be read");  // %1: part
    QString passwordLocked = QStringLiteral("the file's content is locked with a password");
    QString partNotOpened = QStringLiteral("%1 cannot be opened (%2)");                 // %1: part, %2: reason
    QString invalidXml = QStringLiteral("invalid XML in %1: %2");                       // %1: part, %2: reason
    QString dtdNotAllowed = QStringLiteral("invalid XML in %1: a DTD is not allowed");  // %1: part
    QString partUnreadableBecause = QStringLiteral("%1 cannot be read (%2)");           // %1: part, %2: reason
    QString partTooLarge = QStringLiteral("part %1 is too large once unpacked");        // %1: part
    QString tooManyRelationships = QStringLiteral("too many relationships in %1");      // %1: part
    QString partMissing = QStringLiteral("%1 is missing");                              // %1: part
    QString tooManySheets = QStringLiteral("too many sheets");
    QString sheetWithoutRelationship = QStringLiteral("sheet \"%1\" has no relationship");  // %1: sheet
    QString noSheets = QStringLiteral("The workbook has no sheet");                         // a whole message
    QString sharedStringsTooLarge = QStringLiteral("the shared string table is too large");
    QString encryptedOrOldFormat = QStringLiteral(
        "the file is password-protected or in the old .xls format; save it again as .xlsx without a password");
    QString archiveUnreadable = QStringLiteral("the archive cannot be read");
    QString notXlsxArchive = QStringLiteral("not a valid .xlsx archive (%1)");      // %1: reason
    QString tooManyEntries = QStringLiteral("too many files in the archive (%1)");  // %1: count
    QString cannotOpen =
        QStringLiteral("The workbook file cannot be opened: ");             // a whole message, followed by the reason
    QString sheetMissing = QStringLiteral("sheet \"%1\" is missing (%2)");  // %1: sheet, %2: part
    QString invalidCellReference =
        QStringLiteral("invalid cell reference \"%1\" in sheet \"%2\"");     // %1: reference, %2: sheet
    QString tooManyRows = QStringLiteral("sheet \"%1\" has too many rows");  // %1: sheet
    QString column = QStringLiteral("column %1");                            // %1: column number, as a cell reference
    QString sharedStringMissing = QStringLiteral("shared string index %1 does not exist");  // %1: index
    QString cellTooLarge =
        QStringLiteral("cell %1 in sheet \"%2\" holds more than %3 characters");  // %1: cell, %2: sheet, %3: limit
    QString sharedStringTooLarge =
        QStringLiteral("shared string %1 holds more than %2 characters");                  // %1: index, %2: limit
    QString textTooLarge = QStringLiteral("a text in %1 is longer than a cell can hold");  // %1: part
    QString tooManyCells = QStringLiteral("the workbook holds more than %1 cells");        // %1: limit
};

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace xlsx
