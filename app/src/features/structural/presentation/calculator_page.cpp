#include "features/structural/presentation/calculator_page.h"

#include "features/structural/presentation/structural_style.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace venkora {

namespace {

// Reference tables: heading row, data rows and the gap between columns.
constexpr int kTableHeadingHeight = 40;
constexpr int kTableRowHeight = 30;
constexpr int kTableColumnGap = 20;

QLabel *makeLabel(const QString &text, QWidget *parent = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        else if (QLayout *l = item->layout())
            clearLayout(l);
        delete item;
    }
}

} // namespace

// One input of the form and the widgets that show it.
struct BoundInput {
    const CalcInput *input = nullptr;
    QWidget *container = nullptr;
    QLabel *label = nullptr;
    QLabel *help = nullptr;
    QLabel *suffix = nullptr;
    QLineEdit *edit = nullptr;
    QComboBox *combo = nullptr;
    QCheckBox *toggle = nullptr;
    std::vector<QRadioButton *> radios;
    std::vector<CalcOption> shownOptions;
};

struct CalculatorView::Impl {
    explicit Impl(CalcDefinition def) : session(std::move(def)) {}

    CalcSession session;
    QWidget *content = nullptr;
    QVBoxLayout *resultLayout = nullptr;
    QFrame *resultCard = nullptr;
    QWidget *below = nullptr;
    QVBoxLayout *belowLayout = nullptr;
    std::vector<BoundInput> bound;
    bool syncing = false;
};

