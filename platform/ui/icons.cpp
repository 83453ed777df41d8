#include "ui/icons.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

#include <map>

namespace ui {

namespace {

// Each entry: the body of an SVG with viewBox 0 0 24 24. "S" bodies are
// drawn as 2 px strokes, "F" bodies filled; C is replaced by the colour.
struct Shape {
    bool filled;
    const char* body;
};

const std::map<QString, Shape>& shapes() {
    static const std::map<QString, Shape> s = {
        // Navigation
        {"dashboard", {false, "<rect x='3.5' y='3.5' width='7' height='9' rx='1.5'/><rect x='13.5' y='3.5' width='7' height='5' rx='1.5'/>"
                              "<rect x='3.5' y='15.5' width='7' height='5' rx='1.5'/><rect x='13.5' y='11.5' width='7' height='9' rx='1.5'/>"}},
        {"dashboard_filled", {true, "<rect x='3' y='3' width='8' height='10' rx='1.5'/><rect x='13' y='3' width='8' height='6' rx='1.5'/>"
                                    "<rect x='3' y='15' width='8' height='6' rx='1.5'/><rect x='13' y='11' width='8' height='10' rx='1.5'/>"}},
        {"grid", {false, "<rect x='3.5' y='3.5' width='4' height='4' rx='1'/><rect x='10' y='3.5' width='4' height='4' rx='1'/><rect x='16.5' y='3.5' width='4' height='4' rx='1'/>"
                         "<rect x='3.5' y='10' width='4' height='4' rx='1'/><rect x='10' y='10' width='4' height='4' rx='1'/><rect x='16.5' y='10' width='4' height='4' rx='1'/>"
                         "<rect x='3.5' y='16.5' width='4' height='4' rx='1'/><rect x='10' y='16.5' width='4' height='4' rx='1'/><rect x='16.5' y='16.5' width='4' height='4' rx='1'/>"}},
        {"grid_filled", {true, "<rect x='3' y='3' width='5' height='5' rx='1'/><rect x='9.5' y='3' width='5' height='5' rx='1'/><rect x='16' y='3' width='5' height='5' rx='1'/>"
                               "<rect x='3' y='9.5' width='5' height='5' rx='1'/><rect x='9.5' y='9.5' width='5' height='5' rx='1'/><rect x='16' y='9.5' width='5' height='5' rx='1'/>"
                               "<rect x='3' y='16' width='5' height='5' rx='1'/><rect x='9.5' y='16' width='5' height='5' rx='1'/><rect x='16' y='16' width='5' height='5' rx='1'/>"}},
        {"building", {false, "<path d='M4 21V4.5A1.5 1.5 0 0 1 5.5 3h8A1.5 1.5 0 0 1 15 4.5V21'/><path d='M15 9h3.5A1.5 1.5 0 0 1 20 10.5V21'/>"
                             "<path d='M2.5 21h19'/><path d='M7.5 7h1M10.5 7h1M7.5 11h1M10.5 11h1M7.5 15h1M10.5 15h1M17.5 13h0.5M17.5 17h0.5'/>"}},
        {"building_filled", {true, "<path d='M3.5 21V4.5A1.5 1.5 0 0 1 5 3h9a1.5 1.5 0 0 1 1.5 1.5V8.5H19A1.5 1.5 0 0 1 20.5 10V21h1.5v1.5H2V21z"
                                   "M7 6.5v2h2v-2zM10.5 6.5v2h2v-2zM7 10.5v2h2v-2zM10.5 10.5v2h2v-2zM7 14.5v2h2v-2zM10.5 14.5v2h2v-2zM17 12.5v2h1.5v-2zM17 16.5v2h1.5v-2z' fill-rule='evenodd'/>"}},
        // Actions
        {"arrow_back", {false, "<path d='M20 12H4.5M10.5 5.5L4 12l6.5 6.5'/>"}},
        {"arrow_forward", {false, "<path d='M4 12h15.5M13.5 5.5L20 12l-6.5 6.5'/>"}},
        {"chevron_right", {false, "<path d='M9.5 5.5L16 12l-6.5 6.5'/>"}},
        {"add", {false, "<path d='M12 4.5v15M4.5 12h15'/>"}},
        {"close", {false, "<path d='M6 6l12 12M18 6L6 18'/>"}},
        {"check", {false, "<path d='M4.5 12.5l5 5L19.5 7'/>"}},
        {"edit", {false, "<path d='M4 20h4L19 9a2.1 2.1 0 0 0-4-4L4 16z'/><path d='M13.5 6.5l4 4'/>"}},
        {"delete", {false, "<path d='M4.5 6.5h15M9.5 6.5V4h5v2.5M6.5 6.5l1 14h9l1-14M10 10.5v6M14 10.5v6'/>"}},
        {"search", {false, "<circle cx='10.5' cy='10.5' r='6'/><path d='M15 15l5.5 5.5'/>"}},
        {"refresh", {false, "<path d='M19.5 12a7.5 7.5 0 1 1-2.2-5.3'/><path d='M19.5 4v4.5H15'/>"}},
        {"more_vert", {true, "<circle cx='12' cy='5.5' r='1.8'/><circle cx='12' cy='12' r='1.8'/><circle cx='12' cy='18.5' r='1.8'/>"}},
        {"menu", {false, "<path d='M4 6.5h16M4 12h16M4 17.5h16'/>"}},
        {"settings", {false, "<circle cx='12' cy='12' r='3'/><path d='M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1'/>"}},
        {"info", {false, "<circle cx='12' cy='12' r='8.5'/><path d='M12 11v5.5M12 7.5v0.5'/>"}},
        {"warning", {false, "<path d='M12 3.5L2.5 20h19z'/><path d='M12 9.5v5M12 17v0.5'/>"}},
        {"error", {false, "<circle cx='12' cy='12' r='8.5'/><path d='M12 7.5v5.5M12 16v0.5'/>"}},
        {"save", {false, "<path d='M5 3.5h11l3.5 3.5v12a1.5 1.5 0 0 1-1.5 1.5H5A1.5 1.5 0 0 1 3.5 19V5A1.5 1.5 0 0 1 5 3.5z'/><path d='M7.5 3.5v5h8v-5M7.5 20.5v-6h9v6'/>"}},
        {"folder", {false, "<path d='M3.5 6A1.5 1.5 0 0 1 5 4.5h4.5l2 2.5H19a1.5 1.5 0 0 1 1.5 1.5V18a1.5 1.5 0 0 1-1.5 1.5H5A1.5 1.5 0 0 1 3.5 18z'/>"}},
        {"file", {false, "<path d='M6 3.5h8l4.5 4.5v12.5H6z'/><path d='M14 3.5V8h4.5'/>"}},
        {"pdf", {false, "<path d='M6 3.5h8l4.5 4.5v12.5H6z'/><path d='M14 3.5V8h4.5M8.5 13h7M8.5 16.5h5'/>"}},
        {"upload", {false, "<path d='M12 16V4.5M7 9.5l5-5 5 5M4.5 15.5v4h15v-4'/>"}},
        {"download", {false, "<path d='M12 4.5V16M7 11l5 5 5-5M4.5 15.5v4h15v-4'/>"}},
        {"cloud", {false, "<path d='M7 19a4.5 4.5 0 0 1-.5-9A6 6 0 0 1 18 9.5a4.8 4.8 0 0 1-.5 9.5z'/>"}},
        {"person", {false, "<circle cx='12' cy='8' r='4'/><path d='M4.5 20.5a7.5 7.5 0 0 1 15 0'/>"}},
        {"people", {false, "<circle cx='9' cy='8.5' r='3.5'/><path d='M2.5 20a6.5 6.5 0 0 1 13 0'/><path d='M15.5 5.2a3.5 3.5 0 0 1 0 6.6M18 14.2a6.5 6.5 0 0 1 3.5 5.8'/>"}},
        {"lock", {false, "<rect x='5' y='10.5' width='14' height='10' rx='1.5'/><path d='M8 10.5V7.5a4 4 0 0 1 8 0v3'/>"}},
        {"logout", {false, "<path d='M14.5 4.5H5.5v15h9M10 12h10.5M17 8.5l3.5 3.5-3.5 3.5'/>"}},
        {"calendar", {false, "<rect x='3.5' y='5' width='17' height='15.5' rx='1.5'/><path d='M3.5 9.5h17M8 3v4M16 3v4'/>"}},
        {"chart", {false, "<path d='M3.5 20.5h17M6.5 17v-5M11 17V7M15.5 17v-7M20 17V4.5'/>"}},
        {"calculate", {false, "<rect x='4.5' y='2.5' width='15' height='19' rx='1.5'/><path d='M7.5 6h9v3h-9zM8 13h1M11.5 13h1M15 13h1M8 17h1M11.5 17h1M15 17h1'/>"}},
        {"list", {false, "<path d='M9 6.5h11M9 12h11M9 17.5h11M4.5 6.5h0.5M4.5 12h0.5M4.5 17.5h0.5'/>"}},
        {"category", {false, "<path d='M12 3l4.5 7.5h-9z'/><circle cx='17' cy='17' r='3.5'/><rect x='3.5' y='13.5' width='7' height='7' rx='1'/>"}},
        {"inventory", {false, "<path d='M3.5 7.5L12 3.5l8.5 4v9L12 20.5l-8.5-4z'/><path d='M3.5 7.5L12 11.5l8.5-4M12 11.5v9'/>"}},
        {"phone", {false, "<path d='M6.5 3.5h3l1.5 4-2 1.5a11 11 0 0 0 6 6l1.5-2 4 1.5v3a1.5 1.5 0 0 1-1.5 1.5A16.5 16.5 0 0 1 3.5 5 1.5 1.5 0 0 1 5 3.5z'/>"}},
        {"chat", {false, "<path d='M4.5 19.5l1.2-3.6A8 8 0 1 1 8.6 18.6z'/>"}},
        {"link", {false, "<path d='M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1'/><path d='M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1'/>"}},
        {"star", {false, "<path d='M12 3.5l2.6 5.4 5.9.8-4.3 4.1 1 5.9L12 16.9l-5.2 2.8 1-5.9-4.3-4.1 5.9-.8z'/>"}},
        {"backspace", {false, "<path d='M8.5 5.5H19a1.5 1.5 0 0 1 1.5 1.5v10a1.5 1.5 0 0 1-1.5 1.5H8.5L3 12z'/><path d='M11 9.5l5 5M16 9.5l-5 5'/>"}},
        {"shield", {false, "<path d='M12 3l7.5 3v5.5c0 4.5-3.2 8.2-7.5 9.5-4.3-1.3-7.5-5-7.5-9.5V6z'/>"}},
        {"receipt", {false, "<path d='M5.5 3.5h13v17l-2.2-1.5-2.1 1.5-2.2-1.5-2.2 1.5-2.1-1.5-2.2 1.5z'/><path d='M8.5 8h7M8.5 11.5h7M8.5 15h4'/>"}},
        {"key", {false, "<circle cx='8' cy='12' r='4'/><path d='M12 12h8.5M17.5 12v3M20.5 12v2.5'/>"}},
        {"fingerprint", {false, "<path d='M6 8.5a7 7 0 0 1 12 0M5 13a7 7 0 0 1 14 0c0 3-1 5.5-2 7M9 20c1-2 1.5-4.5 1.5-7a1.5 1.5 0 0 1 3 0c0 2.5-.3 5-1.5 7.5'/>"}},
        {"template", {false, "<rect x='3.5' y='3.5' width='17' height='17' rx='1.5'/><path d='M3.5 9h17M9 9v11.5'/>"}},
        {"construction", {false, "<path d='M3 20.5h18M5 20.5l3-11h8l3 11M9.5 5.5h5l1 4h-7zM7 15h10'/>"}},
    };
    return s;
}

class SvgIconEngine : public QIconEngine {
public:
    SvgIconEngine(QString name, QColor color) : name_(std::move(name)), color_(std::move(color)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor c = color_;
        if (mode == QIcon::Disabled) c.setAlphaF(0.38);
        QSvgRenderer r(iconSvg(name_, c));
        r.render(painter, rect);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine* clone() const override { return new SvgIconEngine(name_, color_); }
    QString key() const override { return QStringLiteral("venkora-svg"); }

private:
    QString name_;
    QColor color_;
};

}  // namespace

QByteArray iconSvg(const QString& name, const QColor& color) {
    auto it = shapes().find(name);
    if (it == shapes().end()) return {};
    const QByteArray c = color.name(QColor::HexRgb).toLatin1();
    const QByteArray opacity = QByteArray::number(color.alphaF(), 'f', 3);
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><g ";
    if (it->second.filled) svg += "fill='" + c + "' fill-opacity='" + opacity + "' stroke='none'>";
    else
        svg += "fill='none' stroke='" + c + "' stroke-opacity='" + opacity +
               "' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>";
    svg += it->second.body;
    svg += "</g></svg>";
    return svg;
}

QIcon icon(const QString& name, const QColor& color) {
    if (shapes().find(name) == shapes().end()) return QIcon();
    return QIcon(new SvgIconEngine(name, color));
}

QPixmap iconPixmap(const QString& name, int size, const QColor& color, qreal dpr) {
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    const QByteArray svg = iconSvg(name, color);
    if (svg.isEmpty()) return pm;
    QPainter p(&pm);
    QSvgRenderer r(svg);
    r.render(&p, QRectF(0, 0, size, size));
    return pm;
}

QStringList iconNames() {
    QStringList names;
    for (const auto& [k, v] : shapes()) names << k;
    return names;
}

}  // namespace ui
