#pragma once
// Keyboard conventions of every page and dialog.
//
//   ui::setFirstInput(page, nameField);       // focused when the page is first shown
//   ui::setDefaultButton(page, saveButton);   // Enter anywhere on the page clicks it
//
// A page shown again (back from a page above it) gets the focus back where
// it was on it, so its shortcuts answer at once: the widget that had it
// last, else the first input, else (with keepFocus) the page itself. The
// scaffold keeps the focus of every page; an open dialog keeps its own.
// A focused widget that its own action disables or hides (a button that
// works) leaves the focus on the page, without a ring, not on the next
// widget or the navigation; it gets it back once it can take it again.
//
// Enter reaches the default button when the focused widget does not use the
// key itself: a one-line input passes it on, a multi-line input and a focused
// button keep it. A hidden, disabled or busy default button is not clicked.
// Dialog frames (dialog_frame.h) call both for their content.

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace ui {

void setFirstInput(QWidget* scope, QWidget* input);
// Gives the focus back to `scope` on every show (see above).
void keepFocus(QWidget* scope);
void setDefaultButton(QWidget* scope, QAbstractButton* button);
// The default button set on `scope`, or null.
QAbstractButton* defaultButton(const QWidget* scope);
// For the buttons of this library: Enter (Return or the keypad's) on a
// focused button clicks it, as Space does; true when the key was used.
bool clickOnEnter(QAbstractButton* button, QKeyEvent* event);

}  // namespace ui
