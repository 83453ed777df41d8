/*
 * Reads the reference JSON into the database as an upsert. Lower-case name-to-id maps for units,
 * categories and materials are loaded once; then each material record, and each analysis record
 * with its items, is written in order. importFromJson parses the text and checks its top-level
 * shape on the calling side before anything is written. It then hands the records to the database
 * in successive jobs that share one Run; each job is awaited before the next is built. Materials
 * that an item names but no material record supplied are created from the item, and a final
 * statement deletes unused same-named materials.
 */
#include "core/services/json_import_service.h"

#include "core/database/app_database.h"
#include "core/services/name_id_map.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace venkora {

namespace {

// The four standard category names; prepare creates any that are missing and keeps their ids in
// the Run.
const QString kUpah = QStringLiteral("Upah");
const QString kMaterial = QStringLiteral("Material");
const QString kAlat = QStringLiteral("Alat");
const QString kLainnya = QStringLiteral("Lainnya");

// Deletes every material that no item uses and whose name (ASCII case ignored)
// is the name of a material that some item uses: the leftovers of a material
// imported once under another key.
const QString kCleanupSql = QStringLiteral(
    "DELETE FROM \"materials\" WHERE \"id\" NOT IN (SELECT \"material_id\" FROM \"analysis_items\") "
    "AND LOWER(\"name\") IN (SELECT LOWER(\"m\".\"name\") FROM \"materials\" AS \"m\" "
    "INNER JOIN \"analysis_items\" AS \"ai\" ON \"ai\".\"material_id\" = \"m\".\"id\")");

// Names a JSON value's type for the error messages below; the return after the switch is reached
// only for a type the switch does not list.
QString typeName(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return QStringLiteral("null");
        case QJsonValue::Bool:
            return QStringLiteral("boolean");
        case QJsonValue::Double:
            return QStringLiteral("angka");
        case QJsonValue::String:
            return QStringLiteral("teks");
        case QJsonValue::Array:
            return QStringLiteral("daftar");
        case QJsonValue::Object:
            return QStringLiteral("objek");
    }
    return QStringLiteral("nilai lain");
}

// The text of a JSON number: a whole number in plain digits (1000000, never
// 1e+06), other values in their shortest form without an exponent unless they
// are very large or very small.
QString numberText(const QJsonValue& v) {
    // A number held as an integer prints exactly through toLongLong, so 1000000 becomes "1000000"
    // and matches a key typed as text.
    const QVariant n = v.toVariant();
    if (n.typeId() == QMetaType::LongLong) return QString::number(n.toLongLong());
    const double d = v.toDouble();
    const double a = std::fabs(d);
    // Zero is excluded because its magnitude is below 1e-6; without that check 0.0 would print in
    // exponent form. Example: 0.5 takes the 'f' branch and prints "0.5".
    if (a != 0.0 && (a >= 1e21 || a < 1e-6)) return QString::number(d, 'g', QLocale::FloatingPointShortest);
    return QString::number(d, 'f', QLocale::FloatingPointShortest);
}

// The text form of any JSON value, trimmed; absent and null give "".
QString textOf(const QJsonValue& v) {
    QString out;
    switch (v.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return {};
        case QJsonValue::Bool:
            out = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            break;
        case QJsonValue::Double:
            out = numberText(v);
            break;
        case QJsonValue::String:
            out = v.toString();
            break;
        case QJsonValue::Array:
            // Arrays and objects become compact JSON text, so a nested value in a name field is
            // kept as text rather than dropped.
            out = QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
            break;
        case QJsonValue::Object:
            out = QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
            break;
    }
    return out.trimmed();
}

// A number field: a JSON number, or 0 when absent or null; anything else is refused.
double numberOf(const QJsonValue& v, const QString& field, const QString& where) {
    // Absent and null both give 0, so a record without a price imports at 0. A string such as "12"
    // is refused rather than parsed.
    if (v.isNull() || v.isUndefined()) return 0.0;
    if (v.isDouble()) return v.toDouble();
    throw JsonImportError(QStringLiteral("\"%1\" pada %2 harus berupa angka, bukan %3").arg(field, where, typeName(v)));
}

