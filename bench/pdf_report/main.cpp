// The cost plan report of 1,000 tasks in 20 sections through the report builder, against raw
// libharu drawing the same strings, grid and fills at the positions of the same table (fixed
// row heights, the same columns, a new page when a row does not fit), in the same run; prints
// both and the ratio.
//   bench_pdf_report [tasks] [sections] [rounds]
#include "core/database/app_database.h"
#include "core/services/pdf_report_service.h"
#include "pdf/fonts.h"

#include <hpdf.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace venkora;

namespace {

// Takes the vector by value, so sorting leaves the caller's list alone. It returns the upper
// middle element: for 7 rounds that is index 3, the fourth smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// libharu calls this error handler with its error and detail codes. It does nothing, so errors are
// dropped and drawing goes on.
void HPDF_STDCALL ignore(HPDF_STATUS, HPDF_STATUS, void*) {}

// Raw libharu: the header band, section rows and task rows of the cost plan table.
QByteArray rawTable(const ReportCostPlan& state) {
    HPDF_Doc doc = HPDF_New(&ignore, nullptr);
    HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
    HPDF_Font regular = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
    HPDF_Font bold = HPDF_GetFont(doc, "Helvetica-Bold", "WinAnsiEncoding");
    // These are A4 sizes in points. A 40 pt margin on each side leaves a table width of 515.28.
    const double margin = 40, width = 595.28 - 2 * margin, pageH = 841.89;
    // Column 1 takes what remains after 365 points: 515.28 − 365 = 150.28.
    const double cols[7] = {25, width - 365, 55, 50, 50, 80, 80};
    // Each row height is the font size times a 1.2 line height, plus 12 of padding. That gives
    // 22.8 for 9 pt task rows and 26.4 for 12 pt section rows.
    const double rowH = 9 * 1.2 + 12, sectionH = 12 * 1.2 + 12;
    HPDF_Page page = nullptr;
    // y is the top of the next row, measured down from the top of the page. Drawing calls flip it
    // to libharu's bottom-up space as pageH − y.
    double y = 0;
    auto newPage = [&] {
        page = HPDF_AddPage(doc);
        HPDF_Page_SetWidth(page, 595.28);
        HPDF_Page_SetHeight(page, pageH);
        HPDF_Page_SetLineWidth(page, 0.5);
        y = margin;
    };
    auto cellText = [&](double x, double colW, double h, HPDF_Font f, double size, const QByteArray& s, int align) {
        // The string is measured with the same font metrics, so it can be left-aligned with 4 pt
        // padding (align 0), centred (1) or right-aligned with 4 pt padding (2).
        const double w = pdf::FontMetrics::instance().width(f == bold ? pdf::Face::Bold : pdf::Face::Regular, s, size);
        const double tx = align == 0 ? x + 4 : align == 1 ? x + (colW - w) / 2 : x + colW - 4 - w;
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, f, size);
        // The baseline sits at the row's vertical centre plus 0.35 of the font size. For example,
        // with y=40, h=22.8 and size 9: 40+11.4+3.15=54.55, which becomes 841.89−54.55=787.34 in
        // libharu space.
        HPDF_Page_TextOut(page, tx, pageH - (y + h / 2 + size * 0.35), s.constData());
        HPDF_Page_EndText(page);
    };
    auto row = [&](const QList<QByteArray>& cells, double h, HPDF_Font f, double size, bool fill) {
        // A row that would end below 801.89 (pageH − margin) starts a new page at y=40.
        if (y + h > pageH - margin) newPage();
        // The fill is drawn before the text and grid so it does not cover them. The fill colour is
        // then set back to black, because text uses the fill colour.
        if (fill) {
            HPDF_Page_SetRGBFill(page, 0.89, 0.95, 0.99);
            HPDF_Page_Rectangle(page, margin, pageH - y - h, width, h);
            HPDF_Page_Fill(page);
            HPDF_Page_SetRGBFill(page, 0, 0, 0);
        }
        double x = margin;
        for (int c = 0; c < 7; ++c) {
            // Column 1 is left-aligned, columns 5 and 6 are right-aligned, and the rest are
            // centred.
            cellText(x, cols[c], h, f, size, cells[c], c == 1 ? 0 : c >= 5 ? 2 : 1);
            HPDF_Page_Rectangle(page, x, pageH - y - h, cols[c], h);
            HPDF_Page_Stroke(page);
            x += cols[c];
        }
        y += h;
    };
    // The header row is drawn once, on the first page only.
    newPage();
    row({"No", "Uraian Pekerjaan", "Analisa", "Volume", "Satuan", "Harga Satuan", "Jumlah Harga"}, rowH, bold, 9, true);
    int sectionNo = 0;
    for (const ReportSection& s : state.sections) {
        // A section row holds its Roman number, its name and its total in the last column, in bold
        // 12 pt.
        row({pdf::toWinAnsi(PdfReportService::_toRoman(++sectionNo)), pdf::toWinAnsi(*s.groupName), "", "", "", "",
             pdf::toWinAnsi(PdfReportService::formatMoney(s.totalCost()))},
            sectionH, bold, 12, true);
        int n = 0;
        for (const ReportTaskRow& t : s.tasks)
            row({QByteArray::number(++n), pdf::toWinAnsi(QStringLiteral("   ") + t.name), pdf::toWinAnsi(t.sniCode),
                 pdf::toWinAnsi(PdfReportService::formatFixed(t.volume, 2)), "m3",
                 pdf::toWinAnsi(PdfReportService::formatMoney(t.unitPrice)),
                 pdf::toWinAnsi(PdfReportService::formatMoney(t.amount))},
                rowH, regular, 9, false);
    }
    // The document is saved to libharu's memory stream. The stream is then copied into a buffer of
    // the stream's size; size goes in as the capacity and comes back as the count read.
    HPDF_SaveToStream(doc);
    QByteArray out(HPDF_GetStreamSize(doc), Qt::Uninitialized);
    HPDF_UINT32 size = out.size();
    HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
    HPDF_Free(doc);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number.
    const int taskCount = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int sectionCount = argc > 2 ? std::atoi(argv[2]) : 20;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
    QTemporaryDir dir;
    auto db = std::make_shared<AppDatabase>(dir.filePath("bench.db"));
    auto repo = std::make_shared<RabRepositoryImpl>(db);
    const qint64 m3 = repo->addUnit(UnitsCompanion::insert({.name = "m3"})).result();

