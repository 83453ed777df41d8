#pragma once
// Navigator: a stack of pages of which only the top one is visible.
//
// - push(page) shows a built page above the others; the returned task
//   completes with the value given to pop() for that page, or with an invalid
//   QVariant ("none") when the page leaves the stack any other way (reset,
//   replace, the navigator's destruction). It completes on the event-loop
//   turn after the page left, never inside the pop() call.
// - Removed pages are hidden at once and deleted later (deleteLater), so a
//   page may pop itself from its own click handler.
// - Navigator::of(widget) is the navigator a page is shown in: pages pushed
//   from there stay inside the same frame (for a branch navigator of the
//   shell, the rail or bar stays visible).

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <coroutine>
#include <memory>
#include <vector>

class QStackedLayout;

namespace router {

namespace detail {
// The outcome of one pushed page.
struct Completion {
    bool done = false;
    QVariant result;
    std::coroutine_handle<> waiter;
};
// Settles `c` (first call wins) and resumes its awaiter on the next turn. A resume still
// queued when the application object goes is run as it goes (runQueuedResumes), so that no
// coroutine is left waiting for ever and every frame is freed.
void complete(const std::shared_ptr<Completion>& c, const QVariant& result = QVariant());
QCoro::Task<QVariant> awaitCompletion(std::shared_ptr<Completion> c);
// Runs the resumes queued and not yet run (also those they queue in turn); the application
// object's clean-up calls it.
void runQueuedResumes();
}  // namespace detail

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(const QString& label = QString(), QWidget* parent = nullptr);
    ~Navigator() override;

    QString label() const { return label_; }
    int depth() const { return int(pages_.size()); }
    QWidget* top() const;
    QWidget* pageAt(int index) const;
    // The location the top page was opened for (empty for plain pages).
    QString topLocation() const;
    QString locationAt(int index) const;

    // Shows `page` above the current top (the navigator takes ownership).
    QCoro::Task<QVariant> push(QWidget* page, const QString& location = QString());
    // Shows `page` and settles `completion` when it leaves.
    void pushWith(QWidget* page, const QString& location, std::shared_ptr<detail::Completion> completion);
    // Closes the top page with `result`; false (nothing done) when the stack
    // has one page or none.
    bool pop(const QVariant& result = QVariant());
    // Replaces the top page (its push completes with none).
    void replaceTop(QWidget* page, const QString& location, std::shared_ptr<detail::Completion> completion = nullptr);
    // Drops every page and shows `page` alone.
    void resetTo(QWidget* page, const QString& location);
    // Drops every page above the first.
    void popToFirst();
    // Drops every page above the one at `index` (nothing when it is the top).
    void popTo(int index);
    // The index of the lowest page opened for `location`, or -1.
    int indexOf(const QString& location) const;
    // Drops every page.
    void clear();

    // The navigator that shows `w` (or one of its ancestors), or null.
    static Navigator* of(const QWidget* w);

signals:
    // After any change of the stack.
    void stackChanged();

private:
    struct Page {
        QPointer<QWidget> widget;
        QString location;
        std::shared_ptr<detail::Completion> completion;
    };
    void addPage(QWidget* page, const QString& location, std::shared_ptr<detail::Completion> completion);
    void removeTop(const QVariant& result);
    void showTop();

    QString label_;
    QStackedLayout* layout_;
    std::vector<Page> pages_;
};

}  // namespace router