QJsonArray listOf(const QJsonValue& v, const QString& field, const QString& where) {
    // An absent or null list counts as empty, so a file with only "materials" is accepted.
    if (v.isNull() || v.isUndefined()) return {};
    if (v.isArray()) return v.toArray();
    throw JsonImportError(
        QStringLiteral("\"%1\" pada %2 harus berupa daftar, bukan %3").arg(field, where, typeName(v)));
}

QJsonObject objectOf(const QJsonValue& v, const QString& where) {
    if (v.isObject()) return v.toObject();
    throw JsonImportError(QStringLiteral("%1 harus berupa objek, bukan %2").arg(where, typeName(v)));
}

// Plain substring matching, so a word also matches inside a longer word.
bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.contains(QLatin1String(w))) return true;
    return false;
}

// The unit a text resolves to: trimmed, "ls" when empty.
QString resolvedUnit(const QString& unitText) {
    // Example: "  m2 " gives "m2", and "" or "   " gives "ls".
    const QString t = unitText.trimmed();
    return t.isEmpty() ? QStringLiteral("ls") : t;
}

// The key of a material: lower-case name, "_", lower-case unit it resolves to. Using the
// resolved unit (not the raw text) keeps a unit-less record on the same key as the stored
// material, so importing it again updates instead of adding a copy.
QString materialKey(const QString& name, const QString& unitText) {
    // Example: name "Semen" with no unit gives "semen_ls", the same key _getMaterialsMap builds
    // for a stored material whose unit is "ls".
    return name.toLower() + QLatin1Char('_') + resolvedUnit(unitText).toLower();
}

}  // namespace

JsonImportService::IdMap JsonImportService::_getUnitsMap(orm::Session& s) const {
    return lowerNameIds(s, db_->units());
}

JsonImportService::IdMap JsonImportService::_getCategoriesMap(orm::Session& s) const {
    return lowerNameIds(s, db_->categories());
}

// Rebuilds keys the way materialKey does, so stored materials match incoming records. A material
// whose unit id is missing from the units table is keyed under "ls". Rows are read in id order and
// QHash::insert replaces, so of two rows sharing a key the larger id wins.
JsonImportService::IdMap JsonImportService::_getMaterialsMap(orm::Session& s) const {
    orm::Query byUnitId;
    byUnitId.orderBy = {db_->units().id.asc()};
    const QList<Unit> units = s.select(db_->units(), byUnitId);
    QHash<qint64, QString> unitNames;
    for (const Unit& u : units) unitNames.insert(u.id, u.name);

    orm::Query byId;
    byId.orderBy = {db_->materials().id.asc()};
    const QList<RabMaterial> rows = s.select(db_->materials(), byId);
    IdMap map;
    for (const RabMaterial& m : rows) {
        const QString unit = unitNames.value(m.unitId, QStringLiteral("ls"));
        map.insert(m.name.toLower() + QLatin1Char('_') + unit.toLower(), m.id);
    }
    return map;
}

qint64 JsonImportService::_getOrCreateUnit(orm::Session& s, const QString& name, IdMap* units) const {
    const QString unit = resolvedUnit(name);
    const QString key = unit.toLower();
    // The lookup is case-insensitive, but a new row keeps the casing of the first spelling seen.
    // "M2" and "m2" therefore share one unit.
    if (auto it = units->constFind(key); it != units->constEnd()) return it.value();
    UnitsCompanion c;
    c.name = unit;
    const qint64 id = s.insert(db_->units(), c);
    units->insert(key, id);
    return id;
}

qint64 JsonImportService::_getOrCreateCategory(orm::Session& s, const QString& name, IdMap* categories) const {
    // No trimming or default here, unlike units; callers pass the fixed standard names.
    const QString key = name.toLower();
    if (auto it = categories->constFind(key); it != categories->constEnd()) return it.value();
    CategoriesCompanion c;
    c.name = name;
    const qint64 id = s.insert(db_->categories(), c);
    categories->insert(key, id);
    return id;
}

