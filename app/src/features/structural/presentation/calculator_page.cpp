/*
 * Builds a scrolling Qt page for one calculator definition and keeps its widgets and result card
 * in step with a CalcSession. The constructor makes one BoundInput per input and wires each
 * editor's change signal to a session call followed by refresh(). refresh() pushes the form's
 * labels, visibility and choices back into the widgets while the syncing flag is set, then
 * re-renders the session's result items through renderItem. The result can render in a slot among
 * the inputs instead of in the card. Tabbed pages rebuild a CalculatorView for each selected tab
 * and also switch tabs on horizontal drags.
 */
#include "features/structural/presentation/calculator_page.h"

#include "features/structural/presentation/structural_style.h"
#include "ui/card.h"
#include "ui/check_box.h"
#include "ui/chip.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/switch.h"
#include "ui/tab_bar.h"
#include "ui/text_field.h"
#include "ui/theme.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace venkora {

namespace {

// Reference tables: heading row, data rows and the gap between columns.
constexpr int kTableHeadingHeight = 40;
constexpr int kTableRowHeight = 30;
constexpr int kTableColumnGap = 20;

// The widest the column of inputs and results grows: wider, lines get long
// and the eye loses the row.
constexpr int kColumnMaxWidth = 760;

// Plain-text, word-wrapped body label; plain text format keeps markup-like characters in values
// literal.
QLabel* makeLabel(const QString& text, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    ui::theme::setTextStyle(l, ui::theme::Type::BodyMedium, ui::theme::kOnSurface);
    return l;
}

// Applies the theme font on top of makeLabel's text style, then the colour; bold changes only the
// weight.
QLabel* styledLabel(const QString& text, ui::theme::Type type, const QColor& color, bool bold = false) {
    QLabel* l = makeLabel(text);
    QFont f = ui::theme::font(type);
    if (bold) f.setWeight(QFont::Bold);
    l->setFont(f);
    ui::theme::setTextColor(l, color);
    return l;
}

// A table as wide as its columns; a scrollbar appears below it only when the
// page is narrower than the table.
class ReferenceTable : public QTableWidget {
public:
    ReferenceTable(int rows, int columns) : QTableWidget(rows, columns) {}
    // Fixes the height to the header, every row and the frame, adding the horizontal scrollbar's
    // height only while it shows, so the table never needs vertical scrolling.
    void fitHeight() {
        const int bar = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0;
        setFixedHeight(horizontalHeader()->height() + verticalHeader()->length() + 2 * frameWidth() + bar);
    }

    // Asks for its full column width (the maximum set in renderItem) but can shrink to 120 px,
    // where the horizontal scrollbar takes over.
    QSize sizeHint() const override { return {maximumWidth(), height()}; }
    QSize minimumSizeHint() const override { return {120, height()}; }

protected:
    // A resize can show or hide the horizontal scrollbar, so the height is fitted again after each
    // one.
    void resizeEvent(QResizeEvent* e) override {
        QTableWidget::resizeEvent(e);
        fitHeight();
    }
};

// Takes items off the front until none remain, deleting held widgets and recursing into nested
// layouts; each taken item, including a nested layout, is deleted afterwards.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            delete w;
        else if (QLayout* l = item->layout())
            clearLayout(l);
        delete item;
    }
}

}  // namespace

// One input of the form and the widgets that show it.
struct BoundInput {
    // Points into the session's definition inputs and is only valid while the session lives.
    const CalcInput* input = nullptr;
    QWidget* container = nullptr;
    QLabel* label = nullptr;
    ui::FieldFrame* field = nullptr;
    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    ui::Switch* toggle = nullptr;
    QVBoxLayout* slot = nullptr;  // where the result stands among the inputs
    // One radio per option, in option order; refresh checks them by object name.
    std::vector<ui::RadioButton*> radios;
    // The options last loaded into combo, compared in refresh so the list is rebuilt only when it
    // changes.
    std::vector<CalcOption> shownOptions;
};

struct CalculatorView::Impl {
    explicit Impl(CalcDefinition def) : session(std::move(def)) {}

