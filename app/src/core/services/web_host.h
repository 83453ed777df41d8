#pragma once
// The maker's web host: where the announcement and the experts documents are
// published. Its address is a build setting; tests point it at a local server.

#include "net/http_client.h"
#include "state/scope.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>

namespace venkora {

struct WebHost {
    QString baseUrl;  // no trailing "/"; empty when the build set none
    std::chrono::milliseconds timeout = net::HttpClient::kDefaultTimeout;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // Documents of the web host are small; a larger answer is refused unread.
    static constexpr qint64 kMaxBodySize = 2 * 1024 * 1024;
};

extern const state::Provider<WebHost> webHostProvider;

// GET of `path` ("/data/ahli/listahli.json") on the web host, with the body
// cap. Throws std::runtime_error when no web host is configured and
// net::NetworkError when no answer came.
QCoro::Task<net::HttpResponse> getFromWebHost(WebHost host, QString path);

// Whether `url` may be fetched or opened from a document of the web host:
// https anywhere; plain http only when `allowHttp` (a link the user follows
// in the browser) or for the local machine. Every other scheme (file:,
// javascript:, custom handlers) is refused.
bool isSafeWebUrl(const QUrl& url, bool allowHttp = false);

}  // namespace venkora
