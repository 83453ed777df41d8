#pragma once
// A CSV reader: comma-separated cells, double-quoted cells that may hold
// commas, line ends and doubled quotes.
//
// - Rows end at "\n" outside quotes; "\r\n" ends a row the same way. A
//   trailing line end gives no further row; an empty line is a row with no
//   cells.
// - A quote opens a quoted cell only at the start of a cell. Inside it, ""
//   stands for one quote and the next lone quote closes it. Quoting that
//   breaks the rules is read leniently, never refused: a quote inside an
//   unquoted cell is kept as text, text after a closing quote is added to the
//   cell, and an unterminated quote runs to the end of the text.
// - A byte-order mark (U+FEFF) at the very start is dropped.
// - Every cell is text, kept as written (no trimming, no conversion).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace csv {

using Rows = QList<QStringList>;

// A file that cannot be read, or that is not valid UTF-8.
class ReadError : public std::runtime_error {
public:
    explicit ReadError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Splits text into rows of cells. With `startLines`, it receives for every row
// the 1-based line of the text on which the row starts: the row's number as a
// text editor counts lines, also after a quoted cell that spans lines.
Rows parse(const QString& text, QList<int>* startLines = nullptr);

// Decodes bytes as UTF-8, refusing any invalid or truncated sequence with
// ReadError, and splits them.
Rows parseUtf8(const QByteArray& bytes, QList<int>* startLines = nullptr);

// Reads the whole file as UTF-8 and splits it; ReadError when the file cannot
// be opened or read, or is not valid UTF-8.
Rows readFile(const QString& path, QList<int>* startLines = nullptr);

}  // namespace csv
