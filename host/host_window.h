#pragma once
// The program's top-level window: created hidden, shown on request, with one
// child view that fills its client area and takes the keyboard focus.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace host {

class HostWindow : public QWidget {
public:
    HostWindow();
    ~HostWindow() override;

    // Sets the title and places the (still hidden) window at `x`, `y` with
    // `width` × `height`, all in 96-DPI units; the toolkit scales them to the
    // monitor. Returns onWindowCreated().
    bool createNativeWindow(const QString& title, int x, int y, int width, int height);
    // Runs onWindowDestroyed() and hides the window.
    void destroyNativeWindow();

    QRect clientBounds() const { return rect(); }
    // Makes `child` the view of the client area: reparented, filling it, focused.
    void attachChildView(QWidget* child);
    // When true, closing the window ends the event loop with exit code 0.
    void setQuitWhenClosed(bool quit) { quitWhenClosed_ = quit; }
    // Shows the window in its normal state, activated; returns whether it
    // was visible before.
    bool showNormalActivated();

protected:
    virtual bool onWindowCreated() { return true; }
    virtual void onWindowDestroyed() {}

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
#ifdef _WIN32
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

private:
    void handleClosed();

    bool quitWhenClosed_ = false;
    bool created_ = false;
    QPointer<QWidget> child_;
};

}  // namespace host
