// Rows for the report tests: a real temporary database for the repository reads, and cost plans
// built directly from report rows.
#pragma once

#include "common/task_wait.h"

#include "common/pdf_probe.h"
#include "common/test_support.h"
#include "core/database/app_database.h"
#include "core/services/pdf_report_service.h"
#include "features/rab/data/rab_repository.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <exception>

namespace reports {

using namespace venkora;

// Owns a temporary folder holding its own database and repository. Each helper blocks on one
// repository task and returns the new row's id.
struct Store {
    Store()
        : db(std::make_shared<AppDatabase>(dir.filePath(QStringLiteral("reports.db")))),
          repo(std::make_shared<RabRepositoryImpl>(db)) {}
    // Declared first so it already exists when db's initializer asks it for a path. It is also
    // destroyed last, after repo and db drop their references.
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<RabRepositoryImpl> repo;

    // The returned id is what callers pass on as unitId, categoryId or materialId.
    qint64 unit(const QString& name) { return await(repo->addUnit(UnitsCompanion::insert({.name = name}))); }
    qint64 category(const QString& name) {
        return await(repo->addCategory(CategoriesCompanion::insert({.name = name})));
    }
    qint64 material(const QString& name, double price, qint64 unitId, qint64 categoryId) {
        return await(repo->addMaterial(
            MaterialsCompanion::insert({.name = name, .price = price, .unitId = unitId, .categoryId = categoryId})));
    }
    // Items are (material, coefficient); each stores the material's price of the moment.
    qint64 analysis(const QString& code, const QString& name, const QList<std::pair<qint64, double>>& lines,
                    std::optional<qint64> unitId = {}) {
        QList<AnalysisItemsCompanion> items;
        for (const auto& [m, coefficient] : lines)
            items << AnalysisItemsCompanion{.materialId = m, .coefficient = coefficient};
        // The code is stored as both the code and the SNI code; the reports print the SNI code.
        return await(repo->createAnalysis(
            AnalysesCompanion::insert({.code = code, .sniCode = code, .name = name, .unitId = unitId}), items));
    }
    // The tasks in one plan without sections, each at its analysis's current unit price as the
    // cost plan prices it.
    ReportCostPlan plan(QList<ReportTaskRow> tasks);
    // Finds the material among all materials and updates its price; an unknown id changes nothing.
    // Items stored earlier keep their old price, so stored and current prices can differ.
    void setPrice(qint64 materialId, double price) {
        for (RabMaterial m : await(repo->getAllMaterials()))
            if (m.id == materialId) {
                m.price = price;
                await(repo->updateMaterial(m));
            }
    }
};

// Id 1 matches the clientId that project() sets.
inline Client client(const QString& name = QStringLiteral("PT Klien"), std::optional<QString> address = {}) {
    Client c;
    c.id = 1;
    c.name = name;
    c.address = address;
    return c;
}

inline Project project(const QString& name = QStringLiteral("Gedung Kantor")) {
    Project p;
    p.id = 1;
    p.name = name;
    p.clientId = 1;
    p.createdAt = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    return p;
}

// Phone and email stay empty unless given.
inline CompanyProfile profile(std::optional<QString> phone = {}, std::optional<QString> email = {}) {
    CompanyProfile p;
    p.id = 1;
    p.name = QStringLiteral("CV Bangun Jaya");
    p.address = QStringLiteral("Jl. Merdeka 1");
    p.phone = phone;
    p.email = email;
    return p;
}

inline ReportTaskRow item(const QString& name, double volume, double unitPrice, std::optional<qint64> unitId = {},
                          qint64 analysisId = 0, const QString& sni = QStringLiteral("A.1")) {
    // The amount is volume × unitPrice. For example, item("Galian", 2.5, 1750) has an amount of
    // 4375.
    ReportTaskRow v;
    v.analysisId = analysisId;
    v.name = name;
    v.sniCode = sni;
    v.unitId = unitId;
    v.volume = volume;
    v.unitPrice = unitPrice;
    v.amount = volume * unitPrice;
    return v;
}

inline ReportSection section(std::optional<QString> name, QList<ReportTaskRow> tasks) {
    ReportSection s;
    s.groupName = name;
    s.tasks = std::move(tasks);
    return s;
}

inline ReportCostPlan state(QList<ReportSection> sections) {
    ReportCostPlan s;
    s.sections = std::move(sections);
    // The grand total is taken over every task of all sections, so it agrees with the rows exactly
    // as built.
    s.grandTotal = compensatedSum(s.tasks(), [](const ReportTaskRow& t) { return t.amount; });
    return s;
}

// Defined outside the struct because it needs section and state, which are declared later. The
// unit prices passed in are ignored: each is replaced by the database's price for the row's
// analysisId, and the amount is recomputed from it.
inline ReportCostPlan Store::plan(QList<ReportTaskRow> tasks) {
    for (ReportTaskRow& t : tasks) {
        t.unitPrice = await(db->calculateAnalysisPrice(t.analysisId));
        t.amount = t.volume * t.unitPrice;
    }
    return state({section(std::nullopt, std::move(tasks))});
}

// Awaits a task in a local event loop; its exception is rethrown here.
template <class T>
T run(QCoro::Task<T> task) {
    return venkora::testing::waitTask(std::move(task));
}

// The text with blanks squeezed, each line trimmed and empty lines dropped.
inline QString flatText(const QString& text) {
    QStringList out;
    for (const QString& line : pdfprobe::squeezed(text).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        // Lines holding only a form feed, which page breaks leave behind, are dropped.
        if (!t.isEmpty() && t != QLatin1String("\f")) out << t;
    }
    // The result always ends in a newline, even an empty text giving a lone newline. This lets
    // tests match whole lines by their trailing newline.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
inline QString flat(const QByteArray& pdf) { return flatText(pdfprobe::text(pdf)); }

}  // namespace reports

namespace reports {

// Words with their boxes (pdftotext -bbox): text, left and top in points.
struct Word {
    QString text;
    double x = 0, y = 0;
};
inline QList<Word> words(const QByteArray& pdf, int page = 1) {
    // Asks pdftotext for the single page (-f and -l both set to page) with word boxes, written to
    // standard output.
    const QString html =
        pdfprobe::run(QStringLiteral("pdftotext"),
                      {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                       QString::number(page), QStringLiteral("%PDF%"), QStringLiteral("-")},
                      pdf);
    QList<Word> out;
    // xMin and yMin become x and y, and the max corners are matched but dropped. The word text is
    // kept exactly as written in the output, so entities are not unescaped.
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append(Word{m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return out;
}
// Returns the first exact match or null. The pointer points into ws and is valid only while that
// list lives unchanged.
inline const Word* findWord(const QList<Word>& ws, const QString& text) {
    for (const Word& w : ws)
        if (w.text == text) return &w;
    return nullptr;
}

}  // namespace reports
