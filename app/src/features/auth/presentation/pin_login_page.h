#pragma once
// The PIN entry page (/auth): unlocks the application for this run with the
// six-digit PIN or, where the system offers it and the user allowed it, with
// biometrics. Digits, Backspace and Enter typed on the keyboard act like the
// keys.

#include "core/services/auth_service.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace ui {
class Button;
}

namespace state {
class Scope;
}

namespace venkora {

class AppUnlocked;
class PinDots;
class PinEntry;
class PinKeypad;

class PinLoginPage : public QWidget {
    Q_OBJECT
public:
    explicit PinLoginPage(state::Scope& scope, QWidget* parent = nullptr);
    ~PinLoginPage() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadBiometrics();
    void checkBiometrics();
    void submit();
    void unlockAndLeave();

    AuthService auth_;
    std::shared_ptr<AppUnlocked> unlocked_;
    PinEntry* entry_ = nullptr;
    PinDots* dots_ = nullptr;
    PinKeypad* keypad_ = nullptr;
    ui::Button* deleteDigit_ = nullptr;
    bool verifying_ = false;
};

// The logo of the PIN entry page (the "app_logo" of the splash page): the
// delivered logo at 100 logical pixels, or a large dark-teal lock when the
// image cannot be loaded.
QLabel* buildPinLogo(QWidget* parent);

}  // namespace venkora
