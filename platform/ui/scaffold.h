#pragma once
// Scaffold: the frame of a page: an app bar (back button, title, actions),
// the body, and an optional floating button at the bottom right.
//
// The back button shows itself when the page is not the first on its
// navigator; it pops the router (or calls the handler given with
// setBackHandler). Escape and Alt+Left do the same while the back button is
// shown and the focus is anywhere on the page (a focused button included).
// A page shown again gets the keyboard focus back where it was on it
// (keyboard.h), so its keys answer at once.
//
// A form gives setUnsavedCheck() a test of its edits: while it answers true,
// leaving by the back button or its keys first asks whether to leave without
// saving (texts().unsavedQuestion); an unchanged form leaves at once.
//
// A record list (record_list_view.h) in the body leaves room under its last
// card for the floating button.

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QHBoxLayout;
class QToolButton;
#include <QPushButton>
class QVBoxLayout;

namespace ui {

class Scaffold : public QWidget {
    Q_OBJECT
public:
    explicit Scaffold(const QString& title = QString(), QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // A bold title centred in the bar (instead of a plain one after the back button).
    void setTitleCentred(bool centred);
    // The title in bold where it stays after the back button.
    void setTitleBold(bool bold);
    QString title() const;
    // The title of the page `w` stands on (its nearest scaffold), or "" —
    // what a list without a name of its own is called for a screen reader.
    static QString titleOf(const QWidget* w);
    // Replaces the body (the scaffold takes ownership; the old body is deleted later).
    void setBody(QWidget* body);
    QWidget* body() const { return body_; }

    void setAppBarVisible(bool visible);
    // An icon button at the right end of the app bar.
    QToolButton* addAction(const QIcon& icon, const QString& toolTip, const QString& objectName = QString());
    // Any widget at the right end of the app bar.
    void addActionWidget(QWidget* w);

    // A floating button above the body's bottom right corner; with a label it
    // is an extended button. Replaces an earlier one.
    QPushButton* setFloatingButton(const QIcon& icon, const QString& label = QString(),
                                   const QString& objectName = QStringLiteral("floatingButton"));
    // The height a list under the floating button keeps free at its end (0
    // without a floating button).
    int floatingButtonRoom() const;

    // Back button: automatic (shown when the page is not its navigator's
    // first), or forced on/off.
    enum class Back { Automatic, Shown, Hidden };
    void setBackMode(Back mode);
    // What the back button does instead of popping the router.
    void setBackHandler(std::function<void()> handler);
    QToolButton* backButton() const { return back_; }
    // Whether the page holds edits that leaving would lose (see above).
    void setUnsavedCheck(std::function<bool()> hasUnsavedEdits);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updateBack();
    void placeFab();
    void goBack();
    void leave();
    friend class BackKeys;

signals:
    // The floating button came or went.
    void floatingButtonChanged();

private:
    QWidget* appBar_;
    QToolButton* back_;
    QLabel* title_;
    QHBoxLayout* actions_;
    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
    QPointer<QPushButton> fab_;
    Back backMode_ = Back::Automatic;
    std::function<void()> backHandler_;
    std::function<bool()> unsavedCheck_;
    QPointer<QWidget> question_;  // the open "leave without saving?" question
    QPointer<QWidget> pageRoot_;
};

}  // namespace ui
