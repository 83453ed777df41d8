#pragma once
// Snack bars: short messages at the bottom of the window.
//
// One host per window, a child of the root view (not of any page), so a
// message stays up across navigation and router rebuilds. Messages are
// queued: one is shown at a time, each for its duration (4 s by default),
// then the next one.
//
//   ui::SnackBarHost::showMessage(this, "Saved", ui::SnackKind::Success);
//
// The message stands centred over the window's content area: the shell
// names that area (the part beside the navigation rail, above the bottom
// bar) with setContentArea(); without one, the whole window. While a
// dialog is open it stands at the bottom of the dimmed window, under the
// dialog; over a sheet reaching the bottom, inside the sheet.
//
// It never covers a control the user needs next: it stands above each
// shown widget given to keepClear() that it would overlap (a dialog's
// actions, a page's default and floating buttons, a keypad), so clicks
// reach them while the message shows.

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>

class QLabel;

namespace ui {

// Warning: orange, for a success that removed something (deleted rows).
enum class SnackKind { Default, Success, Error, Warning };

class SnackBarHost : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 4000;

    // Creates the host on `root` (once) and makes it findable from it.
    static SnackBarHost* install(QWidget* root);
    // The host for `w`'s window; created on the window when there is none.
    static SnackBarHost* of(const QWidget* w);
    // Shortcut: of(from)->showSnackBar(...).
    static void showMessage(const QWidget* from, const QString& text, SnackKind kind = SnackKind::Default,
                            int durationMs = kDefaultDurationMs);

    void showSnackBar(const QString& text, SnackKind kind = SnackKind::Default, int durationMs = kDefaultDurationMs);
    // The widget whose rectangle the message is centred in (null: the window).
    void setContentArea(QWidget* area);
    // Messages of `w`'s window stand above `w` while it is shown (see above).
    static void keepClear(QWidget* w);

    // Hides the current message at once (the next queued one follows).
    void dismissCurrent();

    bool isShowing() const { return showing_; }
    QString currentText() const;
    SnackKind currentKind() const { return currentKind_; }
    int pendingCount() const { return int(queue_.size()); }

signals:
    // A message has just come on screen.
    void messageShown(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SnackBarHost(QWidget* root);
    void showNext();
    void place();

    struct Message {
        QString text;
        SnackKind kind;
        int durationMs;
    };
    QPointer<QWidget> root_;
    QPointer<QWidget> area_;
    std::deque<Message> queue_;
    QLabel* label_;
    QTimer timer_;
    bool showing_ = false;
    SnackKind currentKind_ = SnackKind::Default;
};

}  // namespace ui
