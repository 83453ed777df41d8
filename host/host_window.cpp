#include "host_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaObject>

#ifdef _WIN32
#include "platform/win_dark_mode.h"
#include "platform/win_dpi.h"
#include "platform/win_icon.h"
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <windows.h>
#endif

namespace host {

HostWindow::HostWindow() = default;

HostWindow::~HostWindow() = default;

bool HostWindow::createNativeWindow(const QString& title, int x, int y, int width, int height) {
    destroyNativeWindow();
    setWindowTitle(title);
    move(x, y);
    resize(width, height);
#ifdef _WIN32
    // The native window exists from here on, still hidden. Its outer
    // rectangle is scaled to the DPI of the monitor nearest the origin, and
    // its frame follows the user's light or dark theme.
    HWND hwnd = reinterpret_cast<HWND>(winId());
    const winlayer::WindowRect r = winlayer::WindowRectForMonitor(x, y, width, height);
    SetWindowPos(hwnd, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    winlayer::ApplyDarkModePreference(hwnd);
    if (HICON icon = winlayer::LoadProgramIcon(48)) {
        setWindowIcon(QIcon(QPixmap::fromImage(QImage::fromHICON(icon))));
        DestroyIcon(icon);
    }
#endif
    created_ = true;
    return onWindowCreated();
}

void HostWindow::destroyNativeWindow() {
    if (!created_) return;
    created_ = false;
    onWindowDestroyed();
    hide();
}

void HostWindow::attachChildView(QWidget* child) {
    child_ = child;
    if (!child) return;
    if (child->parentWidget() != this) child->setParent(this);
    child->setGeometry(clientBounds());
    child->show();
    child->setFocus(Qt::OtherFocusReason);
}

bool HostWindow::showNormalActivated() {
    const bool wasVisible = isVisible();
    showNormal();
    activateWindow();
    return wasVisible;
}

bool HostWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && child_) {
        // The view takes the focus unless one of its own widgets has it.
        QWidget* focused = focusWidget();
        if (!focused || (focused != child_ && !child_->isAncestorOf(focused))) {
            child_->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
    return QWidget::event(event);
}

void HostWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (child_) child_->setGeometry(clientBounds());
}

void HostWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Finished from the event loop, never inside the caller of close(): the
    // view being released may be the very object that asked to close.
    QMetaObject::invokeMethod(
        this, [this] { handleClosed(); }, Qt::QueuedConnection);
}

void HostWindow::handleClosed() {
    destroyNativeWindow();
    if (quitWhenClosed_) QCoreApplication::exit(0);
}

#ifdef _WIN32
bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg && winlayer::IsColorizationChangeMessage(msg->message)) {
        winlayer::ApplyDarkModePreference(msg->hwnd);
    }
    return QWidget::nativeEvent(eventType, message, result);
}
#endif

}  // namespace host
