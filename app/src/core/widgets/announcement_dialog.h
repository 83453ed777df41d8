#pragma once
// The popup announcement: a white card with a round picture over its top
// edge (the announcement's image, else a bell), the title, the message, the
// main button and "Tutup". Shown through the window's overlay host.

#include "core/models/announcement.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <QWidget>

namespace os {
class UrlLauncher;
}
namespace ui {
class Avatar;
class Button;
class IconButton;
}  // namespace ui

namespace venkora {

class AnnouncementDialog : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementDialog(const Announcement& announcement, QWidget* parent = nullptr);

    // Tests give their own opener; otherwise the host's URL service is used.
    void setUrlLauncher(os::UrlLauncher* launcher) { launcher_ = launcher; }

private:
    void openAndClose();
    void loadImage();

    Announcement announcement_;
    os::UrlLauncher* launcher_ = nullptr;
    ui::Avatar* avatar_;
    ui::Button* main_;
};

// Loads the picture at `address` into `avatar` when the address may be
// fetched (https, see isSafeWebUrl); otherwise, or when it does not load,
// the avatar keeps what it shows.
void showWebImage(ui::Avatar* avatar, const QString& address);

// The menu page's check: fetch, the once-a-day rule, then the dialog over
// `page` while it is still open; the day is stored as the dialog opens.
QCoro::Task<> checkAnnouncement(QPointer<QWidget> page);

}  // namespace venkora