    // Holds the form state and produces the result view; each widget writes through it, and
    // refresh reads back from it.
    CalcSession session;
    QWidget* content = nullptr;
    QVBoxLayout* resultLayout = nullptr;
    ui::Card* resultCard = nullptr;
    // The box of the Result-kind input, if any; with several such inputs, the last one is used.
    QVBoxLayout* slotLayout = nullptr;
    QWidget* slotContainer = nullptr;
    // Holds the view.below items and is hidden when there are none.
    QWidget* below = nullptr;
    QVBoxLayout* belowLayout = nullptr;
    std::vector<BoundInput> bound;
    // Set while refresh writes into widgets, so the change signals this causes are ignored instead
    // of feeding back into the session.
    bool syncing = false;
};

namespace {

// Builds one widget for a result item. A non-empty id becomes an object name prefixed with
// result., so each value can be found by name.
QWidget* renderItem(const CalcResultItem& item) {
    auto nameValue = [&item](QWidget* w) {
        if (!item.id.isEmpty()) w->setObjectName(QStringLiteral("result.") + item.id);
    };
    switch (item.kind) {
        case CalcItemKind::Heading: {
            QLabel* l = styledLabel(item.text, ui::theme::Type::TitleMedium, ui::theme::kOnSurface, true);
            nameValue(l);
            return l;
        }
        case CalcItemKind::Caption: {
            QLabel* l = styledLabel(item.text, ui::theme::Type::BodyMedium, ui::theme::kMutedText);
            nameValue(l);
            return l;
        }
        case CalcItemKind::BigValue: {
            QLabel* l = styledLabel(item.text, ui::theme::Type::HeadlineMedium, structural_style::accentColor(), true);
            if (item.centred) l->setAlignment(Qt::AlignHCenter);
            nameValue(l);
            return l;
        }
        case CalcItemKind::Row: {
            auto* w = new QWidget;
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 4, 0, 4);
            h->setSpacing(12);
            if (!item.icon.isEmpty()) {
                auto* badge = new QLabel;
                badge->setPixmap(
                    ui::iconPixmap(item.icon, 20, structural_style::accentColor(), badge->devicePixelRatioF()));
                // A stacked row puts the label over the value, so the icon aligns to the top;
                // otherwise it is centred vertically.
                h->addWidget(badge, 0, item.stacked ? Qt::AlignTop : Qt::AlignVCenter);
            }
            auto* label = styledLabel(item.label, ui::theme::Type::BodyMedium, ui::theme::kMutedText);
            auto* value = styledLabel(item.text, ui::theme::Type::BodyLarge, ui::theme::kOnSurface, true);
            // The value never wraps. In a side-by-side row the label takes the stretch, and the
            // value keeps its natural width at the right.
            value->setWordWrap(false);
            nameValue(value);
            if (item.stacked) {
                auto* column = new QVBoxLayout;
                column->setSpacing(2);
                column->addWidget(label);
                column->addWidget(value);
                h->addLayout(column, 1);
            } else {
                h->addWidget(label, 1);
                value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                h->addWidget(value);
            }
            return w;
        }
        case CalcItemKind::Stats: {
            auto* w = new QWidget;
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 4, 0, 4);
            int n = 0;
            for (const CalcStat& s : item.stats) {
                auto* col = new QVBoxLayout;
                // A stat without a caption (such as the word between two amounts) shows as plain
                // body text; a captioned one shows as a large bold accent value.
                auto* v = s.caption.isEmpty() ? styledLabel(s.value, ui::theme::Type::BodyLarge, ui::theme::kOnSurface)
                                              : styledLabel(s.value, ui::theme::Type::TitleLarge,
                                                            structural_style::accentColor(), true);
                v->setAlignment(Qt::AlignHCenter);
                // The index counts every stat, caption-less ones included, giving result.id.0, .1
                // and so on.
                if (!item.id.isEmpty()) v->setObjectName(QStringLiteral("result.%1.%2").arg(item.id).arg(n));
                col->addWidget(v);
                if (!s.caption.isEmpty()) {
                    auto* c = styledLabel(s.caption, ui::theme::Type::BodySmall, ui::theme::kMutedText);
                    c->setAlignment(Qt::AlignHCenter);
                    // With captionAbove the caption goes before the value in the column; otherwise
                    // it goes after.
                    if (item.captionAbove)
                        col->insertWidget(0, c);
                    else
                        col->addWidget(c);
                }
                h->addLayout(col, 1);
                ++n;
            }
            return w;
        }
        case CalcItemKind::Divider:
            return new ui::Divider;
        case CalcItemKind::Note: {
            QLabel* l = styledLabel(item.text, ui::theme::Type::BodySmall, ui::theme::kMutedText);
            QFont f = l->font();
            f.setItalic(true);
            l->setFont(f);
            if (item.centred) l->setAlignment(Qt::AlignHCenter);
            nameValue(l);
            return l;
        }
        case CalcItemKind::Text: {
            QLabel* l = makeLabel(item.text);
            if (item.centred) l->setAlignment(Qt::AlignHCenter);
            nameValue(l);
            return l;
        }
        case CalcItemKind::Badge: {
            auto* l = new ui::Badge(item.text);
            if (item.good)
                l->setColors(QColor(0xe8, 0xf5, 0xe9), QColor(0x2e, 0x7d, 0x32));
            else
                l->setColors(QColor(0xff, 0xeb, 0xee), QColor(0xc6, 0x28, 0x28));
            nameValue(l);
            auto* w = new QWidget;
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            h->addStretch();
            h->addWidget(l);
            h->addStretch();
            return w;
        }
        case CalcItemKind::Box: {
            auto* box = new ui::Card(ui::Card::Filled);
            box->setObjectName(QStringLiteral("resultBox"));
            box->setColor(QColor(0xe3, 0xf2, 0xfd));
            box->setRadius(8);
            box->setMinimumHeight(ui::theme::kFieldHeight);
            auto* v = new QVBoxLayout(box);
            v->setContentsMargins(16, 8, 16, 8);
            QLabel* l = styledLabel(item.text, ui::theme::Type::BodyLarge, ui::theme::kOnSurface, true);
            nameValue(l);
            v->addWidget(l);
            return box;
        }
        case CalcItemKind::Table: {
            // Columns follow the headers: row cells beyond the header count are dropped, and
            // missing cells stay empty.
            auto* t = new ReferenceTable(static_cast<int>(item.rows.size()), item.headers.size());
            t->setHorizontalHeaderLabels(item.headers);
            t->verticalHeader()->setVisible(false);
            t->setEditTriggers(QAbstractItemView::NoEditTriggers);
            t->setSelectionMode(QAbstractItemView::NoSelection);
            t->setFocusPolicy(Qt::NoFocus);
            t->setShowGrid(false);
            t->horizontalHeader()->setHighlightSections(false);
            t->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            t->horizontalHeader()->setFixedHeight(kTableHeadingHeight);
            t->verticalHeader()->setDefaultSectionSize(kTableRowHeight);
            t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            for (int r = 0; r < static_cast<int>(item.rows.size()); ++r) {
                const QStringList& row = item.rows[static_cast<size_t>(r)];
                for (int c = 0; c < row.size() && c < item.headers.size(); ++c) {
                    auto* cell = new QTableWidgetItem(row[c]);
                    // The chosen row is tinted; of its cells only the first (the
                    // row's key, e.g. the diameter) is bold.
                    if (c == item.boldColumn || (r == item.selectedRow && c == 0)) {
                        QFont f = cell->font();
                        f.setBold(true);
                        cell->setFont(f);
                    }
                    // A translucent tint over the chosen row; a selectedRow outside the rows tints
                    // nothing.
                    if (r == item.selectedRow) cell->setBackground(QColor(33, 150, 243, 26));
                    t->setItem(r, c, cell);
                }
            }
            // Each column is as wide as its widest text plus the gap between
            // columns, and the table as wide as its columns.
            t->resizeColumnsToContents();
            // Example: columns measured at 50, 80 and 60 px become 70, 100 and 80, so with a 1 px
            // frame the maximum width is 252.
            int width = 2 * t->frameWidth();
            for (int c = 0; c < t->columnCount(); ++c) {
                t->setColumnWidth(c, t->columnWidth(c) + kTableColumnGap);
                width += t->columnWidth(c);
            }
            t->setMaximumWidth(width);
            // Grows sideways only up to that maximum width and stays fixed vertically at the
            // fitted height.
            t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            t->fitHeight();
            nameValue(t);
            return t;
        }
    }
    // Reached only for a kind not handled above; an empty widget still gives the layout something
    // to hold.
    return new QWidget;
}

