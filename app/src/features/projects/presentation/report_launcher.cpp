/*
 * Lets the user pick a PDF report kind for one project, collects offer-letter data when that kind
 * needs it, then generates the PDF and hands it to the save-and-open flow. open creates a launcher
 * owned by the page and spawns _showPdfOptions, which shows the kind sheet and spawns the export.
 * _generateAndShowPdf shows a busy dialog, awaits generate, saves the bytes, reports the outcome
 * in a snack bar, may offer the rating prompt and emits exportFinished. generate reads the plan,
 * the project with its client and the company profile from the page's provider scope. The page and
 * the launcher may be gone after any await, so each resume first checks QPointer guards.
 */
#include "features/projects/presentation/report_launcher.h"

#include "core/providers/preferences_provider.h"
#include "core/utils/app_exception.h"
#include "core/widgets/smart_rating_dialog.h"
#include "features/company_info/company_info_controller.h"
#include "features/projects/providers/project_detail_controller.h"
#include "features/projects/providers/project_report_input.h"
#include "features/rab/data/rab_repository_provider.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/dialog_frame.h"
#include "ui/list_row.h"
#include "ui/text_field.h"
#include "ui/theme.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"

#include <QCoro/QCoroFuture>

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace venkora {

namespace {

// Builds one sheet entry per kind from reportKinds, so kinds that need the analysis list are never
// offered. The chosen entry's key is what _showPdfOptions looks up with reportKindByKey.
QWidget* buildSheet() {
    QList<ReportSheetEntry> entries;
    for (const ReportKind& k : reportKinds()) entries.append({k.key, k.title, k.description, k.icon});
    return buildReportSheet(QStringLiteral("Pilih Jenis Laporan PDF"), QStringLiteral("pdfOptionsSheet"),
                            QStringLiteral("reportKind_"), entries);
}

// Binds a label and an object name to one QString member of OfferLetterData through a pointer to
// member, so the dialog fills and reads every field in a single loop.
struct OfferField {
    QString label;
    QString OfferLetterData::*field;
    QString objectName;
    bool multiLine = false;
};

// The order matters: the dialog appends its inputs in this order, data() maps input i back to
// entry i, and the signer heading is placed in front of the signerName entry.
const QList<OfferField>& offerFields() {
    static const QList<OfferField> fields = {
        {QStringLiteral("Nomor Surat"), &OfferLetterData::letterNumber, QStringLiteral("letterNumber")},
        {QStringLiteral("Tanggal Surat (Contoh: 1 Januari 2024)"), &OfferLetterData::letterDate,
         QStringLiteral("letterDate")},
        {QStringLiteral("Kota"), &OfferLetterData::city, QStringLiteral("city")},
        {QStringLiteral("Perihal"), &OfferLetterData::subject, QStringLiteral("subject")},
        {QStringLiteral("Lampiran"), &OfferLetterData::attachment, QStringLiteral("attachment")},
        {QStringLiteral("Masa Berlaku"), &OfferLetterData::validityPeriod, QStringLiteral("validityPeriod")},
        {QStringLiteral("Syarat Pembayaran"), &OfferLetterData::paymentTerms, QStringLiteral("paymentTerms"), true},
        {QStringLiteral("Nama Lengkap"), &OfferLetterData::signerName, QStringLiteral("signerName")},
        {QStringLiteral("Jabatan"), &OfferLetterData::signerPosition, QStringLiteral("signerPosition")},
    };
    return fields;
}

// The offer-letter dialog; "Buat Surat" closes it with the nine texts (a QVariant holding
// OfferLetterData) once both required texts are filled.
class OfferLetterDialog : public ui::DialogFrame {
public:
    // Each entry becomes a two-line TextArea (multiLine) or a TextField, prefilled from initial.
    // The inner editor, not the wrapper, gets the object name and is stored in inputs_.
    explicit OfferLetterDialog(const OfferLetterData& initial)
        : ui::DialogFrame(QStringLiteral("Data Surat Penawaran")) {
        setObjectName(QStringLiteral("offerLetterDialog"));
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* body = new QWidget(scroll);
        auto* fields = new QVBoxLayout(body);
        fields->setContentsMargins(0, 4, 8, 4);
        fields->setSpacing(12);
        for (const OfferField& field : offerFields()) {
            if (field.field == &OfferLetterData::signerName) {
                auto* heading = new QLabel(QStringLiteral("Penandatangan:"), body);
                heading->setTextFormat(Qt::PlainText);
                ui::theme::setTextStyle(heading, ui::theme::Type::TitleSmall);
                fields->addWidget(heading);
            }
            if (field.multiLine) {
                auto* area = new ui::TextArea(field.label, body);
                area->setLines(2);
                area->textEdit()->setPlainText(initial.*field.field);
                area->textEdit()->setObjectName(field.objectName);
                fields->addWidget(area);
                inputs_.append(area->textEdit());
            } else {
                auto* text = new ui::TextField(field.label, body);
                text->setText(initial.*field.field);
                text->lineEdit()->setObjectName(field.objectName);
                fields->addWidget(text);
                inputs_.append(text->lineEdit());
            }
        }
        scroll->setWidget(body);
        scroll->setMinimumSize(420, 460);
        setContent(scroll);
        auto* cancel = addAction(QStringLiteral("Batal"), ui::Button::Text);
        cancel->setObjectName(QStringLiteral("cancelOfferLetter"));
        auto* create = addButton(QStringLiteral("Buat Surat"), ui::Button::Filled, true);
        create->setObjectName(QStringLiteral("createOfferLetter"));
        connect(create, &QPushButton::clicked, this, [this] { submit(); });
        // inputs_ holds one editor per entry of offerFields, nine in all, so first() has an
        // element here.
        setFirstInput(inputs_.first());
    }

private:
    // qobject_cast tells a line edit from the multi-line editor. Anything else is read as a
    // QPlainTextEdit, which holds because the constructor only appends those two kinds.
    OfferLetterData data() const {
        OfferLetterData out;
        for (qsizetype i = 0; i < inputs_.size(); ++i) {
            const QWidget* w = inputs_[i];
            const auto* line = qobject_cast<const QLineEdit*>(w);
            out.*offerFields()[i].field = line ? line->text() : static_cast<const QPlainTextEdit*>(w)->toPlainText();
        }
        return out;
    }
    void submit() {
        const OfferLetterData d = data();
        // Only the letter number and the signer name are required; every other text may be left
        // empty.
        if (d.letterNumber.isEmpty() || d.signerName.isEmpty()) {
            ui::SnackBarHost::showMessage(this, QStringLiteral("Nomor Surat & Nama Penandatangan wajib diisi"));
            return;
        }
        // The data goes back as a QVariant result, which _showOfferLetterInput converts back to
        // OfferLetterData.
        ui::OverlayHost::closeFor(this, QVariant::fromValue(d));
    }
    QList<QWidget*> inputs_;
};

QWidget* buildProgress() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("pdfProgressDialog"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(32, 32, 32, 32);
    auto* spinner = new QProgressBar(w);
    // A range of 0 to 0 turns QProgressBar into an indeterminate busy indicator instead of a
    // percentage bar.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(120);
    col->addWidget(spinner, 0, Qt::AlignCenter);
    return w;
}

// Rethrows the captured exception only to classify it: std::exception gives its what() text, and
// anything else gives a fixed message.
QString errorText(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("Kesalahan tidak dikenal");
    }
}

}  // namespace

