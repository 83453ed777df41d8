/*
 * Builds the shared look of the calculator pages: the accent colour parsed from kAccent, icons
 * tinted through ui::icon, and a ui::Scaffold page with a centred title.
 */
#include "features/structural/presentation/structural_style.h"

#include "ui/icons.h"
#include "ui/scaffold.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace venkora::structural_style {

QColor accentColor() { return QColor(QString::fromLatin1(kAccent)); }

QIcon icon(const QString& name, const QColor& color) { return ui::icon(name, color); }

QWidget* titledPage(const QString& title, QWidget* content, QWidget* underTitle, QWidget* parent) {
    auto* page = new ui::Scaffold(title, parent);
    page->setObjectName(QStringLiteral("calculatorPage"));
    page->setTitleCentred(true);
    QWidget* body = content;
    // A tab bar goes above the content in a margin-free column whose spare height all goes to the
    // content; without a bar the content is the body itself.
    if (underTitle) {
        body = new QWidget;
        auto* v = new QVBoxLayout(body);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(underTitle);
        v->addWidget(content, 1);
    }
    page->setBody(body);
    return page;
}

}  // namespace venkora::structural_style
