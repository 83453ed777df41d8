// The reports the application offers, as one table: the project page's sheet, the analysis
// list page's sheet and `venkora-db report` all read it. Each kind has its id, the texts of its
// sheet entry, the input it needs and its generator. Adding a report: its pdf_report_<name>.cpp,
// its id here and its row in report_kinds.cpp.
#pragma once

#include "core/services/report_input.h"
#include "features/rab/data/rab_repository.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

namespace venkora {

enum class ReportKindId {
    Rab,
    Recap,
    MaterialNeeds,
    ResourceRecap,
    OfferLetter,
    AnalysisDetailed,
    AnalysisPriceRecap,
    AnalysisListWithOverhead,
};

// What the asker reads before the report starts.
enum class ReportInputKind {
    ProjectPlan,   // client, company, project, rates and the project's cost plan
    OfferLetter,   // the same and the letter's texts
    AnalysisList,  // company, overhead rate and every analysis with its items
};

// The report's bytes from its input; the repository gives the lists the report looks names up in.
using ReportGenerator = QCoro::Task<QByteArray> (*)(ReportInput input, std::shared_ptr<RabRepository> repository);

struct ReportKind {
    ReportKindId id;
    QString name;  // on the command line: `venkora-db report --kind NAME`
    QString key;   // of its sheet entry (the entry's object name ends with it)
    QString title;
    QString description;
    QString icon;
    ReportInputKind input;
    QString fileName;  // offered by the save dialog; empty: named after the project
    ReportGenerator generate;
};

// Every kind: the project reports in their sheet's order, then the analysis reports in theirs.
const QList<ReportKind>& allReportKinds();
const ReportKind& reportKind(ReportKindId id);
// The kind of a command-line name or of a sheet entry's key; none for any other text.
const ReportKind* reportKindByName(QStringView name);
const ReportKind* reportKindByKey(QStringView key);

}  // namespace venkora
