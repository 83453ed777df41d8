// The project's report launcher: the sheet of the five project reports, the offer-letter dialog,
// and the export that has the report builder make the PDF, lets the user save it, opens the saved
// file and falls back to sharing the bytes when saving fails.
//
//   ReportLauncher::open(page, projectId);   // from the project page's export action (Ctrl+P)
//
// The launcher is a child of the page; it checks after every wait that the page is still shown
// before it touches dialogs, snack bars or files.
#pragma once

#include "core/database/records.h"
#include "core/models/offer_letter_data.h"
#include "core/services/report_input.h"
#include "core/services/report_kinds.h"
#include "core/widgets/save_and_open_report.h"
#include "os/plugin_services.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace venkora {

// The five kinds of the sheet in its order: the project reports of the report table
// (report_kinds.h). The rates (reportRates, offeredTotal) are those of report_input.h.
const QList<ReportKind>& reportKinds();
// "RAB-" + the project's name + ".pdf", with \ / : * ? " < > | and control characters as "_".
QString suggestedReportFileName(const QString& projectName);
// "17 Desember 2026": the day, the Indonesian month and the year, as the letter's date field asks.
QString indonesianDate(const QDate& date);
// The offer-letter dialog's initial texts, dated `today` in Indonesian.
OfferLetterData defaultOfferLetter(const QDate& today);

// What the export needs of the desktop (the save, open and share steps of
// saveAndOpenReport, and today's date); tests replace them.
struct ReportDesktop : ReportSaveDesktop {
    std::function<QDate()> today;
};
// The desktop's own (defaultReportSaveDesktop) and the system's date.
ReportDesktop defaultReportDesktop(QWidget* page);

class ReportLauncher : public QObject {
    Q_OBJECT
public:
    ReportLauncher(QWidget* page, qint64 projectId);
    // A report still being written is cancelled (the launcher goes with its page).
    ~ReportLauncher() override;

    // Opens the sheet over `page` (the page's provider scope is found from it).
    static ReportLauncher* open(QWidget* page, qint64 projectId);

    void setDesktop(ReportDesktop desktop) { desktop_ = std::move(desktop); }

    // The sheet: a tap on a kind closes it and starts that export (not awaited); the offer letter
    // first asks for its data.
    QCoro::Task<> _showPdfOptions();
    // The offer-letter dialog; none when cancelled.
    QCoro::Task<std::optional<OfferLetterData>> _showOfferLetterInput();
    QCoro::Task<> _exportPdf(ReportKindId kind, std::optional<OfferLetterData> offerData = std::nullopt);
    // Reads the project's plan, client and company, has the report made, and saves and opens it.
    // The offer letter fails with a message without its texts.
    QCoro::Task<> _generateAndShowPdf(ReportKindId kind, std::optional<OfferLetterData> offerData);

signals:
    // After every export, saved, cancelled or failed (for tests and callers that wait).
    void exportFinished();

private:
    struct GeneratedReport {
        QByteArray bytes;
        QString projectName;
    };
    QCoro::Task<GeneratedReport> generate(ReportKindId kind, std::optional<OfferLetterData> offerData);
    void showMessage(const QString& text, bool success = false);

    QPointer<QWidget> page_;
    qint64 projectId_;
    ReportDesktop desktop_;
    // Shared with every report this launcher has asked for.
    pdf::Cancellation cancel_;
};

}  // namespace venkora
