/*
 * Loads the SVG drawings from the resource folder, keeps each file's text in a per-name cache,
 * swaps `currentColor` for a requested colour, and draws the result into pixmaps or QIcons. Every
 * public entry point reads through source(), so each file is opened at most once. A colour's RGB
 * goes into the SVG text and its alpha goes to the painter's opacity, because the hex form written
 * into the SVG carries no alpha. SvgIconEngine keeps only the name and colour and renders again at
 * each size asked for.
 */
#include "ui/icons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

namespace ui {

namespace {

const char kFolder[] = ":/icons/";

// The file's text, read once per name.
QByteArray source(const QString& name) {
    // Unknown names are cached too, as empty text, so the warning shows once per name and the file
    // is not tried again.
    static QHash<QString, QByteArray> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd()) return *it;
    QByteArray text;
    // A name containing a slash is refused, so only files directly in the folder can be reached.
    if (!name.isEmpty() && !name.contains(QLatin1Char('/'))) {
        QFile f(QLatin1String(kFolder) + name + QStringLiteral(".svg"));
        if (f.open(QIODevice::ReadOnly)) text = f.readAll();
    }
    if (text.isEmpty()) qWarning("unknown icon \"%s\"", qPrintable(name));
    cache.insert(name, text);
    return text;
}

void render(QPainter* p, const QByteArray& svg, const QRectF& rect, qreal opacity) {
    QSvgRenderer r(svg);
    p->save();
    // Multiplies the painter's current opacity instead of replacing it, so an already faded
    // painter stays faded.
    p->setOpacity(p->opacity() * opacity);
    r.render(p, rect);
    p->restore();
}

class SvgIconEngine : public QIconEngine {
public:
    SvgIconEngine(QString name, QColor color) : name_(std::move(name)), color_(std::move(color)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor c = color_;
        // Example: an opaque colour draws at 0.38 opacity when disabled.
        if (mode == QIcon::Disabled) c.setAlphaF(0.38 * c.alphaF());
        render(painter, iconSvg(name_, QColor(c.red(), c.green(), c.blue())), rect, c.alphaF());
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine* clone() const override { return new SvgIconEngine(name_, color_); }
    QString key() const override { return QStringLiteral("platform-svg"); }

private:
    QString name_;
    QColor color_;
};

}  // namespace

// Checks the file directly, bypassing the cache, so no warning is logged.
bool hasIcon(const QString& name) { return QFile::exists(QLatin1String(kFolder) + name + QStringLiteral(".svg")); }

QByteArray iconSvg(const QString& name, const QColor& color) {
    QByteArray svg = source(name);
    if (svg.isEmpty()) return {};
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    return svg;
}

QIcon icon(const QString& name, const QColor& color) {
    if (source(name).isEmpty()) return QIcon();
    return QIcon(new SvgIconEngine(name, color));
}

QPixmap iconPixmap(const QString& name, int size, const QColor& color, qreal dpr) {
    // A zero or negative ratio falls back to the application's, or to 1.0 when there is no
    // application.
    if (dpr <= 0) dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    // Example: size 20 at ratio 2 gives 40 × 40 device pixels, still 20 logical pixels.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    const QByteArray svg = iconSvg(name, QColor(color.red(), color.green(), color.blue()));
    // An unknown name still gives a transparent pixmap of the requested size.
    if (svg.isEmpty()) return pm;
    QPainter p(&pm);
    render(&p, svg, QRectF(0, 0, size, size), color.alphaF());
    return pm;
}

QStringList iconNames() {
    QStringList names;
    for (const QString& f : QDir(QLatin1String(kFolder)).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
        names << f.chopped(4);
    return names;
}

}  // namespace ui
