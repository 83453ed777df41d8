/*
 * Builds the shared analysis dialogs on ui::DialogFrame and hands each to the OverlayHost found
 * from the calling widget. The three dialog functions are coroutines: they build the frame, await
 * showDialog, and turn the returned QVariant into a bool or into plain completion. showProgress
 * shows an AsyncView spinner without awaiting it and returns the view, so the caller decides when
 * to close it. Every widget's object name is the caller's objectName plus a fixed suffix, such as
 * "Title", "Text", "Cancel", "Continue" or "Confirm".
 */
#include "features/analysis/presentation/analysis_widgets.h"

#include "state/task.h"
#include "ui/async_view.h"
#include "ui/button.h"
#include "ui/dialog_frame.h"
#include "ui/icons.h"
#include "ui/overlay_host.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace venkora::analysis {

namespace {

// Plain text keeps callers' titles and messages from being read as rich text. Word wrap with a 320
// px minimum lets long messages wrap across a usable width.
QLabel* plainLabel(const QString& text, const QString& objectName) {
    auto* l = new QLabel(text);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setMinimumWidth(320);
    ui::theme::setTextStyle(l, ui::theme::Type::BodyMedium, ui::theme::kOnSurfaceVariant);
    return l;
}

}  // namespace

QCoro::Task<bool> warning(QWidget* from, const QString& title, const QString& text, const QString& objectName) {
    // The frame gets no title of its own because the title row, with its warning sign, is built
    // inside the content widget.
    auto* d = new ui::DialogFrame;
    d->setObjectName(objectName);
    // The title row: an orange warning sign before the title text.
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* sign = new QLabel;
    // The 24 px sign is rendered at the content widget's device pixel ratio so it stays sharp on
    // high-density screens.
    sign->setPixmap(ui::iconPixmap(QStringLiteral("warning"), 24, kOrange, content->devicePixelRatioF()));
    head->addWidget(sign);
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(objectName + QStringLiteral("Title"));
    titleLabel->setTextFormat(Qt::PlainText);
    ui::theme::setTextStyle(titleLabel, ui::theme::Type::TitleLarge, ui::theme::kOnSurface);
    // Stretch 1 gives the title all the spare width, so the sign keeps its natural size at the
    // left.
    head->addWidget(titleLabel, 1);
    col->addLayout(head);
    col->addWidget(plainLabel(text, objectName + QStringLiteral("Text")));
    d->setContent(content);
    // The third argument is the answer the button gives and the fourth makes it the Enter default,
    // as the comment in confirmDelete shows; here Enter continues.
    d->addAction(QStringLiteral("Batal"), ui::Button::Text, false)
        ->setObjectName(objectName + QStringLiteral("Cancel"));
    d->addAction(QStringLiteral("Lanjutkan"), ui::Button::Filled, true, true)
        ->setObjectName(objectName + QStringLiteral("Continue"));
    auto shown = ui::OverlayHost::of(from)->showDialog(d);
    const QVariant answer = co_await std::move(shown);
    // A close without a button, which the header says comes from a tap beside the dialog or
    // Escape, yields an invalid QVariant and so false.
    co_return answer.isValid() && answer.toBool();
}

QCoro::Task<bool> confirmDelete(QWidget* from, const QString& title, const QString& text, const QString& objectName) {
    auto* d = new ui::DialogFrame(title);
    d->setObjectName(objectName);
    d->titleLabel()->setObjectName(objectName + QStringLiteral("Title"));
    // The body is the shared plain label, so the dialog's width and wrapping match warning().
    d->setContent(plainLabel(text, objectName + QStringLiteral("Text")));
    // Enter answers "Batal": a delete is never the default.
    d->addAction(QStringLiteral("Batal"), ui::Button::Text, false, true)
        ->setObjectName(objectName + QStringLiteral("Cancel"));
    ui::Button* yes = d->addAction(QStringLiteral("Hapus"), ui::Button::Filled, true);
    yes->setObjectName(objectName + QStringLiteral("Confirm"));
    // Red fill with white text marks the one destructive choice.
    yes->setColors(kRed, Qt::white);
    auto shown = ui::OverlayHost::of(from)->showDialog(d);
    const QVariant answer = co_await std::move(shown);
    co_return answer.isValid() && answer.toBool();
}

QCoro::Task<> refuseDelete(QWidget* from, const QString& title, const QString& text, const QString& objectName) {
    auto* d = new ui::DialogFrame(title);
    d->setObjectName(objectName);
    d->titleLabel()->setObjectName(objectName + QStringLiteral("Title"));
    d->setContent(plainLabel(text, objectName + QStringLiteral("Text")));
    d->addAction(QStringLiteral("Batal"), ui::Button::Text, false, true)
        ->setObjectName(objectName + QStringLiteral("Cancel"));
    auto shown = ui::OverlayHost::of(from)->showDialog(d);
    // The dialog's answer is ignored; the task only waits until the dialog is closed.
    co_await std::move(shown);
}

QWidget* showProgress(QWidget* from, const QString& objectName) {
    auto* view = new ui::AsyncView;
    view->setObjectName(objectName);
    // Showing the loading state before the view is handed over means the spinner is running from
    // its first frame.
    view->setFixedSize(120, 120);
    view->showLoading();
    // Not awaited: the caller closes it when its work ends (or the page closes it).
    state::fireAndForget(ui::OverlayHost::of(from)->showDialog(view, false), "progress dialog");
    return view;
}

}  // namespace venkora::analysis
