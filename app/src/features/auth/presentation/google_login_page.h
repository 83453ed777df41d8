#pragma once
// The Google login page (/google-login): the agreement to the legal pages,
// then the sign-in through GoogleAuthService. It never navigates itself: a
// successful sign-in changes the backend's state, and the router moves on.

#include <QPointer>
#include <QWidget>

#include <memory>

namespace ui {
class Badge;
class Button;
class CheckBox;
}  // namespace ui

namespace state {
class Scope;
}

namespace venkora {

class GoogleLoginPage : public QWidget {
    Q_OBJECT
public:
    explicit GoogleLoginPage(state::Scope& scope, QWidget* parent = nullptr);
    ~GoogleLoginPage() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void handleGoogleSignIn();
    void launchUrl(const QString& address);
    void setBusy(bool busy);
    void updateButton();
    void continueWithoutSignIn();

    state::Scope& scope_;
    bool busy_ = false;
    bool agreed_ = false;
    QString privacyPolicyUrl_;
    QString termsOfUseUrl_;
    ui::CheckBox* agreement_ = nullptr;
    ui::Button* button_ = nullptr;
    // Shown where the sign-in cannot be completed: no login backend in this
    // build, or an attempt that failed or was given up.
    ui::Button* withoutSignIn_ = nullptr;
    ui::Badge* version_ = nullptr;
    std::shared_ptr<void> packageInfo_;
};

}  // namespace venkora
