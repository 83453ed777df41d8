#pragma once
// The analysis list: the search that narrows it (through the list controller),
// one card per analysis opening its detail dialog, the add flow behind its
// warning, the workbook import and the three analysis reports.

#include "core/services/report_kinds.h"
#include "core/widgets/save_and_open_report.h"
#include "features/analysis/analysis_list_controller.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class QToolButton;

namespace state {
class Scope;
}
namespace ui {
class RecordListView;
class Scaffold;
}  // namespace ui

namespace venkora {

class AnalysisSearchQuery;

// The three tiles of the report sheet in their order: the analysis reports of the report table
// (report_kinds.h), "detailed", "recap_base", "recap_overhead".
const QList<ReportKind>& analysisReportKinds();

class AnalysisListPage : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisListPage(state::Scope& scope, QWidget* parent = nullptr);
    // A report still being written is cancelled.
    ~AnalysisListPage() override;

    ui::RecordListView* listView() const { return list_; }
    // The save, open and share steps of the reports (the desktop's own by default).
    void setReportDesktop(ReportSaveDesktop desktop) { desktop_ = std::move(desktop); }

    // The workbook import: file dialog, spinner, import, message, reload. While one runs, the
    // import button is disabled and a second call returns at once.
    QCoro::Task<> _importExcel();
    // The report sheet; a tile closes it and starts that report (not awaited).
    QCoro::Task<> _exportPdf();
    // Reads every analysis and the company, builds the report of `kind` (one of
    // analysisReportKinds()), and saves and opens it.
    QCoro::Task<> _generatePdf(ReportKindId kind);

signals:
    // After every import and report, whatever the outcome (for callers that wait).
    void importFinished();
    void reportFinished();

private:
    void render();
    void openDetail(qint64 id);
    void runAddFlow();
    void showMessage(const QString& text, bool success = false);

    state::Scope& scope_;
    std::shared_ptr<AnalysisSearchQuery> query_;
    std::shared_ptr<AnalysisListController> controller_;
    ReportSaveDesktop desktop_;
    ui::Scaffold* scaffold_ = nullptr;
    ui::RecordListView* list_ = nullptr;
    QToolButton* importButton_ = nullptr;
    bool importing_ = false;
    // Shared with every report this page has asked for.
    pdf::Cancellation reportCancel_;
};

// The warning before an analysis is added: true only on "Lanjutkan".
QCoro::Task<bool> showAnalysisWarning(QWidget* from);

}  // namespace venkora