// Replaces everything in the layout with freshly built widgets; runs on every refresh.
void renderItems(const CalcResultItems& items, QVBoxLayout* layout) {
    clearLayout(layout);
    for (const CalcResultItem& item : items) {
        const bool table = item.kind == CalcItemKind::Table;
        // Tables are left-aligned so they keep their own width instead of stretching across the
        // card, while other items fill the width.
        layout->addWidget(renderItem(item), 0, table ? Qt::AlignLeft : Qt::Alignment());
    }
}

// Equal when the sizes match and each pair has the same value and shown text, in order.
bool sameOptions(const std::vector<CalcOption>& a, const std::vector<CalcOption>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].value != b[i].value || a[i].shown() != b[i].shown()) return false;
    return true;
}

}  // namespace

CalculatorView::CalculatorView(CalcDefinition definition, QWidget* parent)
    : QScrollArea(parent), d(std::make_unique<Impl>(std::move(definition))) {
    setObjectName(QStringLiteral("calculatorView"));
    // The content follows the viewport's width, so the column can centre itself and its labels can
    // wrap.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);

    // The column of inputs and results, centred and at most kColumnMaxWidth wide.
    d->content = new QWidget;
    auto* outer = new QHBoxLayout(d->content);
    outer->setContentsMargins(24, 16, 24, 24);
    auto* columnWidget = new QWidget;
    columnWidget->setObjectName(QStringLiteral("calculatorColumn"));
    columnWidget->setMaximumWidth(kColumnMaxWidth);
    outer->addWidget(columnWidget, 1);
    auto* page = new QVBoxLayout(columnWidget);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(16);

    d->resultCard = new ui::Card(ui::Card::Outlined);
    d->resultCard->setObjectName(QStringLiteral("resultCard"));
    d->resultCard->setColor(Qt::white);
    auto* card = new QVBoxLayout(d->resultCard);
    card->setContentsMargins(16, 16, 16, 16);
    card->setSpacing(12);
    d->resultLayout = new QVBoxLayout;
    d->resultLayout->setContentsMargins(0, 0, 0, 0);

    // The inputs stand above the result card, or inside it at its top.
    QVBoxLayout* column = d->session.definition().inputsInCard ? card : page;

    // Inputs, grouped into rows where consecutive inputs share a row number.
    const auto& inputs = d->session.definition().inputs;
    d->bound.reserve(inputs.size());
    QHBoxLayout* currentRow = nullptr;
    int currentRowId = -1;
    for (const CalcInput& in : inputs) {
        BoundInput b;
        b.input = &in;
        b.container = new QWidget;
        auto* box = new QVBoxLayout(b.container);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        // Copied so the lambdas below capture the key by value.
        const QString key = in.key;

        switch (in.kind) {
            case CalcInputKind::Number:
            case CalcInputKind::Whole: {
                auto* field = new ui::TextField;
                b.field = field;
                b.edit = field->lineEdit();
                // The field starts from the session form's current text.
                b.edit->setText(d->session.form().text(key));
                b.edit->setObjectName(QStringLiteral("field.") + key);
                b.edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
                box->addWidget(field);
                // Every keystroke updates the session and re-renders; changes made while refresh
                // runs are ignored.
                connect(b.edit, &QLineEdit::textChanged, this, [this, key](const QString& text) {
                    if (d->syncing) return;
                    d->session.editText(key, text);
                    refresh();
                });
                break;
            }
            case CalcInputKind::Selector: {
                auto* field = new ui::SelectField;
                b.field = field;
                b.combo = field->comboBox();
                b.combo->setObjectName(QStringLiteral("selector.") + key);
                box->addWidget(field);
                // Item data holds the option value, so the session receives the value rather than
                // the shown text. Index -1, for example after clear(), is ignored.
                connect(b.combo, &QComboBox::currentIndexChanged, this, [this, combo = b.combo, key](int index) {
                    if (d->syncing || index < 0) return;
                    d->session.choose(key, combo->itemData(index).toString());
                    refresh();
                });
                break;
            }
            case CalcInputKind::Radio: {
                auto* line = new QHBoxLayout;
                // The group, owned by the container, makes the radios mutually exclusive.
                auto* group = new QButtonGroup(b.container);
                for (const CalcOption& o : in.options) {
                    auto* r = new ui::RadioButton(o.shown());
                    r->setObjectName(QStringLiteral("radio.%1.%2").arg(key, o.value));
                    group->addButton(r);
                    line->addWidget(r);
                    line->addSpacing(16);
                    b.radios.push_back(r);
                    // Only the button turning on reports its value, and the one turning off is
                    // ignored, so each choice reaches the session once.
                    connect(r, &QAbstractButton::toggled, this, [this, key, value = o.value](bool on) {
                        if (d->syncing || !on) return;
                        d->session.choose(key, value);
                        refresh();
                    });
                }
                line->addStretch(1);
                box->addLayout(line);
                break;
            }
            case CalcInputKind::Switch: {
                b.toggle = new ui::Switch;
                b.toggle->setObjectName(QStringLiteral("switch.") + key);
                box->addWidget(b.toggle);
                connect(b.toggle, &QAbstractButton::toggled, this, [this, key](bool on) {
                    if (d->syncing) return;
                    d->session.setSwitch(key, on);
                    refresh();
                });
                break;
            }
            case CalcInputKind::Info: {
                auto* card = new ui::Card(ui::Card::Filled);
                card->setObjectName(QStringLiteral("infoCard"));
                card->setColor(QColor(0xe3, 0xf2, 0xfd));
                card->setRadius(8);
                auto* cl = new QVBoxLayout(card);
                cl->setContentsMargins(16, 12, 16, 12);
                // Left empty here; refresh fills the text from labelFor.
                b.label = makeLabel({});
                b.label->setObjectName(QStringLiteral("info"));
                cl->addWidget(b.label);
                box->addWidget(card);
                break;
            }
            case CalcInputKind::Text: {
                b.label = styledLabel({}, ui::theme::Type::BodyMedium, ui::theme::kMutedText);
                box->addWidget(b.label);
                break;
            }
            case CalcInputKind::Heading: {
                b.label = styledLabel({}, ui::theme::Type::TitleMedium, ui::theme::kOnSurface, true);
                box->addWidget(b.label);
                break;
            }
            case CalcInputKind::Divider: {
                auto* line = new ui::Divider;
                line->setObjectName(QStringLiteral("inputDivider"));
                box->addWidget(line);
                break;
            }
            case CalcInputKind::Arrow: {
                auto* arrow = new QLabel;
                arrow->setObjectName(QStringLiteral("inputArrow"));
                arrow->setAlignment(Qt::AlignCenter);
                arrow->setPixmap(ui::iconPixmap(QStringLiteral("arrow_downward"), 24, ui::theme::kOnSurfaceVariant,
                                                arrow->devicePixelRatioF()));
                box->addWidget(arrow);
                break;
            }
            // Holds no widget of its own; refresh renders the result items into this box while its
            // container is visible.
            case CalcInputKind::Result: {
                // Level with the outline of the fields beside it.
                box->setContentsMargins(0, 8, 0, 0);
                b.slot = box;
                d->slotLayout = box;
                d->slotContainer = b.container;
                break;
            }
        }

        // The field's label, suffix and help labels are named after the key, like the field. and
        // selector. names above.
        if (b.field) {
            b.field->labelWidget()->setObjectName(QStringLiteral("label.") + key);
            b.field->suffixLabel()->setObjectName(QStringLiteral("suffix.") + key);
            b.field->supportingLabel()->setObjectName(QStringLiteral("help.") + key);
        }

        // Consecutive inputs with the same row number share one horizontal layout. An input with a
        // row below 0, or with a different number, ends the current run.
        if (in.row >= 0) {
            if (!currentRow || currentRowId != in.row) {
                currentRow = new QHBoxLayout;
                currentRow->setSpacing(12);
                column->addLayout(currentRow);
                currentRowId = in.row;
            }
            // Top alignment lines up inputs of different heights at their top edges.
            currentRow->addWidget(b.container, in.stretch, Qt::AlignTop);
        } else {
            currentRow = nullptr;
            currentRowId = -1;
            column->addWidget(b.container);
        }
        d->bound.push_back(b);
    }

    // The result items come after any inputs placed inside the card.
    card->addLayout(d->resultLayout);
    page->addWidget(d->resultCard);

    d->below = new QWidget;
    d->belowLayout = new QVBoxLayout(d->below);
    d->belowLayout->setContentsMargins(0, 0, 0, 0);
    page->addWidget(d->below);
    page->addStretch();

    setWidget(d->content);
    // The first refresh sets visibility, labels and choices, so the focus loop below can tell
    // which inputs are hidden.
    refresh();
    // The first input takes the focus when the page opens.
    for (const BoundInput& b : d->bound) {
        // Only line edits and combo boxes take the first focus, and the first visible one wins.
        QWidget* first = b.edit ? static_cast<QWidget*>(b.edit) : static_cast<QWidget*>(b.combo);
        if (first && !b.container->isHidden()) {
            ui::setFirstInput(this, first);
            break;
        }
    }
}

