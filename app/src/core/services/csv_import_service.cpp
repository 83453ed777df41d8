#include "core/services/csv_import_service.h"

#include "core/database/app_database.h"
#include "core/database/value_limits.h"
#include "csv/csv_reader.h"
#include "state/worker.h"

#include <QCoro/QCoroFuture>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace venkora {

namespace {

const QString kName = QStringLiteral("Name");

bool isTrimmable(QChar c) { return c.isSpace() || c == QChar(0xFEFF); }

// Blanks (as Unicode defines them) and U+FEFF removed from both ends.
QString trimCell(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isTrimmable(s[begin])) ++begin;
    while (end > begin && isTrimmable(s[end - 1])) --end;
    return s.mid(begin, end - begin);
}

QString cellAt(const QStringList& row, qsizetype index) {
    return index < row.size() ? trimCell(row[index]) : QString();
}

// Refuses the file when one of `texts` (cells of the row starting on `line`, under the header
// names `columns`) is longer than a stored text may be. A quote left open makes one cell of the
// rest of the file: that is the usual cause.
void checkTextLengths(const QStringList& texts, const QStringList& columns, int line) {
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (isStorableText(texts[i])) continue;
        throw CsvImportError(QStringLiteral("Teks di baris %1, kolom %2 terlalu panjang: %3 karakter, paling banyak "
                                            "%4. Periksa apakah ada tanda kutip yang tidak ditutup.")
                                 .arg(line)
                                 .arg(columns.value(i), groupedCount(texts[i].size()), storedTextLimitText()));
    }
}

}  // namespace

const QString CsvImportService::kPriceForms = QStringLiteral(
    "55000, 55.000, 55,000, 55.000,50 atau 55,000.50 (tanda terakhir dengan satu atau dua angka di belakangnya "
    "adalah desimal)");

const QString CsvImportService::kFileFilter = QStringLiteral("CSV (*.csv *.txt)");

std::optional<double> CsvImportService::parsePrice(const QString& cell) {
    QString text = trimCell(cell);
    if (text.isEmpty()) return 0.0;
    // A leading currency sign, "Rp" or "Rp.", and every blank (spreadsheets put a no-break
    // space between the sign and the amount) carry no value.
    if (text.startsWith(QStringLiteral("Rp"), Qt::CaseInsensitive)) {
        text.remove(0, 2);
        if (text.startsWith(u'.')) text.remove(0, 1);
    }
    text.removeIf([](QChar c) { return isTrimmable(c); });
    if (text.isEmpty()) return std::nullopt;

    // Whole digits; groups of three after a first group of one to three digits, all split by the
    // same mark; the decimals, one or two digits after the other mark ("55.000,00", "55,000.00"),
    // or after a lone "." or ",".
    static const QRegularExpression plain(QStringLiteral("^([0-9]+)(?:[.,]([0-9]{1,2}))?$"));
    static const QRegularExpression grouped(
        QStringLiteral("^([1-9][0-9]{0,2}(?:([.,])[0-9]{3})(?:\\2[0-9]{3})*)(?:([.,])([0-9]{1,2}))?$"));
    QString whole;
    QString decimals;
    if (const auto m = plain.match(text); m.hasMatch()) {
        whole = m.captured(1);
        decimals = m.captured(2);
    } else if (const auto g = grouped.match(text); g.hasMatch()) {
        // The mark that groups cannot also mark the decimals: "1,234,5" and "1.234.5" say nothing.
        if (!g.captured(3).isEmpty() && g.captured(3) == g.captured(2)) return std::nullopt;
        whole = g.captured(1).remove(g.captured(2).at(0));
        decimals = g.captured(4);
    } else {
        return std::nullopt;
    }
    bool ok = false;
    const double value = (decimals.isEmpty() ? whole : whole + u'.' + decimals).toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

void CsvImportService::_validateHeader(const QStringList& header, const QStringList& expected) {
    if (header.isEmpty()) throw CsvImportError(QStringLiteral("File kosong atau format salah"));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (header.size() <= i)
            throw CsvImportError(QStringLiteral("Kolom kurang. Harusnya: ") + expected.join(QStringLiteral(", ")));
        const QString found = trimCell(header[i]).toLower();
        const QString want = trimCell(expected[i]).toLower();
        if (found != want)
            throw CsvImportError(
                QStringLiteral("Header kolom ke-%1 salah (\"%2\"). Harusnya: \"%3\"").arg(i + 1).arg(found, want));
    }
}

