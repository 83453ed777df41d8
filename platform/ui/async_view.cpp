/*
 * Builds the loading and error faces once in the constructor and swaps in one content face; the
 * show methods only switch the current widget.
 */
#include "ui/async_view.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ui {

AsyncView::AsyncView(const QString& loadingName, const QString& errorName, QWidget* parent) : QStackedWidget(parent) {
    loading_ = new QWidget(this);
    loading_->setObjectName(loadingName);
    auto* ll = new QVBoxLayout(loading_);
    auto* spinner = new QProgressBar(loading_);
    // A 0..0 range makes the bar an endless busy indicator.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(120);
    ll->addWidget(spinner, 0, Qt::AlignCenter);
    // Added first, so the view starts on it.
    addWidget(loading_);

    error_ = new QLabel(this);
    error_->setObjectName(errorName);
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    addWidget(error_);
}

void AsyncView::setContent(QWidget* content) {
    if (content == content_) return;
    if (content_) {
        removeWidget(content_);
        // Deleted later rather than now, so events or signals it is still handling can finish.
        content_->deleteLater();
    }
    content_ = content;
    if (content_) addWidget(content_);
}

void AsyncView::showLoading() { setCurrentWidget(loading_); }

void AsyncView::showError(const QString& text) {
    error_->setText(text);
    setCurrentWidget(error_);
}

void AsyncView::showContent() {
    if (content_) setCurrentWidget(content_);
}

}  // namespace ui
