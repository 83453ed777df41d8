#include "core/services/excel_import_service.h"

#include "core/database/app_database.h"
#include "core/services/name_id_map.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace venkora {

namespace {

constexpr int kColumns = 7;  // A to G

// The seven cell texts of a row, trimmed. A formula cell gives its cached value in A to D, the
// texts the user sees; in the number columns E to G it counts as 0 (an empty text).
std::array<QString, kColumns> cellTexts(const xlsx::Row& row) {
    std::array<QString, kColumns> out;
    for (int i = 0; i < kColumns && i < row.cells.size(); ++i) {
        const xlsx::Cell& c = row.cells[i];
        if (c.formula && i >= 4) continue;
        out[i] = c.text.trimmed();
    }
    return out;
}

QString categoryOf(const QString& typeWord) {
    const QString t = typeWord.toLower();
    if (t.contains(QLatin1String("bahan"))) return QStringLiteral("Material");
    if (t.contains(QLatin1String("upah")) || t.contains(QLatin1String("tenaga"))) return QStringLiteral("Upah");
    if (t.contains(QLatin1String("alat"))) return QStringLiteral("Alat");
    return QStringLiteral("Lainnya");
}

// A decimal number with "." as the point, a sign and an exponent allowed; nullopt otherwise
// (also for a value too large for a double).
std::optional<double> readDecimal(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Coefficient text of column E: only digits, "." and "," kept, "," read as the decimal point.
double coefficientOf(const QString& text) {
    if (text.isEmpty()) return 0.0;
    QString kept;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char(','))
            kept += c;
    }
    kept.replace(QLatin1Char(','), QLatin1Char('.'));
    return readDecimal(kept).value_or(0.0);
}

}  // namespace

double ExcelImportService::_parseDouble(const QString& text) {
    if (text.isEmpty()) return 0.0;
    QString t;
    t.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('R') || c == QLatin1Char('p') || c == QLatin1Char(',') || c.isSpace()) continue;
        t += c;
    }
    return readDecimal(t).value_or(0.0);
}

QCoro::Task<ExcelImportService::IdMap> ExcelImportService::_getUnitsMap() {
    auto read = lowerNameIds(db_, db_->units());
    co_return co_await std::move(read);
}

QCoro::Task<ExcelImportService::IdMap> ExcelImportService::_getCategoriesMap() {
    auto read = lowerNameIds(db_, db_->categories());
    co_return co_await std::move(read);
}

QCoro::Task<ExcelImportService::IdMap> ExcelImportService::_getMaterialsMap() {
    auto read = lowerNameIds(db_, db_->materials());
    co_return co_await std::move(read);
}

QCoro::Task<qint64> ExcelImportService::_getOrCreateUnit(QString name, IdMap* units) {
    if (name.trimmed().isEmpty()) name = QStringLiteral("ls");
    const QString key = name.toLower();
    if (auto it = units->constFind(key); it != units->constEnd()) co_return it.value();
    UnitsCompanion c;
    c.name = name;
    const qint64 id = co_await db_->insert(db_->units(), c);
    units->insert(key, id);
    co_return id;
}

QCoro::Task<qint64> ExcelImportService::_getOrCreateCategory(QString name, IdMap* categories) {
    const QString key = name.toLower();
    if (auto it = categories->constFind(key); it != categories->constEnd()) co_return it.value();
    orm::Query byName;
    byName.where = db_->categories().name.equals(name);
    const std::optional<Category> stored = co_await db_->getSingleOrNull(db_->categories(), byName);
    if (stored) {
        categories->insert(key, stored->id);
        co_return stored->id;
    }
    CategoriesCompanion c;
    c.name = name;
    const qint64 id = co_await db_->insert(db_->categories(), c);
    categories->insert(key, id);
    co_return id;
}

QCoro::Task<std::optional<qint64>> ExcelImportService::_parseUnitFromName(QString name, IdMap* units) {
    // "1" at the start of a word, white space (a no-break space too: texts copied from Excel
    // carry them), then the unit: ASCII letters and digits, superscript two and three, prime.
    static const QRegularExpression re(QStringLiteral("\\b1[\\s\\x{00A0}]+([a-zA-Z0-9\\x{00B2}\\x{00B3}\\x{2032}]+)"));
    const auto m = re.match(name);
    if (!m.hasMatch()) co_return std::nullopt;
    QString unit = m.captured(1);
    unit.replace(QChar(0x00B2), QLatin1Char('2'));
    unit.replace(QChar(0x00B3), QLatin1Char('3'));
    const qint64 id = co_await _getOrCreateUnit(unit, units);
    co_return id;
}

