#pragma once
// AsyncView: the three faces of a page whose data arrives later: a centred
// indeterminate progress bar while loading, a centred word-wrapped error
// label when loading failed, and the page's own content once the data is in.
//
// Usage, with the state of a notifier:
//
//     view_ = new ui::AsyncView(QStringLiteral("projectsLoading"), QStringLiteral("projectsError"), this);
//     view_->setContent(buildContent());
//     ...
//     if (s.isLoading()) view_->showLoading();
//     else if (s.hasError()) view_->showError(QStringLiteral("Error: ") + s.errorMessage());
//     else { fill(s.value()); view_->showContent(); }
//
// The loading face and the error label carry the object names given to the
// constructor (tests and style sheets find them by these names); the content
// keeps its own. The view starts on the loading face.

#include <QStackedWidget>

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

private:
    QWidget* loading_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* content_ = nullptr;
};

}  // namespace ui
