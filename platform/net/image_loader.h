#pragma once
// Loads small pictures (avatars, banners) over HTTP and keeps the decoded
// images of the last addresses in memory, so that a list shown again does not
// fetch them again.
//
//   net::ImageLoader& images = net::ImageLoader::shared();
//   QCoro::Task<QImage> loading = images.load(url);
//   const QImage image = co_await loading;   // null when it could not be had
//
// - The caller decides which addresses may be fetched (see the app's URL
//   checks); the loader itself fetches only http and https.
// - A body above 2 MiB or an image larger than 4096 x 4096 pixels is not
//   decoded; failures give a null image and are not cached, so a later
//   showing tries again.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>

namespace net {

class ImageLoader {
public:
    static ImageLoader& shared();

    QCoro::Task<QImage> load(QUrl url);

private:
    void remember(const QString& key, const QImage& image);

    static constexpr int kCapacity = 64;
    QHash<QString, QImage> cache_;
    QList<QString> order_;  // oldest first
    std::chrono::milliseconds timeout_{30000};
    qint64 maxBytes_ = 2 * 1024 * 1024;
};

}  // namespace net