    ReportCostPlan state;
    for (int s = 0; s < sectionCount; ++s) {
        ReportSection section;
        section.groupName = QString("Pekerjaan Bagian %1").arg(s + 1);
        // Task t goes to section t mod sectionCount. With 1,000 tasks and 20 sections, each
        // section gets 50: section 0 holds tasks 0, 20, 40 and so on.
        for (int t = s; t < taskCount; t += sectionCount) {
            ReportTaskRow item;
            // Volumes run from 1.5 to 10.5 and unit prices from 12345 to 12345×37, so amounts
            // differ from row to row.
            item.volume = 1.5 + t % 10;
            item.name = QString("Pekerjaan nomor %1 dengan uraian").arg(t + 1);
            item.sniCode = QString("A.%1.%2").arg(s + 1).arg(t + 1);
            item.unitId = m3;
            item.unitPrice = 12345.0 * (1 + t % 37);
            item.amount = item.volume * item.unitPrice;
            section.tasks.append(item);
            state.grandTotal += item.amount;
        }
        state.sections.append(section);
    }
    Client client;
    client.name = "Klien";
    Project project;
    project.name = "Gedung";

    std::vector<double> reportTimes, rawTimes;
    qsizetype reportBytes = 0, rawBytes = 0;
    for (int r = 0; r < rounds + 1; ++r) {  // the first round warms up
        QElapsedTimer t;
        t.start();
        const QByteArray a =
            QCoro::waitFor(PdfReportService::generateRabReport(client, std::nullopt, project, state, repo, 10, 11));
        const double reportMs = t.nsecsElapsed() / 1e6;
        t.restart();
        const QByteArray b = rawTable(state);
        const double rawMs = t.nsecsElapsed() / 1e6;
        // The first round runs both paths before it is skipped, so both are warmed up alike.
        if (r == 0) continue;
        reportTimes.push_back(reportMs);
        rawTimes.push_back(rawMs);
        // Sizes are the same every round, so the last round's sizes are kept.
        reportBytes = a.size();
        rawBytes = b.size();
    }
    const double reportMs = median(reportTimes), rawMs = median(rawTimes);
    std::printf("cost plan report: %d tasks in %d sections, median of %d rounds\n", taskCount, sectionCount, rounds);
    std::printf("report builder (layout, drawing, bytes)  %9.2f ms  %8lld bytes\n", reportMs,
                static_cast<long long>(reportBytes));
    std::printf("raw libharu, same table                  %9.2f ms  %8lld bytes\n", rawMs,
                static_cast<long long>(rawBytes));
    // A ratio above 1 means the report builder is slower than raw libharu.
    std::printf("ratio                                    %9.2fx   (goal: within 2x and under 300 ms)\n",
                reportMs / rawMs);
    return 0;
}
