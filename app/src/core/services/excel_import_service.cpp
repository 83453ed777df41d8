#include "core/services/excel_import_service.h"

#include "core/database/app_database.h"
#include "core/database/value_limits.h"
#include "core/services/name_id_map.h"
#include "state/worker.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace venkora {

namespace {

constexpr int kColumns = 7;  // A to G

// The seven cell texts of a row, trimmed. A formula cell gives the result the file holds for
// it, the value the user sees.
std::array<QString, kColumns> cellTexts(const xlsx::Row& row) {
    std::array<QString, kColumns> out;
    for (int i = 0; i < kColumns && i < row.cells.size(); ++i) out[i] = row.cells[i].text.trimmed();
    return out;
}

constexpr int kFirstNumberColumn = 4;  // E: coefficient, F: unit price, G: total

QString cellName(int column, int row) { return QChar(u'A' + column) + QString::number(row); }

// A formula whose result the file does not hold (Cell::cached) cannot be read: the import is
// refused, naming the first such cell among `columns` of the row, before anything is written.
void refuseFormulasWithoutResults(const xlsx::Row& row, const QString& sheet, int from, int to) {
    for (int i = from; i < to && i < row.cells.size(); ++i) {
        const xlsx::Cell& c = row.cells[i];
        if (c.formula && !c.cached)
            throw ExcelImportError(QStringLiteral("Rumus di sheet \"%1\" sel %2 tidak memiliki hasil hitungan yang "
                                                  "tersimpan di file. Buka file itu sekali di program spreadsheet, "
                                                  "simpan, lalu import lagi.")
                                       .arg(sheet, cellName(i, row.number)));
    }
}

// A cell holding a spreadsheet error (#DIV/0!, #REF!, ...) gives no number and no name.
void refuseErrorValues(const xlsx::Row& row, const QString& sheet, int from, int to) {
    for (int i = from; i < to && i < row.cells.size(); ++i) {
        const xlsx::Cell& c = row.cells[i];
        if (c.type == xlsx::Cell::ErrorValue)
            throw ExcelImportError(QStringLiteral("Sel %1 di sheet \"%2\" berisi galat %3, bukan nilai. Perbaiki sel "
                                                  "itu di program spreadsheet, simpan, lalu import lagi.")
                                       .arg(cellName(i, row.number), sheet, c.text.trimmed()));
    }
}

// A number beyond what the program stores.
[[noreturn]] void refuseNumber(const QString& what, const QString& sheet, const QString& cell) {
    throw ExcelImportError(
        QStringLiteral("%1 di sheet \"%2\" sel %3 melebihi batas %4").arg(what, sheet, cell, storedNumberLimitText()));
}

QString categoryOf(const QString& typeWord) {
    const QString t = typeWord.toLower();
    if (t.contains(QLatin1String("bahan"))) return QStringLiteral("Material");
    if (t.contains(QLatin1String("upah")) || t.contains(QLatin1String("tenaga"))) return QStringLiteral("Upah");
    if (t.contains(QLatin1String("alat"))) return QStringLiteral("Alat");
    return QStringLiteral("Lainnya");
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Whether the text is a decimal number with "." as the point, a sign and an exponent allowed:
// [+-]? (digits [.] digits? | . digits) ([eE] [+-]? digits)?, ASCII digits only.
bool isDecimalText(QStringView t) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    qsizetype digits = 0;
    for (; i < n && isAsciiDigit(t[i]); ++i) ++digits;
    if (i < n && t[i] == QLatin1Char('.'))
        for (++i; i < n && isAsciiDigit(t[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
        const qsizetype start = i;
        while (i < n && isAsciiDigit(t[i])) ++i;
        if (i == start) return false;
    }
    return i == n;
}

// A decimal number with "." as the point, a sign and an exponent allowed; nullopt otherwise
// (also for a value too large for a double).
std::optional<double> readDecimal(const QString& text) {
    if (!isDecimalText(text)) return std::nullopt;
    // The text is ASCII by now: a short one is read from a copy on the stack, rounded as
    // QString::toDouble rounds (correctly), with the same refusal of values past a double's
    // range either way.
    constexpr qsizetype kShort = 64;
    if (text.size() <= kShort) {
        char ascii[kShort];
        qsizetype n = 0;
        for (const QChar c : text) {
            if (n == 0 && c == QLatin1Char('+')) continue;  // from_chars takes no leading plus
            ascii[n++] = char(c.unicode());
        }
        double v = 0;
        const auto [end, error] = std::from_chars(ascii, ascii + n, v);
        if (error != std::errc() || end != ascii + n || !std::isfinite(v)) return std::nullopt;
        return v;
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Coefficient text of column E: only digits, "." and "," kept, "," read as the decimal point.
double coefficientOf(const QString& text) {
    if (text.isEmpty()) return 0.0;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (isAsciiDigit(c) || c == QLatin1Char('.'))
            kept += c;
        else if (c == QLatin1Char(','))
            kept += QLatin1Char('.');
    }
    return readDecimal(kept).value_or(0.0);
}

}  // namespace

double ExcelImportService::_parseDouble(const QString& text) {
    if (text.isEmpty()) return 0.0;
    auto dropped = [](QChar c) {
        return c == QLatin1Char('R') || c == QLatin1Char('p') || c == QLatin1Char(',') || c.isSpace();
    };
    // Most cells hold a plain number: it is read as it stands, without a copy.
    if (std::none_of(text.begin(), text.end(), dropped)) return readDecimal(text).value_or(0.0);
    QString t;
    t.reserve(text.size());
    for (const QChar c : text) {
        if (!dropped(c)) t += c;
    }
    return readDecimal(t).value_or(0.0);
}

ExcelImportService::ExcelImportService(AppDatabase& db, state::Worker* decoder) : db_(&db), decoder_(decoder) {
    if (!decoder_) {
        ownDecoder_ = std::make_unique<state::Worker>();
        decoder_ = ownDecoder_.get();
    }
}

ExcelImportService::~ExcelImportService() = default;

// What one import carries from batch to batch. It lives in the importing coroutine's frame and
// is used by one database job at a time while that coroutine waits.
struct ExcelImportService::Run {
    IdMap units;
    IdMap categories;
    IdMap materials;
    struct Stored {
        qint64 id = 0;
        bool hasUnit = false;
    };
    QHash<QString, Stored> analyses;    // by exact code
    QSet<QPair<qint64, qint64>> items;  // (analysis id, material id) of every stored line
};

ExcelImportService::IdMap ExcelImportService::_getUnitsMap(orm::Session& s) const {
    return lowerNameIds(s, db_->units());
}

ExcelImportService::IdMap ExcelImportService::_getCategoriesMap(orm::Session& s) const {
    return lowerNameIds(s, db_->categories());
}

ExcelImportService::IdMap ExcelImportService::_getMaterialsMap(orm::Session& s) const {
    return lowerNameIds(s, db_->materials());
}

qint64 ExcelImportService::_getOrCreateUnit(orm::Session& s, QString name, IdMap* units) const {
    if (name.trimmed().isEmpty()) name = QStringLiteral("ls");
    const QString key = name.toLower();
    if (auto it = units->constFind(key); it != units->constEnd()) return it.value();
    UnitsCompanion c;
    c.name = name;
    const qint64 id = s.insert(db_->units(), c);
    units->insert(key, id);
    return id;
}

qint64 ExcelImportService::_getOrCreateCategory(orm::Session& s, const QString& name, IdMap* categories) const {
    const QString key = name.toLower();
    if (auto it = categories->constFind(key); it != categories->constEnd()) return it.value();
    orm::Query byName;
    byName.where = db_->categories().name.equals(name);
    const std::optional<Category> stored = s.getSingleOrNull(db_->categories(), byName);
    if (stored) {
        categories->insert(key, stored->id);
        return stored->id;
    }
    CategoriesCompanion c;
    c.name = name;
    const qint64 id = s.insert(db_->categories(), c);
    categories->insert(key, id);
    return id;
}

std::optional<qint64> ExcelImportService::_parseUnitFromName(orm::Session& s, const QString& name, IdMap* units) const {
    // "1" at the start of a word, white space (a no-break space too: texts copied from Excel
    // carry them), then the unit: ASCII letters and digits, superscript two and three, prime.
    static const QRegularExpression re(QStringLiteral("\\b1[\\s\\x{00A0}]+([a-zA-Z0-9\\x{00B2}\\x{00B3}\\x{2032}]+)"));
    const auto m = re.match(name);
    if (!m.hasMatch()) return std::nullopt;
    QString unit = m.captured(1);
    unit.replace(QChar(0x00B2), QLatin1Char('2'));
    unit.replace(QChar(0x00B3), QLatin1Char('3'));
    return _getOrCreateUnit(s, unit, units);
}

QList<ExcelImportService::Header> ExcelImportService::decode(const QByteArray& bytes, const xlsx::Limits& limits) {
    QList<Header> headers;
    xlsx::Workbook workbook = xlsx::Workbook::fromBytes(bytes, limits);
    const QStringList sheetNames = workbook.sheetNames();
    const int count = int(sheetNames.size());
    for (int i = 0; i < count; ++i) {
        // Each sheet starts without a current analysis.
        bool current = false;
        QString currentCode;
        workbook.readSheet(i, kColumns, [&](const xlsx::Row& row) {
            const QString& sheet = sheetNames[i];
            // A, B and C tell what the row is: their values must be known.
            refuseFormulasWithoutResults(row, sheet, 0, 3);
            const auto cells = cellTexts(row);
            const QString& a = cells[0];
            const QString& b = cells[1];
            const QString& c = cells[2];
            if (a.isEmpty() && b.isEmpty()) return;
            if (!a.isEmpty() && !b.isEmpty() && c.isEmpty()) {
                refuseErrorValues(row, sheet, 0, 2);
                // A stored analysis is found by this exact code, so the code stays the current one.
                headers.append(Header{a, b, {}});
                current = true;
                currentCode = a;
                return;
            }
            if (!current || a != currentCode || c.isEmpty()) return;
            refuseFormulasWithoutResults(row, sheet, 3, kColumns);
            refuseErrorValues(row, sheet, 0, kColumns);
            const double price = _parseDouble(cells[5]);
            const double total = _parseDouble(cells[6]);
            if (!isStorableNumber(price)) refuseNumber(QStringLiteral("Harga satuan"), sheet, cellName(5, row.number));
            if (!isStorableNumber(total)) refuseNumber(QStringLiteral("Jumlah"), sheet, cellName(6, row.number));
            // G / F when both are positive; a quotient beyond a double (a tiny F under a large G)
            // is no coefficient, and column E counts instead.
            const double quotient = price > 0 && total > 0 ? total / price : 0.0;
            const bool fromTotal = price > 0 && total > 0 && std::isfinite(quotient);
            const double coefficient = fromTotal ? quotient : coefficientOf(cells[4]);
            if (!isStorableNumber(coefficient))
                refuseNumber(QStringLiteral("Koefisien"), sheet,
                             fromTotal ? cellName(6, row.number) + QStringLiteral(" ÷ ") + cellName(5, row.number)
                                       : cellName(4, row.number));
            headers.last().lines.append(Line{categoryOf(b), c, cells[3], price, coefficient});
        });
    }
    return headers;
}

xlsx::Limits ExcelImportService::readLimits() {
    xlsx::Limits limits;
    limits.maxCellChars = kMaxStoredTextLength;
    return limits;
}

QCoro::Task<void> ExcelImportService::importExcel(QString path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile()) throw ExcelImportError(QStringLiteral("File not found"));
    // Reading and decoding both happen on the worker: a large file never holds the window.
    auto decoding = decoder_->run([path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ExcelImportError(QStringLiteral("File tidak dapat dibaca: ") + file.errorString());
        return decode(file.readAll());
    });
    QList<Header> headers = co_await std::move(decoding);
    auto writing = write(std::move(headers));
    co_await std::move(writing);
}

void ExcelImportService::prepare(orm::Session& s, Run& run) const {
    run.units = _getUnitsMap(s);
    run.categories = _getCategoriesMap(s);
    run.materials = _getMaterialsMap(s);
    for (const RabAnalysis& a : s.select(db_->analyses())) run.analyses.insert(a.code, {a.id, a.unitId.has_value()});
    const QList<orm::Row> pairs =
        s.query(QStringLiteral("SELECT \"analysis_id\", \"material_id\" FROM \"analysis_items\""));
    run.items.reserve(pairs.size());
    for (const orm::Row& p : pairs) {
        const auto& v = p.values();
        run.items.insert(
            {orm::FieldTraits<qint64>::fromSql(v[0]).value_or(0), orm::FieldTraits<qint64>::fromSql(v[1]).value_or(0)});
    }
    if (!run.units.contains(QStringLiteral("ls"))) _getOrCreateUnit(s, QStringLiteral("Ls"), &run.units);
}

void ExcelImportService::importHeader(orm::Session& s, Run& run, const Header& header) const {
    const std::optional<qint64> unitId = _parseUnitFromName(s, header.name, &run.units);
    qint64 analysisId = 0;
    if (auto it = run.analyses.find(header.code); it == run.analyses.end()) {
        AnalysesCompanion row;
        row.code = header.code;
        row.sniCode = header.code;
        row.name = header.name;
        row.unitId = unitId;
        analysisId = s.insert(db_->analyses(), row);
        run.analyses.insert(header.code, {analysisId, unitId.has_value()});
    } else {
        // Found: only a missing unit is filled in; name, codes and lines stay as stored.
        analysisId = it->id;
        if (!it->hasUnit && unitId) {
            AnalysesCompanion changes;
            changes.unitId = unitId;
            s.update(db_->analyses(), changes, db_->analyses().id.equals(analysisId));
            it->hasUnit = true;
        }
    }

    for (const Line& line : header.lines) {
        const qint64 categoryId = _getOrCreateCategory(s, line.category, &run.categories);
        const qint64 lineUnitId = _getOrCreateUnit(s, line.unit, &run.units);
        const QString key = line.name.toLower();
        qint64 materialId = 0;
        if (auto it = run.materials.constFind(key); it != run.materials.constEnd()) {
            materialId = it.value();
        } else {
            MaterialsCompanion m;
            m.name = line.name;
            m.price = line.price;
            m.unitId = lineUnitId;
            m.categoryId = categoryId;
            materialId = s.insert(db_->materials(), m);
            run.materials.insert(key, materialId);
        }
        // A line already there (even a duplicate left by an older version) stays as it is.
        if (run.items.contains({analysisId, materialId})) continue;
        AnalysisItemsCompanion item;
        item.analysisId = analysisId;
        item.materialId = materialId;
        item.coefficient = line.coefficient;
        item.materialPriceSnapshot = line.price;
        s.insert(db_->analysisItems(), item);
        run.items.insert({analysisId, materialId});
    }
}

QCoro::Task<void> ExcelImportService::write(QList<Header> headers) {
    Run run;
    Run* r = &run;
    const ExcelImportService* self = this;
    // The look-up maps, and the unit an empty unit cell stands for.
    auto preparing = db_->transaction([self, r](orm::Session& s) { self->prepare(s, *r); });
    co_await std::move(preparing);

    const QList<Header>* all = &headers;
    qsizetype next = 0;
    while (next < headers.size()) {
        qsizetype end = next;
        qsizetype rows = 0;
        while (end < headers.size() && rows < kBatchRows) rows += 1 + headers[end++].lines.size();
        auto batch = db_->transaction([self, r, all, next, end](orm::Session& s) {
            for (qsizetype i = next; i < end; ++i) self->importHeader(s, *r, (*all)[i]);
        });
        co_await std::move(batch);
        next = end;
    }
}

}  // namespace venkora
