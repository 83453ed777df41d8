#include "features/clients/presentation/client_form_page.h"

#include "router/router.h"
#include "state/task.h"
#include "ui/icons.h"
#include "ui/scaffold.h"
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
    form->addWidget(name_.widget);
    phone_ = master::textField(QStringLiteral("No. HP / Telp"), QStringLiteral("clientPhone"), QStringLiteral("phone"));
    phone_.edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    form->addWidget(phone_.widget);
    auto* addressLabel = new QLabel(QStringLiteral("Alamat"));
    addressLabel->setTextFormat(Qt::PlainText);
    form->addWidget(addressLabel);
    address_ = new QPlainTextEdit;
    address_->setObjectName(QStringLiteral("clientAddress"));
    address_->setTabChangesFocus(true);
    address_->setFixedHeight(QFontMetrics(address_->font()).lineSpacing() * 3 + 16);
    addressLabel->setBuddy(address_);
    form->addWidget(address_);
    submit_ = new QPushButton(QStringLiteral("SIMPAN"));
    submit_->setObjectName(QStringLiteral("clientSubmit"));
    submit_->setMinimumHeight(48);
    submit_->setCursor(Qt::PointingHandCursor);
    connect(submit_, &QPushButton::clicked, this, &ClientFormPage::_submitForm);
    connect(name_.edit, &QLineEdit::returnPressed, this, &ClientFormPage::_submitForm);
    connect(phone_.edit, &QLineEdit::returnPressed, this, &ClientFormPage::_submitForm);
    form->addWidget(submit_);
    form->addStretch(1);
    scroll->setWidget(body);
    scaffold->setBody(scroll);

    controller_ = scope.read(clientListControllerProvider);
    name_.edit->setFocus();
}

void ClientFormPage::_submitForm() {
    if (saving_) return;
    const QString name = name_.edit->text().trimmed();
    if (name.isEmpty()) {
        name_.setError(QStringLiteral("Nama wajib diisi"));
        return;
    }
    name_.setError(QString());
    const QString phone = phone_.edit->text().trimmed();
    const QString address = address_->toPlainText().trimmed();
    saving_ = true;
    submit_->setEnabled(false);
    state::spawn(
        [page = QPointer<ClientFormPage>(this), controller = controller_, name,
         phone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone),
         address = address.isEmpty() ? std::nullopt : std::optional<QString>(address)]() -> QCoro::Task<> {
            auto task = controller->addClient(name, phone, address);
            co_await std::move(task);
            if (!page) co_return;
            if (auto* r = router::Router::of(page)) r->pop();
        },
        "add client");
}

}  // namespace venkora
