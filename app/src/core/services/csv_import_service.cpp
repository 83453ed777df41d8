#include "core/services/csv_import_service.h"

#include "core/database/app_database.h"
#include "csv/csv_reader.h"

#include <QCoro/QCoroFuture>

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

}  // namespace

const QString CsvImportService::kFileFilter = QStringLiteral("CSV (*.csv *.txt)");

std::optional<double> CsvImportService::parsePrice(const QString& cell) {
    const QString trimmed = trimCell(cell);
    if (trimmed.isEmpty()) return 0.0;
    QString kept;
    int points = 0;
    int digits = 0;
    for (const QChar c : trimmed) {
        if (c >= u'0' && c <= u'9') {
            kept += c;
            ++digits;
        } else if (c == u'.') {
            kept += c;
            ++points;
        }
    }
    if (digits == 0 || points > 1) return std::nullopt;
    bool ok = false;
    const double value = kept.toDouble(&ok);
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

QCoro::Task<std::optional<QList<QStringList>>> CsvImportService::_pickAndReadCsv() {
    auto pick = dialog_->openFile(QStringLiteral("Pilih File CSV"), kFileFilter);
    const std::optional<QString> path = co_await std::move(pick);
    if (!path || path->isEmpty()) co_return std::nullopt;
    co_return csv::readFile(*path);
}

template <class Table>
QCoro::Task<int> CsvImportService::importNamed(const Table& table) {
    auto read = _pickAndReadCsv();
    const auto rows = co_await std::move(read);
    if (!rows || rows->isEmpty()) co_return 0;
    _validateHeader(rows->first(), {kName, QStringLiteral("Description")});
    int count = 0;
    for (qsizetype i = 1; i < rows->size(); ++i) {
        const QStringList& row = (*rows)[i];
        if (row.isEmpty()) continue;
        const QString name = cellAt(row, 0);
        if (name.isEmpty()) continue;
        const QString description = cellAt(row, 1);
        orm::Query q;
        q.where = table.name.equals(name);
        auto lookup = db_->select(table, q);
        const auto existing = co_await std::move(lookup);
        if (!existing.isEmpty()) continue;
        const auto companion =
            Table::Companion::insert({.name = name, .description = Value(std::optional<QString>(description))});
        auto insert = db_->insert(table, companion);
        co_await std::move(insert);
        ++count;
    }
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
    const auto rows = co_await std::move(read);
    if (!rows || rows->isEmpty()) co_return 0;
    _validateHeader(rows->first(), {kName, QStringLiteral("Phone"), QStringLiteral("Address")});
    const auto& table = db_->clients();
    int count = 0;
    for (qsizetype i = 1; i < rows->size(); ++i) {
        const QStringList& row = (*rows)[i];
        if (row.isEmpty()) continue;
        const QString name = cellAt(row, 0);
        if (name.isEmpty()) continue;
        orm::Query q;
        q.where = table.name.equals(name);
        auto lookup = db_->select(table, q);
        const auto existing = co_await std::move(lookup);
        // Client names need not be unique: one stored client of that name is enough to skip.
        if (!existing.isEmpty()) continue;
        const ClientsCompanion companion = ClientsCompanion::insert({
            .name = name,
            .phone = Value(std::optional<QString>(cellAt(row, 1))),
            .address = Value(std::optional<QString>(cellAt(row, 2))),
        });
        auto insert = db_->insert(table, companion);
        co_await std::move(insert);
        ++count;
    }
    co_return count;
}

namespace {

// The id of the row named exactly `name`, inserted (with no description) when there is none.
template <class Table>
QCoro::Task<qint64> findOrInsertNamed(AppDatabase* db, const Table& table, QString name) {
    orm::Query q;
    q.where = table.name.equals(name);
    auto lookup = db->select(table, q);
    const auto existing = co_await std::move(lookup);
    if (!existing.isEmpty()) co_return existing.first().id;
    const auto companion = Table::Companion::insert({.name = name});
    auto insert = db->insert(table, companion);
    co_return co_await std::move(insert);
}

struct MaterialRow {
    int line;  // the row's number in the file, the header being 1
    QString name;
    QString unit;
    QString category;
    double price;
};

}  // namespace

QCoro::Task<int> CsvImportService::importMaterials() {
    auto read = _pickAndReadCsv();
    const auto rows = co_await std::move(read);
    if (!rows || rows->isEmpty()) co_return 0;
    _validateHeader(rows->first(),
                    {kName, QStringLiteral("Unit"), QStringLiteral("Category"), QStringLiteral("Price")});

    // Every price is checked before anything is written: a price that reads as
    // no number would otherwise store 0 over a real price.
    QList<MaterialRow> planned;
    for (qsizetype i = 1; i < rows->size(); ++i) {
        const QStringList& row = (*rows)[i];
        if (row.size() < 4) continue;
        MaterialRow m{int(i + 1), cellAt(row, 0), cellAt(row, 1), cellAt(row, 2), 0.0};
        if (m.name.isEmpty() || m.unit.isEmpty() || m.category.isEmpty()) continue;
        const std::optional<double> price = parsePrice(row[3]);
        if (!price)
            throw CsvImportError(QStringLiteral("Harga tidak valid di baris %1: %2").arg(m.line).arg(trimCell(row[3])));
        m.price = *price;
        planned.append(m);
    }

    const auto& materials = db_->materials();
    int count = 0;
    for (const MaterialRow& m : planned) {
        auto unitLookup = findOrInsertNamed(db_, db_->units(), m.unit);
        const qint64 unitId = co_await std::move(unitLookup);
        auto categoryLookup = findOrInsertNamed(db_, db_->categories(), m.category);
        const qint64 categoryId = co_await std::move(categoryLookup);

        orm::Query q;
        q.where = materials.name.equals(m.name);
        auto lookup = db_->select(materials, q);
        const auto existing = co_await std::move(lookup);
        if (existing.size() > 1)
            throw CsvImportError(QStringLiteral("Material \"%1\" (baris %2) tersimpan %3 kali, sehingga tidak jelas "
                                                "mana yang diupdate. Hapus atau ganti nama salah satunya, lalu "
                                                "import lagi.")
                                     .arg(m.name)
                                     .arg(m.line)
                                     .arg(existing.size()));
        if (existing.isEmpty()) {
            const MaterialsCompanion companion = MaterialsCompanion::insert(
                {.name = m.name, .price = m.price, .unitId = unitId, .categoryId = categoryId});
            auto insert = db_->insert(materials, companion);
            co_await std::move(insert);
            ++count;
        } else {
            const MaterialsCompanion changes{
                .price = Value(m.price), .unitId = Value(unitId), .categoryId = Value(categoryId)};
            auto update = db_->update(materials, changes, materials.id.equals(existing.first().id));
            co_await std::move(update);
        }
    }
    co_return count;
}

}  // namespace venkora
