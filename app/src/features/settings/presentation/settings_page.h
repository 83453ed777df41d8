#pragma once
// The settings page (/settings, menu branch): the signed-in account, the PPN
// and overhead rates of the company profile, the app lock and biometric
// switches with the PIN change, and the reset to the first-run state.

#include "features/settings/account_info.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class QLineEdit;

namespace state {
class Scope;
}
namespace ui {
class Button;
class DialogFrame;
class Switch;
class TextField;
}  // namespace ui

namespace venkora {

class AppUnlocked;
class AuthService;
class CompanyInfoController;
struct AppResetOptions;

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(state::Scope& scope, QWidget* parent = nullptr);
    ~SettingsPage() override;

    // True once the first loading has ended.
    bool isLoaded() const { return loaded_; }

private:
    // The reset confirmation (answers true only on "Ya, Reset Aplikasi").
    static ui::DialogFrame* buildResetConfirmation();
    void _loadData();
    void _save();
    void _toggleAppLock(bool value);
    void _toggleBiometric(bool value);
    void _showResetConfirmation();
    void _handleReset();
    QWidget* _buildAccountInfo();
    QWidget* buildRatesCard();
    QWidget* buildSecurityCard();
    void showSwitches();
    bool validate();
    // Puts a stored rate into its field with its own decimals.
    void showRate(QLineEdit* field, double rate);
    // The rate in `field`: the stored one while its text is as shown, else the typed one, or
    // none with the reason in `why`.
    std::optional<double> typedRate(QLineEdit* field, QString* why = nullptr) const;

    std::shared_ptr<AuthService> _authService;
    std::shared_ptr<CompanyInfoController> company_;
    std::shared_ptr<CurrentUserReader> currentUser_;
    std::shared_ptr<AppResetOptions> resetOptions_;
    std::shared_ptr<AppUnlocked> unlocked_;

    bool lockFlag_ = false;
    bool biometricFlag_ = false;
    bool biometricAvailable_ = false;
    bool loaded_ = false;
    bool saving_ = false;

    ui::TextField* ppnField_ = nullptr;
    ui::TextField* overheadField_ = nullptr;
    QLineEdit* ppn_ = nullptr;
    QLineEdit* overhead_ = nullptr;
    QHash<QLineEdit*, std::pair<double, QString>> shownRates_;  // each field's stored rate and its text
    ui::Button* save_ = nullptr;
    ui::Switch* lockSwitch_ = nullptr;
    ui::Switch* biometricSwitch_ = nullptr;
    ui::Button* changePin_ = nullptr;
    ui::Button* reset_ = nullptr;
};

}  // namespace venkora