CalculatorView::~CalculatorView() = default;

void CalculatorView::refresh() {
    const CalcForm& form = d->session.form();
    d->syncing = true;
    // Widgets are written from the form with syncing set, so the signals they emit do not loop
    // back into the session.
    for (BoundInput& b : d->bound) {
        const CalcInput& in = *b.input;
        b.container->setVisible(in.visibleFor(form));
        if (b.label) b.label->setText(in.labelFor(form));
        if (b.field) {
            b.field->setLabel(in.labelFor(form));
            b.field->setSuffix(in.suffixFor(form));
            b.field->setHelperText(in.helpFor(form));
        }
        if (b.toggle) {
            b.toggle->setText(in.labelFor(form));
            b.toggle->setSubtitle(in.helpFor(form));
            b.toggle->setChecked(form.isOn(in.key));
        }
        if (b.combo) {
            std::vector<CalcOption> options = in.optionsFor(form);
            // The list is rebuilt only when the options or their count changed, so an unchanged
            // list is not cleared on each refresh.
            if (!sameOptions(options, b.shownOptions) || b.combo->count() != static_cast<int>(options.size())) {
                b.combo->clear();
                for (const CalcOption& o : options) b.combo->addItem(o.shown(), o.value);
                b.shownOptions = std::move(options);
            }
            // findData gives -1 when the form's choice is not among the options, which clears the
            // selection.
            b.combo->setCurrentIndex(b.combo->findData(form.choice(in.key)));
        }
        // A radio is checked when its object name, built from the key and its value, matches the
        // current choice.
        for (ui::RadioButton* r : b.radios)
            r->setChecked(r->objectName() == QStringLiteral("radio.%1.%2").arg(in.key, form.choice(in.key)));
    }
    d->syncing = false;

    const CalcResultView view = d->session.view();
    // The result stands among the inputs while its place there is shown.
    const bool inSlot = d->slotLayout && d->slotContainer && !d->slotContainer->isHidden();
    if (d->slotLayout) {
        // The slot and the card are both re-rendered, one with the items and the other empty, so
        // the items never show twice.
        renderItems(inSlot ? view.card : CalcResultItems{}, d->slotLayout);
    }
    renderItems(inSlot ? CalcResultItems{} : view.card, d->resultLayout);
    // With the result in the slot, the card still shows if it holds more than the empty result
    // layout, such as inputs placed in the card.
    d->resultCard->setVisible(!inSlot || d->resultCard->layout()->count() > 1);
    renderItems(view.below, d->belowLayout);
    d->below->setVisible(!view.below.empty());
}

