/*
 * Fetches from the configured web host and judges whether a URL may be opened. The provider reads
 * the base URL from the configuration once.
 */
#include "core/services/web_host.h"

#include "core/config/app_config.h"

#include <QDebug>
#include <QHostAddress>

#include <stdexcept>

namespace venkora {

const state::Provider<WebHost> webHostProvider([](state::Ref&) {
    auto host = std::make_shared<WebHost>();
    host->baseUrl = AppConfig::webHostUrl();
    return host;
});

// The host is taken by value, so the coroutine frame keeps its own copy across the suspension. The
// path is joined onto the base URL as plain text.
QCoro::Task<net::HttpResponse> getFromWebHost(WebHost host, QString path) {
    if (host.baseUrl.isEmpty()) {
        qWarning().noquote() << "Web host:" << AppConfig::webHostUnavailable();
        throw std::runtime_error("Alamat server belum diatur pada aplikasi ini.");
    }
    net::HttpClient http;
    http.setTimeout(host.timeout);
    http.setMaxBodySize(WebHost::kMaxBodySize);
    const QUrl url(host.baseUrl + path);
    QCoro::Task<net::HttpResponse> request = http.get(url);
    co_return co_await request;
}

bool isSafeWebUrl(const QUrl& url, bool allowHttp) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    if (allowHttp) return true;
    const QHostAddress address(url.host());
    return url.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

}  // namespace venkora
