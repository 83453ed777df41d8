#pragma once
// The company profile page (branch 2 of the shell): name, address, phone and
// e-mail of the user's company. The rates are set on the settings page.

#include "features/company_info/company_info_controller.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace state {
class Scope;
}
namespace ui {
class AsyncView;
class FieldFrame;
}  // namespace ui

namespace venkora {

class CompanyInfoPage : public QWidget {
    Q_OBJECT
public:
    explicit CompanyInfoPage(state::Scope& scope, QWidget* parent = nullptr);
    ~CompanyInfoPage() override;

private:
    void render();
    void fillFrom(const CompanyProfile& p);
    void _save();
    QWidget* _buildInfoCard(const QString& title, const QList<QWidget*>& fields);
    QWidget* _buildTextField(ui::FieldFrame* field, const QString& icon, const QString& label);
    void updateHeader();

    std::shared_ptr<CompanyInfoController> controller_;
    ui::AsyncView* view_ = nullptr;
    QWidget* header_ = nullptr;
    QLabel* headerName_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* address_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLabel* nameError_ = nullptr;
    ui::FieldFrame* nameField_ = nullptr;
    ui::FieldFrame* addressField_ = nullptr;
    QPushButton* save_ = nullptr;
    bool filled_ = false;
    bool saving_ = false;
};

}  // namespace venkora
