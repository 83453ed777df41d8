#pragma once
// The rating question: "Sangat Terbantu" or "Ada Masalah". Either answer ends
// the question for good (has_shown_rating_prompt = true). The review request
// has no effect on the desktop; the negative answer opens the support chat.
//
// Show it as a dialog that a tap beside it does not close, without waiting:
//   ui::OverlayHost::of(page)->showDialog(new SmartRatingDialog, false);

#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace prefs {
class Preferences;
}
namespace os {
class UrlLauncher;
}

namespace venkora {

namespace rating {
inline constexpr const char kOpenCountKey[] = "app_open_count";
inline constexpr const char kAnsweredKey[] = "has_shown_rating_prompt";

// Counts one creation of the dashboard page (app_open_count + 1, written) and
// answers whether the question is due: not answered yet and the new count
// above 4.
bool countOpeningAndCheck(prefs::Preferences& store);
// True once either answer was given.
bool isAnswered(const prefs::Preferences& store);
// The support chat link: endpoint + "/" + number + "?text=" + the greeting.
QUrl supportChatUrl(const QString& endpoint, const QString& number);
}  // namespace rating

class SmartRatingDialog : public QWidget {
    Q_OBJECT
public:
    explicit SmartRatingDialog(QWidget* parent = nullptr);

    // Injected by tests; by default the application's store and the
    // url_opening plugin's service.
    void setPreferences(std::shared_ptr<prefs::Preferences> store) { store_ = std::move(store); }
    void setUrlLauncher(os::UrlLauncher* launcher) { launcher_ = launcher; }
    // The click-to-chat endpoint and the support number (the build's settings by default).
    void setSupportChat(QString endpoint, QString number) {
        chatEndpoint_ = std::move(endpoint);
        chatNumber_ = std::move(number);
    }

private:
    void answer(bool positive);
    void _handlePositiveFeedback();
    void _handleNegativeFeedback();

    std::shared_ptr<prefs::Preferences> store_;
    os::UrlLauncher* launcher_ = nullptr;
    QString chatEndpoint_;
    QString chatNumber_;
};

}  // namespace venkora