// What one import carries from record to record: the look-up maps and the
// standard category ids. It lives in the importing coroutine's frame and is
// used by one worker job at a time while that coroutine waits.
struct JsonImportService::Run {
    // The raw record lists, kept so that later jobs can index into them by position.
    QJsonArray materials;
    QJsonArray analyses;
    // These maps grow as rows are inserted, so a later record in the same import reuses a row an
    // earlier one created.
    IdMap units;
    IdMap categories;
    IdMap materialIds;
    // Ids of the standard categories; they stay 0 until prepare has run.
    qint64 upahId = 0;
    qint64 materialId = 0;
    qint64 alatId = 0;
    qint64 lainnyaId = 0;

    // The number of records counted for progress and job ranges, materials first.
    qint64 total() const { return materials.size() + analyses.size(); }

    // Rule A: the category of a material record, from its name.
    qint64 categoryOfMaterial(const QString& name) const {
        const QString n = name.toLower();
        // Labour words are checked before equipment words. A name containing both, such as "sewa
        // tukang", is therefore filed under Upah.
        if (containsAny(n, {"pekerja", "tukang", "mandor", "kepala"})) return upahId;
        if (containsAny(n, {"sewa", "alat", "excavator", "molen", "vibro"})) return alatId;
        return materialId;
    }
    // Rule B: the category of a material that an item creates, from its category text and name.
    qint64 categoryOfItem(const QString& categoryText, const QString& name) const {
        // Precedence: a labour category text, then labour names, then an equipment category or
        // name, then "lain" or overhead names, else Material. Example: category "Alat" with name
        // "Pekerja" gives Upah, because the name check comes before the category "alat" check.
        // Unlike rule A, the bare name "alat" is not matched here.
        const QString c = categoryText.toLower();
        const QString n = name.toLower();
        if (c.contains(QLatin1String("upah"))) return upahId;
        if (c.contains(QLatin1String("tenaga"))) return upahId;
        if (containsAny(n, {"pekerja", "tukang", "mandor", "kepala"})) return upahId;
        if (c.contains(QLatin1String("alat"))) return alatId;
        if (containsAny(n, {"sewa", "excavator", "molen", "vibro"})) return alatId;
        if (c.contains(QLatin1String("lain"))) return lainnyaId;
        if (n.contains(QLatin1String("biaya umum"))) return lainnyaId;
        if (n.contains(QLatin1String("keuntungan"))) return lainnyaId;
        return materialId;
    }
};

// Runs only in the first job and before its first record; the category ids read by the records are
// 0 until then.
void JsonImportService::prepare(orm::Session& s, Run& run) const {
    run.units = _getUnitsMap(s);
    run.categories = _getCategoriesMap(s);
    run.materialIds = _getMaterialsMap(s);
    run.upahId = _getOrCreateCategory(s, kUpah, &run.categories);
    run.materialId = _getOrCreateCategory(s, kMaterial, &run.categories);
    run.alatId = _getOrCreateCategory(s, kAlat, &run.categories);
    run.lainnyaId = _getOrCreateCategory(s, kLainnya, &run.categories);
}

void JsonImportService::importMaterial(orm::Session& s, Run& run, qsizetype i) const {
    // Positions in messages count from 1 within each list.
    const QString where = QStringLiteral("material ke-%1").arg(i + 1);
    const QJsonObject record = objectOf(run.materials.at(i), QStringLiteral("Data ") + where);
    const QString name = textOf(record.value(QLatin1String("name")));
    const QString unitText = textOf(record.value(QLatin1String("unit")));
    // The price is checked before the empty-name test, so a wrong-typed price fails the import
    // even on a record that would be skipped.
    const double price = numberOf(record.value(QLatin1String("price")), QStringLiteral("price"), where);
    // Nameless records are skipped silently; they still count toward progress.
    if (name.isEmpty()) return;

    const qint64 unitId = _getOrCreateUnit(s, unitText, &run.units);
    const qint64 categoryId = run.categoryOfMaterial(name);
    const QString key = materialKey(name, unitText);
    // An existing material keeps its stored name; its price, unit and category are overwritten.
    if (auto it = run.materialIds.constFind(key); it != run.materialIds.constEnd()) {
        MaterialsCompanion changes;
        changes.price = price;
        changes.unitId = unitId;
        changes.categoryId = categoryId;
        s.update(db_->materials(), changes, db_->materials().id.equals(it.value()));
    } else {
        MaterialsCompanion row;
        row.name = name;
        row.price = price;
        row.unitId = unitId;
        row.categoryId = categoryId;
        run.materialIds.insert(key, s.insert(db_->materials(), row));
    }
}