CsvImportService::CsvImportService(AppDatabase& db, os::FileDialog& dialog, state::Worker* reader)
    : db_(&db), dialog_(&dialog), reader_(reader) {
    if (!reader_) {
        ownReader_ = std::make_unique<state::Worker>();
        reader_ = ownReader_.get();
    }
}

CsvImportService::~CsvImportService() = default;

QCoro::Task<std::optional<CsvImportService::CsvRows>> CsvImportService::_pickAndReadCsv() {
    auto pick = dialog_->openFile(QStringLiteral("Pilih File CSV"), kFileFilter);
    const std::optional<QString> path = co_await std::move(pick);
    if (!path || path->isEmpty()) co_return std::nullopt;
    auto reading = reader_->run([file = *path] {
        CsvRows read;
        read.rows = csv::readFile(file, &read.lines);
        return read;
    });
    co_return co_await std::move(reading);
}

namespace {

// Writes `rows` through write(session, row) in transactions of kBatchRows rows, one database
// job each; the first failure stops it, with the batches before it committed.
template <class R, class W>
QCoro::Task<void> writeInBatches(AppDatabase* db, const QList<R>& rows, W write) {
    constexpr qsizetype batch = CsvImportService::kBatchRows;
    const QList<R>* all = &rows;
    W* w = &write;
    for (qsizetype from = 0; from < rows.size(); from += batch) {
        const qsizetype to = std::min(rows.size(), from + batch);
        auto job = db->transaction([all, w, from, to](orm::Session& s) {
            for (qsizetype i = from; i < to; ++i) (*w)(s, (*all)[i]);
        });
        co_await std::move(job);
    }
}

// Exact name to id of every row of a named table; the first in id order where names repeat.
template <class Table>
QHash<QString, qint64> exactNameIds(orm::Session& s, const Table& table) {
    orm::Query q;
    q.orderBy = {table.id.asc()};
    QHash<QString, qint64> map;
    for (const auto& row : s.select(table, q))
        if (!map.contains(row.name)) map.insert(row.name, row.id);
    return map;
}

// Every exact name of a named table.
template <class Table>
QSet<QString> exactNames(orm::Session& s, const Table& table) {
    QSet<QString> names;
    for (const auto& row : s.select(table)) names.insert(row.name);
    return names;
}

struct NamedRow {
    QString name;
    QStringList more;  // the optional cells, trimmed
};

}  // namespace

template <class Table>
QCoro::Task<int> CsvImportService::importNamed(const Table& table) {
    auto read = _pickAndReadCsv();
    const auto file = co_await std::move(read);
    if (!file || file->rows.isEmpty()) co_return 0;
    const QList<QStringList>* rows = &file->rows;
    const QStringList columns{kName, QStringLiteral("Description")};
    _validateHeader(rows->first(), columns);
    QList<NamedRow> planned;
    for (qsizetype i = 1; i < rows->size(); ++i) {
        const QStringList& row = (*rows)[i];
        if (row.isEmpty()) continue;
        const QString name = cellAt(row, 0);
        if (name.isEmpty()) continue;
        NamedRow r{name, {cellAt(row, 1)}};
        checkTextLengths(QStringList{r.name} + r.more, columns, file->lines[i]);
        planned.append(std::move(r));
    }

    // The stored names, exactly (case counts): a row bearing one is skipped.
    QSet<QString> names;
    QSet<QString>* known = &names;
    const Table* t = &table;
    auto reading = db_->run([known, t](orm::Session& s) { *known = exactNames(s, *t); });
    co_await std::move(reading);
    int count = 0;
    int* counted = &count;
    auto writing = writeInBatches(db_, planned, [known, t, counted](orm::Session& s, const NamedRow& row) {
        if (known->contains(row.name)) return;
        const auto companion = Table::Companion::insert(
            {.name = row.name, .description = Value(std::optional<QString>(row.more.value(0)))});
        s.insert(*t, companion);
        known->insert(row.name);
        ++*counted;
    });
    co_await std::move(writing);
    co_return count;
}

QCoro::Task<int> CsvImportService::importUnits() {
    auto task = importNamed(db_->units());
    co_return co_await std::move(task);
}

QCoro::Task<int> CsvImportService::importCategories() {
    auto task = importNamed(db_->categories());
    co_return co_await std::move(task);
}