QWidget* createTitledPage(const QString& title, QWidget* content, QWidget* parent) {
    return structural_style::titledPage(title, content, nullptr, parent);
}

QWidget* createCalculatorPage(CalcDefinition definition, QWidget* parent) {
    // Copied first because the definition is moved into the view on the next line.
    const QString title = definition.title;
    return createTitledPage(title, new CalculatorView(std::move(definition)), parent);
}

namespace {

// The body of a tabbed page: the selected tab's calculator, built afresh each
// time its tab is selected.
class TabbedBody : public QWidget {
public:
    ~TabbedBody() override {
        // Removes the filter from the current viewport if one is still set.
        if (viewport_) viewport_->removeEventFilter(this);
    }

    TabbedBody(CalcTabbedDefinition def, QTabBar* tabs) : def_(std::move(def)), tabs_(tabs) {
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
        // A tab bar reads "&" as a shortcut marker; titles show it literally.
        for (const CalcDefinition& t : def_.tabs)
            tabs_->addTab(QString(t.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Connected after the tabs are added, then show() builds the view for the current index: 0
        // with tabs, or -1 and nothing without.
        connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { show(index); });
        show(tabs_->currentIndex());
    }

private:
    // Deletes the previous view before building the next, so a selected tab always starts with a
    // new session; an index outside the tabs leaves the body empty.
    void show(int index) {
        if (current_) {
            current_->viewport()->removeEventFilter(this);
            viewport_ = nullptr;
            layout_->removeWidget(current_);
            // Deleting through the QPointer leaves it reading null.
            delete current_.data();
        }
        if (index < 0 || index >= static_cast<int>(def_.tabs.size())) return;
        // Parented to the body, so the view is also deleted along with it.
        current_ = new CalculatorView(def_.tabs[static_cast<size_t>(index)], this);
        viewport_ = current_->viewport();
        viewport_->installEventFilter(this);
        layout_->addWidget(current_);
    }

    // A horizontal swipe (a drag with the mouse) over the body moves to the
    // neighbouring tab, as a tap on its caption does.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Events for other objects, or arriving after the view was removed, go straight to the
        // base filter.
        if (!viewport_ || watched != viewport_) return QWidget::eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonPress) {
            // Any press starts tracking, and only the following release is measured.
            swipeStart_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            swiping_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease && swiping_) {
            swiping_ = false;
            const QPoint delta = static_cast<QMouseEvent*>(event)->position().toPoint() - swipeStart_;
            // A swipe needs at least 80 px sideways and more than twice as much sideways as
            // vertical movement. Dragging left goes to the next tab, dragging right to the
            // previous one.
            if (qAbs(delta.x()) >= kSwipeDistance && qAbs(delta.x()) > 2 * qAbs(delta.y())) {
                const int next = tabs_->currentIndex() + (delta.x() < 0 ? 1 : -1);
                // No wrap-around: at the first or last tab the drag does nothing.
                if (next >= 0 && next < tabs_->count()) {
                    // Switched after this event: the view receiving it is replaced.
                    QMetaObject::invokeMethod(
                        tabs_, [tabs = tabs_, next] { tabs->setCurrentIndex(next); }, Qt::QueuedConnection);
                }
            }
        }
        // The event is always passed on, so presses and releases still reach the view.
        return QWidget::eventFilter(watched, event);
    }