void JsonImportService::importAnalysis(orm::Session& s, Run& run, qsizetype i) const {
    const QString where = QStringLiteral("analisa ke-%1").arg(i + 1);
    const QJsonObject record = objectOf(run.analyses.at(i), QStringLiteral("Data ") + where);
    const QString code = textOf(record.value(QLatin1String("code")));
    const QString name = textOf(record.value(QLatin1String("name")));
    const QString unitText = textOf(record.value(QLatin1String("unit")));
    // Records without code or name are skipped before their items are read, so their items are
    // never type-checked.
    if (code.isEmpty() || name.isEmpty()) return;
    const QJsonArray items = listOf(record.value(QLatin1String("items")), QStringLiteral("items"), where);

    const qint64 unitId = _getOrCreateUnit(s, unitText, &run.units);
    orm::Query byCode;
    byCode.where = db_->analyses().code.equals(code);
    // Matched by exact code, not lower-cased, unlike materials.
    const std::optional<RabAnalysis> existing = s.getSingleOrNull(db_->analyses(), byCode);
    qint64 analysisId = 0;
    if (!existing) {
        AnalysesCompanion row;
        row.code = code;
        row.sniCode = code;
        row.name = name;
        row.unitId = std::optional<qint64>(unitId);
        row.isNewUpdate = true;
        analysisId = s.insert(db_->analyses(), row);
    } else {
        analysisId = existing->id;
        AnalysesCompanion changes;
        changes.sniCode = code;
        changes.name = name;
        changes.unitId = std::optional<qint64>(unitId);
        changes.isNewUpdate = true;
        s.update(db_->analyses(), changes, db_->analyses().id.equals(analysisId));
        // Old items are deleted so the new list replaces rather than extends them. With
        // Commit::EachStatement, the delete and each insert commit separately.
        s.deleteWhere(db_->analysisItems(), db_->analysisItems().analysisId.equals(analysisId));
    }

    for (qsizetype j = 0; j < items.size(); ++j) {
        const QString itemWhere = QStringLiteral("item ke-%1 dari %2").arg(j + 1).arg(where);
        const QJsonObject item = objectOf(items.at(j), QStringLiteral("Data ") + itemWhere);
        const QString itemName = textOf(item.value(QLatin1String("name")));
        const QString itemUnit = textOf(item.value(QLatin1String("unit")));
        const double coefficient =
            numberOf(item.value(QLatin1String("coefficient")), QStringLiteral("coefficient"), itemWhere);
        const double itemPrice = numberOf(item.value(QLatin1String("price")), QStringLiteral("price"), itemWhere);
        const QString categoryText = textOf(item.value(QLatin1String("category")));
        if (itemName.isEmpty()) continue;

        const QString key = materialKey(itemName, itemUnit);
        qint64 itemMaterialId = 0;
        // An item naming a known material reuses it without changing its price. A new material
        // takes the item's price and a rule-B category.
        if (auto it = run.materialIds.constFind(key); it != run.materialIds.constEnd()) {
            itemMaterialId = it.value();
        } else {
            const qint64 itemUnitId = _getOrCreateUnit(s, itemUnit, &run.units);
            MaterialsCompanion row;
            row.name = itemName;
            row.price = itemPrice;
            row.unitId = itemUnitId;
            row.categoryId = run.categoryOfItem(categoryText, itemName);
            itemMaterialId = s.insert(db_->materials(), row);
            run.materialIds.insert(key, itemMaterialId);
        }
        AnalysisItemsCompanion line;
        line.analysisId = analysisId;
        line.materialId = itemMaterialId;
        line.coefficient = coefficient;
        // The snapshot records the item's own price even when the material already existed at
        // another price.
        line.materialPriceSnapshot = itemPrice;
        s.insert(db_->analysisItems(), line);
    }
}