namespace {

QWidget *renderItem(const CalcResultItem &item)
{
    auto nameValue = [&item](QWidget *w) {
        if (!item.id.isEmpty())
            w->setObjectName(QStringLiteral("result.") + item.id);
    };
    switch (item.kind) {
    case CalcItemKind::Heading: {
        QLabel *l = makeLabel(item.text);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        nameValue(l);
        return l;
    }
    case CalcItemKind::Caption: {
        QLabel *l = makeLabel(item.text);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(structural_style::kGrey));
        nameValue(l);
        return l;
    }
    case CalcItemKind::BigValue: {
        QLabel *l = makeLabel(item.text);
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 2.0);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(structural_style::kAccent));
        if (item.centred)
            l->setAlignment(Qt::AlignHCenter);
        nameValue(l);
        return l;
    }
    case CalcItemKind::Row: {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 4, 0, 4);
        if (!item.icon.isEmpty()) {
            auto *badge = new QLabel;
            badge->setPixmap(structural_style::icon(item.icon, structural_style::accentColor()).pixmap(20, 20));
            h->addWidget(badge);
        }
        auto *label = makeLabel(item.label);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(structural_style::kGrey));
        auto *value = new QLabel(item.text);
        value->setTextFormat(Qt::PlainText);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        nameValue(value);
        if (item.stacked) {
            auto *column = new QVBoxLayout;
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
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 4, 0, 4);
        int n = 0;
        for (const CalcStat &s : item.stats) {
            auto *col = new QVBoxLayout;
            auto *v = new QLabel(s.value);
            v->setTextFormat(Qt::PlainText);
            v->setAlignment(Qt::AlignHCenter);
            if (!s.caption.isEmpty()) {
                QFont f = v->font();
                f.setBold(true);
                f.setPointSizeF(f.pointSizeF() * 1.6);
                v->setFont(f);
                v->setStyleSheet(QStringLiteral("color: %1;").arg(structural_style::kAccent));
            }
            if (!item.id.isEmpty())
                v->setObjectName(QStringLiteral("result.%1.%2").arg(item.id).arg(n));
            col->addWidget(v);
            if (!s.caption.isEmpty()) {
                auto *c = new QLabel(s.caption);
                c->setAlignment(Qt::AlignHCenter);
                c->setStyleSheet(QStringLiteral("color: %1;").arg(structural_style::kGrey));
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
    case CalcItemKind::Divider: {
        auto *line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    case CalcItemKind::Note: {
        QLabel *l = makeLabel(item.text);
        QFont f = l->font();
        f.setItalic(true);
        f.setPointSizeF(f.pointSizeF() * 0.85);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(structural_style::kGrey));
        if (item.centred)
            l->setAlignment(Qt::AlignHCenter);
        nameValue(l);
        return l;
    }
    case CalcItemKind::Text: {
        QLabel *l = makeLabel(item.text);
        if (item.centred)
            l->setAlignment(Qt::AlignHCenter);
        nameValue(l);
        return l;
    }
    case CalcItemKind::Badge: {
        auto *l = new QLabel(item.text);
        l->setTextFormat(Qt::PlainText);
        l->setStyleSheet(item.good
                             ? QStringLiteral("color: #2e7d32; background: #e8f5e9; border-radius: 10px; padding: 4px 12px;")
                             : QStringLiteral("color: #c62828; background: #ffebee; border-radius: 10px; padding: 4px 12px;"));
        nameValue(l);
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addStretch();
        h->addWidget(l);
        h->addStretch();
        return w;
    }
    case CalcItemKind::Box: {
        QLabel *l = makeLabel(item.text);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("background: #e3f2fd; border-radius: 8px; padding: 12px;"));
        nameValue(l);
        return l;
    }
    case CalcItemKind::Table: {
        auto *t = new QTableWidget(static_cast<int>(item.rows.size()), item.headers.size());
        t->setHorizontalHeaderLabels(item.headers);
        t->verticalHeader()->setVisible(false);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionMode(QAbstractItemView::NoSelection);
        t->setFocusPolicy(Qt::NoFocus);
        t->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #eeeeee; }"));
        t->horizontalHeader()->setFixedHeight(kTableHeadingHeight);
        t->verticalHeader()->setDefaultSectionSize(kTableRowHeight);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int r = 0; r < static_cast<int>(item.rows.size()); ++r) {
            const QStringList &row = item.rows[static_cast<size_t>(r)];
            for (int c = 0; c < row.size() && c < item.headers.size(); ++c) {
                auto *cell = new QTableWidgetItem(row[c]);
                // The chosen row is tinted; of its cells only the first (the
                // row's key, e.g. the diameter) is bold.
                if (c == item.boldColumn || (r == item.selectedRow && c == 0)) {
                    QFont f = cell->font();
                    f.setBold(true);
                    cell->setFont(f);
                }
                if (r == item.selectedRow)
                    cell->setBackground(QColor(33, 150, 243, 26));
                t->setItem(r, c, cell);
            }
        }
        // Each column is as wide as its widest text plus the gap between columns.
        t->resizeColumnsToContents();
        for (int c = 0; c < t->columnCount(); ++c)
            t->setColumnWidth(c, t->columnWidth(c) + kTableColumnGap);
        const int height = kTableHeadingHeight + kTableRowHeight * t->rowCount() + 2 * t->frameWidth() + 18;
        t->setMinimumHeight(height);
        t->setMaximumHeight(height);
        nameValue(t);
        return t;
    }
    }
    return new QWidget;
}

void renderItems(const CalcResultItems &items, QVBoxLayout *layout)
{
    clearLayout(layout);
    for (const CalcResultItem &item : items)
        layout->addWidget(renderItem(item));
}

bool sameOptions(const std::vector<CalcOption> &a, const std::vector<CalcOption> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].value != b[i].value || a[i].shown() != b[i].shown())
            return false;
    return true;
}

} // namespace

