#include "net/http_client.h"

#include "net/texts.h"

#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <cstring>

namespace net {

QJsonObject HttpResponse::jsonObject() const {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    return doc.isObject() ? doc.object() : QJsonObject();
}

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    }
    return {};
}

HttpClient::HttpClient(QNetworkAccessManager* manager) {
    if (!manager) {
        own_ = std::make_unique<QNetworkAccessManager>();
        manager = own_.get();
    }
    manager_ = manager;
}

HttpClient::~HttpClient() = default;

QByteArray HttpClient::encodeForm(const QUrlQuery& form) {
    QByteArray out;
    for (const auto& item : form.queryItems(QUrl::FullyDecoded)) {
        if (!out.isEmpty()) out += '&';
        out += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return out;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, Headers headers) {
    return send("GET", std::move(url), {}, std::move(headers));
}

QCoro::Task<HttpResponse> HttpClient::postJson(QUrl url, QJsonObject body, Headers headers) {
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return send("POST", std::move(url), QJsonDocument(body).toJson(QJsonDocument::Compact), std::move(headers));
}

QCoro::Task<HttpResponse> HttpClient::postForm(QUrl url, QUrlQuery form, Headers headers) {
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
    return send("POST", std::move(url), encodeForm(form), std::move(headers));
}

namespace {

bool isIdempotent(const QByteArray& method) {
    for (const char* m : {"GET", "HEAD", "PUT", "DELETE", "OPTIONS"})
        if (method == m) return true;
    return false;
}

// A request body that can be read once. Qt's HTTP stack sends a request again on a fresh
// connection when the old one closed before the answer, which it does by rewinding the body;
// this one refuses to rewind once it has been read, so the stack reports the loss instead.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray bytes, QObject* parent) : QIODevice(parent), bytes_(std::move(bytes)) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }
    bool reset() override {
        if (handedOut_) return false;
        return QIODevice::reset();
    }
    bool seek(qint64 pos) override {
        if (handedOut_ && pos != this->pos()) return false;
        return QIODevice::seek(pos);
    }

protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 n = std::max<qint64>(0, std::min<qint64>(max, bytes_.size() - pos()));
        if (n > 0) {
            std::memcpy(data, bytes_.constData() + pos(), size_t(n));
            handedOut_ = true;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    bool handedOut_ = false;
};

}  // namespace

QCoro::Task<HttpResponse> HttpClient::send(QByteArray method, QUrl url, QByteArray body, Headers headers) {
    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeout_.count()));
    for (const auto& h : headers) request.setRawHeader(h.first, h.second);
    const bool once = !isIdempotent(method);
    QPointer<QNetworkReply> reply;
    if (once) {
        // Parented to the reply below, so it lives exactly as long as the transfer.
        auto* device = new OneShotBody(std::move(body), nullptr);
        reply = manager_->sendCustomRequest(request, method, device);
        device->setParent(reply.data());
    } else {
        reply = manager_->sendCustomRequest(request, method, body);
    }
    // The reply is ours; it goes when this coroutine ends, however it ends.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply.data(), [](QNetworkReply* r) {
        if (r) r->deleteLater();
    });
    auto tooLarge = std::make_shared<bool>(false);
    if (maxBodySize_ > 0) {
        const qint64 cap = maxBodySize_;
        QObject::connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(),
                         [r = reply.data(), cap, tooLarge](qint64 received, qint64 total) {
                             if (*tooLarge || (received <= cap && total <= cap)) return;
                             *tooLarge = true;
                             r->abort();
                         });
    }
    if (!reply->isFinished()) {
        auto finished = qCoro(reply.data(), &QNetworkReply::finished);
        co_await finished;
    }
    if (!reply) throw NetworkError("HTTP request was destroyed before it finished");
    if (*tooLarge) throw NetworkError(texts().responseTooLarge.arg(maxBodySize_).toStdString());

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (reply->error() == QNetworkReply::ContentReSendError) throw NetworkError(texts().answerLost.toStdString());
        QString why = reply->errorString();
        if (reply->error() == QNetworkReply::OperationCanceledError)
            why = texts().timedOut.arg(timeout_.count() / 1000).arg(why);
        throw NetworkError(why.toStdString());
    }
    // Errors below 100 are the transport's own (closed, timed out...): the
    // status arrived but the body did not come whole.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ProxyConnectionRefusedError) {
        QString why = reply->errorString();
        if (reply->error() == QNetworkReply::OperationCanceledError)
            why = texts().timedOut.arg(timeout_.count() / 1000).arg(why);
        throw NetworkError(texts().responseCut.arg(why).toStdString());
    }
    HttpResponse response;
    response.status = status.toInt();
    response.body = reply->readAll();
    // The transport can also finish without an error when the server hangs up before the
    // announced length: the length header is what says the body is whole. (Where the body came
    // compressed the header is gone, since it counted the compressed bytes.)
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool bodyless = method == "HEAD" || response.status == 204 || response.status == 304;
    if (!bodyless && announced.isValid() && announced.toLongLong() > response.body.size())
        throw NetworkError(texts()
                               .responseCut.arg(texts().bodyShort.arg(response.body.size()).arg(announced.toLongLong()))
                               .toStdString());
    for (const auto& pair : reply->rawHeaderPairs()) response.headers.append(pair);
    co_return response;
}

}  // namespace net