QCoro::Task<void> JsonImportService::importFromJson(QString jsonText, ProgressCallback onProgress, Commit commit) {
    // 1. Decode and check the shape before anything is written.
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(jsonText.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        throw JsonImportError(QStringLiteral("Format JSON tidak valid: %1 (posisi %2)")
                                  .arg(parseError.errorString())
                                  .arg(parseError.offset));
    }
    if (!doc.isObject()) {
        throw JsonImportError(QStringLiteral("Data JSON harus berupa objek, bukan %1")
                                  .arg(doc.isArray() ? QStringLiteral("daftar") : QStringLiteral("nilai lain")));
    }
    const QJsonObject root = doc.object();
    const QString top = QStringLiteral("data JSON");
    // The Run lives in this coroutine's frame; jobs reach it through a raw pointer, and at most
    // one job uses it at a time.
    Run run;
    run.materials = listOf(root.value(QLatin1String("materials")), QStringLiteral("materials"), top);
    run.analyses = listOf(root.value(QLatin1String("analyses")), QStringLiteral("analyses"), top);
    const qint64 total = run.total();

    // 2.-8. The records in order, materials first, counted together from 1.
    // Each job runs on the worker with nothing in between: the look-up maps
    // and standard categories ahead of the first record, then the records up
    // to the next progress report (one transaction each when committing per
    // step), or one record (each statement committing on its own).
    qint64 next = 0;  // index of the next record
    bool first = true;
    // The first flag forces one pass even for an empty file, so prepare still creates the standard
    // categories. For total 0, position is 1, no progress is reported and end is 0.
    while (first || next < total) {
        const qint64 position = next + 1;
        // Example: when next is 49, position is 50, so 50/total is reported before record 50.
        // Because position is at least 1, there is never a division by a zero total.
        if (onProgress && position % kProgressEvery == 0) onProgress(double(position) / double(total));
        // Per-step example with kProgressEvery 50: the first pass has position 1, so end is 49 and
        // records 1–49 are written. The next pass has position 50, so end is 99 and records 50–99
        // are written. Every later step thus starts with the record just reported.
        const qint64 end = commit == Commit::EachStatement
                               ? std::min(total, next + 1)
                               : std::min(total, (position / kProgressEvery + 1) * kProgressEvery - 1);
        const bool withSetup = first;
        Run* r = &run;
        const JsonImportService* self = this;
        const qint64 from = next;
        auto job = [self, r, from, end, withSetup](orm::Session& s) {
            if (withSetup) self->prepare(s, *r);
            for (qint64 i = from; i < end; ++i) {
                if (i < r->materials.size())
                    self->importMaterial(s, *r, qsizetype(i));
                else
                    self->importAnalysis(s, *r, qsizetype(i - r->materials.size()));
            }
        };
        // Only EachProgressStep wraps the job in a transaction. Otherwise each statement in it
        // commits on its own.
        QFuture<void> step = commit == Commit::EachProgressStep ? db_->transaction(job) : db_->run(job);
        co_await step;
        // Set only after the job finishes, so the next range starts where this one ended.
        first = false;
        next = end;
    }

    // 9. Clean-up; its failure is logged and ignored.
    try {
        // Runs after all records and outside any step, so it sees every material the import
        // created.
        co_await db_->customStatement(kCleanupSql);
    } catch (const std::exception& e) {
        // A clean-up failure does not fail the import; the final progress report still follows.
        qDebug().noquote() << QStringLiteral("Failed to cleanup orphaned materials: ") + QString::fromUtf8(e.what());
    }

    // 10.
    if (onProgress) onProgress(1.0);
}

}  // namespace venkora
