#pragma once
// A small HTTP client over QNetworkAccessManager for JSON web services.
//
//   net::HttpClient http;
//   net::HttpResponse r = co_await http.postJson(url, body);
//   if (!r.isSuccess()) ...   // the caller decides what a status means
//
// - Every request has a transfer timeout (30 s by default): a transfer that
//   stalls that long is aborted.
// - Any answer that carries an HTTP status is returned as it is (status and
//   body), 4xx and 5xx included.
// - A request that got no HTTP answer at all (host unreachable, refused,
//   TLS failure, timeout) throws net::NetworkError with Qt's description;
//   so does an answer whose body broke off before its end.
// - A request is sent once. Only a GET, HEAD, PUT, DELETE or OPTIONS may be
//   sent again by the network stack when the connection closes before the
//   answer; any other method (a POST) whose answer is lost throws
//   NetworkError (texts().answerLost): the server may have done it already,
//   and whether to try again is the caller's to decide.
// - Use on the thread that created the client (the UI thread).

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace net {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct HttpResponse {
    int status = 0;
    QByteArray body;
    Headers headers;

    bool isSuccess() const { return status >= 200 && status < 300; }
    // The body as a JSON object; an empty object when it is not one.
    QJsonObject jsonObject() const;
    // The value of a response header (case-insensitive name), or empty.
    QByteArray header(const QByteArray& name) const;
};

// No HTTP answer arrived. what() is Qt's description of the failure.
class NetworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpClient {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{30000};

    // Uses `manager` when given (it must outlive the client), else one of its own.
    explicit HttpClient(QNetworkAccessManager* manager = nullptr);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }
    // A body larger than `bytes` is not read to its end: the transfer is
    // aborted as soon as it passes the cap (or the announced length does) and
    // the request throws NetworkError. 0, the default, sets no cap.
    void setMaxBodySize(qint64 bytes) { maxBodySize_ = bytes; }

    QCoro::Task<HttpResponse> get(QUrl url, Headers headers = {});
    // POST with a JSON body (Content-Type: application/json).
    QCoro::Task<HttpResponse> postJson(QUrl url, QJsonObject body, Headers headers = {});
    // POST with a form body (application/x-www-form-urlencoded).
    QCoro::Task<HttpResponse> postForm(QUrl url, QUrlQuery form, Headers headers = {});
    // Any method with a raw body.
    QCoro::Task<HttpResponse> send(QByteArray method, QUrl url, QByteArray body, Headers headers);

    // Form encoding where "+" and other reserved characters of the values
    // are percent-encoded (QUrlQuery alone leaves "+" as it is, which a
    // server reads as a blank).
    static QByteArray encodeForm(const QUrlQuery& form);

private:
    std::unique_ptr<QNetworkAccessManager> own_;
    QNetworkAccessManager* manager_;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    qint64 maxBodySize_ = 0;
};

}  // namespace net