CalculatorView::CalculatorView(CalcDefinition definition, QWidget *parent)
    : QScrollArea(parent), d(std::make_unique<Impl>(std::move(definition)))
{
    setObjectName(QStringLiteral("calculatorView"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);

    d->content = new QWidget;
    auto *page = new QVBoxLayout(d->content);
    page->setContentsMargins(16, 16, 16, 16);
    page->setSpacing(12);

    d->resultCard = new QFrame;
    d->resultCard->setObjectName(QStringLiteral("resultCard"));
    d->resultCard->setStyleSheet(QStringLiteral("#resultCard { background: white; border: 1px solid #e0e0e0; border-radius: 12px; }"));
    auto *card = new QVBoxLayout(d->resultCard);
    card->setContentsMargins(16, 16, 16, 16);
    card->setSpacing(12);
    d->resultLayout = new QVBoxLayout;
    d->resultLayout->setContentsMargins(0, 0, 0, 0);

    // The inputs stand above the result card, or inside it at its top.
    QVBoxLayout *column = d->session.definition().inputsInCard ? card : page;

    // Inputs, grouped into rows where consecutive inputs share a row number.
    const auto &inputs = d->session.definition().inputs;
    d->bound.reserve(inputs.size());
    QHBoxLayout *currentRow = nullptr;
    int currentRowId = -1;
    for (const CalcInput &in : inputs) {
        BoundInput b;
        b.input = &in;
        b.container = new QWidget;
        auto *box = new QVBoxLayout(b.container);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        const QString key = in.key;

        switch (in.kind) {
        case CalcInputKind::Number:
        case CalcInputKind::Whole: {
            b.label = makeLabel({});
            b.label->setObjectName(QStringLiteral("label.") + key);
            box->addWidget(b.label);
            auto *line = new QHBoxLayout;
            b.edit = new QLineEdit(d->session.form().text(key));
            b.edit->setObjectName(QStringLiteral("field.") + key);
            b.edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            line->addWidget(b.edit, 1);
            b.suffix = new QLabel;
            b.suffix->setObjectName(QStringLiteral("suffix.") + key);
            line->addWidget(b.suffix);
            box->addLayout(line);
            connect(b.edit, &QLineEdit::textChanged, this, [this, key](const QString &text) {
                if (d->syncing)
                    return;
                d->session.editText(key, text);
                refresh();
            });
            break;
        }
        case CalcInputKind::Selector: {
            b.label = makeLabel({});
            b.label->setObjectName(QStringLiteral("label.") + key);
            box->addWidget(b.label);
            auto *line = new QHBoxLayout;
            b.combo = new QComboBox;
            b.combo->setObjectName(QStringLiteral("selector.") + key);
            line->addWidget(b.combo, 1);
            b.suffix = new QLabel;
            b.suffix->setObjectName(QStringLiteral("suffix.") + key);
            line->addWidget(b.suffix);
            box->addLayout(line);
            connect(b.combo, &QComboBox::currentIndexChanged, this, [this, combo = b.combo, key](int index) {
                if (d->syncing || index < 0)
                    return;
                d->session.choose(key, combo->itemData(index).toString());
                refresh();
            });
            break;
        }
        case CalcInputKind::Radio: {
            auto *line = new QHBoxLayout;
            auto *group = new QButtonGroup(b.container);
            for (const CalcOption &o : in.options) {
                auto *r = new QRadioButton(o.shown());
                r->setObjectName(QStringLiteral("radio.%1.%2").arg(key, o.value));
                group->addButton(r);
                line->addWidget(r);
                b.radios.push_back(r);
                connect(r, &QRadioButton::toggled, this, [this, key, value = o.value](bool on) {
                    if (d->syncing || !on)
                        return;
                    d->session.choose(key, value);
                    refresh();
                });
            }
            box->addLayout(line);
            break;
        }
        case CalcInputKind::Switch: {
            auto *line = new QHBoxLayout;
            b.label = makeLabel({});
            b.label->setObjectName(QStringLiteral("label.") + key);
            QFont f = b.label->font();
            f.setBold(true);
            b.label->setFont(f);
            line->addWidget(b.label, 1);
            b.toggle = new QCheckBox;
            b.toggle->setObjectName(QStringLiteral("switch.") + key);
            line->addWidget(b.toggle);
            box->addLayout(line);
            connect(b.toggle, &QCheckBox::toggled, this, [this, key](bool on) {
                if (d->syncing)
                    return;
                d->session.setSwitch(key, on);
                refresh();
            });
            break;
        }
        case CalcInputKind::Info: {
            auto *card = new QFrame;
            card->setObjectName(QStringLiteral("infoCard"));
            card->setStyleSheet(QStringLiteral("#infoCard { background: #e3f2fd; border-radius: 8px; }"));
            auto *cl = new QVBoxLayout(card);
            b.label = makeLabel({});
            b.label->setObjectName(QStringLiteral("info"));
            cl->addWidget(b.label);
            box->addWidget(card);
            break;
        }
        case CalcInputKind::Text: {
            b.label = makeLabel({});
            b.label->setStyleSheet(QStringLiteral("color: %1;").arg(structural_style::kGrey));
            box->addWidget(b.label);
            break;
        }
        case CalcInputKind::Heading: {
            b.label = makeLabel({});
            QFont f = b.label->font();
            f.setBold(true);
            f.setPointSizeF(f.pointSizeF() * 1.15);
            b.label->setFont(f);
            box->addWidget(b.label);
            break;
        }
        case CalcInputKind::Divider: {
            auto *line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            line->setObjectName(QStringLiteral("inputDivider"));
            line->setStyleSheet(QStringLiteral("color: #e0e0e0;"));
            box->addWidget(line);
            break;
        }
        }

        if (in.kind != CalcInputKind::Info && in.kind != CalcInputKind::Text && in.kind != CalcInputKind::Heading
            && in.kind != CalcInputKind::Divider) {
            b.help = makeLabel({});
            b.help->setObjectName(QStringLiteral("help.") + key);
            b.help->setStyleSheet(QStringLiteral("color: %1;").arg(structural_style::kGrey));
            box->addWidget(b.help);
        }

        if (in.row >= 0) {
            if (!currentRow || currentRowId != in.row) {
                currentRow = new QHBoxLayout;
                currentRow->setSpacing(12);
                column->addLayout(currentRow);
                currentRowId = in.row;
            }
            currentRow->addWidget(b.container, in.stretch, Qt::AlignTop);
        } else {
            currentRow = nullptr;
            currentRowId = -1;
            column->addWidget(b.container);
        }
        d->bound.push_back(b);
    }

    card->addLayout(d->resultLayout);
    page->addWidget(d->resultCard);

    d->below = new QWidget;
    d->belowLayout = new QVBoxLayout(d->below);
    d->belowLayout->setContentsMargins(0, 0, 0, 0);
    page->addWidget(d->below);
    page->addStretch();

    setWidget(d->content);
    refresh();
}

CalculatorView::~CalculatorView() = default;

const CalcSession &CalculatorView::session() const { return d->session; }

void CalculatorView::refresh()
{
    const CalcForm &form = d->session.form();
    d->syncing = true;
    for (BoundInput &b : d->bound) {
        const CalcInput &in = *b.input;
        b.container->setVisible(in.visibleFor(form));
        if (b.label)
            b.label->setText(in.labelFor(form));
        if (b.suffix) {
            const QString s = in.suffixFor(form);
            b.suffix->setText(s);
            b.suffix->setVisible(!s.isEmpty());
        }
        if (b.help) {
            const QString h = in.helpFor(form);
            b.help->setText(h);
            b.help->setVisible(!h.isEmpty());
        }
        if (b.toggle)
            b.toggle->setChecked(form.isOn(in.key));
        if (b.combo) {
            std::vector<CalcOption> options = in.optionsFor(form);
            if (!sameOptions(options, b.shownOptions) || b.combo->count() != static_cast<int>(options.size())) {
                b.combo->clear();
                for (const CalcOption &o : options)
                    b.combo->addItem(o.shown(), o.value);
                b.shownOptions = std::move(options);
            }
            b.combo->setCurrentIndex(b.combo->findData(form.choice(in.key)));
        }
        for (QRadioButton *r : b.radios)
            r->setChecked(r->objectName() == QStringLiteral("radio.%1.%2").arg(in.key, form.choice(in.key)));
    }
    d->syncing = false;

    const CalcResultView view = d->session.view();
    renderItems(view.card, d->resultLayout);
    renderItems(view.below, d->belowLayout);
    d->below->setVisible(!view.below.empty());
}

QWidget *createTitledPage(const QString &title, QWidget *content, QWidget *parent)
{
    return structural_style::titledPage(title, content, nullptr, parent);
}

QWidget *createCalculatorPage(CalcDefinition definition, QWidget *parent)
{
    const QString title = definition.title;
    return createTitledPage(title, new CalculatorView(std::move(definition)), parent);
}

namespace {

// The body of a tabbed page: the selected tab's calculator, built afresh each
// time its tab is selected.
class TabbedBody : public QWidget {
public:
    ~TabbedBody() override
    {
        if (viewport_)
            viewport_->removeEventFilter(this);
    }

    TabbedBody(CalcTabbedDefinition def, QTabBar *tabs) : def_(std::move(def)), tabs_(tabs)
    {
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
        // A tab bar reads "&" as a shortcut marker; titles show it literally.
        for (const CalcDefinition &t : def_.tabs)
            tabs_->addTab(QString(t.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { show(index); });
        show(tabs_->currentIndex());
    }

private:
    void show(int index)
    {
        if (current_) {
            current_->viewport()->removeEventFilter(this);
            viewport_ = nullptr;
            layout_->removeWidget(current_);
            delete current_.data();
        }
        if (index < 0 || index >= static_cast<int>(def_.tabs.size()))
            return;
        current_ = new CalculatorView(def_.tabs[static_cast<size_t>(index)], this);
        viewport_ = current_->viewport();
        viewport_->installEventFilter(this);
        layout_->addWidget(current_);
    }

    // A horizontal swipe (a drag with the mouse) over the body moves to the
    // neighbouring tab, as a tap on its caption does.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!viewport_ || watched != viewport_)
            return QWidget::eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonPress) {
            swipeStart_ = static_cast<QMouseEvent *>(event)->position().toPoint();
            swiping_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease && swiping_) {
            swiping_ = false;
            const QPoint delta = static_cast<QMouseEvent *>(event)->position().toPoint() - swipeStart_;
            if (qAbs(delta.x()) >= kSwipeDistance && qAbs(delta.x()) > 2 * qAbs(delta.y())) {
                const int next = tabs_->currentIndex() + (delta.x() < 0 ? 1 : -1);
                if (next >= 0 && next < tabs_->count()) {
                    // Switched after this event: the view receiving it is replaced.
                    QMetaObject::invokeMethod(tabs_, [tabs = tabs_, next] { tabs->setCurrentIndex(next); },
                                              Qt::QueuedConnection);
                }
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    static constexpr int kSwipeDistance = 80;

    CalcTabbedDefinition def_;
    QWidget *viewport_ = nullptr; // the current view's viewport, watched for swipes
    QPoint swipeStart_;
    bool swiping_ = false;
    QTabBar *tabs_;
    QVBoxLayout *layout_;
    QPointer<CalculatorView> current_;
};

} // namespace

QWidget *createTabbedCalculatorPage(CalcTabbedDefinition definition, QWidget *parent)
{
    auto *tabs = new QTabBar;
    tabs->setObjectName(QStringLiteral("calculatorTabs"));
    tabs->setExpanding(true);
    const QString title = definition.title;
    auto *body = new TabbedBody(std::move(definition), tabs);
    return structural_style::titledPage(title, body, tabs, parent);
}

CalculatorPageBuilder calculatorPage(std::function<CalcDefinition()> definition)
{
    return [definition = std::move(definition)]() -> QWidget * { return createCalculatorPage(definition()); };
}

CalculatorPageBuilder tabbedCalculatorPage(std::function<CalcTabbedDefinition()> definition)
{
    return [definition = std::move(definition)]() -> QWidget * { return createTabbedCalculatorPage(definition()); };
}

} // namespace venkora