// Built once on first use: every kind except those that need the analysis list, keeping the order
// of allReportKinds.
const QList<ReportKind>& reportKinds() {
    static const QList<ReportKind> kinds = [] {
        QList<ReportKind> out;
        for (const ReportKind& k : allReportKinds())
            if (k.input != ReportInputKind::AnalysisList) out.append(k);
        return out;
    }();
    return kinds;
}

// Control characters, DEL and the characters reserved in Windows file names become underscores, so
// "Proyek A/B: 1" gives "RAB-Proyek A_B_ 1.pdf".
QString suggestedReportFileName(const QString& projectName) {
    QString name = projectName;
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return QStringLiteral("RAB-") + name + QStringLiteral(".pdf");
}

QString indonesianDate(const QDate& date) {
    static const char* const kMonths[] = {"Januari", "Februari", "Maret",     "April",   "Mei",      "Juni",
                                          "Juli",    "Agustus",  "September", "Oktober", "November", "Desember"};
    // An invalid date returns early, so date.month() is 1 to 12 whenever it indexes kMonths
    // through month() - 1.
    if (!date.isValid()) return QString();
    return QString::number(date.day()) + QLatin1Char(' ') + QLatin1String(kMonths[date.month() - 1]) +
           QLatin1Char(' ') + QString::number(date.year());
}

// letterNumber and signerName are left empty, and they are exactly the two texts the dialog
// requires the user to fill.
OfferLetterData defaultOfferLetter(const QDate& today) {
    OfferLetterData d;
    d.letterDate = indonesianDate(today);
    d.city = QStringLiteral("Jakarta");
    d.subject = QStringLiteral("Penawaran Harga");
    d.attachment = QStringLiteral("1 (satu) Berkas RAB");
    d.validityPeriod = QStringLiteral("14 (empat belas) hari kalender");
    d.paymentTerms = QStringLiteral("DP 30%, Termin I 30%, Pelunasan 40%");
    d.signerPosition = QStringLiteral("Direktur");
    return d;
}

