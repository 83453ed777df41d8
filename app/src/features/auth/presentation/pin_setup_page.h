#pragma once
// The PIN setup page (/pin-setup): takes a new six-digit PIN twice and stores
// it. It neither turns the lock on nor unlocks the application. Digits and
// Backspace typed on the keyboard act like the keys. Opened above another
// page (from the settings), it has a back arrow, and Escape or Alt+Left go
// back too, leaving without a PIN; reached by the redirect (the lock on and
// no PIN yet) it has no way back.

#include "core/services/auth_service.h"

#include <QWidget>

class QLabel;

namespace state {
class Scope;
}

namespace venkora {

class PinDots;
class PinEntry;
class PinKeypad;

class PinSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit PinSetupPage(state::Scope& scope, QWidget* parent = nullptr);
    ~PinSetupPage() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void submit(const QString& digits);
    void showStep();
    bool canGoBack() const;
    void goBack();

    AuthService auth_;
    QWidget* back_ = nullptr;
    PinEntry* entry_ = nullptr;
    PinDots* dots_ = nullptr;
    PinKeypad* keypad_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    bool confirming_ = false;
    bool saving_ = false;
    QString first_;
};

}  // namespace venkora
