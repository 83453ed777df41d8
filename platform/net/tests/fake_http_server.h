#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: it records every request
// and answers each with what the test's handler returns. Header-only; tests
// of the application include it as "net/tests/fake_http_server.h".

#include <QByteArray>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace net::testing {

// QCoro::waitFor(task) that also returns when the task throws, and rethrows
// its exception here (waitFor alone never returns from a failed task).
template <class T>
T waitFor(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    auto wrapped = [](QCoro::Task<T> t, std::exception_ptr& e) -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await t;
        } catch (...) {
            e = std::current_exception();
        }
        co_return std::nullopt;
    };
    std::optional<T> out = QCoro::waitFor(wrapped(std::move(task), error));
    if (error) std::rethrow_exception(error);
    return std::move(*out);
}
inline void waitFor(QCoro::Task<>&& task) {
    std::exception_ptr error;
    auto wrapped = [](QCoro::Task<> t, std::exception_ptr& e) -> QCoro::Task<> {
        try {
            co_await t;
        } catch (...) {
            e = std::current_exception();
        }
    };
    QCoro::waitFor(wrapped(std::move(task), error));
    if (error) std::rethrow_exception(error);
}

struct FakeRequest {
    QByteArray method;
    QByteArray target;                     // path and query as sent
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    QString path() const { return QUrl(QString::fromLatin1(target)).path(); }
    QUrlQuery query() const { return QUrlQuery(QUrl(QString::fromLatin1(target)).query()); }
    QUrlQuery form() const { return QUrlQuery(QString::fromUtf8(body).replace(QLatin1Char('+'), QLatin1Char(' '))); }
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    bool hangUp = false;              // close the connection without answering
    bool stall = false;               // never answer (the client's timeout must fire)
    int cutAfter = -1;                // >= 0: announce the whole body, send only this many bytes, hang up
    QByteArray contentEncoding = {};  // non-empty: the body is sent as encoded this way (gzip, deflate)

    static FakeResponse json(int status, const QJsonObject& o) {
        return {status, QJsonDocument(o).toJson(QJsonDocument::Compact), "application/json"};
    }
};

class FakeHttpServer : public QTcpServer {
public:
    using Handler = std::function<FakeResponse(const FakeRequest&)>;

    explicit FakeHttpServer(Handler handler = {}) : handler_(std::move(handler)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) serve(s);
        });
    }

    bool start(quint16 port = 0) { return listen(QHostAddress::LocalHost, port); }
    void setHandler(Handler h) { handler_ = std::move(h); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    QList<FakeRequest> requests;
    // The requests whose path is `path`.
    QList<FakeRequest> requestsTo(const QString& path) const {
        QList<FakeRequest> out;
        for (const auto& r : requests)
            if (r.path() == path) out << r;
        return out;
    }

private:
    void serve(QTcpSocket* s) {
        auto* buffer = new QByteArray;
        connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
            delete buffer;
            s->deleteLater();
        });
        connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            *buffer += s->readAll();
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            FakeRequest req;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            req.method = first.value(0);
            req.target = first.value(1);
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0)
                    req.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            const int length = req.headers.value("content-length", "0").toInt();
            if (buffer->size() < end + 4 + length) return;
            req.body = buffer->mid(end + 4, length);
            buffer->clear();
            requests << req;
            const FakeResponse r = handler_ ? handler_(req) : FakeResponse{404, "{}"};
            if (r.stall) return;
            if (r.hangUp) {
                s->abort();
                return;
            }
            QByteArray out =
                "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " + r.contentType +
                (r.contentEncoding.isEmpty() ? QByteArray() : "\r\nContent-Encoding: " + r.contentEncoding) +
                "\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n" +
                (r.cutAfter >= 0 ? r.body.left(r.cutAfter) : r.body);
            s->write(out);
            s->disconnectFromHost();
        });
    }

    Handler handler_;
};

}  // namespace net::testing