QCoro::Task<void> ExcelImportService::importExcel(QString path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile()) throw ExcelImportError(QStringLiteral("File not found"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ExcelImportError(QStringLiteral("File tidak dapat dibaca: ") + file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    co_await _processBytes(bytes);
}

QCoro::Task<void> ExcelImportService::_processBytes(QByteArray bytes) {
    // 1. Decode every sheet before anything is written.
    QList<xlsx::Sheet> sheets;
    {
        xlsx::Workbook workbook = xlsx::Workbook::fromBytes(std::move(bytes));
        const int count = int(workbook.sheetNames().size());
        for (int i = 0; i < count; ++i) sheets.append(workbook.readSheet(i, kColumns));
    }

    // 2.-3. The look-up maps, and the unit an empty unit cell stands for.
    IdMap units = co_await _getUnitsMap();
    IdMap categories = co_await _getCategoriesMap();
    IdMap materials = co_await _getMaterialsMap();
    if (!units.contains(QStringLiteral("ls"))) co_await _getOrCreateUnit(QStringLiteral("Ls"), &units);

    // 4. Sheet by sheet, row by row; an analysis never carries over to the next sheet.
    for (const xlsx::Sheet& sheet : sheets) {
        std::optional<QString> currentCode;
        std::optional<qint64> currentId;
        for (const xlsx::Row& row : sheet.rows) {
            const auto cells = cellTexts(row);
            const QString& a = cells[0];
            const QString& b = cells[1];
            const QString& c = cells[2];
            if (a.isEmpty() && b.isEmpty()) continue;

            if (!a.isEmpty() && !b.isEmpty() && c.isEmpty()) {
                const std::optional<qint64> unitId = co_await _parseUnitFromName(b, &units);
                orm::Query byCode;
                byCode.where = db_->analyses().code.equals(a);
                const std::optional<RabAnalysis> stored = co_await db_->getSingleOrNull(db_->analyses(), byCode);
                if (!stored) {
                    AnalysesCompanion row;
                    row.code = a;
                    row.sniCode = a;
                    row.name = b;
                    row.unitId = unitId;
                    currentId = co_await db_->insert(db_->analyses(), row);
                    currentCode = a;
                } else {
                    currentId = stored->id;
                    currentCode = stored->code;
                    if (!stored->unitId && unitId) {
                        AnalysesCompanion changes;
                        changes.unitId = unitId;
                        co_await db_->update(db_->analyses(), changes, db_->analyses().id.equals(stored->id));
                    }
                }
                continue;
            }

            if (!currentId || !currentCode || a != *currentCode || c.isEmpty()) continue;

            // A component of the current analysis.
            const double price = _parseDouble(cells[5]);
            const double total = _parseDouble(cells[6]);
            // G / F when both are positive; a quotient beyond a double (a tiny F under a large G)
            // is no coefficient, and column E counts instead.
            const double quotient = price > 0 && total > 0 ? total / price : 0.0;
            const double coefficient =
                price > 0 && total > 0 && std::isfinite(quotient) ? quotient : coefficientOf(cells[4]);
            const qint64 categoryId = co_await _getOrCreateCategory(categoryOf(b), &categories);
            const qint64 unitId = co_await _getOrCreateUnit(cells[3], &units);

            const QString key = c.toLower();
            qint64 materialId = 0;
            if (auto it = materials.constFind(key); it != materials.constEnd()) {
                materialId = it.value();
            } else {
                MaterialsCompanion m;
                m.name = c;
                m.price = price;
                m.unitId = unitId;
                m.categoryId = categoryId;
                materialId = co_await db_->insert(db_->materials(), m);
                materials.insert(key, materialId);
            }

            // An item already there (even a duplicate left by an older version) stays as it is.
            orm::Query byPair;
            byPair.where = db_->analysisItems().analysisId.equals(*currentId) &&
                           db_->analysisItems().materialId.equals(materialId);
            byPair.limit = 1;
            const QList<AnalysisItem> existing = co_await db_->select(db_->analysisItems(), byPair);
            if (existing.isEmpty()) {
                AnalysisItemsCompanion item;
                item.analysisId = *currentId;
                item.materialId = materialId;
                item.coefficient = coefficient;
                item.materialPriceSnapshot = price;
                co_await db_->insert(db_->analysisItems(), item);
            }
        }
    }
}

}  // namespace venkora
