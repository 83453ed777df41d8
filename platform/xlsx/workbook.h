// A reader of .xlsx workbooks: the worksheets in workbook order and the cells of their rows.
//
// The package (a zip file, zip64 included) is read from memory with libzip; its XML parts are
// streamed through QXmlStreamReader in small chunks, so no part is ever held whole. Every size
// the file claims is checked against Limits before anything is allocated for it, and the
// uncompressed bytes are counted as they are read, so a zip bomb, a huge shared-string table or
// a far cell reference is refused with an Error instead of filling the memory.
//
// Cell values: shared strings, inline strings (rich-text runs joined), numbers in plain decimal
// notation (an exponent is shifted into the digits, "1E-05" gives "0.00001"), booleans ("TRUE",
// "FALSE"), error values as written, and for a formula cell its cached value with a flag.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace xlsx {

// A workbook that cannot be read. message() is the text to show: texts().damaged followed by the
// detail for a file that is not a readable workbook, texts().noSheets for one without sheets
// (xlsx/texts.h).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct Limits {
    qint64 maxEntries = 10000;                         // files in the package
    qint64 maxPartBytes = 256LL * 1024 * 1024;         // uncompressed bytes of one XML part
    qint64 maxTotalBytes = 1024LL * 1024 * 1024;       // uncompressed bytes read over the workbook's life
    qint64 maxSharedStrings = 1 << 20;                 // entries of the shared-string table
    qint64 maxSharedStringChars = 32LL * 1024 * 1024;  // characters of the table together
    qint64 maxSheets = 1000;
    qint64 maxRowsPerSheet = 1048576;  // rows kept per sheet (the format's own limit)
};

struct Cell {
    enum Type { Empty, Number, String, Boolean, ErrorValue };
    Type type = Empty;
    QString text;          // the value as text; "" for an empty cell
    bool formula = false;  // the cell holds a formula; text is its cached result
};

struct Row {
    int number = 0;     // 1-based row number of the sheet
    QList<Cell> cells;  // columns A, B, ... up to the count asked for; missing cells are Empty
};

struct Sheet {
    QString name;
    QList<Row> rows;  // the rows the sheet stores, top to bottom (rows it leaves out are absent)
};

class Workbook {
public:
    // Opens the package, reads the sheet list and the shared strings. Throws Error.
    static Workbook fromBytes(QByteArray bytes, Limits limits = {});
    static Workbook fromFile(const QString& path, Limits limits = {});

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    // Sheet names in workbook order; never empty.
    QStringList sheetNames() const;
    // The rows of sheet `index` (workbook order), each with its first `columns` cells. Throws Error.
    Sheet readSheet(int index, int columns);

    struct Impl;  // the open package; defined in workbook.cpp

private:
    explicit Workbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

// The plain decimal form of a number written in the file ("1.5E+3" gives "1500", "-2.5E-3"
// gives "-0.0025"); text that is not a number is returned unchanged.
QString plainDecimal(const QString& number);

// Column index (0-based) and row number (1-based) of a reference such as "B12"; false when the
// text is not a reference inside the format's grid (XFD1048576 at most).
bool parseReference(QStringView ref, int* column, int* row);

}  // namespace xlsx
