#pragma once
// The form of a new or changed analysis: code, SNI code, name and unit, the
// component lines with their coefficients, and the unit price they add up to.

#include "features/analysis/analysis_form_controller.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
namespace state {
class Scope;
}
namespace ui {
class Button;
class Scaffold;
class SelectField;
class TextField;
}  // namespace ui

namespace venkora {

class MaterialsController;
class UnitsController;

class _AnalysisItemCard;

class AnalysisFormPage : public QWidget {
    Q_OBJECT
public:
    AnalysisFormPage(state::Scope& scope, std::optional<qint64> id, QWidget* parent = nullptr);
    ~AnalysisFormPage() override;

    const std::optional<qint64> id;

    QCoro::Task<> _loadData();
    QCoro::Task<> _save();
    QCoro::Task<> _showMaterialPicker();

private:
    // The form's values as they stand: codes, name, unit and each line's material and coefficient.
    QStringList values() const;
    ui::TextField* _buildTextField(const QString& label, const QString& hint, const QString& objectName);
    QWidget* _buildSectionHeader(const QString& icon, const QString& text);
    void setLoading(bool loading);
    void renderItems(bool reopen = false);
    void renderUnits();
    bool validate();

    state::Scope& scope_;
    std::shared_ptr<AnalysisFormController> controller_;
    std::shared_ptr<UnitsController> units_;
    std::shared_ptr<MaterialsController> materials_;
    std::optional<qint64> unitId_;
    bool loading_ = false;
    bool loadFailed_ = false;
    QStringList shown_;  // the values the form opened with

    ui::Scaffold* scaffold_ = nullptr;
    QStackedWidget* faces_ = nullptr;
    ui::Button* save_ = nullptr;
    ui::Button* addItem_ = nullptr;  // "Tambah Bahan / Upah", below the lines
    QLabel* estimate_ = nullptr;
    ui::TextField* code_ = nullptr;
    ui::TextField* sniCode_ = nullptr;
    ui::TextField* name_ = nullptr;
    QStackedWidget* unitStack_ = nullptr;
    QLabel* unitError_ = nullptr;
    ui::SelectField* unit_ = nullptr;
    QWidget* emptyItems_ = nullptr;
    QVBoxLayout* itemsLayout_ = nullptr;
    QHash<qint64, _AnalysisItemCard*> cards_;  // by material id
};

}  // namespace venkora