ReportDesktop defaultReportDesktop(QWidget* page) {
    ReportDesktop d;
    // Copies the save defaults into the ReportSaveDesktop base part. today is stored as a
    // function, so the clock is read when the offer-letter dialog opens rather than when the
    // launcher is built.
    static_cast<ReportSaveDesktop&>(d) = defaultReportSaveDesktop(page);
    d.today = [] { return QDate::currentDate(); };
    return d;
}

ReportLauncher::ReportLauncher(QWidget* page, qint64 projectId)
    : QObject(page), page_(page), projectId_(projectId), desktop_(defaultReportDesktop(page)) {}

// Cancelling the token on destruction reaches any generation still running, since generate stores
// cancel_ in ReportInput::cancel.
ReportLauncher::~ReportLauncher() { cancel_.cancel(); }

ReportLauncher* ReportLauncher::open(QWidget* page, qint64 projectId) {
    // open returns at once. The spawned task reaches the launcher only through a QPointer, so it
    // does nothing if the page and its launcher are destroyed before it runs.
    auto* launcher = new ReportLauncher(page, projectId);
    state::spawn(
        [l = QPointer<ReportLauncher>(launcher)]() -> QCoro::Task<> {
            if (!l) co_return;
            auto task = l->_showPdfOptions();
            co_await task;
        },
        "report launcher");
    return launcher;
}

QCoro::Task<> ReportLauncher::_showPdfOptions() {
    if (!page_) co_return;
    QPointer<ReportLauncher> self(this);
    auto shown = ui::OverlayHost::of(page_)->showBottomSheet(buildSheet());
    const QVariant chosen = co_await shown;
    // After the await, the launcher or the page may be gone; an invalid result means the sheet
    // closed without a choice.
    if (!self || !page_ || !chosen.isValid()) co_return;
    const ReportKind* chosenKind = reportKindByKey(chosen.toString());
    if (!chosenKind) co_return;
    const ReportKindId kind = chosenKind->id;
    // Only offer-letter kinds need the extra dialog. If it is dismissed, data is empty and the
    // flow ends without exporting.
    if (chosenKind->input == ReportInputKind::OfferLetter) {
        auto input = _showOfferLetterInput();
        const std::optional<OfferLetterData> data = co_await input;
        if (!self || !page_ || !data) co_return;
        // The export is spawned rather than awaited, so this coroutine ends here and the export
        // runs as its own task, again guarded by self.
        state::spawn(
            [self, kind, data]() -> QCoro::Task<> {
                if (!self) co_return;
                auto task = self->_exportPdf(kind, data);
                co_await task;
            },
            "export offer letter");
        co_return;
    }
    state::spawn(
        [self, kind]() -> QCoro::Task<> {
            if (!self) co_return;
            auto task = self->_exportPdf(kind);
            co_await task;
        },
        "export report");
}

QCoro::Task<std::optional<OfferLetterData>> ReportLauncher::_showOfferLetterInput() {
    if (!page_) co_return std::nullopt;
    auto shown = ui::OverlayHost::of(page_)->showDialog(new OfferLetterDialog(defaultOfferLetter(desktop_.today())));
    const QVariant result = co_await shown;
    // A dismissed dialog or a result without OfferLetterData yields nullopt, which _showPdfOptions
    // treats as "no export".
    if (!result.canConvert<OfferLetterData>() || !result.isValid()) co_return std::nullopt;
    co_return result.value<OfferLetterData>();
}

QCoro::Task<> ReportLauncher::_exportPdf(ReportKindId kind, std::optional<OfferLetterData> offerData) {
    auto task = _generateAndShowPdf(kind, offerData);
    co_await task;
}