QCoro::Task<int> CsvImportService::importClients() {
    auto read = _pickAndReadCsv();
    const auto file = co_await std::move(read);
    if (!file || file->rows.isEmpty()) co_return 0;
    const QList<QStringList>* rows = &file->rows;
    const QStringList columns{kName, QStringLiteral("Phone"), QStringLiteral("Address")};
    _validateHeader(rows->first(), columns);
    QList<NamedRow> planned;
    for (qsizetype i = 1; i < rows->size(); ++i) {
        const QStringList& row = (*rows)[i];
        if (row.isEmpty()) continue;
        const QString name = cellAt(row, 0);
        if (name.isEmpty()) continue;
        NamedRow r{name, {cellAt(row, 1), cellAt(row, 2)}};
        checkTextLengths(QStringList{r.name} + r.more, columns, file->lines[i]);
        planned.append(std::move(r));
    }
    // Client names need not be unique: one stored client of that name is enough to skip.
    QSet<QString> names;
    QSet<QString>* known = &names;
    const ClientsTable* table = &db_->clients();
    auto reading = db_->run([known, table](orm::Session& s) { *known = exactNames(s, *table); });
    co_await std::move(reading);
    int count = 0;
    int* counted = &count;
    auto writing = writeInBatches(db_, planned, [known, table, counted](orm::Session& s, const NamedRow& row) {
        if (known->contains(row.name)) return;
        const ClientsCompanion companion = ClientsCompanion::insert({
            .name = row.name,
            .phone = Value(std::optional<QString>(row.more.value(0))),
            .address = Value(std::optional<QString>(row.more.value(1))),
        });
        s.insert(*table, companion);
        known->insert(row.name);
        ++*counted;
    });
    co_await std::move(writing);
    co_return count;
}

namespace {

struct MaterialRow {
    int line;  // the row's number in the file, the header being 1
    QString name;
    QString unit;
    QString category;
    double price;
};

// Names looked up in one statement.
constexpr qsizetype kNamesPerLookup = 200;

// The stored materials whose exact name is one of kNamesPerLookup bound names.
const QString& materialsNamed() {
    static const QString sql = [] {
        QStringList marks(kNamesPerLookup, QStringLiteral("?"));
        return QStringLiteral("SELECT \"id\", \"name\" FROM \"materials\" WHERE \"name\" IN (") +
               marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }();
    return sql;
}

// The look-up maps of one materials import, read once and kept up to date as it writes.
struct MaterialMaps {
    QHash<QString, qint64> units;       // exact name
    QHash<QString, qint64> categories;  // exact name
    QHash<QString, qint64> materials;   // exact name, for names stored once
    QHash<QString, int> repeated;       // exact names stored more than once, with their count
};

}  // namespace

