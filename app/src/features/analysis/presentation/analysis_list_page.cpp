/*
 * Builds the analysis list page: a scaffold with PDF-export and Excel-import actions, a record
 * list whose rows come from the list controller's state, and a floating add button. The search
 * text goes to a shared query, and the controller narrows the list it hands back. Each action runs
 * as a spawned coroutine holding a QPointer to the page, and after every await it checks that the
 * page still exists before touching it. A successful import and a detail dialog answering true
 * both invalidate the list controller provider, which reloads the list and redraws it through the
 * controller's changed signal. Reports pass through a sheet, then a separately spawned generator,
 * then the save-and-open step.
 */
#include "features/analysis/presentation/analysis_list_page.h"

#include "core/database/database_provider.h"
#include "core/services/excel_import_service.h"
#include "core/services/import_worker_provider.h"
#include "features/analysis/presentation/analysis_detail_dialog.h"
#include "features/analysis/presentation/analysis_widgets.h"
#include "features/company_info/company_info_controller.h"
#include "features/master_data/presentation/master_widgets.h"
#include "features/master_data/presentation/native_file_dialog.h"
#include "features/rab/data/rab_repository_provider.h"
#include "router/router.h"
#include "state/task.h"
#include "ui/button.h"
#include "ui/dialog_frame.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/list_row.h"
#include "ui/overlay_host.h"
#include "ui/record_list_view.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QCoro/QCoroFuture>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace venkora {

namespace {

// Duration passed with every snack bar message this page shows.
constexpr int kSnackMs = 4000;

// One card: the code's first letter (or "#"), the name, the SNI code in its chip and the code.
ui::Record cardOf(const RabAnalysis& a) {
    // The ribbon is empty unless the analysis is flagged as a new update. A code of "A.1" gives
    // the badge "A" and the line "Kode: A.1".
    return ui::Record{
        .id = a.id,
        .badgeText = a.code.isEmpty() ? QStringLiteral("#") : a.code.left(1),
        .title = a.name,
        .lines = {ui::RecordLine{
            .text = QStringLiteral("Kode: ") + a.code, .elide = true, .chip = QStringLiteral("SNI: ") + a.sniCode}},
        .ribbon = a.isNewUpdate ? QStringLiteral("NEW UPDATE") : QString(),
    };
}

// Entries follow analysisReportKinds() in order, copying each kind's key, title, description and
// icon. The chosen key comes back as the sheet's result and is looked up in _exportPdf.
QWidget* buildAnalysisReportSheet() {
    QList<ReportSheetEntry> entries;
    for (const ReportKind& k : analysisReportKinds()) entries.append({k.key, k.title, k.description, k.icon});
    return buildReportSheet(QStringLiteral("Pilih Jenis Laporan"), QStringLiteral("analysisReportSheet"),
                            QStringLiteral("analysisReport_"), entries);
}

}  // namespace

const QList<ReportKind>& analysisReportKinds() {
    // Filtered once, on the first call, into a function-local static that keeps the order of
    // allReportKinds(); later calls return a reference to that same list.
    static const QList<ReportKind> kinds = [] {
        QList<ReportKind> out;
        for (const ReportKind& k : allReportKinds())
            if (k.input == ReportInputKind::AnalysisList) out.append(k);
        return out;
    }();
    return kinds;
}

QCoro::Task<bool> showAnalysisWarning(QWidget* from) {
    auto asked = analysis::warning(
        from, QStringLiteral("Peringatan Analisa"),
        QStringLiteral("Menambah atau mengubah analisa SNI harus melalui perhitungan yang tepat dan teliti. "
                       "Perubahan dapat merubah semua koefisien dan komposisi material kedepannya."),
        QStringLiteral("analysisWarning"));
    co_return co_await std::move(asked);
}