    static constexpr int kSwipeDistance = 80;

    CalcTabbedDefinition def_;
    QWidget* viewport_ = nullptr;  // the current view's viewport, watched for swipes
    QPoint swipeStart_;
    bool swiping_ = false;
    QTabBar* tabs_;
    QVBoxLayout* layout_;
    // Reads null if the view is destroyed some other way, such as with its parent.
    QPointer<CalculatorView> current_;
};

}  // namespace

QWidget* createTabbedCalculatorPage(CalcTabbedDefinition definition, QWidget* parent) {
    // The same tab bar goes to TabbedBody, which adds one tab per definition and follows its
    // selection, and to titledPage.
    auto* tabs = new ui::TabBar;
    tabs->setObjectName(QStringLiteral("calculatorTabs"));
    const QString title = definition.title;
    auto* body = new TabbedBody(std::move(definition), tabs);
    return structural_style::titledPage(title, body, tabs, parent);
}

CalculatorPageBuilder calculatorPage(std::function<CalcDefinition()> definition) {
    // The definition function runs each time the builder is called, so each page built gets its
    // own definition and session.
    return [definition = std::move(definition)]() -> QWidget* { return createCalculatorPage(definition()); };
}

CalculatorPageBuilder tabbedCalculatorPage(std::function<CalcTabbedDefinition()> definition) {
    return [definition = std::move(definition)]() -> QWidget* { return createTabbedCalculatorPage(definition()); };
}

}  // namespace venkora
