/*
 * The form that adds or edits one material: a name, a price and two pickers, for unit and
 * category. Each picker is a stack that switches between a progress bar, an error label and a
 * drop-down as its controller's AsyncValue changes. With an id, _loadData awaits the materials
 * list and fills the fields and each picker's chosen id. showForm then records the opening values
 * for the unsaved-changes check. Submitting validates, reads the price through typedPrice and
 * spawns the add or the update. Success pops the route; failure re-enables the form. The loading_
 * and saving_ flags block submitting and the leave prompt while a load or a save is in flight.
 */
#include "features/master_data/presentation/material_form_page.h"

#include "core/utils/currency_input_formatter.h"
#include "router/router.h"
#include "state/task.h"
#include "ui/async_view.h"
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/text_field.h"
#include "ui/card.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace venkora {

MaterialFormPage::MaterialFormPage(state::Scope& scope, std::optional<qint64> materialId, QWidget* parent)
    : QWidget(parent), id(materialId) {
    setObjectName(QStringLiteral("MaterialFormPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    scaffold_ = new ui::Scaffold(id ? QStringLiteral("Edit Material") : QStringLiteral("Tambah Material"), this);
    scaffold_->setTitleBold(true);
    col->addWidget(scaffold_);
    view_ = new ui::AsyncView(QStringLiteral("materialFormLoading"), QStringLiteral("materialFormError"));
    scaffold_->setBody(view_);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("materialFormContent"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(16, 16, 16, 24);
    cl->setSpacing(16);
    auto* card = ui::whiteCard(QStringLiteral("materialFormCard"));
    auto* form = new QVBoxLayout(card);
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(16);

    name_ =
        master::textField(QStringLiteral("Nama Material"), QStringLiteral("materialName"), QStringLiteral("inventory"));
    form->addWidget(name_);

    price_ = master::textField(QStringLiteral("Harga Dasar (Rp)"), QStringLiteral("materialPrice"));
    price_->setPrefix(QStringLiteral("Rp"));
    price_->lineEdit()->setValidator(new CurrencyInputFormatter(15, price_->lineEdit()));
    price_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    form->addWidget(price_);

    auto* pickers = new QHBoxLayout;
    pickers->setSpacing(12);
    pickers->addWidget(buildPicker(unit_, QStringLiteral("Satuan"), QStringLiteral("materialUnit")), 1);
    pickers->addWidget(buildPicker(category_, QStringLiteral("Kategori"), QStringLiteral("materialCategory")), 1);
    form->addLayout(pickers);
    cl->addWidget(card);

    submit_ =
        new ui::Button(id ? QStringLiteral("UPDATE MATERIAL") : QStringLiteral("SIMPAN MATERIAL"), ui::Button::Filled);
    submit_->setObjectName(QStringLiteral("materialSubmit"));
    submit_->setMinimumHeight(50);
    submit_->setColors(master::kGreen, Qt::white);
    connect(submit_, &QPushButton::clicked, this, &MaterialFormPage::_submitForm);
    ui::setDefaultButton(this, submit_);
    cl->addWidget(submit_);
    cl->addStretch(1);
    scroll->setWidget(content);
    view_->setContent(scroll);
    // The loading state holds until showForm runs. For a new material that happens synchronously
    // in _loadData at the end of this constructor.
    view_->showLoading();

    materials_ = scope.read(materialsControllerProvider);
    units_ = scope.read(unitsControllerProvider);
    categories_ = scope.read(categoriesControllerProvider);
    // Each change of either list re-renders both pickers. The chosen ids survive because
    // renderPicker restores the selection from them.
    connect(units_.get(), &state::NotifierBase::changed, this, &MaterialFormPage::renderPickers);
    connect(categories_.get(), &state::NotifierBase::changed, this, &MaterialFormPage::renderPickers);
    renderPickers();
    // Leaving asks first once the form differs from what it opened with.
    scaffold_->setUnsavedCheck([this] { return !loading_ && !saving_ && values() != shown_; });
    _loadData();
}

// The order of the stack's pages matters: 0 is the progress bar and 1 the error label, which
// renderPicker selects by index. The field is added last and is selected as a widget. A range of 0
// to 0 makes the bar an indeterminate busy bar.
QWidget* MaterialFormPage::buildPicker(Picker& p, const QString& label, const QString& objectName) {
    p.stack = new QStackedWidget;
    p.stack->setObjectName(objectName + QStringLiteral("Picker"));
    auto* bar = new QProgressBar;
    bar->setObjectName(objectName + QStringLiteral("Loading"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(4);
    auto* barPage = new QWidget;
    auto* bl = new QVBoxLayout(barPage);
    bl->addWidget(bar, 0, Qt::AlignVCenter);
    p.stack->addWidget(barPage);
    auto* failed = new QLabel(QStringLiteral("Error"));
    failed->setObjectName(objectName + QStringLiteral("LoadError"));
    ui::theme::setTextStyle(failed, ui::theme::Type::BodyMedium, ui::theme::kError);
    p.stack->addWidget(failed);
    p.field = new ui::SelectField(label);
    p.field->setObjectName(objectName + QStringLiteral("Field"));
    p.combo = p.field->comboBox();
    p.combo->setObjectName(objectName);
    p.stack->addWidget(p.field);
    Picker* picker = &p;
    // The slot reaches the Picker through a pointer to a member of this page, and `this` is the
    // connection's context. activated fires only on a user's choice, so chosen follows the user
    // and not the rebuilds.
    connect(p.combo, &QComboBox::activated, this, [picker](int index) {
        if (index >= 0) picker->chosen = picker->combo->itemData(index).toLongLong();
        picker->field->setErrorText(QString());
    });
    return p.stack;
}

template <class Rows>
void MaterialFormPage::renderPicker(Picker& p, const state::AsyncValue<Rows>& s) {
    s.when([&] { p.stack->setCurrentIndex(0); }, [&](const std::exception_ptr&) { p.stack->setCurrentIndex(1); },
           [&](const Rows& rows) {
               const QSignalBlocker block(p.combo);
               p.combo->clear();
               for (const auto& row : rows) p.combo->addItem(row.name, row.id);
               p.combo->setCurrentIndex(p.chosen ? p.combo->findData(*p.chosen) : -1);
               p.stack->setCurrentWidget(p.field);
           });
}

void MaterialFormPage::renderPickers() {
    renderPicker(unit_, units_->state());
    renderPicker(category_, categories_->state());
}

// Ids become decimal strings and an unset picker becomes an empty string, so one QStringList
// comparison with shown_ detects any change. For example, {"Semen", price text, "3", ""} means a
// unit with id 3 is chosen and no category.
QStringList MaterialFormPage::values() const {
    auto chosen = [](const Picker& p) { return p.chosen ? QString::number(*p.chosen) : QString(); };
    return {name_->text(), price_->text(), chosen(unit_), chosen(category_)};
}

void MaterialFormPage::showForm() {
    loading_ = false;
    // Taken after a load has filled the fields, so the loaded values count as unchanged.
    shown_ = values();
    view_->showContent();
    // Focused now when the page is shown, else as soon as it is.
    ui::setFirstInput(this, name_->lineEdit());
}

// A new material opens at once. An edit awaits the controller's list and searches it by id. If the
// id is absent or the load throws, the fields stay empty and showForm still runs.
void MaterialFormPage::_loadData() {
    if (!id) {
        showForm();
        return;
    }
    state::spawn(
        [page = QPointer<MaterialFormPage>(this), materials = materials_, id = *id]() -> QCoro::Task<> {
            std::optional<RabMaterial> found;
            try {
                auto list = materials->future();
                for (const RabMaterial& m : co_await std::move(list))
                    if (m.id == id) {
                        found = m;
                        break;
                    }
            } catch (...) {
                // The list shows the load error; the form opens empty.
            }
            if (!page) co_return;
            if (found) {
                page->name_->setText(found->name);
                // The exact stored price and the text it is shown as are kept so that typedPrice
                // can hand back the stored value while the text is untouched.
                page->storedPrice_ = found->price;
                page->storedPriceText_ = CurrencyInputFormatter::format(found->price);
                page->price_->setText(page->storedPriceText_);
                page->unit_.chosen = found->unitId;
                page->category_.chosen = found->categoryId;
                // Re-rendered so the combos select the loaded ids when the lists are already
                // there.
                page->renderPickers();
            }
            page->showForm();
        },
        "load material");
}

bool MaterialFormPage::validate() {
    bool ok = true;
    const bool nameEmpty = name_->text().trimmed().isEmpty();
    name_->setErrorText(nameEmpty ? QStringLiteral("Nama tidak boleh kosong") : QString());
    // A price that does not read as a number is refused with its reason, never stored as 0;
    // the text stays as typed.
    QString priceError;
    if (price_->text().isEmpty())
        priceError = QStringLiteral("Harga tidak boleh kosong");
    else if (!typedPrice(&priceError))
        priceError = QStringLiteral("Harga tidak valid: ") + priceError;
    price_->setErrorText(priceError);
    // Every field is checked and shows its own error, rather than stopping at the first one that
    // fails.
    ok = !nameEmpty && priceError.isEmpty();
    // A picker that shows entries needs one of them chosen; one that failed
    // to load keeps the stored choice of an edited material.
    auto check = [&ok](Picker& p, const QString& message) {
        // listed is true only while the drop-down page is showing. While a list is loading or
        // failed, any chosen id passes. Once listed, the id must be among the entries. For
        // example, a stored category 7 that is missing from the list gives -1 and shows "Pilih
        // kategori".
        const bool listed = p.stack->currentWidget() == p.field;
        const bool chosen = p.chosen && (!listed || p.combo->findData(*p.chosen) >= 0);
        p.field->setErrorText(chosen ? QString() : message);
        if (!chosen) ok = false;
    };
    check(unit_, QStringLiteral("Pilih satuan"));
    check(category_, QStringLiteral("Pilih kategori"));
    return ok;
}

// The stored price is returned only when the text matches storedPriceText_ exactly. Any edit sends
// the text through tryParse with kPriceDecimals. why may be null.
std::optional<double> MaterialFormPage::typedPrice(QString* why) const {
    // The price opened unchanged is the stored one, whatever decimals it holds.
    if (storedPrice_ && price_->text() == storedPriceText_) return storedPrice_;
    return CurrencyInputFormatter::tryParse(price_->text(), CurrencyInputFormatter::kPriceDecimals, why);
}

void MaterialFormPage::_submitForm() {
    if (loading_ || saving_ || !validate()) return;
    const QString name = name_->text().trimmed();
    // The dereferences here and on the chosen ids rely on validate() having returned true just
    // above. All values are copied before the spawn, so later edits do not affect this save.
    const double price = *typedPrice();
    const qint64 unitId = *unit_.chosen;
    const qint64 categoryId = *category_.chosen;
    saving_ = true;
    submit_->setBusy(true);
    state::spawn(
        [page = QPointer<MaterialFormPage>(this), materials = materials_, id = id, name, price, unitId,
         categoryId]() -> QCoro::Task<> {
            std::optional<QString> failure;
            if (id) {
                auto task = materials->updateMaterial(RabMaterial{*id, name, price, unitId, categoryId});
                failure = co_await std::move(task);
            } else {
                auto task = materials->addMaterial(name, price, unitId, categoryId);
                failure = co_await std::move(task);
            }
            if (!page) co_return;
            if (!failure) {
                // saving_ stays true on success, so the unsaved check does not prompt while the
                // route is popped.
                if (auto* r = router::Router::of(page)) r->pop();
                co_return;
            }
            // Not stored: the form stays with what was typed, to try again.
            page->saving_ = false;
            page->submit_->setBusy(false);
            ui::SnackBarHost::showMessage(page, QStringLiteral("Gagal menyimpan: ") + *failure, ui::SnackKind::Error);
        },
        "save material");
}

}  // namespace venkora