QCoro::Task<int> CsvImportService::importMaterials() {
    auto read = _pickAndReadCsv();
    const auto file = co_await std::move(read);
    if (!file || file->rows.isEmpty()) co_return 0;
    const QList<QStringList>* rows = &file->rows;
    const QStringList columns{kName, QStringLiteral("Unit"), QStringLiteral("Category"), QStringLiteral("Price")};
    _validateHeader(rows->first(), columns);
    const qsizetype headerCells = rows->first().size();

    // Every price is checked before anything is written: a price that reads as no number would
    // otherwise store 0 over a real price, and one split by an unquoted comma a thousandth of it.
    QList<MaterialRow> planned;
    for (qsizetype i = 1; i < rows->size(); ++i) {
        const QStringList& row = (*rows)[i];
        if (row.size() < 4) continue;
        MaterialRow m{file->lines[i], cellAt(row, 0), cellAt(row, 1), cellAt(row, 2), 0.0};
        if (m.name.isEmpty() || m.unit.isEmpty() || m.category.isEmpty()) continue;
        checkTextLengths({m.name, m.unit, m.category}, columns, m.line);
        const QString priceText = trimCell(row[3]);
        // "75,000" unquoted is the two cells "75" and "000": a cell of three digits after the
        // price, beyond the header's columns, is the rest of the price.
        static const QRegularExpression threeDigits(QStringLiteral("^[0-9]{3}$"));
        if (row.size() > headerCells && threeDigits.match(cellAt(row, 4)).hasMatch())
            throw CsvImportError(QStringLiteral("Harga di baris %1 terpotong oleh koma: \"%2,%3\" terbaca sebagai dua "
                                                "kolom. Tulis harga itu di antara tanda kutip (\"%2,%3\") atau tanpa "
                                                "koma.")
                                     .arg(m.line)
                                     .arg(priceText, cellAt(row, 4)));
        const std::optional<double> price = parsePrice(row[3]);
        if (!price)
            throw CsvImportError(QStringLiteral("Harga tidak valid di baris %1: \"%2\". Harga dibaca dalam bentuk %3.")
                                     .arg(m.line)
                                     .arg(priceText, kPriceForms));
        if (!isStorableNumber(*price))
            throw CsvImportError(QStringLiteral("Harga di baris %1 (kolom Price) melebihi batas %2: \"%3\"")
                                     .arg(m.line)
                                     .arg(storedNumberLimitText(), priceText));
        m.price = *price;
        planned.append(m);
    }

    // The maps; a row naming a material stored twice is refused here, before any write, since
    // it cannot say which of them to update.
    MaterialMaps maps;
    MaterialMaps* mp = &maps;
    AppDatabase* db = db_;
    const QList<MaterialRow>* plan = &planned;
    auto reading = db_->run([mp, db, plan](orm::Session& s) {
        mp->units = exactNameIds(s, db->units());
        mp->categories = exactNameIds(s, db->categories());
        // Only the stored materials that bear a name of the file, found through the index on
        // the name a slice of names at a time: the cost follows the file, not the store.
        QStringList names;
        {
            QSet<QString> seen;
            for (const MaterialRow& m : *plan)
                if (!seen.contains(m.name)) {
                    seen.insert(m.name);
                    names << m.name;
                }
        }
        for (qsizetype from = 0; from < names.size(); from += kNamesPerLookup) {
            QList<orm::SqlValue> params;
            params.reserve(kNamesPerLookup);
            for (qsizetype i = from; i < std::min(names.size(), from + kNamesPerLookup); ++i) params << names[i];
            params.resize(kNamesPerLookup);  // the rest NULL, which no name equals: one statement for all slices
            for (const orm::Row& row : s.query(materialsNamed(), params)) {
                const qint64 id = orm::FieldTraits<qint64>::fromSql(row.values()[0]).value_or(0);
                const auto* text = std::get_if<QString>(&row.values()[1]);
                const QString name = text ? *text : QString();
                if (auto it = mp->repeated.find(name); it != mp->repeated.end()) {
                    ++*it;
                } else if (mp->materials.contains(name)) {
                    mp->materials.remove(name);
                    mp->repeated.insert(name, 2);
                } else {
                    mp->materials.insert(name, id);
                }
            }
        }
        for (const MaterialRow& m : *plan) {
            if (auto it = mp->repeated.constFind(m.name); it != mp->repeated.constEnd())
                throw CsvImportError(QStringLiteral("Material \"%1\" (baris %2) tersimpan %3 kali, sehingga tidak "
                                                    "jelas mana yang diupdate. Hapus atau ganti nama salah satunya, "
                                                    "lalu import lagi.")
                                         .arg(m.name)
                                         .arg(m.line)
                                         .arg(it.value()));
        }
    });
    co_await std::move(reading);

    int count = 0;
    int* counted = &count;
    auto findOrInsert = [](orm::Session& s, const auto& table, QHash<QString, qint64>& map, const QString& name) {
        if (auto it = map.constFind(name); it != map.constEnd()) return it.value();
        using Table = std::decay_t<decltype(table)>;
        const qint64 id = s.insert(table, Table::Companion::insert({.name = name}));
        map.insert(name, id);
        return id;
    };
    auto writing = writeInBatches(db_, planned, [mp, db, counted, findOrInsert](orm::Session& s, const MaterialRow& m) {
        const qint64 unitId = findOrInsert(s, db->units(), mp->units, m.unit);
        const qint64 categoryId = findOrInsert(s, db->categories(), mp->categories, m.category);
        const auto& materials = db->materials();
        if (auto it = mp->materials.constFind(m.name); it != mp->materials.constEnd()) {
            const MaterialsCompanion changes{
                .price = Value(m.price), .unitId = Value(unitId), .categoryId = Value(categoryId)};
            s.update(materials, changes, materials.id.equals(it.value()));
            return;
        }
        const MaterialsCompanion companion =
            MaterialsCompanion::insert({.name = m.name, .price = m.price, .unitId = unitId, .categoryId = categoryId});
        mp->materials.insert(m.name, s.insert(materials, companion));
        ++*counted;
    });
    co_await std::move(writing);
    co_return count;
}

}  // namespace venkora