// desktop_ starts as the default save desktop for this widget; setReportDesktop can replace it
// before a report runs.
AnalysisListPage::AnalysisListPage(state::Scope& scope, QWidget* parent)
    : QWidget(parent), scope_(scope), desktop_(defaultReportSaveDesktop(this)) {
    setObjectName(QStringLiteral("AnalysisListPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    scaffold_ = new ui::Scaffold(QStringLiteral("Analisa Harga"), this);
    col->addWidget(scaffold_);
    QToolButton* pdf = scaffold_->addAction(ui::icon(QStringLiteral("pdf"), analysis::kRed),
                                            QStringLiteral("Export Rekap Analisa"), QStringLiteral("exportPdf"));
    // The click handler does not wait. The task is spawned, and the QPointer guard lets it end
    // quietly if the page is gone before it runs.
    connect(pdf, &QToolButton::clicked, this, [this] {
        state::spawn(
            [page = QPointer<AnalysisListPage>(this)]() -> QCoro::Task<> {
                if (!page) co_return;
                auto task = page->_exportPdf();
                co_await std::move(task);
            },
            "analysis report sheet");
    });
    importButton_ = scaffold_->addAction(ui::icon(QStringLiteral("upload"), analysis::kGreen),
                                         QStringLiteral("Import Analisa Excel (SNI)"), QStringLiteral("importExcel"));
    // Besides the disabled button, _importExcel itself refuses a second start while importing_ is
    // set.
    connect(importButton_, &QToolButton::clicked, this, [this] {
        state::spawn(
            [page = QPointer<AnalysisListPage>(this)]() -> QCoro::Task<> {
                if (!page) co_return;
                auto task = page->_importExcel();
                co_await std::move(task);
            },
            "analysis import");
    });

    list_ = new ui::RecordListView(QStringLiteral("analyses"));
    list_->setSearch(QStringLiteral("Cari analisa, kode, atau SNI..."));
    // The list does not filter its own rows; they arrive already narrowed from the controller.
    list_->setFilteredExternally(true);
    list_->setEmptyState(QStringLiteral("calculate"), QStringLiteral("Belum ada data analisa"));
    // The empty-state button and the floating button both start the same add flow.
    ui::Button* create = list_->setEmptyAction(QStringLiteral("Buat Analisa Baru"), QStringLiteral("add"));
    connect(create, &QPushButton::clicked, this, &AnalysisListPage::runAddFlow);
    list_->setNotFoundIcon(QStringLiteral("search_off"));
    ui::RecordCardStyle style;
    style.roundBadge = true;
    style.numbered = true;
    style.chevron = true;
    list_->setCardStyle(style);
    scaffold_->setBody(list_);
    connect(list_, &ui::RecordListView::recordActivated, this, &AnalysisListPage::openDetail);

    QPushButton* add = scaffold_->setFloatingButton(ui::icon(QStringLiteral("add"), ui::theme::kOnPrimaryContainer));
    add->setToolTip(QStringLiteral("Buat Analisa Baru"));
    connect(add, &QPushButton::clicked, this, &AnalysisListPage::runAddFlow);

    query_ = scope.read(analysisSearchQueryProvider);
    controller_ = scope.read(analysisListControllerProvider);
    // The whole text, untrimmed, on every change; the controller filters.
    connect(list_, &ui::RecordListView::queryChanged, this, [this](const QString& text) { query_->set(text); });
    // Connected before the first render, so every later state change of the controller redraws the
    // list.
    connect(controller_.get(), &state::NotifierBase::changed, this, &AnalysisListPage::render);
    render();
    ui::setFirstInput(this, list_->searchField());
}

void AnalysisListPage::render() {
    // A reload keeps the shown list until its result arrives: nothing to redo yet.
    if (controller_->state().isLoading() && controller_->state().hasValue()) return;
    // Three branches: a spinner while the first load has no value yet, the error text, or the
    // rows.
    controller_->state().when([this] { list_->showLoading(); },
                              [this](const std::exception_ptr& e) {
                                  list_->showError(QStringLiteral("Error: ") + state::exceptionMessage(e));
                              },
                              [this](const QList<RabAnalysis>& analyses) {
                                  // With the query "beton" this reads: Tidak ditemukan hasil untuk
                                  // "beton".
                                  list_->setNotFoundText(QStringLiteral("Tidak ditemukan hasil untuk \"") +
                                                         query_->state() + QLatin1Char('"'));
                                  // The list shares the controller's result and makes the card of
                                  // a row only when it is painted.
                                  list_->showRows(int(analyses.size()),
                                                  [analyses](int row) { return cardOf(analyses[row]); });
                              });
}

// Nothing is pushed if the warning is declined, if the page is gone after the answer, or if the
// page has no router. The push is fire-and-forget, so this task ends at once.
void AnalysisListPage::runAddFlow() {
    state::spawn(
        [page = QPointer<AnalysisListPage>(this)]() -> QCoro::Task<> {
            if (!page) co_return;
            auto asked = showAnalysisWarning(page);
            const bool yes = co_await std::move(asked);
            if (!yes || !page) co_return;
            if (auto* r = router::Router::of(page)) {
                auto push = r->push(QStringLiteral("/analysis/add"));
                state::fireAndForget(std::move(push), "add analysis");
            }
        },
        "add analysis");
}

// A dismissed dialog (invalid answer) or a false answer leaves the list as it is; only true
// invalidates the provider, so the controller reloads.
void AnalysisListPage::openDetail(qint64 id) {
    state::spawn(
        [page = QPointer<AnalysisListPage>(this), id]() -> QCoro::Task<> {
            if (!page) co_return;
            auto shown = ui::OverlayHost::of(page)->showDialog(new AnalysisDetailDialog(page->scope_, id));
            const QVariant answer = co_await std::move(shown);
            if (!page) co_return;
            if (answer.isValid() && answer.toBool()) page->scope_.invalidate(analysisListControllerProvider);
        },
        "analysis detail");
}

// Without success the message uses the default kind, which is how errors are shown here.
void AnalysisListPage::showMessage(const QString& text, bool success) {
    ui::SnackBarHost::showMessage(this, text, success ? ui::SnackKind::Success : ui::SnackKind::Default, kSnackMs);
}

QCoro::Task<> AnalysisListPage::_importExcel() {
    // One import at a time: a start while one runs is refused, and the button stays disabled
    // from the click until the import has ended.
    if (importing_) co_return;
    importing_ = true;
    importButton_->setEnabled(false);
    // The coroutine can outlive the page across its awaits, so every later step checks this
    // pointer first.
    QPointer<AnalysisListPage> page(this);
    QPointer<QWidget> progress;
    // The guard runs on every exit: a cancelled file dialog, an early return, or the end after the
    // catch. It closes the spinner if one is open, then re-enables the button and emits
    // importFinished only while the page lives.
    const auto done = qScopeGuard([&] {
        if (progress) ui::OverlayHost::closeFor(progress);
        if (!page) return;
        page->importing_ = false;
        page->importButton_->setEnabled(true);
        emit page->importFinished();
    });
    try {
        auto dialog = scope_.read(fileDialogProvider);
        auto picking = dialog->openFile(QStringLiteral("Pilih File Excel"), QStringLiteral("Excel (*.xlsx)"));
        const std::optional<QString> path = co_await std::move(picking);
        // A cancelled file dialog gives no path and ends here without any message.
        if (!page || !path) co_return;
        progress = master::showBusy(this, QStringLiteral("importProgress"));
        auto db = scope_.read(databaseProvider);
        auto worker = scope_.read(importWorkerProvider);
        // The worker's shared pointer is a local of the coroutine frame, so the worker stays alive
        // for the whole awaited import.
        ExcelImportService importer(*db, worker.get());
        auto importing = importer.importExcel(*path);
        co_await std::move(importing);
        if (!page) co_return;
        if (progress) ui::OverlayHost::closeFor(progress);
        showMessage(QStringLiteral("Berhasil import data Analisa SNI"));
        // Invalidating the list provider makes the controller reload, so the imported analyses
        // appear.
        scope_.invalidate(analysisListControllerProvider);
    } catch (...) {
        if (!page) co_return;
        const QString text = state::exceptionMessage(std::current_exception());
        if (progress) ui::OverlayHost::closeFor(progress);
        state::spawn(
            [page, text]() -> QCoro::Task<> {
                if (!page) co_return;
                auto shown =
                    master::message(page, QStringLiteral("Gagal Import"), text, QStringLiteral("importFailed"));
                co_await std::move(shown);
            },
            "import failure");
    }
}

// Every report started by this page holds a copy of this cancellation, so cancelling it here
// reaches any report still being written.
AnalysisListPage::~AnalysisListPage() { reportCancel_.cancel(); }

// If the sheet is dismissed or the key matches no kind, no report starts and reportFinished is not
// emitted.
QCoro::Task<> AnalysisListPage::_exportPdf() {
    QPointer<AnalysisListPage> page(this);
    auto shown = ui::OverlayHost::of(this)->showBottomSheet(buildAnalysisReportSheet());
    const QVariant chosen = co_await std::move(shown);
    if (!page || !chosen.isValid()) co_return;
    const ReportKind* chosenKind = reportKindByKey(chosen.toString());
    if (!chosenKind) co_return;
    // The sheet does not wait for the report.
    state::spawn(
        [page, kind = chosenKind->id]() -> QCoro::Task<> {
            if (!page) co_return;
            auto task = page->_generatePdf(kind);
            co_await std::move(task);
        },
        "analysis report");
}

// bytes is declared outside the try, so the save step runs after it. The save's result is reported
// through its outcome, not through the "Gagal export PDF" message.
QCoro::Task<> AnalysisListPage::_generatePdf(ReportKindId kind) {
    QPointer<AnalysisListPage> page(this);
    QPointer<QWidget> progress;
    const ReportKind& k = reportKind(kind);
    QByteArray bytes;
    try {
        progress = analysis::showProgress(this, QStringLiteral("reportProgress"));
        auto repo = scope_.read(rabRepositoryProvider);
        QList<AnalysisDetailWithItems> details;
        {
            // The future keeps a copy of its result while it lives: gone here, the report's own
            // copy is the last one, and the analyses are freed on its thread, not on this one.
            auto loading = repo->getAllAnalysisDetails();
            details = co_await std::move(loading);
        }
        if (!page) co_return;
        auto company = scope_.read(companyInfoControllerProvider);
        auto profileLoad = company->future();
        const std::optional<CompanyProfile> profile = co_await std::move(profileLoad);
        if (!page) co_return;
        ReportInput input;
        input.profile = profile;
        // The rates come from the profile, which can be empty if the company has none.
        input.rates = reportRates(profile);
        input.analyses = std::move(details);
        // A copy of the page's cancellation, which the destructor cancels.
        input.cancel = reportCancel_;
        auto t = k.generate(std::move(input), repo);
        bytes = co_await std::move(t);
        if (!page) co_return;
        // The spinner is closed before the save dialog opens.
        if (progress) ui::OverlayHost::closeFor(progress);
    } catch (...) {
        if (!page) co_return;
        if (progress) ui::OverlayHost::closeFor(progress);
        showMessage(QStringLiteral("Gagal export PDF: ") + state::exceptionMessage(std::current_exception()));
        emit reportFinished();
        co_return;
    }

    ReportSaveRequest request;
    request.bytes = std::move(bytes);
    request.dialogTitle = QStringLiteral("Simpan Laporan Analisa");
    request.fileName = k.fileName;
    auto saving = saveAndOpenReport(QPointer<QWidget>(this), desktop_, std::move(request));
    const ReportSaveOutcome saved = co_await std::move(saving);
    if (!page) co_return;
    // Only a Saved outcome gets the success message; other outcomes rely on
    // reportSaveFailureMessage, which returns empty when there is nothing to say.
    if (saved.kind == ReportSaveOutcome::Saved) showMessage(QStringLiteral("Laporan Berhasil Disimpan"), true);
    // A failed save is reported with its reason, and where the shared copy is; a file that was
    // written but that neither the viewer nor the share service could show is there all the
    // same, so the page says where.
    if (const QString failed = reportSaveFailureMessage(saved); !failed.isEmpty()) showMessage(failed);
    // Reached after any save outcome while the page lives; the catch above emits it on its own
    // path.
    emit reportFinished();
}

}  // namespace venkora
