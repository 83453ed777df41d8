/*
 * Fetches images over HTTP or HTTPS and keeps the decoded images of up to 64 addresses in one
 * shared in-memory cache, evicting the oldest first.
 */
#include "net/image_loader.h"

#include "net/http_client.h"

#include <QBuffer>
#include <QImageReader>

namespace net {

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

void ImageLoader::remember(const QString& key, const QImage& image) {
    // A key is listed only when it is first stored, so replacing an image keeps its place in the
    // order; the 65th distinct key evicts the first.
    if (!cache_.contains(key)) order_.append(key);
    cache_.insert(key, image);
    while (order_.size() > kCapacity) cache_.remove(order_.takeFirst());
}

QCoro::Task<QImage> ImageLoader::load(QUrl url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) co_return QImage();
    const QString key = url.toString();
    if (auto it = cache_.constFind(key); it != cache_.constEnd()) co_return *it;

    HttpClient http;
    http.setTimeout(timeout_);
    http.setMaxBodySize(maxBytes_);
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> request = http.get(url);
        response = co_await request;
    } catch (const NetworkError&) {
        co_return QImage();
    }
    if (!response.isSuccess()) co_return QImage();

    QBuffer buffer(&response.body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size comes from the image header before any decoding; an unknown format or a side above
    // 4096 pixels gives a null image.
    if (!size.isValid() || size.width() > 4096 || size.height() > 4096) co_return QImage();
    const QImage image = reader.read();
    if (image.isNull()) co_return QImage();
    remember(key, image);
    co_return image;
}

}  // namespace net
