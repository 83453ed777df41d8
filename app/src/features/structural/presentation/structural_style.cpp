#include "features/structural/presentation/structural_style.h"

#include "ui/icons.h"
#include "ui/scaffold.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

namespace venkora::structural_style {

QColor accentColor() { return QColor(QString::fromLatin1(kAccent)); }

namespace {

// Glyphs standing for the catalogue's icons; drawn in the requested colour.
QString glyphFor(const QString &name)
{
    static const QHash<QString, QString> glyphs = {
        {QStringLiteral("wall"), QStringLiteral("\u25A6")},
        {QStringLiteral("floor"), QStringLiteral("\u25A9")},
        {QStringLiteral("concrete"), QStringLiteral("\u25A3")},
        {QStringLiteral("roof"), QStringLiteral("\u2302")},
        {QStringLiteral("steel"), QStringLiteral("\u2261")},
        {QStringLiteral("foundation"), QStringLiteral("\u2583")},
        {QStringLiteral("paint"), QStringLiteral("\u270E")},
        {QStringLiteral("ceiling"), QStringLiteral("\u2594")},
        {QStringLiteral("stairs"), QStringLiteral("\u2BB3")},
        {QStringLiteral("formwork"), QStringLiteral("\u25A4")},
        {QStringLiteral("excavation"), QStringLiteral("\u26CF")},
        {QStringLiteral("converter"), QStringLiteral("\u21C4")},
        {QStringLiteral("paving"), QStringLiteral("\u25A5")},
        {QStringLiteral("fence"), QStringLiteral("\u2503")},
        {QStringLiteral("septic"), QStringLiteral("\u25CD")},
        {QStringLiteral("column"), QStringLiteral("\u25AE")},
        {QStringLiteral("beam"), QStringLiteral("\u25AC")},
        {QStringLiteral("brick"), QStringLiteral("\u25A7")},
        {QStringLiteral("cement"), QStringLiteral("\u25BC")},
        {QStringLiteral("sand"), QStringLiteral("\u2234")},
        {QStringLiteral("slope"), QStringLiteral("\u25FA")},
        {QStringLiteral("water"), QStringLiteral("\u2248")},
        {QStringLiteral("info"), QStringLiteral("\u24D8")},
        {QStringLiteral("back"), QStringLiteral("\u2190")},
    };
    return glyphs.value(name, QStringLiteral("\u25CF"));
}

} // namespace

QIcon icon(const QString &name, const QColor &color)
{
    // The application's own vector icons where the set has one.
    const QIcon shared = ui::icon(name, color);
    if (!shared.isNull())
        return shared;
    QIcon result;
    for (int size : {20, 40, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f = p.font();
        f.setPixelSize(size * 4 / 5);
        p.setFont(f);
        p.setPen(color);
        p.drawText(pm.rect(), Qt::AlignCenter, glyphFor(name));
        p.end();
        result.addPixmap(pm);
    }
    return result;
}

QWidget *titledPage(const QString &title, QWidget *content, QWidget *underTitle, QWidget *parent)
{
    auto *page = new ui::Scaffold(title, parent);
    page->setObjectName(QStringLiteral("calculatorPage"));
    QWidget *body = content;
    if (underTitle) {
        body = new QWidget;
        auto *v = new QVBoxLayout(body);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(underTitle);
        v->addWidget(content, 1);
    }
    page->setBody(body);
    return page;
}

} // namespace venkora::structural_style
