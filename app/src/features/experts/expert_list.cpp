/*
 * Turns the experts document from the web host into a list of Expert values, and builds and opens
 * the chat link for an expert's number. The provider's loader reads the web host once per build
 * and awaits a GET of the experts path. It rejects any status other than 200 and hands the body to
 * parseExpertList, so every throw on that path becomes the notifier's error state. whatsAppChatUrl
 * keeps only the number's digits, and launchWhatsApp opens the resulting link through the launcher
 * it is given.
 */
#include "features/experts/expert_list.h"

#include "core/services/web_host.h"
#include "core/utils/app_exception.h"
#include "os/plugin_services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <stdexcept>

namespace venkora {

QList<Expert> parseExpertList(const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    // A body that is not valid JSON throws with Qt's own description of the parse error.
    if (parseError.error != QJsonParseError::NoError) throw std::runtime_error(parseError.errorString().toStdString());
    if (!doc.isArray()) throw std::runtime_error("Daftar ahli bukan larik JSON");
    QList<Expert> experts;
    for (const QJsonValue& v : doc.array()) {
        if (!v.isObject()) throw std::runtime_error("Data ahli bukan objek JSON");
        experts.append(Expert::fromJson(v.toObject()));
    }
    return experts;
}

const state::AutoDisposeProvider<ExpertListNotifier> expertListProvider([](state::Ref& ref) {
    return std::make_shared<ExpertListNotifier>(ref, [](state::Ref& r) -> QCoro::Task<QList<Expert>> {
        const WebHost host = *r.read(webHostProvider);
        QCoro::Task<net::HttpResponse> request = getFromWebHost(host, QString::fromLatin1(kExpertListPath));
        const net::HttpResponse response = co_await request;
        // Any status other than 200 counts as failure, and the body is not parsed.
        if (response.status != 200) throw AppException(QStringLiteral("Gagal memuat daftar ahli"));
        co_return parseExpertList(response.body);
    });
});

QUrl whatsAppChatUrl(const QString& endpoint, const QString& number) {
    QString digits;
    for (const QChar c : number)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    // Example: "+62 812-3456" keeps 628123456, so the link is the endpoint, a slash, 628123456 and
    // the fixed greeting query; with StrictMode a malformed result is left invalid rather than
    // repaired.
    return QUrl(
        endpoint + QLatin1Char('/') + digits + QStringLiteral("?text=Halo%20Venkora,%20saya%20ingin%20berkonsultasi."),
        QUrl::StrictMode);
}

void launchWhatsApp(os::UrlLauncher* launcher, const QString& endpoint, const QString& number) {
    const QUrl url = whatsAppChatUrl(endpoint, number);
    // A null launcher and a refused open end in the same exception; the caller shows its message.
    if (!launcher || !launcher->openUrl(url)) throw std::runtime_error("Tidak bisa membuka WhatsApp");
}

}  // namespace venkora
