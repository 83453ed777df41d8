// venkora-db report FILE --kind KIND --out OUT.pdf [--project ID] [--ppn X] [--overhead Y]
//                    [offer letter texts]
//   writes one report of the database FILE to OUT.pdf, as the application builds it:
//   rab, recap, material, resource, offer (of the project ID) and analysis-detailed,
//   analysis-overhead, analysis-recap (of every analysis). The rates default to the company
//   profile's, or 11 and 10 without one. Exit 1 with the error's text when it fails.
#include "commands.h"

#include "core/services/pdf_report_service.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <optional>

namespace venkora::tools {
namespace {

const QStringList kKinds = {"rab", "recap", "material", "resource", "offer",
                            "analysis-detailed", "analysis-overhead", "analysis-recap"};

// Options of the letter and the letter field each one fills.
const QList<std::pair<QString, QString OfferLetterData::*>> kLetterOptions = {
    {"--letter-number", &OfferLetterData::letterNumber}, {"--letter-date", &OfferLetterData::letterDate},
    {"--city", &OfferLetterData::city},                   {"--subject", &OfferLetterData::subject},
    {"--attachment", &OfferLetterData::attachment},       {"--validity", &OfferLetterData::validityPeriod},
    {"--payment", &OfferLetterData::paymentTerms},        {"--signer", &OfferLetterData::signerName},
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

// The project's cost plan from the store: tasks grouped into sections (the unsectioned ones
// first, then every section in its order), each priced at its analysis's current unit price.
QCoro::Task<ProjectDetailState> costPlan(std::shared_ptr<RabRepository> repo, qint64 projectId) {
  auto tasksFuture = repo->getProjectTasks(projectId);
  const QList<ProjectTaskWithAnalysis> tasks = co_await tasksFuture;
  auto groupsFuture = repo->getProjectGroups(projectId);
  const QList<ProjectGroup> groups = co_await groupsFuture;
  QList<ProjectTaskItemView> items;
  for (const ProjectTaskWithAnalysis& t : tasks)
    items.append(ProjectTaskItemView{t.task, t.analysis, t.unitPrice, t.task.volume * t.unitPrice});
  ProjectDetailState state;
  ProjectSectionView loose;
  for (const ProjectTaskItemView& i : items)
    if (!i.task.groupId) loose.tasks.append(i);
  if (!loose.tasks.isEmpty()) state.sections.append(loose);
  for (const ProjectGroup& g : groups) {
    ProjectSectionView s;
    s.group = g;
    for (const ProjectTaskItemView& i : items)
      if (i.task.groupId == g.id) s.tasks.append(i);
    state.sections.append(s);
  }
  auto projectFuture = repo->getProjectWithClient(projectId);
  state.project = (co_await projectFuture).project;
  for (const ProjectTaskItemView& i : items) state.grandTotal += i.total;
  co_return state;
}

QCoro::Task<QByteArray> build(ReportArgs a, std::shared_ptr<RabRepository> repo) {
  auto profileFuture = repo->getCompanyProfile();
  const std::optional<CompanyProfile> profile = co_await profileFuture;
  const double ppn = a.ppn ? *a.ppn : profile ? profile->ppnRate : 11.0;
  const double overhead = a.overhead ? *a.overhead : profile ? profile->overheadRate : 10.0;
  if (a.kind.startsWith(QLatin1String("analysis-"))) {
    auto detailsFuture = repo->getAllAnalysisDetails();
    const QList<AnalysisDetailWithItems> details = co_await detailsFuture;
    if (a.kind == QLatin1String("analysis-detailed"))
      co_return co_await PdfReportService::generateDetailedAnalysisReport(details, profile, repo, overhead);
    if (a.kind == QLatin1String("analysis-overhead"))
      co_return co_await PdfReportService::generateAnalysisListWithOverheadReport(details, profile, overhead);
    co_return co_await PdfReportService::generateAnalysisPriceRecapReport(details, profile);
  }
  const ProjectDetailState state = co_await costPlan(repo, *a.project);
  auto pwcFuture = repo->getProjectWithClient(*a.project);
  const ProjectWithClient pwc = co_await pwcFuture;
  if (a.kind == QLatin1String("rab"))
    co_return co_await PdfReportService::generateRabReport(pwc.client, profile, pwc.project, state, repo, overhead, ppn);
  if (a.kind == QLatin1String("recap"))
    co_return co_await PdfReportService::generateRecapReport(pwc.client, profile, pwc.project, state, overhead, ppn);
  if (a.kind == QLatin1String("material"))
    co_return co_await PdfReportService::generateMaterialNeedsReport(pwc.client, profile, pwc.project, repo, state.tasks());
  if (a.kind == QLatin1String("resource"))
    co_return co_await PdfReportService::generateResourceRecapReport(pwc.client, profile, pwc.project, repo,
                                                                     state.tasks(), overhead);
  const double g = state.grandTotal;
  const double total = g + ppn / 100 * g + overhead / 100 * g;
  co_return co_await PdfReportService::generateOfferLetter(pwc.client, profile, a.letter, pwc.project, total);
}

QCoro::Task<QString> buildCatching(ReportArgs a, std::shared_ptr<RabRepository> repo, QByteArray* bytes) {
  try {
    *bytes = co_await build(a, repo);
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

const CommandRegistration reportRegistration{
    {"report", "FILE --kind KIND --out OUT.pdf [--project ID] [...]", "write one report of the database as a PDF",
     &reportCommand}};

}  // namespace
}  // namespace venkora::tools