QCoro::Task<ReportLauncher::GeneratedReport> ReportLauncher::generate(ReportKindId kind,
                                                                      std::optional<OfferLetterData> offerData) {
    // Checks run before any data is fetched: an offer-letter kind without data throws
    // AppException, and a missing page or scope throws runtime_error. Both are caught and shown by
    // _generateAndShowPdf.
    const ReportKind& report = reportKind(kind);
    if (report.input == ReportInputKind::OfferLetter && !offerData)
        throw AppException(QStringLiteral("Data surat penawaran belum diisi"));
    state::Scope* scope = page_ ? state::Scope::of(page_) : nullptr;
    if (!scope) throw std::runtime_error("Exception: no provider scope");
    auto repo = scope->read(rabRepositoryProvider);
    auto controller = scope->read(projectDetailControllerProvider(projectId_));
    auto planFuture = controller->future();
    // The plan, the project with its client and the company profile are awaited one after another,
    // each started only after the previous one finishes.
    const ProjectDetailState plan = co_await planFuture;
    auto projectFuture = repo->getProjectWithClient(projectId_);
    const ProjectWithClient pwc = co_await projectFuture;
    auto company = scope->read(companyInfoControllerProvider);
    auto profileFuture = company->future();
    const std::optional<CompanyProfile> profile = co_await profileFuture;

    // The report's input, read before it starts; the report itself only looks names and
    // analysis items up in the repository.
    ReportInput input;
    input.client = pwc.client;
    input.profile = profile;
    input.project = pwc.project;
    input.rates = reportRates(profile);
    input.plan = reportCostPlan(plan);
    if (offerData) input.letter = *offerData;
    input.cancel = cancel_;
    // Analysis details are loaded only for kinds that need them, and reportKinds keeps those kinds
    // out of the sheet.
    if (report.input == ReportInputKind::AnalysisList) {
        auto detailsFuture = repo->getAllAnalysisDetails();
        input.analyses = co_await detailsFuture;
    }
    auto t = report.generate(std::move(input), repo);
    QByteArray bytes = co_await std::move(t);
    // The project name travels with the bytes because the suggested file name is built from it
    // after generation.
    co_return GeneratedReport{std::move(bytes), pwc.project.name};
}

void ReportLauncher::showMessage(const QString& text, bool success) {
    if (page_) ui::SnackBarHost::showMessage(page_, text, success ? ui::SnackKind::Success : ui::SnackKind::Error);
}

QCoro::Task<> ReportLauncher::_generateAndShowPdf(ReportKindId kind, std::optional<OfferLetterData> offerData) {
    QPointer<ReportLauncher> self(this);
    QPointer<QWidget> progress;
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    // Any exception from generation or saving is caught into failure, so the busy dialog can be
    // closed and the error shown below.
    try {
        if (page_) {
            // The busy dialog is shown only while a page exists; progress stays null otherwise,
            // and each closeFor call checks it first.
            progress = buildProgress();
            // Not awaited: the progress dialog is closed below, or with the page.
            state::fireAndForget(ui::OverlayHost::of(page_)->showDialog(progress, false), "progress dialog");
        }
        auto generation = generate(kind, offerData);
        GeneratedReport report = co_await std::move(generation);
        // If the launcher was destroyed during generation, the coroutine returns with no message
        // and no exportFinished.
        if (!self) co_return;
        bytes = std::move(report.bytes);
        // The busy dialog is closed before the save flow starts, so it never covers the file
        // dialog.
        if (page_ && progress) ui::OverlayHost::closeFor(progress);
        if (page_) {
            ReportSaveRequest request;
            request.bytes = std::move(*bytes);
            // The bytes are moved into the request and the optional is emptied, so the PDF data is
            // held in one place.
            bytes.reset();
            request.dialogTitle = QStringLiteral("Simpan PDF RAB Asli");
            request.fileName = suggestedReportFileName(report.projectName);
            request.shareName = QStringLiteral("RAB-Report.pdf");
            request.openFailureShares = false;
            auto saving = saveAndOpenReport(page_, desktop_, std::move(request));
            const ReportSaveOutcome saved = co_await std::move(saving);
            if (!self) co_return;
            if (saved.kind == ReportSaveOutcome::Saved && saved.opened)
                showMessage(QStringLiteral("PDF Berhasil Disimpan"), true);
            // Saved where the user chose, but no program opened it: say where it is.
            if (saved.kind == ReportSaveOutcome::Saved && !saved.opened)
                showMessage(savedButNotOpenedMessage(saved.path));
            // A failed save is reported with its reason, and where the shared copy is.
            if (const QString failed = reportSaveFailureMessage(saved); !failed.isEmpty()) showMessage(failed);
            // The rating prompt is offered only when the user went through the save dialog,
            // whether they saved or cancelled, never after a failed save, and only while no rating
            // answer is stored.
            const bool asked = saved.kind == ReportSaveOutcome::Saved || saved.kind == ReportSaveOutcome::Cancelled;
            if (asked && page_) {
                state::Scope* scope = state::Scope::of(page_);
                auto store = scope ? scope->read(preferencesProvider) : nullptr;
                if (store && !rating::isAnswered(*store))
                    state::fireAndForget(ui::OverlayHost::of(page_)->showDialog(new SmartRatingDialog, false),
                                         "rating prompt");
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // exportFinished fires after both success and failure, but not when the launcher is already
    // gone.
    if (!self) co_return;
    if (failure) {
        if (page_ && progress) ui::OverlayHost::closeFor(progress);
        showMessage(QStringLiteral("Gagal export PDF: ") + errorText(failure));
    }
    emit exportFinished();
}

}  // namespace venkora
