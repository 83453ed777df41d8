#include "ui/scaffold.h"

#include "router/navigator.h"
#include "router/router.h"
#include "ui/card.h"
#include "ui/icons.h"
#include "ui/texts.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

Scaffold::Scaffold(const QString& title, QWidget* parent) : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    appBar_ = new Surface(theme::kSurface, this);
    appBar_->setObjectName(QStringLiteral("appBar"));
    appBar_->setFixedHeight(64);
    auto* bar = new QHBoxLayout(appBar_);
    bar->setContentsMargins(4, 0, 8, 0);
    back_ = new QToolButton(appBar_);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setIcon(icon(QStringLiteral("arrow_back"), theme::kOnSurface));
    back_->setIconSize(QSize(24, 24));
    back_->setAutoRaise(true);
    back_->setToolTip(texts().back);
    back_->hide();
    connect(back_, &QToolButton::clicked, this, &Scaffold::goBack);
    title_ = new QLabel(title, appBar_);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    title_->setTextFormat(Qt::PlainText);
    theme::setTextStyle(title_, theme::Type::TitleLarge, theme::kOnSurface);
    bar->addWidget(back_);
    bar->addSpacing(8);
    bar->addWidget(title_, 1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(4);
    bar->addLayout(actions_);
    layout_->addWidget(appBar_);
    setBody(new QWidget(this));
}

void Scaffold::setTitle(const QString& title) { title_->setText(title); }

void Scaffold::setTitleCentred(bool centred) {
    QFont f = theme::font(theme::Type::TitleLarge);
    f.setBold(centred);
    title_->setFont(f);
    title_->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // The back button's width on the other side keeps the title in the middle.
    if (auto* bar = static_cast<QHBoxLayout*>(appBar_->layout())) bar->setContentsMargins(4, 0, centred ? 52 : 8, 0);
}
QString Scaffold::title() const { return title_->text(); }

void Scaffold::setBody(QWidget* body) {
    if (body_) {
        layout_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
    }
    body_ = body;
    layout_->addWidget(body_, 1);
    if (fab_) fab_->raise();
}

void Scaffold::setAppBarVisible(bool visible) { appBar_->setVisible(visible); }

QToolButton* Scaffold::addAction(const QIcon& ic, const QString& toolTip, const QString& objectName) {
    auto* b = new QToolButton(appBar_);
    b->setIcon(ic);
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setToolTip(toolTip);
    if (!objectName.isEmpty()) b->setObjectName(objectName);
    actions_->addWidget(b);
    return b;
}

void Scaffold::addActionWidget(QWidget* w) { actions_->addWidget(w); }

QPushButton* Scaffold::setFloatingButton(const QIcon& ic, const QString& label, const QString& objectName) {
    delete fab_.data();
    fab_ = new QPushButton(ic, label, this);
    fab_->setObjectName(objectName);
    fab_->setIconSize(QSize(24, 24));
    fab_->setCursor(Qt::PointingHandCursor);
    fab_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:16px;"
                                       "padding:16px;font-weight:600;}")
                            .arg(theme::kPrimaryContainer.name(), theme::kOnPrimaryContainer.name()));
    fab_->show();
    placeFab();
    return fab_;
}

void Scaffold::setBackMode(Back mode) {
    backMode_ = mode;
    updateBack();
}

void Scaffold::setBackHandler(std::function<void()> handler) { backHandler_ = std::move(handler); }

void Scaffold::goBack() {
    if (backHandler_) {
        backHandler_();
        return;
    }
    if (auto* r = router::Router::of(this))
        r->pop();
    else if (auto* n = router::Navigator::of(this))
        n->pop();
}

void Scaffold::updateBack() {
    bool shown = false;
    switch (backMode_) {
        case Back::Shown:
            shown = true;
            break;
        case Back::Hidden:
            shown = false;
            break;
        case Back::Automatic: {
            const router::Navigator* n = router::Navigator::of(this);
            for (int i = 1; n && i < n->depth(); ++i) {
                QWidget* page = n->pageAt(i);
                if (page && (page == this || page->isAncestorOf(this))) shown = true;
            }
            break;
        }
    }
    back_->setVisible(shown);
}

void Scaffold::placeFab() {
    if (!fab_) return;
    const QSize s = fab_->sizeHint().expandedTo(QSize(56, 56));
    fab_->setGeometry(width() - s.width() - 16, height() - s.height() - 16, s.width(), s.height());
    fab_->raise();
}

void Scaffold::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeFab();
}

void Scaffold::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    updateBack();
    placeFab();
}

}  // namespace ui
