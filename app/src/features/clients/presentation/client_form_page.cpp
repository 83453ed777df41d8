/*
 * Builds the add-client form inside a scaffold and checks it on submit. The trimmed values go to
 * the client list controller from a spawned coroutine. On success the route is popped; on failure
 * the page re-enables itself and shows a snack bar with the write's message. saving_ blocks a
 * second submit while a save is pending. It also turns off the unsaved-edits check, so the pop
 * after a successful save does not ask to discard.
 */
#include "features/clients/presentation/client_form_page.h"

#include "core/database/value_limits.h"
#include "router/router.h"
#include "state/task.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/text_field.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace venkora {

ClientFormPage::ClientFormPage(state::Scope& scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ClientFormPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new ui::Scaffold(QStringLiteral("Tambah Client"), this);
    col->addWidget(scaffold);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(16, 16, 16, 24);
    form->setSpacing(16);
    name_ = master::textField(QStringLiteral("Nama Client"), QStringLiteral("clientName"));
    form->addWidget(name_);
    phone_ = master::textField(QStringLiteral("No. HP / Telp"), QStringLiteral("clientPhone"), QStringLiteral("phone"));
    // Hints to input methods that only dialable characters are expected; the text itself is not
    // filtered here.
    phone_->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    form->addWidget(phone_);
    address_ = new ui::TextArea(QStringLiteral("Alamat"));
    address_->setObjectName(QStringLiteral("clientAddressField"));
    address_->textEdit()->setObjectName(QStringLiteral("clientAddress"));
    address_->setLeadingIcon(QStringLiteral("location"));
    address_->setLines(3);
    form->addWidget(address_);
    submit_ = new ui::Button(QStringLiteral("SIMPAN"), ui::Button::Filled);
    submit_->setObjectName(QStringLiteral("clientSubmit"));
    submit_->setMinimumHeight(48);
    connect(submit_, &QPushButton::clicked, this, &ClientFormPage::_submitForm);
    ui::setDefaultButton(this, submit_);
    form->addWidget(submit_);
    form->addStretch(1);
    scroll->setWidget(body);
    scaffold->setBody(scroll);

    // The controller is held as a shared pointer and copied into the save coroutine, so it stays
    // alive even if the page closes mid-save.
    controller_ = scope.read(clientListControllerProvider);
    ui::setFirstInput(this, name_->lineEdit());
    // A new client: anything typed is an edit that leaving would lose.
    scaffold->setUnsavedCheck([this] {
        // Returns false while saving_ is set, so the pop that follows a stored client is not
        // treated as leaving with unsaved edits.
        return !saving_ && (!name_->text().isEmpty() || !phone_->text().isEmpty() ||
                            !address_->textEdit()->toPlainText().isEmpty());
    });
}

void ClientFormPage::_submitForm() {
    // Re-entry guard: a second click or default-button press while the first save is pending does
    // nothing.
    if (saving_) return;
    // Trimming first means a name of only spaces, e.g. "   ", counts as empty and gets the
    // required-field error.
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        name_->setErrorText(QStringLiteral("Nama wajib diisi"));
        return;
    }
    // Clears an error left from an earlier empty submit once the name is valid.
    name_->setErrorText(QString());
    const QString phone = phone_->text().trimmed();
    const QString address = address_->textEdit()->toPlainText().trimmed();
    // The line fields stop at the stored texts' length themselves; the address area does not.
    if (!isStorableText(address)) {
        // The message is built from the trimmed address's length.
        address_->setErrorText(textTooLongMessage(address.size()));
        return;
    }
    address_->setErrorText(QString());
    // Set before the spawn so the unsaved check and the guard above see the save as started.
    saving_ = true;
    submit_->setBusy(true);
    state::spawn(
        [page = QPointer<ClientFormPage>(this), controller = controller_, name,
         phone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone),
         address = address.isEmpty() ? std::nullopt : std::optional<QString>(address)]() -> QCoro::Task<> {
            auto task = controller->addClient(name, phone, address);
            const std::optional<QString> failure = co_await std::move(task);
            // Page closed during the save: the outcome is not shown anywhere.
            if (!page) co_return;
            // A nullopt failure means the client was stored, so the form closes.
            if (!failure) {
                if (auto* r = router::Router::of(page)) r->pop();
                co_return;
            }
            // Not stored: the form stays with what was typed, to try again.
            page->saving_ = false;
            page->submit_->setBusy(false);
            ui::SnackBarHost::showMessage(page, QStringLiteral("Gagal menyimpan: ") + *failure, ui::SnackKind::Error);
        },
        "add client");
}

}  // namespace venkora
