// venkora-db report FILE --kind KIND --out OUT.pdf [--project ID] [--ppn X] [--overhead Y]
//                    [offer letter texts]
//   writes one report of the database FILE to OUT.pdf, as the application builds it:
//   rab, recap, material, resource, offer (of the project ID) and analysis-detailed,
//   analysis-overhead, analysis-recap (of every analysis). The rates default to the company
//   profile's, or 11 and 10 without one. Exit 1 with the error's text when it fails.
#include "commands.h"

#include "core/database/app_database.h"
#include "core/services/pdf_report_service.h"
#include "features/projects/providers/project_detail_controller.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <optional>

namespace venkora::tools {
namespace {

const QStringList kKinds = {
    "rab", "recap", "material", "resource", "offer", "analysis-detailed", "analysis-overhead", "analysis-recap"};

// Options of the letter and the letter field each one fills.
const QList<std::pair<QString, QString OfferLetterData::*>> kLetterOptions = {
    {"--letter-number", &OfferLetterData::letterNumber},
    {"--letter-date", &OfferLetterData::letterDate},
    {"--city", &OfferLetterData::city},
    {"--subject", &OfferLetterData::subject},
    {"--attachment", &OfferLetterData::attachment},
    {"--validity", &OfferLetterData::validityPeriod},
    {"--payment", &OfferLetterData::paymentTerms},
    {"--signer", &OfferLetterData::signerName},
    {"--position", &OfferLetterData::signerPosition}};

struct ReportArgs {
    QString file;
    QString kind;
    QString out;
    std::optional<qint64> project;
    std::optional<double> ppn;
    std::optional<double> overhead;
    OfferLetterData letter;
};

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<ReportArgs> parse(const QStringList& args) {
    ReportArgs a;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& k = args[i];
        if (!k.startsWith(QLatin1String("--"))) {
            if (!a.file.isEmpty()) return std::nullopt;
            a.file = k;
            continue;
        }
        if (i + 1 >= args.size()) return std::nullopt;
        const QString v = args[++i];
        bool letter = false;
        for (const auto& [name, field] : kLetterOptions)
            if (k == name) {
                a.letter.*field = v;
                letter = true;
            }
        if (letter) continue;
        if (k == QLatin1String("--kind")) {
            a.kind = v;
        } else if (k == QLatin1String("--out")) {
            a.out = v;
        } else if (k == QLatin1String("--project")) {
            bool ok = false;
            a.project = v.toLongLong(&ok);
            if (!ok) return std::nullopt;
        } else if (k == QLatin1String("--ppn") || k == QLatin1String("--overhead")) {
            const auto n = number(v);
            if (!n) return std::nullopt;
            (k == QLatin1String("--ppn") ? a.ppn : a.overhead) = n;
        } else {
            return std::nullopt;
        }
    }
    if (a.file.isEmpty() || a.out.isEmpty() || !kKinds.contains(a.kind)) return std::nullopt;
    if (!a.kind.startsWith(QLatin1String("analysis-")) && !a.project) return std::nullopt;
    return a;
}

// The project's cost plan from the store, arranged as the project page's controller does.
QCoro::Task<ProjectDetailState> costPlan(std::shared_ptr<RabRepository> repo, qint64 projectId) {
    auto tasksFuture = repo->getProjectTasks(projectId);
    const QList<ProjectTaskWithAnalysis> tasks = co_await tasksFuture;
    auto groupsFuture = repo->getProjectGroups(projectId);
    const QList<ProjectGroup> groups = co_await groupsFuture;
    auto projectFuture = repo->getProjectWithClient(projectId);
    const ProjectWithClient project = co_await projectFuture;
    co_return makeProjectDetailState(project.project, tasks, groups);
}

QCoro::Task<QByteArray> build(ReportArgs a, std::shared_ptr<RabRepository> repo) {
    auto profileFuture = repo->getCompanyProfile();
    const std::optional<CompanyProfile> profile = co_await profileFuture;
    const double ppn = a.ppn ? *a.ppn : profile ? profile->ppnRate : 11.0;
    const double overhead = a.overhead ? *a.overhead : profile ? profile->overheadRate : 10.0;
    // Each report task is a named local before it is awaited.
    if (a.kind.startsWith(QLatin1String("analysis-"))) {
        auto detailsFuture = repo->getAllAnalysisDetails();
        const QList<AnalysisDetailWithItems> details = co_await detailsFuture;
        if (a.kind == QLatin1String("analysis-detailed")) {
            auto t = PdfReportService::generateDetailedAnalysisReport(details, profile, repo, overhead);
            co_return co_await t;
        }
        if (a.kind == QLatin1String("analysis-overhead")) {
            auto t = PdfReportService::generateAnalysisListWithOverheadReport(details, profile, overhead);
            co_return co_await t;
        }
        auto t = PdfReportService::generateAnalysisPriceRecapReport(details, profile);
        co_return co_await t;
    }
    auto planTask = costPlan(repo, *a.project);
    const ProjectDetailState state = co_await planTask;
    auto pwcFuture = repo->getProjectWithClient(*a.project);
    const ProjectWithClient pwc = co_await pwcFuture;
    if (a.kind == QLatin1String("rab")) {
        auto t = PdfReportService::generateRabReport(pwc.client, profile, pwc.project, state, repo, overhead, ppn);
        co_return co_await t;
    }
    if (a.kind == QLatin1String("recap")) {
        auto t = PdfReportService::generateRecapReport(pwc.client, profile, pwc.project, state, overhead, ppn);
        co_return co_await t;
    }
    if (a.kind == QLatin1String("material")) {
        auto t = PdfReportService::generateMaterialNeedsReport(pwc.client, profile, pwc.project, repo, state.tasks());
        co_return co_await t;
    }
    if (a.kind == QLatin1String("resource")) {
        auto t = PdfReportService::generateResourceRecapReport(pwc.client, profile, pwc.project, repo, state.tasks(),
                                                               overhead);
        co_return co_await t;
    }
    const double g = state.grandTotal;
    const double total = g + ppn / 100 * g + overhead / 100 * g;
    auto t = PdfReportService::generateOfferLetter(pwc.client, profile, a.letter, pwc.project, total);
    co_return co_await t;
}

QCoro::Task<QString> buildCatching(ReportArgs a, std::shared_ptr<RabRepository> repo, QByteArray* bytes) {
    try {
        auto task = build(a, repo);
        *bytes = co_await task;
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

int reportCommand(const QStringList& args) {
    QTextStream err(stderr);
    const auto a = parse(args);
    if (!a) {
        err << "usage: venkora-db report FILE --kind " << kKinds.join(QLatin1Char('|'))
            << " --out OUT.pdf [--project ID] [--ppn X] [--overhead Y]";
        for (const auto& [name, field] : kLetterOptions) err << " [" << name << " TEXT]";
        err << "\n";
        return 2;
    }
    auto db = std::make_shared<AppDatabase>(a->file);
    auto repo = std::make_shared<RabRepositoryImpl>(db);
    QByteArray bytes;
    const QString error = QCoro::waitFor(buildCatching(*a, repo, &bytes));
    db->close().waitForFinished();
    if (!error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    QFile out(a->out);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
        err << out.errorString() << "\n";
        return 1;
    }
    return 0;
}

const CommandRegistration reportRegistration{{"report", "FILE --kind KIND --out OUT.pdf [--project ID] [...]",
                                              "write one report of the database as a PDF", &reportCommand}};

}  // namespace
}  // namespace venkora::tools
