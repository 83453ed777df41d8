/*
 * Shows the form that creates an analysis, or edits one when given an id, and saves it through the
 * form controller. Every part reads the controller's list of lines: renderItems redraws the
 * estimate and keeps one card per material id in step with that list, and each card's callbacks
 * find their line again by that id before they call the controller. The constructor builds a
 * spinner face and the form face, wires the controllers' change signals, and spawns _loadData for
 * an edit. _save validates, stores and pops the route; leaving early asks first when values()
 * differs from the snapshot shown_.
 */
#include "features/analysis/presentation/analysis_form_page.h"

#include "core/utils/compensated_sum.h"
#include "core/utils/currency_input_formatter.h"
#include "features/analysis/presentation/analysis_widgets.h"
#include "features/master_data/materials_controller.h"
#include "features/master_data/units_controller.h"
#include "features/rab/data/rab_repository_provider.h"
#include "router/router.h"
#include "state/task.h"
#include "ui/async_view.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/overlay_host.h"
#include "ui/dialog_frame.h"
#include "ui/record_list_view.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/text_field.h"
#include "ui/theme.h"

#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace venkora {

namespace {

// Money text: "Rp " and the amount with two decimals.
QString rupiah(double value) { return QStringLiteral("Rp ") + CurrencyInputFormatter::format(value, 2); }

// Unlike the detail dialog's helper, this one leaves word wrap off; callers turn it on where a
// text may be long, as for the material name.
QLabel* label(const QString& text, const QString& objectName, ui::theme::Type type, const QColor& color,
              bool bold = false) {
    auto* l = new QLabel(text);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    ui::theme::setTextStyle(l, type, color);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace

// One line of the form: the material with its price, a delete button, the
// coefficient field and the line's subtotal. The field keeps its own text:
// updating the line changes only the subtotal.
class _AnalysisItemCard : public ui::Card {
public:
    // The card is named after its material, so material 7 gives "analysisItem_7". The price and
    // subtotal labels start empty and are filled by update(item) at the end, the same call the
    // page makes when the line changes later.
    _AnalysisItemCard(const AnalysisItemDto& item, std::function<void()> onRemove,
                      std::function<void(double)> onCoefficientChanged)
        : ui::Card(ui::Card::Outlined) {
        setObjectName(QStringLiteral("analysisItem_%1").arg(item.material.id));
        setColor(Qt::white);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(16, 12, 8, 12);
        col->setSpacing(8);
        auto* top = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        name_ = label(item.material.name, QStringLiteral("itemName"), ui::theme::Type::TitleSmall,
                      ui::theme::kOnSurface, true);
        name_->setWordWrap(true);
        texts->addWidget(name_);
        price_ =
            label(QString(), QStringLiteral("itemPrice"), ui::theme::Type::BodySmall, ui::theme::kOnSurfaceVariant);
        texts->addWidget(price_);
        top->addLayout(texts, 1);
        remove_ = new ui::IconButton(QStringLiteral("delete"), QStringLiteral("Hapus"));
        auto* remove = remove_;
        remove->setObjectName(QStringLiteral("itemRemove"));
        remove->setIconColor(analysis::kRed);
        // The removal callback is copied into the connection; the card only reports the click and
        // leaves the list itself to the page.
        QObject::connect(remove, &QAbstractButton::clicked, this, [onRemove] { onRemove(); });
        top->addWidget(remove, 0, Qt::AlignTop);
        col->addLayout(top);

        auto* bottom = new QHBoxLayout;
        bottom->setContentsMargins(0, 0, 8, 0);
        bottom->setSpacing(12);
        coefficient_ = new ui::TextField(QStringLiteral("Koefisien"));
        coefficient_->lineEdit()->setObjectName(QStringLiteral("itemCoefficient"));
        coefficient_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // "." groups thousands in this field, as in every money field: the "." key types the
        // decimal comma, so 10.5 typed gives 10,5.
        CurrencyInputFormatter::typeCommaForPoint(coefficient_->lineEdit());
        // The stored coefficient with its own decimals (0.0025 as "0,0025", 1 as "1,000").
        coefficient_->setText(
            CurrencyInputFormatter::formatShortest(item.coefficient, CurrencyInputFormatter::kCoefficientDecimals, 3));
        // Only the user's edits count: a field left as it opened keeps the stored value. A text
        // that reads as no number changes nothing; saving then shows why under the field.
        QObject::connect(coefficient_->lineEdit(), &QLineEdit::textEdited, this, [this, onCoefficientChanged] {
            // textEdited comes from typing only, so the setText above leaves edited_ false. Each
            // keystroke clears the error, and only text that parses reaches the page; text that
            // does not leaves the line's last good value in place.
            edited_ = true;
            coefficient_->setErrorText(QString());
            if (const auto value = typedCoefficient()) onCoefficientChanged(*value);
        });
        bottom->addWidget(coefficient_, 4);
        auto* right = new QVBoxLayout;
        right->setSpacing(2);
        right->addWidget(label(QStringLiteral("Subtotal"), QStringLiteral("itemSubtotalLabel"),
                               ui::theme::Type::LabelSmall, ui::theme::kOnSurfaceVariant),
                         0, Qt::AlignRight);
        subtotal_ =
            label(QString(), QStringLiteral("itemSubtotal"), ui::theme::Type::TitleSmall, ui::theme::kPrimary, true);
        right->addWidget(subtotal_, 0, Qt::AlignRight);
        bottom->addLayout(right, 6);
        col->addLayout(bottom);
        update(item);
    }

    // Refreshes the name, price and subtotal but never the coefficient field, so an update caused
    // by the user's own typing doesn't rewrite the text under the cursor. The subtotal is
    // coefficient times price: 0.5 × 120000 shows the formatted amount of 60000.
    void update(const AnalysisItemDto& item) {
        name_->setText(item.material.name);
        price_->setText(rupiah(item.material.price));
        subtotal_->setText(rupiah(item.coefficient * item.material.price));
    }
    QLineEdit* coefficientEdit() const { return coefficient_->lineEdit(); }
    // The typed coefficient, or none with the reason in `why`.
    std::optional<double> typedCoefficient(QString* why = nullptr) const {
        // Parsed with the coefficient's decimal count; a reason is written only when `why` is
        // given, as validate does.
        return CurrencyInputFormatter::tryParse(coefficient_->text(), CurrencyInputFormatter::kCoefficientDecimals,
                                                why);
    }
    // An edited field whose text reads as no number shows why; true when the field is fine.
    bool validate() {
        QString why;
        // A field never edited passes without being parsed, since its line still holds the
        // coefficient it was opened with.
        if (!edited_ || typedCoefficient(&why)) return true;
        coefficient_->setErrorText(QStringLiteral("Koefisien tidak valid: ") + why);
        return false;
    }
    QWidget* removeButton() const { return remove_; }

private:
    // Handed out by removeButton for the page's tab order.
    ui::IconButton* remove_;
    QLabel* name_;
    QLabel* price_;
    ui::TextField* coefficient_;
    QLabel* subtotal_;
    bool edited_ = false;  // the user changed the coefficient's text
};

// The title reads "Edit Analisa" with an id and "Buat Analisa Baru" without one. The save button
// spawns _save through a QPointer, so a press whose task starts after the page is gone does
// nothing.
AnalysisFormPage::AnalysisFormPage(state::Scope& scope, std::optional<qint64> analysisId, QWidget* parent)
    : QWidget(parent), id(analysisId), scope_(scope) {
    setObjectName(QStringLiteral("AnalysisFormPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    scaffold_ = new ui::Scaffold(id ? QStringLiteral("Edit Analisa") : QStringLiteral("Buat Analisa Baru"), this);
    scaffold_->setTitleBold(true);
    col->addWidget(scaffold_);
    save_ = new ui::Button(QStringLiteral("Simpan"), ui::Button::Text);
    save_->setObjectName(QStringLiteral("analysisSave"));
    save_->setIconName(QStringLiteral("check"));
    connect(save_, &QPushButton::clicked, this, [this] {
        state::spawn(
            [page = QPointer<AnalysisFormPage>(this)]() -> QCoro::Task<> {
                if (!page) co_return;
                auto task = page->_save();
                co_await std::move(task);
            },
            "save analysis");
    });
    scaffold_->addActionWidget(save_);
    ui::setDefaultButton(this, save_);

    // Face 0 is the spinner and face 1 the form; setLoading switches between them.
    faces_ = new QStackedWidget;
    auto* spinner = new ui::AsyncView(QStringLiteral("analysisFormLoading"));
    spinner->showLoading();
    faces_->addWidget(spinner);

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("analysisForm"));
    auto* fl = new QVBoxLayout(form);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(0);

    // The estimate band.
    auto* band = new ui::Surface(ui::theme::kPrimaryContainer);
    band->setObjectName(QStringLiteral("analysisEstimateBand"));
    auto* bl = new QVBoxLayout(band);
    bl->setContentsMargins(24, 16, 24, 16);
    bl->setSpacing(4);
    bl->addWidget(label(QStringLiteral("Estimasi Harga Satuan Pekerjaan"), QStringLiteral("analysisEstimateLabel"),
                        ui::theme::Type::BodyMedium, ui::theme::kOnPrimaryContainer));
    // Starts at Rp 0; renderItems replaces it with the sum of the lines.
    estimate_ = label(rupiah(0), QStringLiteral("analysisEstimate"), ui::theme::Type::HeadlineSmall,
                      ui::theme::kOnPrimaryContainer, true);
    bl->addWidget(estimate_);
    fl->addWidget(band);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(16, 16, 16, 24);
    cl->setSpacing(12);

    cl->addWidget(_buildSectionHeader(QStringLiteral("info"), QStringLiteral("Informasi Umum")));
    auto* card = ui::whiteCard(QStringLiteral("analysisInfoCard"));
    auto* info = new QVBoxLayout(card);
    info->setContentsMargins(16, 16, 16, 16);
    info->setSpacing(12);
    auto* codes = new QHBoxLayout;
    codes->setSpacing(12);
    code_ = _buildTextField(QStringLiteral("Kode Analisa"), QStringLiteral("Misal: A.4.1.1"),
                            QStringLiteral("analysisCode"));
    sniCode_ = _buildTextField(QStringLiteral("Kode SNI"), QStringLiteral("Misal: A.4.1.1.8"),
                               QStringLiteral("analysisSniCode"));
    codes->addWidget(code_, 2);
    codes->addWidget(sniCode_, 3);
    info->addLayout(codes);
    name_ = _buildTextField(QStringLiteral("Nama Pekerjaan"), QStringLiteral("Misal: Pasangan Dinding Bata Merah"),
                            QStringLiteral("analysisName"));
    info->addWidget(name_);

    // Three faces for the unit: 0 a busy bar while units load, 1 the error text, 2 the select
    // field; renderUnits picks one from the units controller's state.
    unitStack_ = new QStackedWidget;
    unitStack_->setObjectName(QStringLiteral("analysisUnitPicker"));
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("analysisUnitLoading"));
    // A range of 0 to 0 makes Qt draw the bar as busy, with no progress shown.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(4);
    auto* barPage = new QWidget;
    auto* barLayout = new QVBoxLayout(barPage);
    barLayout->addWidget(bar, 0, Qt::AlignVCenter);
    unitStack_->addWidget(barPage);
    unitError_ = label(QString(), QStringLiteral("analysisUnitError"), ui::theme::Type::BodyMedium, ui::theme::kError);
    unitStack_->addWidget(unitError_);
    unit_ = new ui::SelectField(QStringLiteral("Satuan Pekerjaan"));
    unit_->comboBox()->setObjectName(QStringLiteral("analysisUnit"));
    // activated fires on the user's choice only, so the index changes made in renderUnits never
    // touch unitId_; the chosen item's data is the unit id.
    connect(unit_->comboBox(), &QComboBox::activated, this, [this](int index) {
        if (index >= 0) unitId_ = unit_->comboBox()->itemData(index).toLongLong();
    });
    unitStack_->addWidget(unit_);
    info->addWidget(unitStack_);
    cl->addWidget(card);

    cl->addSpacing(8);
    cl->addWidget(_buildSectionHeader(QStringLiteral("construction"), QStringLiteral("Komponen Bahan & Upah")));
    // Shown only while the controller has no lines; renderItems sets this.
    emptyItems_ = new QWidget;
    emptyItems_->setObjectName(QStringLiteral("analysisItemsEmpty"));
    auto* el = new QVBoxLayout(emptyItems_);
    el->setContentsMargins(0, 24, 0, 24);
    auto* cart = new QLabel;
    cart->setAlignment(Qt::AlignCenter);
    cart->setPixmap(ui::iconPixmap(QStringLiteral("shopping_cart"), 48, ui::theme::kOutline, devicePixelRatioF()));
    el->addWidget(cart);
    auto* emptyText =
        label(QStringLiteral("Belum ada komponen analisa.\nTekan tombol di bawah untuk menambah."),
              QStringLiteral("analysisItemsEmptyText"), ui::theme::Type::BodyMedium, ui::theme::kOnSurfaceVariant);
    emptyText->setAlignment(Qt::AlignCenter);
    el->addWidget(emptyText);
    cl->addWidget(emptyItems_);
    // renderItems moves the cards into this layout in the controller's order.
    itemsLayout_ = new QVBoxLayout;
    itemsLayout_->setSpacing(10);
    cl->addLayout(itemsLayout_);

    auto* add = addItem_ = new ui::Button(QStringLiteral("Tambah Bahan / Upah"), ui::Button::Tonal);
    add->setObjectName(QStringLiteral("analysisAddItem"));
    add->setIconName(QStringLiteral("add"));
    add->setMinimumHeight(48);
    connect(add, &QPushButton::clicked, this, [this] {
        state::spawn(
            [page = QPointer<AnalysisFormPage>(this)]() -> QCoro::Task<> {
                if (!page) co_return;
                auto task = page->_showMaterialPicker();
                co_await std::move(task);
            },
            "material picker");
    });
    cl->addWidget(add);
    cl->addStretch(1);
    scroll->setWidget(content);
    fl->addWidget(scroll, 1);
    faces_->addWidget(form);
    scaffold_->setBody(faces_);
    // The form face shows first; an edit switches to the spinner as soon as _loadData starts.
    faces_->setCurrentIndex(1);

    // The three controllers are read from the scope, not watched; the page follows the form and
    // unit controllers through their changed signals instead.
    controller_ = scope.read(analysisFormControllerProvider);
    units_ = scope.read(unitsControllerProvider);
    materials_ = scope.read(materialsControllerProvider);
    connect(controller_.get(), &state::NotifierBase::changed, this, [this] { renderItems(); });
    connect(units_.get(), &state::NotifierBase::changed, this, &AnalysisFormPage::renderUnits);
    // Draws the unit picker from whatever state the units controller holds now; later changes
    // arrive through the connection above.
    renderUnits();
    ui::setFirstInput(this, code_->lineEdit());

    if (id) {
        state::spawn(
            [page = QPointer<AnalysisFormPage>(this)]() -> QCoro::Task<> {
                if (!page) co_return;
                auto task = page->_loadData();
                co_await std::move(task);
            },
            "load analysis");
    } else {
        // A new form empties the controller's list first, so no lines it still holds carry over;
        // the cards are then built anew and only after that is the snapshot taken.
        controller_->setItems({});
        renderItems(true);
        shown_ = values();
    }
    // Leaving asks first once the form differs from what it opened with.
    scaffold_->setUnsavedCheck([this] { return !loading_ && values() != shown_; });
}

// The texts as typed (untrimmed, so an added space counts as a change), the unit id or an empty
// text, then one "id:coefficient" entry per line in order, the coefficient written with 17
// significant digits so any change of the double shows: material 12 at 0.25 gives "12:0.25". A
// changed coefficient or a changed order of lines makes the list differ from shown_.
QStringList AnalysisFormPage::values() const {
    QStringList v{code_->text(), sniCode_->text(), name_->text(), unitId_ ? QString::number(*unitId_) : QString()};
    for (const AnalysisItemDto& line : controller_->state())
        v << QString::number(line.material.id) + QLatin1Char(':') + QString::number(line.coefficient, 'g', 17);
    return v;
}

AnalysisFormPage::~AnalysisFormPage() = default;

// For "analysisCode" the field is named "analysisCodeField" and its line edit "analysisCode".
ui::TextField* AnalysisFormPage::_buildTextField(const QString& labelText, const QString& hint,
                                                 const QString& objectName) {
    auto* f = new ui::TextField(labelText);
    f->setObjectName(objectName + QStringLiteral("Field"));
    f->setHint(hint);
    f->lineEdit()->setObjectName(objectName);
    return f;
}

// A row with a 20-pixel icon in the primary colour and a bold title that takes the rest of the
// width.
QWidget* AnalysisFormPage::_buildSectionHeader(const QString& icon, const QString& text) {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(8);
    auto* i = new QLabel;
    i->setPixmap(ui::iconPixmap(icon, 20, ui::theme::kPrimary, devicePixelRatioF()));
    row->addWidget(i);
    row->addWidget(label(text, QString(), ui::theme::Type::TitleMedium, ui::theme::kOnSurface, true), 1);
    return w;
}

// loading_ makes _save return at once and the unsaved check answer false; the app bar stays hidden
// while the spinner shows.
void AnalysisFormPage::setLoading(bool loading) {
    loading_ = loading;
    scaffold_->setAppBarVisible(!loading);
    faces_->setCurrentIndex(loading ? 0 : 1);
    // Back on the form, each coefficient field opens again from its line.
    if (!loading) renderItems(true);
}

// The state is loading, error or a value. On a value the combo is refilled with its signals
// blocked and set to unitId_; when unitId_ is empty or names a unit missing from the list, the
// index is -1 and nothing is selected, while unitId_ keeps its value.
void AnalysisFormPage::renderUnits() {
    units_->state().when([this] { unitStack_->setCurrentIndex(0); },
                         [this](const std::exception_ptr& e) {
                             unitError_->setText(QStringLiteral("Error: ") + state::exceptionMessage(e));
                             unitStack_->setCurrentWidget(unitError_);
                         },
                         [this](const QList<Unit>& units) {
                             QComboBox* combo = unit_->comboBox();
                             const QSignalBlocker block(combo);
                             combo->clear();
                             for (const Unit& u : units) combo->addItem(u.name, u.id);
                             combo->setCurrentIndex(unitId_ ? combo->findData(*unitId_) : -1);
                             unitStack_->setCurrentWidget(unit_);
                         });
}

// The estimate is a compensated sum of price × coefficient over the lines: 0.5 × 10000 and 2 ×
// 3000 give the formatted amount of 11000. With reopen every card goes and all are built again;
// otherwise each line takes its card out of cards_ by material id, to update it or make a new one,
// and the cards still left in cards_ belong to removed lines and are deleted later. This relies on
// one line per material id, which addItem keeps.
void AnalysisFormPage::renderItems(bool reopen) {
    const QList<AnalysisItemDto>& items = controller_->state();
    estimate_->setText(rupiah(
        compensatedSum(items, [](const AnalysisItemDto& line) { return line.material.price * line.coefficient; })));

    if (reopen) {
        for (auto* card : std::as_const(cards_)) card->deleteLater();
        cards_.clear();
    }
    QHash<qint64, _AnalysisItemCard*> kept;
    for (const AnalysisItemDto& line : items) {
        const qint64 key = line.material.id;
        _AnalysisItemCard* card = cards_.take(key);
        if (!card) {
            QPointer<AnalysisFormPage> page(this);
            // The index is looked up at click time because removing an earlier line shifts the
            // positions: with lines A, B, C and A removed, B's card finds index 0. A gone page or
            // line gives -1, which updateCoefficient ignores as out of range.
            auto indexOf = [page, key]() -> int {
                if (!page) return -1;
                const auto& now = page->controller_->state();
                for (int i = 0; i < now.size(); ++i)
                    if (now[i].material.id == key) return i;
                return -1;
            };
            card = new _AnalysisItemCard(
                line,
                [page, indexOf] {
                    if (page) page->controller_->removeItem(indexOf());
                },
                [page, indexOf](double value) {
                    if (page) page->controller_->updateCoefficient(indexOf(), value);
                });
        } else {
            card->update(line);
        }
        kept.insert(key, card);
    }
    for (auto* gone : std::as_const(cards_)) gone->deleteLater();
    cards_ = kept;
    // Lay the cards out in the list's order; Tab follows it: after the unit
    // each line's coefficient, then its delete button, then the add button
    // below the lines.
    QWidget* previous = unit_->comboBox();
    for (const AnalysisItemDto& line : items) {
        _AnalysisItemCard* card = cards_.value(line.material.id);
        // Taking the card out and adding it again puts it at the end, so after the loop the layout
        // follows the list.
        itemsLayout_->removeWidget(card);
        itemsLayout_->addWidget(card);
        card->show();  // at once, not on the next turn of the event loop
        QWidget::setTabOrder(previous, card->coefficientEdit());
        QWidget::setTabOrder(card->coefficientEdit(), card->removeButton());
        previous = card->removeButton();
    }
    QWidget::setTabOrder(previous, addItem_);
    emptyItems_->setVisible(items.isEmpty());
}

// Code, SNI code and name must hold more than spaces; the unit is not checked. Every card is
// validated, with no stop at the first failure, so all bad coefficients show their reasons
// together.
bool AnalysisFormPage::validate() {
    bool ok = true;
    for (ui::TextField* f : {code_, sniCode_, name_}) {
        const bool empty = f->text().trimmed().isEmpty();
        f->setErrorText(empty ? QStringLiteral("Wajib diisi") : QString());
        if (empty) ok = false;
    }
    for (_AnalysisItemCard* card : std::as_const(cards_))
        if (!card->validate()) ok = false;
    return ok;
}

// Shows the spinner, reads the detail, fills the texts, sets unitId_ and redraws the units so the
// stored unit is selected, then hands the lines to the controller, whose change signal draws the
// cards. A failed read leaves the fields as they were, marks loadFailed_ and disables Save for
// good. The snapshot is taken after the spinner goes in both cases, so an untouched page, loaded
// or failed, leaves without a question.
QCoro::Task<> AnalysisFormPage::_loadData() {
    QPointer<AnalysisFormPage> page(this);
    setLoading(true);
    std::optional<QString> failure;
    try {
        auto repo = scope_.read(rabRepositoryProvider);
        auto loading = repo->getAnalysisDetail(*id);
        const AnalysisDetailWithItems detail = co_await std::move(loading);
        if (!page) co_return;
        code_->setText(detail.analysis.code);
        sniCode_->setText(detail.analysis.sniCode);
        name_->setText(detail.analysis.name);
        unitId_ = detail.analysis.unitId;
        renderUnits();
        QList<AnalysisItemDto> items;
        for (const AnalysisItemWithMaterial& it : detail.items)
            items.append(AnalysisItemDto{it.material, it.item.coefficient});
        controller_->setItems(std::move(items));
    } catch (...) {
        failure = state::exceptionMessage(std::current_exception());
    }
    if (!page) co_return;
    if (failure) {
        // Saving an empty form over the stored analysis would drop its lines.
        loadFailed_ = true;
        save_->setEnabled(false);
        ui::SnackBarHost::showMessage(this, QStringLiteral("Gagal memuat data: ") + *failure, ui::SnackKind::Error);
    }
    setLoading(false);
    shown_ = values();
}

QCoro::Task<> AnalysisFormPage::_save() {
    // Nothing is saved while loading, after a failed load, or while a field is in error.
    if (loading_ || loadFailed_ || !validate()) co_return;
    QPointer<AnalysisFormPage> page(this);
    // The stored texts are trimmed; the unit may be empty.
    const QString code = code_->text().trimmed();
    const QString sniCode = sniCode_->text().trimmed();
    const QString name = name_->text().trimmed();
    setLoading(true);
    save_->setEnabled(false);
    std::optional<QString> failure;
    try {
        if (id) {
            auto task = controller_->updateAnalysis(*id, code, sniCode, name, unitId_);
            co_await std::move(task);
        } else {
            auto task = controller_->saveAnalysis(code, sniCode, name, unitId_);
            co_await std::move(task);
        }
    } catch (...) {
        failure = state::exceptionMessage(std::current_exception());
    }
    if (!page) co_return;
    if (!failure) {
        // loading_ stays true here, so the unsaved check answers false as the page is popped.
        if (auto* r = router::Router::of(this)) r->pop();
        co_return;
    }
    // On failure the message shows, Save works again, and setLoading(false) rebuilds the cards
    // from the controller's lines.
    ui::SnackBarHost::showMessage(this, QStringLiteral("Gagal menyimpan: ") + *failure, ui::SnackKind::Error);
    save_->setEnabled(true);
    setLoading(false);
}

// Shows a bottom sheet listing the materials and waits for its answer. A pick closes the sheet
// with the material's id; the close button closes it with no answer, which ends the method here.
// The chosen id is looked up in the materials as they are now, and the controller's addItem skips
// a material already on the form.
QCoro::Task<> AnalysisFormPage::_showMaterialPicker() {
    QPointer<AnalysisFormPage> page(this);
    auto* sheet = new ui::BottomSheetFrame;
    sheet->setObjectName(QStringLiteral("materialPicker"));
    auto* content = new QWidget;
    // The larger of 240 pixels and 80% of the window's height less 64: an 800-pixel window gives
    // 576, and a 300-pixel one gives 240.
    content->setMinimumHeight(std::max(240, int(window()->height() * 0.8) - 64));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(label(QStringLiteral("Pilih Bahan / Upah"), QStringLiteral("materialPickerTitle"),
                          ui::theme::Type::TitleMedium, ui::theme::kOnSurface, true),
                    1);
    auto* close = new ui::IconButton(QStringLiteral("close"), QStringLiteral("Tutup"));
    close->setObjectName(QStringLiteral("materialPickerClose"));
    connect(close, &QAbstractButton::clicked, close, [close] { ui::OverlayHost::closeFor(close); });
    head->addWidget(close);
    col->addLayout(head);

    auto* list = new ui::RecordListView(QStringLiteral("pickerMaterials"));
    ui::RecordCardStyle style;
    style.badgeBackground = QColor(0xE8, 0xF5, 0xE9);
    style.badgeForeground = analysis::kGreen;
    style.actions = {ui::RecordAction{.id = QStringLiteral("add"),
                                      .icon = QStringLiteral("add"),
                                      .color = ui::theme::kPrimary,
                                      .toolTip = QStringLiteral("Tambah")}};
    list->setCardStyle(style);
    list->setEmptyState(QStringLiteral("inventory"), QStringLiteral("Belum ada data material"));
    col->addWidget(list, 1);
    sheet->setContent(content);
    sheet->setFirstInput(list->listView());

    std::shared_ptr<MaterialsController> materials = materials_;
    auto render = [list, materials] {
        materials->state().when(
            [list] { list->showLoading(); },
            [list](const std::exception_ptr& e) {
                list->showError(QStringLiteral("Error: ") + state::exceptionMessage(e));
            },
            [list](const QList<RabMaterial>& rows) {
                QList<ui::Record> records;
                records.reserve(rows.size());
                for (const RabMaterial& m : rows)
                    records.append(
                        ui::Record{.id = m.id,
                                   .badgeIcon = QStringLiteral("inventory"),
                                   .title = m.name,
                                   .lines = {ui::RecordLine{.text = rupiah(m.price), .color = analysis::kGreen}}});
                list->showRecords(std::move(records));
            });
    };
    // The render lambda holds its own copy of the controller pointer, and the connection uses the
    // list as its context, so it ends when the sheet's list is destroyed.
    connect(materials.get(), &state::NotifierBase::changed, list, render);
    render();
    // A tap on a row or on its add button picks the material and closes the sheet.
    auto pick = [list](qint64 materialId) { ui::OverlayHost::closeFor(list, materialId); };
    connect(list, &ui::RecordListView::recordActivated, list, pick);
    connect(list, &ui::RecordListView::recordAction, list,
            [pick](qint64 materialId, const QString&) { pick(materialId); });

    auto shown = ui::OverlayHost::of(this)->showBottomSheet(sheet);
    const QVariant chosen = co_await std::move(shown);
    if (!page || !chosen.isValid()) co_return;
    // With no materials loaded, or the id no longer among them, nothing is added.
    if (const auto* rows = materials_->state().valueOrNull())
        for (const RabMaterial& m : *rows)
            if (m.id == chosen.toLongLong()) controller_->addItem(m);
}

}  // namespace venkora
