#include "features/master_data/presentation/material_form_page.h"

#include "core/utils/currency_input_formatter.h"
#include "router/router.h"
#include "state/task.h"
#include "ui/async_view.h"
#include "ui/card.h"
#include "ui/scaffold.h"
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

    name_ = master::textField(QStringLiteral("Nama Material"), QStringLiteral("materialName"), QStringLiteral("inventory"));
    form->addWidget(name_.widget);

    price_ = master::textField(QStringLiteral("Harga Dasar (Rp)"), QStringLiteral("materialPrice"));
    auto* rp = new QLabel(QStringLiteral("Rp "));
    rp->setObjectName(QStringLiteral("materialPricePrefix"));
    QFont rf = rp->font();
    rf.setBold(true);
    rp->setFont(rf);
    QPalette rpal = rp->palette();
    rpal.setColor(QPalette::WindowText, master::kGrey);
    rp->setPalette(rpal);
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(6);
    priceRow->addWidget(rp);
    // The edit moves into the row beside its prefix, above its error line.
    auto* priceCol = qobject_cast<QVBoxLayout*>(price_.widget->layout());
    priceCol->removeWidget(price_.edit);
    priceRow->addWidget(price_.edit, 1);
    priceCol->insertLayout(1, priceRow);
    price_.edit->setValidator(new CurrencyInputFormatter(15, price_.edit));
    price_.edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    form->addWidget(price_.widget);

    auto* pickers = new QHBoxLayout;
    pickers->setSpacing(12);
    pickers->addWidget(buildPicker(unit_, QStringLiteral("Satuan"), QStringLiteral("materialUnit")), 1);
    pickers->addWidget(buildPicker(category_, QStringLiteral("Kategori"), QStringLiteral("materialCategory")), 1);
    form->addLayout(pickers);
    cl->addWidget(card);

    submit_ = new QPushButton(id ? QStringLiteral("UPDATE MATERIAL") : QStringLiteral("SIMPAN MATERIAL"));
    submit_->setObjectName(QStringLiteral("materialSubmit"));
    submit_->setMinimumHeight(50);
    submit_->setCursor(Qt::PointingHandCursor);
    QPalette bp = submit_->palette();
    bp.setColor(QPalette::Button, master::kGreen);
    bp.setColor(QPalette::ButtonText, Qt::white);
    submit_->setPalette(bp);
    connect(submit_, &QPushButton::clicked, this, &MaterialFormPage::_submitForm);
    connect(name_.edit, &QLineEdit::returnPressed, this, &MaterialFormPage::_submitForm);
    connect(price_.edit, &QLineEdit::returnPressed, this, &MaterialFormPage::_submitForm);
    cl->addWidget(submit_);
    cl->addStretch(1);
    scroll->setWidget(content);
    view_->setContent(scroll);
    view_->showLoading();

    materials_ = scope.read(materialsControllerProvider);
    units_ = scope.read(unitsControllerProvider);
    categories_ = scope.read(categoriesControllerProvider);
    connect(units_.get(), &state::NotifierBase::changed, this, &MaterialFormPage::renderPickers);
    connect(categories_.get(), &state::NotifierBase::changed, this, &MaterialFormPage::renderPickers);
    renderPickers();
    _loadData();
}

