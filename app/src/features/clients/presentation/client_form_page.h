#pragma once
// The add form of a client: name (required), phone and address.

#include "features/clients/client_list_controller.h"
#include "features/master_data/presentation/master_widgets.h"

#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace state {
class Scope;
}
namespace ui {
class Button;
class TextArea;
class TextField;
}  // namespace ui

namespace venkora {

class ClientFormPage : public QWidget {
    Q_OBJECT
public:
    explicit ClientFormPage(state::Scope& scope, QWidget* parent = nullptr);

private:
    void _submitForm();

    std::shared_ptr<ClientListController> controller_;
    ui::TextField* name_ = nullptr;
    ui::TextField* phone_ = nullptr;
    ui::TextArea* address_ = nullptr;
    ui::Button* submit_ = nullptr;
    bool saving_ = false;
};

}  // namespace venkora
