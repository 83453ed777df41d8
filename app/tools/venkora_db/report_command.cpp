// venkora-db report FILE --kind KIND --out OUT.pdf [--project ID] [--ppn X] [--overhead Y]
//                    [offer letter texts]
//   writes one report of the database FILE to OUT.pdf, as the application builds it: KIND is
//   a name of the report table (rab, recap, material, resource, offer of the project ID;
//   analysis-detailed, analysis-recap, analysis-overhead of every analysis). The rates default
//   to the company profile's, or 11 and 10 without one. Exit 2 with the usage for an unknown
//   kind or a malformed option, 1 with the error's text when the report fails.
#include "commands.h"

#include "core/database/app_database.h"
#include "core/services/report_kinds.h"
#include "features/projects/providers/project_detail_controller.h"
#include "features/projects/providers/project_report_input.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <optional>

namespace venkora::tools {
namespace {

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
    QString kindName;
    const ReportKind* kind = nullptr;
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

// The arguments, or none with `problem` naming what is wrong when it is more than the usage.
std::optional<ReportArgs> parse(const QStringList& args, QString* problem) {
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
            a.kindName = v;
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
    a.kind = reportKindByName(a.kindName);
    if (!a.kindName.isEmpty() && !a.kind) *problem = QStringLiteral("unknown report kind: ") + a.kindName;
    if (a.file.isEmpty() || a.out.isEmpty() || !a.kind) return std::nullopt;
    if (a.kind->input != ReportInputKind::AnalysisList && !a.project) return std::nullopt;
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
    ReportInput input;
    input.profile = co_await profileFuture;
    const ReportRates own = reportRates(input.profile);
    input.rates = {a.ppn ? *a.ppn : own.ppn, a.overhead ? *a.overhead : own.overhead};
    input.letter = a.letter;
    // Each read is a named local before it is awaited.
    if (a.kind->input == ReportInputKind::AnalysisList) {
        auto detailsFuture = repo->getAllAnalysisDetails();
        input.analyses = co_await detailsFuture;
    } else {
        auto planTask = costPlan(repo, *a.project);
        const ProjectDetailState state = co_await planTask;
        input.plan = reportCostPlan(state);
        auto pwcFuture = repo->getProjectWithClient(*a.project);
        const ProjectWithClient pwc = co_await pwcFuture;
        input.client = pwc.client;
        input.project = pwc.project;
    }
    auto t = a.kind->generate(std::move(input), repo);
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
    QString problem;
    const auto a = parse(args, &problem);
    if (!a) {
        if (!problem.isEmpty()) err << problem << "\n";
        QStringList names;
        for (const ReportKind& k : allReportKinds()) names << k.name;
        err << "usage: venkora-db report FILE --kind " << names.join(QLatin1Char('|'))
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