QWidget* MaterialFormPage::buildPicker(Picker& p, const QString& label, const QString& objectName) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* caption = new QLabel(label, w);
    caption->setTextFormat(Qt::PlainText);
    col->addWidget(caption);
    p.stack = new QStackedWidget(w);
    p.stack->setObjectName(objectName + QStringLiteral("Picker"));
    auto* bar = new QProgressBar;
    bar->setObjectName(objectName + QStringLiteral("Loading"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(4);
    p.stack->addWidget(bar);
    auto* failed = new QLabel(QStringLiteral("Error"));
    failed->setObjectName(objectName + QStringLiteral("LoadError"));
    p.stack->addWidget(failed);
    p.combo = new QComboBox;
    p.combo->setObjectName(objectName);
    p.combo->setMinimumHeight(40);
    p.stack->addWidget(p.combo);
    p.stack->setFixedHeight(40);
    col->addWidget(p.stack);
    p.error = new QLabel(w);
    p.error->setObjectName(objectName + QStringLiteral("Error"));
    p.error->setTextFormat(Qt::PlainText);
    QPalette ep = p.error->palette();
    ep.setColor(QPalette::WindowText, ui::theme::kError);
    p.error->setPalette(ep);
    p.error->hide();
    col->addWidget(p.error);
    col->addStretch(1);
    Picker* picker = &p;
    connect(p.combo, &QComboBox::activated, this, [picker](int index) {
        if (index >= 0) picker->chosen = picker->combo->itemData(index).toLongLong();
    });
    return w;
}

template <class Rows>
void MaterialFormPage::renderPicker(Picker& p, const state::AsyncValue<Rows>& s) {
    s.when([&] { p.stack->setCurrentIndex(0); },
           [&](const std::exception_ptr&) { p.stack->setCurrentIndex(1); },
           [&](const Rows& rows) {
               const QSignalBlocker block(p.combo);
               p.combo->clear();
               for (const auto& row : rows) p.combo->addItem(row.name, row.id);
               p.combo->setCurrentIndex(p.chosen ? p.combo->findData(*p.chosen) : -1);
               p.stack->setCurrentIndex(2);
           });
}

void MaterialFormPage::renderPickers() {
    renderPicker(unit_, units_->state());
    renderPicker(category_, categories_->state());
}

void MaterialFormPage::showForm() {
    loading_ = false;
    view_->showContent();
    name_.edit->setFocus();
}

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
                page->name_.edit->setText(found->name);
                page->price_.edit->setText(CurrencyInputFormatter::format(found->price));
                page->unit_.chosen = found->unitId;
                page->category_.chosen = found->categoryId;
                page->renderPickers();
            }
            page->showForm();
        },
        "load material");
}

bool MaterialFormPage::validate() {
    bool ok = true;
    if (name_.edit->text().trimmed().isEmpty()) {
        name_.setError(QStringLiteral("Nama tidak boleh kosong"));
        ok = false;
    } else {
        name_.setError(QString());
    }
    if (price_.edit->text().isEmpty()) {
        price_.setError(QStringLiteral("Harga tidak boleh kosong"));
        ok = false;
    } else {
        price_.setError(QString());
    }
    // A picker that shows entries needs one of them chosen; one that failed
    // to load keeps the stored choice of an edited material.
    auto check = [&ok](Picker& p, const QString& message) {
        const bool listed = p.stack->currentIndex() == 2;
        const bool chosen = p.chosen && (!listed || p.combo->findData(*p.chosen) >= 0);
        p.error->setText(chosen ? QString() : message);
        p.error->setVisible(!chosen);
        if (!chosen) ok = false;
    };
    check(unit_, QStringLiteral("Pilih satuan"));
    check(category_, QStringLiteral("Pilih kategori"));
    return ok;
}

void MaterialFormPage::_submitForm() {
    if (loading_ || saving_ || !validate()) return;
    const QString name = name_.edit->text().trimmed();
    const double price = CurrencyInputFormatter::parse(price_.edit->text());
    const qint64 unitId = *unit_.chosen;
    const qint64 categoryId = *category_.chosen;
    saving_ = true;
    submit_->setEnabled(false);
    state::spawn(
        [page = QPointer<MaterialFormPage>(this), materials = materials_, id = id, name, price, unitId,
         categoryId]() -> QCoro::Task<> {
            if (id) {
                auto task = materials->updateMaterial(RabMaterial{*id, name, price, unitId, categoryId});
                co_await std::move(task);
            } else {
                auto task = materials->addMaterial(name, price, unitId, categoryId);
                co_await std::move(task);
            }
            if (!page) co_return;
            if (auto* r = router::Router::of(page)) r->pop();
        },
        "save material");
}

}  // namespace venkora
