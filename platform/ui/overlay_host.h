#pragma once
// In-window dialogs and bottom sheets over a scrim.
//
// There is no nested event loop (no exec()): showDialog()/showBottomSheet()
// put the content above everything in the window and return a task that
// completes with the value given to close(), or with none (an invalid
// QVariant) when the dialog was dismissed: a tap on the scrim or Escape
// dismisses it unless it was shown as not dismissible. The task completes on
// the event-loop turn after the dialog closed; the closed content is deleted
// later, so a button may close its own dialog from its click handler.
//
//   auto* host = ui::OverlayHost::of(this);
//   QVariant v = co_await host->showDialog(content);
//   ui::OverlayHost::closeFor(button, true);   // from inside the content
//
// Closing the last overlay gives the keyboard focus back to the widget that
// had it when that overlay opened (when it is still shown), so the page's
// keys work again at once. A window that goes away with dialogs still open
// answers each of them with none, so no caller waits for ever.
//
// While an overlay is open the keyboard focus stays inside the top one: Tab
// and Shift+Tab cycle through its tab stops, and a widget behind the scrim
// that takes the focus gives it back. Content taller than the window
// scrolls inside its card. A dialog shown with Frame::None lies on the scrim
// as it is (a content that paints its own card), without the rounded surface
// and its padding.
//
// One host per window: the root view creates it (OverlayHost::install);
// OverlayHost::of() finds it from any widget, and creates one on the
// widget's window when there is none (pages tested on their own).

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

namespace router::detail {
struct Completion;
}

namespace ui {

class OverlayHost : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Dialog, BottomSheet };
    // The rounded surface and padding around a dialog's content, or none.
    enum class Frame { Card, None };

    // Covers `root` (following its size) and makes itself findable from it.
    static OverlayHost* install(QWidget* root);
    static OverlayHost* of(const QWidget* w);
    // The host of `w`'s window when there is one (never creates one).
    static OverlayHost* find(const QWidget* w);
    ~OverlayHost() override;

    QCoro::Task<QVariant> showDialog(QWidget* content, bool dismissible = true, Frame frame = Frame::Card);
    QCoro::Task<QVariant> showBottomSheet(QWidget* content, bool dismissible = true);

    // Closes the top overlay with `result`; false when none is open.
    bool closeTop(const QVariant& result = QVariant());
    // Closes every open overlay, newest first, each answering none (a page
    // set that went away takes its dialogs with it).
    void closeAll();
    // Closes the overlay that contains `inside`; false when there is none.
    static bool closeFor(const QWidget* inside, const QVariant& result = QVariant());

    int count() const { return int(layers_.size()); }
    QWidget* topContent() const;
    // The rectangle (in the host, which covers the window) of the top
    // overlay's visible surface; empty when none is open.
    QRect topArea() const;
    // Whether `w` lies inside the top overlay (false when none is open).
    bool isInTop(const QWidget* w) const;
    // What a tap on the top overlay's scrim does (dismiss when allowed).
    void tapScrim();

signals:
    void overlaysChanged();
    // The top overlay's visible surface moved or changed its size.
    void topAreaChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit OverlayHost(QWidget* root);
    QCoro::Task<QVariant> open(QWidget* content, Kind kind, bool dismissible, Frame frame);
    bool closeLayer(QWidget* layer, const QVariant& result);
    void followRoot();
    void keepFocusInside(QWidget* now);
    void raiseMessages();

    struct Layer {
        QPointer<QWidget> layer;
        QPointer<QWidget> content;
        std::shared_ptr<router::detail::Completion> completion;
        bool dismissible;
        QPointer<QWidget> focusBefore;  // where the keyboard focus was when it opened
        QPointer<QWidget> focusInside;  // the last widget inside it that had the focus
    };
    QPointer<QWidget> root_;
    std::vector<Layer> layers_;
    friend class OverlayLayer;
};

}  // namespace ui
