/*
 * Splits CSV text into rows of cells in one pass over its characters, counting lines as it goes so
 * each row's starting line can be reported. parse holds the whole state machine. parseUtf8 decodes
 * bytes strictly and hands the text to parse. readFile reads an entire file, passes it to
 * parseUtf8 and turns a decoding error into one that names the file. Every failure is thrown as
 * ReadError with the texts in force when it happens.
 */
#include "csv/csv_reader.h"

#include "csv/texts.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace csv {

Rows parse(const QString& text, QList<int>* startLines) {
    Rows rows;
    if (startLines) startLines->clear();
    int line = 1;     // the line being read
    int rowLine = 1;  // the line on which the current row started
    QStringList row;
    QString cell;
    bool rowHasCell = false;  // a cell was started on this row (a comma or any character)
    bool quoted = false;      // inside a quoted cell
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    // Only a mark at the very first character is dropped; one later in the text stays in its cell
    // as an ordinary character.
    if (p != end && *p == QChar(0xFEFF)) ++p;

    auto endCell = [&] {
        row.append(cell);
        cell.clear();
    };
    // An empty line never sets rowHasCell, so it is appended as a row with no cells rather than
    // with one empty cell.
    auto endRow = [&] {
        if (rowHasCell) endCell();
        rows.append(row);
        if (startLines) startLines->append(rowLine);
        row.clear();
        rowHasCell = false;
    };

    bool atCellStart = true;
    while (p != end) {
        const QChar c = *p++;
        // Lines are counted inside quoted cells too, so a row after a cell spanning lines still
        // reports the line an editor would show.
        if (c == u'\n') ++line;
        if (quoted) {
            if (c == u'"') {
                if (p != end && *p == u'"') {
                    cell += u'"';
                    ++p;
                } else {
                    quoted = false;  // what follows up to the next comma joins the cell
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == u',') {
            rowHasCell = true;
            endCell();
            atCellStart = true;
            continue;
        }
        // A lone CR is not a line end and falls through into the cell, so "a\rb" stays one cell.
        if (c == u'\n' || (c == u'\r' && p != end && *p == u'\n')) {
            if (c == u'\r') {
                ++p;
                ++line;
            }
            endRow();
            rowLine = line;
            atCellStart = true;
            continue;
        }
        rowHasCell = true;
        // A quote opens a quoted cell only as the cell's first character; after a blank or other
        // text it is kept as text.
        if (c == u'"' && atCellStart) {
            quoted = true;
        } else {
            cell += c;
        }
        atCellStart = false;
    }
    // After a trailing line end, endRow has already reset rowHasCell, so no extra empty row is
    // added.
    if (rowHasCell) endRow();
    return rows;
}

Rows parseUtf8(const QByteArray& bytes, QList<int>* startLines) {
    // Stateless decoding treats a sequence cut off at the end as an error instead of holding it
    // back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw ReadError(texts().notUtf8);
    return parse(text, startLines);
}

Rows readFile(const QString& path, QList<int>* startLines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(texts().cannotRead.arg(QFileInfo(path).fileName(), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ReadError(texts().cannotRead.arg(QFileInfo(path).fileName(), file.errorString()));
    try {
        return parseUtf8(bytes, startLines);
    } catch (const ReadError&) {
        throw ReadError(texts().fileNotUtf8.arg(QFileInfo(path).fileName()));
    }
}

}  // namespace csv
