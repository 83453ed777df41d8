// The price offer letter: references, addressee, offered amount in figures and words, terms, signature.
#include "core/services/pdf_report_common.h"

namespace venkora {

QCoro::Task<QByteArray> PdfReportService::generateOfferLetter(Client client, std::optional<CompanyProfile> profile,
                                                              OfferLetterData offerData, Project project,
                                                              double offeredTotal, pdf::Cancellation cancel) {
    using namespace pdf_report;
    // A NaN or infinite offer throws before any block is built. The figure in the box and the
    // words under it both come from this one value.
    requireFinite({offeredTotal});
    Flow flow(40);
    const TextStyle regular = style(12);
    const TextStyle bold = style(12, true);
    flow.add(_buildHeader(profile));
    flow.add(pdf::text(offerData.city + QStringLiteral(", ") + offerData.letterDate, regular, Align::Right), 10);

    // Label, colon and value in columns of their own, so that a value that wraps (a long subject)
    // runs on under its own first word.
    auto refs = std::make_shared<pdf::Table>();
    // The colon column is exactly as wide as ": " in the regular face at 12 points, so every value
    // starts at the same x on all three rows.
    const double colon = pdf::FontMetrics::instance().width(pdf::Face::Regular, ": ", 12);
    refs->columns = {Column{80, 0}, Column{colon, 0}, Column{0, 1}};
    refs->gridWidth = 0;
    refs->verticalCenter = false;
    // Every cell gets the same small padding, so label, colon and value line up on each reference
    // row.
    auto refRow = [](const QString& label, const Span& value) {
        auto cell = [](QList<Span> spans) {
            Cell c;
            c.spans = std::move(spans);
            c.padding = {0, 1, 0, 1};
            return c;
        };
        return Row{{cell({Span{label, style(12)}}), cell({Span{QStringLiteral(":"), style(12)}}), cell({value})}, {}};
    };
    // Only the subject is set in bold; number and attachment use the regular style.
    refs->rows = {refRow(QStringLiteral("Nomor"), Span{offerData.letterNumber, regular}),
                  refRow(QStringLiteral("Lampiran"), Span{offerData.attachment, regular}),
                  refRow(QStringLiteral("Perihal"), Span{offerData.subject, bold})};
    flow.add(refs);

    flow.add(pdf::text(QStringLiteral("Kepada Yth,"), regular));
    // A gap of 0 stacks the addressee lines straight under Kepada Yth, with no block gap between
    // them.
    flow.add(pdf::text(client.name, bold), 0);
    // The address line is left out entirely when the client has none.
    if (client.address) flow.add(pdf::text(*client.address, regular), 0);
    flow.add(pdf::text(QStringLiteral("Di Tempat"), regular), 0);

    flow.add(pdf::text(QStringLiteral("Dengan hormat,"), regular));
    // When the client has no address, the location in this sentence falls back to the words lokasi
    // proyek.
    flow.add(pdf::paragraph({Span{QStringLiteral("Sehubungan dengan rencana pekerjaan ") + project.name +
                                      QStringLiteral(" yang berlokasi di ") +
                                      (client.address ? *client.address : QStringLiteral("lokasi proyek")) +
                                      QStringLiteral(", bersama ini kami mengajukan penawaran harga untuk pelaksanaan "
                                                     "pekerjaan tersebut sebesar:"),
                                  regular}},
                            Align::Left, 4),
             10);

    auto amount = std::make_shared<pdf::Box>();
    amount->fill = kLightYellow;
    amount->padding = {8, 8, 8, 8};
    // The offer in figures is 16-point bold and centred in a yellow box, rounded to whole rupiah
    // by money.
    amount->children = {pdf::text(money(offeredTotal), style(16, true), Align::Center)};
    flow.add(amount, 10);
    flow.add(_buildTerbilang(offeredTotal), 10);

    flow.add(pdf::text(QStringLiteral("Kondisi penawaran:"), regular));
    const TextStyle small = style(10);
    // Each condition is a two-column table holding the bullet and the text, so a wrapped condition
    // stays indented under its text and not under the bullet.
    auto bullet = [&](const QString& text) {
        auto t = std::make_shared<pdf::Table>();
        t->columns = {Column{16, 0}, Column{0, 1}};
        t->gridWidth = 0;
        t->verticalCenter = false;
        Cell mark;
        mark.spans = {Span{QStringLiteral("\u2022"), small}};
        mark.padding = {4, 1, 0, 1};
        Cell body;
        body.spans = {Span{text, small}};
        body.padding = {0, 1, 0, 1};
        t->rows = {Row{{mark, body}, {}}};
        return t;
    };
    // A gap of 2 points before the first condition and 0 before the second keeps both conditions
    // tight under their heading.
    flow.add(bullet(QStringLiteral("Masa berlaku penawaran: ") + offerData.validityPeriod), 2);
    flow.add(bullet(QStringLiteral("Syarat pembayaran: ") + offerData.paymentTerms), 0);

    flow.add(
        pdf::paragraph({Span{QStringLiteral("Demikian penawaran ini kami ajukan. Atas perhatian dan kerjasamanya kami "
                                            "ucapkan terima kasih."),
                             regular}}));

    auto signature = std::make_shared<pdf::Box>();
    signature->width = 200;
    signature->align = Align::Right;
    TextStyle signer = bold;
    signer.underline = true;
    signature->children = {pdf::text(QStringLiteral("Hormat Kami,"), regular, Align::Center),
                           pdf::text(profile ? profile->name : QString(), bold, Align::Center), pdf::gap(60),
                           pdf::text(offerData.signerName, signer, Align::Center),
                           pdf::text(offerData.signerPosition, regular, Align::Center)};
    // The 200-point, right-aligned signature block comes 40 points below the closing paragraph.
    flow.add(signature, 40);
    co_return co_await flow.write(cancel);
}

}  // namespace venkora
