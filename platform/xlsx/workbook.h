// A reader of .xlsx workbooks: the worksheets in workbook order and the cells of their rows.
//
// The package (a zip file, zip64 included) is read from memory with libzip; its XML parts are
// streamed in small chunks, so no part is ever held whole: worksheets through XmlScanner
// (xlsx/xml_scanner.h), the small parts (and a worksheet in an encoding other than UTF-8)
// through QXmlStreamReader. Every size the file claims is checked against Limits before
// anything is allocated for it, and the uncompressed bytes are counted as they are read, so a
// zip bomb, a huge shared-string table or a far cell reference is refused with an Error instead
// of filling the memory.
//
// A sheet is handed over row by row: a row without any value in the columns asked for is never
// materialised, so the memory a sheet needs follows its content, not the row numbers or cell
// references it claims. The decoded cells are counted over the workbook's life and one cell's
// text is bounded (the format's own 32,767 characters), both refused with an Error when passed.
//
// Cell values: shared strings, inline strings (rich-text runs joined), numbers in plain decimal
// notation (an exponent is shifted into the digits, "1E-05" gives "0.00001"), booleans ("TRUE",
// "FALSE"), error values as written, and for a formula cell its cached value with a flag; a
// formula cell whose file holds no result at all is told apart from one whose result is empty
// (Cell::cached).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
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
    qint64 maxCells = 2000000;         // cells with a value, in the columns asked for, over all sheets
    qint64 maxCellChars = 32767;       // characters of one cell's text or one shared string
    qint64 maxTextBytes = 1 << 20;     // bytes of one text node as stored (entities and UTF-8 included)
};

struct Cell {
    enum Type { Empty, Number, String, Boolean, ErrorValue };
    Type type = Empty;
    QString text;          // the value as text; "" for an empty cell
    bool formula = false;  // the cell holds a formula; text is its cached result
    // The file holds a value for the cell (<v> or <is>), even an empty one. For a formula: a
    // result the file holds, so false also when a number cell's <v> is empty or no number
    // (openpyxl writes "<v></v>") and for every formula of a workbook whose calcPr asks for a
    // full calculation on load (XlsxWriter and openpyxl store 0 or nothing, not results).
    bool cached = false;
};

struct Row {
    int number = 0;     // 1-based row number of the sheet
    QList<Cell> cells;  // columns A, B, ... up to the count asked for; missing cells are Empty
};

struct Sheet {
    QString name;
    QList<Row> rows;  // the rows with a value in the columns asked for, top to bottom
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
    // Calls onRow for every row of sheet `index` (workbook order) that holds a value or a formula
    // in its first `columns` cells, top to bottom, with exactly those cells. The row passed is
    // reused for the next one: copy what must outlive the call. Throws Error (also out of onRow).
    void readSheet(int index, int columns, const std::function<void(const Row&)>& onRow);
    // The same rows gathered into one Sheet, for small workbooks.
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
