#pragma once
// The form of one material: name, base price, unit and category. Without an
// id it adds a material; with one it loads that material and replaces it.

#include "features/master_data/categories_controller.h"
#include "features/master_data/materials_controller.h"
#include "features/master_data/units_controller.h"
#include "features/master_data/presentation/master_widgets.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace state {
class Scope;
}
namespace ui {
class AsyncView;
class Button;
class Scaffold;
class SelectField;
class TextField;
}  // namespace ui

namespace venkora {

class MaterialFormPage : public QWidget {
    Q_OBJECT
public:
    MaterialFormPage(state::Scope& scope, std::optional<qint64> id, QWidget* parent = nullptr);

    const std::optional<qint64> id;

private:
    // One picker: the spinner, "Error" or the drop-down, by its controller's state.
    struct Picker {
        QStackedWidget* stack = nullptr;
        ui::SelectField* field = nullptr;
        QComboBox* combo = nullptr;
        std::optional<qint64> chosen;
    };
    QWidget* buildPicker(Picker& p, const QString& label, const QString& objectName);
    template <class Rows>
    void renderPicker(Picker& p, const state::AsyncValue<Rows>& s);
    void renderPickers();
    void _loadData();
    void _submitForm();
    bool validate();
    // The price as typed, or none with the reason in `why`.
    std::optional<double> typedPrice(QString* why = nullptr) const;
    void showForm();
    // The form's values as they stand: name, price, unit and category.
    QStringList values() const;

    std::shared_ptr<MaterialsController> materials_;
    std::shared_ptr<UnitsController> units_;
    std::shared_ptr<CategoriesController> categories_;
    ui::Scaffold* scaffold_ = nullptr;
    ui::AsyncView* view_ = nullptr;
    ui::TextField* name_ = nullptr;
    ui::TextField* price_ = nullptr;
    Picker unit_;
    Picker category_;
    ui::Button* submit_ = nullptr;
    bool loading_ = true;
    bool saving_ = false;
    QStringList shown_;  // the values the form opened with
    // An edited material's stored price and the text it opened as.
    std::optional<double> storedPrice_;
    QString storedPriceText_;
};

}  // namespace venkora
