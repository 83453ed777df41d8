/*
 * Keeps a stack of page widgets in a QStackedLayout and lets a caller await the value a page is
 * closed with. Each page carries a shared Completion. removeTop hides the widget, schedules its
 * deletion, then settles the completion. complete() posts the coroutine resume to the application
 * object as a queued call, and a counter plus a post routine drain resumes still queued when that
 * object goes.
 */
#include "router/navigator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStackedLayout>

#include <atomic>
#include <mutex>

namespace router {

namespace detail {

namespace {
// Resumes posted and not yet run: raised before posting, lowered inside the posted lambda.
std::atomic<int> queuedResumes{0};
}  // namespace

void runQueuedResumes() {
    // A resumed coroutine may settle others; a resume dropped unrun (its event discarded)
    // never lowers the count, hence the bound.
    for (int round = 0; round < 64 && queuedResumes.load() > 0; ++round) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        // Delivers only the MetaCall events posted to the application object, which is where
        // complete() queues its resumes.
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
    }
}

void complete(const std::shared_ptr<Completion>& c, const QVariant& result) {
    // A null completion (pages from resetTo) or one already settled is ignored, so later calls
    // change nothing.
    if (!c || c->done) return;
    c->done = true;
    c->result = result;
    // No coroutine has suspended yet: the stored result is returned straight away when it is
    // awaited later.
    if (!c->waiter) return;
    auto resume = [c] {
        // The handle is cleared before resuming, so a second run cannot resume the same frame
        // twice.
        auto h = c->waiter;
        c->waiter = nullptr;
        if (h) h.resume();
    };
    QObject* ctx = QCoreApplication::instance();
    // Without an application object there is no event loop, so the coroutine resumes inside this
    // call.
    if (!ctx) {
        resume();
        return;
    }
    static std::once_flag registered;
    // The drain is registered only on the first queued resume.
    std::call_once(registered, [] { qAddPostRoutine(runQueuedResumes); });
    ++queuedResumes;
    QMetaObject::invokeMethod(
        ctx,
        [resume] {
            --queuedResumes;
            resume();
        },
        Qt::QueuedConnection);
}

namespace {
struct CompletionAwaiter {
    std::shared_ptr<Completion> c;
    bool await_ready() const noexcept { return c->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { c->waiter = h; }
    QVariant await_resume() const { return c->result; }
};
}  // namespace

QCoro::Task<QVariant> awaitCompletion(std::shared_ptr<Completion> c) {
    // A named awaiter: g++ 12 destroys a braced temporary in a co_await
    // operand twice.
    CompletionAwaiter awaiter{c};
    QVariant result = co_await awaiter;
    co_return result;
}

}  // namespace detail

Navigator::Navigator(const QString& label, QWidget* parent) : QWidget(parent), label_(label) {
    layout_ = new QStackedLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator() {
    // Pages still stacked settle with an invalid QVariant; their awaiters resume on a later turn.
    for (auto& p : pages_) detail::complete(p.completion);
}

QWidget* Navigator::top() const { return pages_.empty() ? nullptr : pages_.back().widget.data(); }

QWidget* Navigator::pageAt(int index) const {
    return index >= 0 && index < depth() ? pages_[index].widget.data() : nullptr;
}

QString Navigator::topLocation() const { return pages_.empty() ? QString() : pages_.back().location; }

QString Navigator::locationAt(int index) const {
    return index >= 0 && index < depth() ? pages_[index].location : QString();
}

void Navigator::addPage(QWidget* page, const QString& location, std::shared_ptr<detail::Completion> completion) {
    layout_->addWidget(page);
    pages_.push_back({page, location, std::move(completion)});
    showTop();
}

void Navigator::showTop() {
    if (QWidget* t = top()) {
        layout_->setCurrentWidget(t);
        t->show();
    }
    emit stackChanged();
}

void Navigator::removeTop(const QVariant& result) {
    // The page leaves the stack before its completion settles, so even a direct resume sees the
    // stack without it.
    Page p = std::move(pages_.back());
    pages_.pop_back();
    // The QPointer is null once the widget is gone; deleteLater lets a page remove itself from its
    // own handler.
    if (p.widget) {
        p.widget->hide();
        layout_->removeWidget(p.widget);
        p.widget->deleteLater();
    }
    detail::complete(p.completion, result);
}

QCoro::Task<QVariant> Navigator::push(QWidget* page, const QString& location) {
    auto c = std::make_shared<detail::Completion>();
    pushWith(page, location, c);
    return detail::awaitCompletion(c);
}

void Navigator::pushWith(QWidget* page, const QString& location, std::shared_ptr<detail::Completion> completion) {
    addPage(page, location, std::move(completion));
}

bool Navigator::pop(const QVariant& result) {
    if (pages_.size() < 2) return false;
    removeTop(result);
    showTop();
    return true;
}

void Navigator::replaceTop(QWidget* page, const QString& location, std::shared_ptr<detail::Completion> completion) {
    // The old page's push settles with none; on an empty stack the page is just added.
    if (!pages_.empty()) removeTop(QVariant());
    addPage(page, location, std::move(completion));
}

void Navigator::resetTo(QWidget* page, const QString& location) {
    while (!pages_.empty()) removeTop(QVariant());
    addPage(page, location, nullptr);
}

void Navigator::popToFirst() {
    if (pages_.size() < 2) return;
    while (pages_.size() > 1) removeTop(QVariant());
    showTop();
}

void Navigator::popTo(int index) {
    // Example: at depth 4, index 1 removes pages 3 and 2; index 3, the top, does nothing.
    if (index < 0 || index >= depth() - 1) return;
    while (depth() > index + 1) removeTop(QVariant());
    showTop();
}

int Navigator::indexOf(const QString& location) const {
    for (int i = 0; i < depth(); ++i)
        if (pages_[i].location == location && pages_[i].widget) return i;
    return -1;
}

void Navigator::clear() {
    while (!pages_.empty()) removeTop(QVariant());
    // removeTop never emits, so exactly one signal follows, even on an empty stack.
    emit stackChanged();
}

Navigator* Navigator::of(const QWidget* w) {
    // The search starts at the parent, so a navigator passed itself finds the one enclosing it.
    for (QObject* o = w ? w->parent() : nullptr; o; o = o->parent()) {
        if (auto* n = qobject_cast<Navigator*>(o)) return n;
    }
    return nullptr;
}

}  // namespace router
