#pragma once
// AsyncView: the three faces of a page whose data arrives later: a centred
// indeterminate progress bar while loading, a centred word-wrapped error
// label when loading failed, and the page's own content once the data is in.
//
// Usage, with the state of a notifier (on every changed()):
//
//     view_ = new ui::AsyncView(QStringLiteral("projectsLoading"), QStringLiteral("projectsError"), this);
//     view_->setContent(buildContent());
//     ...
//     view_->showValue(controller_->state(), [&](const QList<Project>& rows) { fill(rows); });
//
// showValue() follows AsyncValue::when: a reload that still holds the previous
// value keeps the content on screen (rows, scroll position, focus) until the
// new value arrives, and a reload after an error keeps the error; the spinner
// appears only while nothing has arrived yet. Calling showLoading() on a
// reload would throw the page's content away for the time of the reload.
//
// The loading face and the error label carry the object names given to the
// constructor (tests and style sheets find them by these names); the content
// keeps its own. The view starts on the loading face.

#include "state/async_value.h"

#include <QStackedWidget>
#include <QString>

class QLabel;

namespace ui {

class AsyncView : public QStackedWidget {
    Q_OBJECT
public:
    explicit AsyncView(const QString& loadingName = QString(), const QString& errorName = QString(),
                       QWidget* parent = nullptr);

    // The content face; the view takes ownership and deletes an earlier one.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    QWidget* loadingWidget() const { return loading_; }
    QLabel* errorLabel() const { return error_; }

    void showLoading();
    // Shows `text` as it is, in the error label.
    void showError(const QString& text);
    // Shows the content face (nothing changes when no content was set).
    void showContent();

    // Shows `value`: fill(value) then the content face when it holds a value
    // (also while it reloads), errorPrefix + the message when it failed, the
    // loading face only when it holds neither.
    template <class T, class Fill>
    void showValue(const state::AsyncValue<T>& value, Fill&& fill,
                   const QString& errorPrefix = QStringLiteral("Error: ")) {
        value.when([&] { showLoading(); },
                   [&](const std::exception_ptr&) { showError(errorPrefix + value.errorMessage()); },
                   [&](const T& v) {
                       fill(v);
                       showContent();
                   });
    }

private:
    QWidget* loading_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* content_ = nullptr;
};

}  // namespace ui
