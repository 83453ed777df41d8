/*
 * Builds the bottom sheet that adds a task to a project: it lists every analysis from the
 * repository, filters the list as the user types and opens a volume dialog for the chosen row. An
 * AsyncView switches between a spinner and the content, whose stacked faces are the data face
 * (search, count, list or empty state) and the error face. render follows the analyses notifier,
 * and applyFilter rebuilds shown_ from all_ and the query; row numbers always index shown_. Saving
 * prices the analysis, checks the total, then calls the controller's addTask, keeping the dialog
 * open with a reason on any refusal.
 */
#include "features/projects/presentation/add_task_sheet.h"

#include "core/database/database_provider.h"
#include "features/projects/providers/project_plan_rows.h"
#include "features/rab/data/rab_repository_provider.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/async_view.h"
#include "ui/button.h"
#include "ui/dialog_frame.h"
#include "ui/grouped_list.h"
#include "ui/icons.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "ui/text_field.h"
#include "ui/theme.h"

#include <QCoro/QCoroFuture>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace venkora {

// The loader watches the repository provider through the ref it is given, so the list is bound to
// whichever repository that provider supplies.
const state::AutoDisposeProvider<AllAnalyses> addTaskAnalysesProvider([](state::Ref& ref) {
    return std::make_shared<AllAnalyses>(ref, [](state::Ref& r) -> QCoro::Task<QList<RabAnalysis>> {
        auto repo = r.watch(rabRepositoryProvider);
        auto rows = repo->getAllAnalyses();
        co_return co_await std::move(rows);
    });
});

namespace {

const QColor kGrey(0x9E, 0x9E, 0x9E);
const QColor kOrange(0xFF, 0x98, 0x00);

// Plain text keeps names with markup from being shown as rich text; word wrap lets long messages
// break over lines.
QLabel* plainLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QLabel* iconLabel(const QString& icon, int size, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(parent);
    // The pixmap uses the parent's pixel ratio, so parent must not be null.
    l->setPixmap(ui::iconPixmap(icon, size, color, parent->devicePixelRatioF()));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

AddTaskSheet::AddTaskSheet(state::Scope& scope, std::shared_ptr<ProjectDetailController> controller, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
    setObjectName(QStringLiteral("addTaskSheet"));
    // No layout of its own: the sheet frame gives it all the height a sheet may have
    // (setFillsHeight in open()) and its one child follows its size.
    view_ = new ui::AsyncView(QStringLiteral("addTaskLoading"), QStringLiteral("addTaskLoadError"), this);

    auto* content = new QWidget;
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(8);
    // The data face is added first and the error face second; render relies on index 0 being the
    // data face.
    faces_ = new QStackedWidget(content);

    // The data face: search, count, list or empty state.
    auto* data = new QWidget;
    auto* dl = new QVBoxLayout(data);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(8);
    search_ = new ui::TextField(QString(), data);
    search_->setLeadingIcon(QStringLiteral("search"));
    search_->setHint(QStringLiteral("Cari analisa berdasarkan nama atau kode..."));
    search_->lineEdit()->setObjectName(QStringLiteral("addTaskSearch"));
    search_->lineEdit()->setClearButtonEnabled(true);
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addWidget(search_);
    dl->addLayout(searchRow);
    count_ = plainLabel(QString(), QStringLiteral("addTaskCount"), data);
    ui::theme::setTextStyle(count_, ui::theme::Type::BodySmall, ui::theme::kOnSurfaceVariant);
    count_->setContentsMargins(20, 0, 16, 0);
    dl->addWidget(count_);

    // results holds the list and the empty state; applyFilter reaches it through
    // list_->parentWidget(), so list_ must stay its direct child.
    auto* results = new QStackedWidget(data);
    results->setObjectName(QStringLiteral("addTaskResults"));
    list_ = new ui::GroupedListView(results);
    list_->setObjectName(QStringLiteral("addTaskList"));
    ui::GroupedListStyle style;
    style.badgeBackground = ui::theme::withAlpha(kOrange, 0.15);
    style.badgeForeground = QColor(0xE6, 0x51, 0x00);
    style.titleLines = 2;  // long analysis names show two lines before they are cut
    list_->setListStyle(style);
    results->addWidget(list_);

    empty_ = new QWidget(results);
    empty_->setObjectName(QStringLiteral("addTaskEmpty"));
    auto* el = new QVBoxLayout(empty_);
    el->addStretch(1);
    el->addWidget(iconLabel(QStringLiteral("search_off"), 64, kGrey, empty_));
    auto* none = plainLabel(QStringLiteral("Tidak ada hasil"), QStringLiteral("addTaskEmptyTitle"), empty_);
    none->setAlignment(Qt::AlignCenter);
    ui::theme::setTextStyle(none, ui::theme::Type::TitleMedium, ui::theme::kOnSurface);
    el->addWidget(none);
    emptyText_ = plainLabel(QString(), QStringLiteral("addTaskEmptyText"), empty_);
    emptyText_->setAlignment(Qt::AlignCenter);
    ui::theme::setTextStyle(emptyText_, ui::theme::Type::BodyMedium, ui::theme::kOnSurfaceVariant);
    el->addWidget(emptyText_);
    el->addSpacing(8);
    auto* clear = new ui::Button(QStringLiteral("Hapus Pencarian"), ui::Button::Tonal, empty_);
    clear->setObjectName(QStringLiteral("addTaskClearSearch"));
    el->addWidget(clear, 0, Qt::AlignHCenter);
    el->addStretch(1);
    results->addWidget(empty_);
    dl->addWidget(results, 1);
    faces_->addWidget(data);

    // The error face.
    error_ = new QWidget;
    error_->setObjectName(QStringLiteral("addTaskError"));
    auto* xl = new QVBoxLayout(error_);
    xl->addStretch(1);
    xl->addWidget(iconLabel(QStringLiteral("error"), 56, ui::theme::kError, error_));
    auto* bad = plainLabel(QStringLiteral("Terjadi kesalahan"), QStringLiteral("addTaskErrorTitle"), error_);
    bad->setAlignment(Qt::AlignCenter);
    ui::theme::setTextStyle(bad, ui::theme::Type::TitleMedium, ui::theme::kOnSurface);
    xl->addWidget(bad);
    errorText_ = plainLabel(QString(), QStringLiteral("addTaskErrorText"), error_);
    errorText_->setAlignment(Qt::AlignCenter);
    ui::theme::setTextStyle(errorText_, ui::theme::Type::BodyMedium, ui::theme::kOnSurfaceVariant);
    xl->addWidget(errorText_);
    xl->addStretch(1);
    faces_->addWidget(error_);
    cl->addWidget(faces_);
    view_->setContent(content);

    // The query is stored lower-cased and compared with lower-cased names and codes, so matching
    // ignores case: "BETON" finds an analysis named "Pekerjaan Beton".
    connect(search_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        _searchQuery = text.toLower();
        applyFilter();
    });
    // Clearing the field fires textChanged, which resets the filter; focus goes back to the field
    // for a new query.
    connect(clear, &QAbstractButton::clicked, this, [this] {
        search_->lineEdit()->clear();
        search_->lineEdit()->setFocus();
    });
    // The activated row number indexes shown_, the filtered list, not all_.
    connect(list_, &ui::GroupedListView::rowActivated, this, &AddTaskSheet::openVolumeDialog);
    // The filter gives the search field its Down and Enter handling in eventFilter below.
    search_->lineEdit()->installEventFilter(this);

    // db_ is kept for pricing in the volume dialog; connecting before the first render means any
    // later state change redraws the sheet.
    db_ = scope.read(databaseProvider);
    analyses_ = scope.read(addTaskAnalysesProvider);
    connect(analyses_.get(), &state::NotifierBase::changed, this, &AddTaskSheet::render);
    render();
}

AddTaskSheet::~AddTaskSheet() = default;

// Shows the sheet without waiting for it to close and returns it at once.
AddTaskSheet* AddTaskSheet::open(QWidget* page, state::Scope& scope,
                                 std::shared_ptr<ProjectDetailController> controller) {
    auto* frame = new ui::BottomSheetFrame(QStringLiteral("Pilih Analisa"));
    frame->setFillsHeight(true);  // the list scrolls inside; its empty state stands in view
    auto* sheet = new AddTaskSheet(scope, std::move(controller));
    frame->setContent(sheet);
    // The first input is the search field, which the spinner hides at first; render focuses it
    // once the data arrive.
    frame->setFirstInput(sheet->search_->lineEdit());
    state::fireAndForget(ui::OverlayHost::of(page)->showBottomSheet(frame), "add-task sheet");
    return sheet;
}

// The hint comes from the view, since the sheet has no layout to compute one.
QSize AddTaskSheet::sizeHint() const { return view_->sizeHint(); }

void AddTaskSheet::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The one child is sized to the whole sheet by hand, as no layout does it.
    view_->setGeometry(rect());
}

bool AddTaskSheet::eventFilter(QObject* watched, QEvent* event) {
    // Keys get special handling only while the list has rows; otherwise they reach the line edit
    // as usual.
    if (watched == search_->lineEdit() && event->type() == QEvent::KeyPress && !shown_.isEmpty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With no current row, row 0 is used, so Down selects the first row and Enter opens the
        // first match.
        const int current = list_->currentIndex().isValid() ? list_->currentIndex().row() : 0;
        if (key == Qt::Key_Down) {
            list_->setFocus(Qt::TabFocusReason);
            list_->setCurrentIndex(list_->model()->index(current, 0));
            // Returning true swallows the key so the line edit does not also act on it.
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openVolumeDialog(current);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The visible state is checked in order: loading, then error, then empty or list;
// isVisibleTo(this) judges the empty state even while the sheet itself is hidden.
QString AddTaskSheet::face() const {
    if (view_->currentWidget() == view_->loadingWidget()) return QStringLiteral("loading");
    if (faces_->currentWidget() == error_) return QStringLiteral("error");
    return empty_->isVisibleTo(this) ? QStringLiteral("empty") : QStringLiteral("list");
}

void AddTaskSheet::render() {
    const auto& s = analyses_->state();
    s.when([this] { view_->showLoading(); },
           [this, &s](const std::exception_ptr&) {
               errorText_->setText(QStringLiteral("Error: ") + s.errorMessage());
               faces_->setCurrentWidget(error_);
               view_->showContent();
           },
           [this](const QList<RabAnalysis>& all) {
               // The full list is kept so later keystrokes filter it without a reload.
               all_ = all;
               // The data face replaces any error face left by an earlier failure.
               faces_->setCurrentIndex(0);
               applyFilter();
               view_->showContent();
               // The field was hidden behind the spinner when the sheet opened: focus it once shown.
               if (!searchFocused_ && isVisible()) {
                   searchFocused_ = true;
                   search_->lineEdit()->setFocus(Qt::OtherFocusReason);
               }
           });
}

void AddTaskSheet::applyFilter() {
    // shown_ is rebuilt from scratch on each call and keeps the order of all_; an empty query
    // keeps every analysis.
    shown_.clear();
    for (const RabAnalysis& a : all_)
        if (_searchQuery.isEmpty() || a.name.toLower().contains(_searchQuery) ||
            a.code.toLower().contains(_searchQuery))
            shown_.append(a);
    QList<ui::GroupedRow> rows;
    rows.reserve(shown_.size());
    for (const RabAnalysis& a : shown_)
        rows.append(ui::GroupedRow{.kind = ui::GroupedRow::Card,
                                   .id = a.id,
                                   .title = a.name,
                                   .icon = QStringLiteral("construction"),
                                   .tag = a.code,
                                   .trailingIcon = QStringLiteral("arrow_forward"),
                                   .activatable = true,
                                   .menu = {}});
    list_->setRows(std::move(rows));
    count_->setVisible(!shown_.isEmpty());
    // The count hides when nothing matches; three matches read "3 analisa ditemukan".
    count_->setText(QString::number(shown_.size()) + QStringLiteral(" analisa ditemukan"));
    // The empty-state text quotes the stored query, which is lower-cased, so typing "Beton" shows
    // "beton".
    emptyText_->setText(QStringLiteral("Tidak ditemukan analisa dengan kata kunci \"") + _searchQuery +
                        QStringLiteral("\""));
    auto* results = static_cast<QStackedWidget*>(list_->parentWidget());
    // The cast gives both branches of the conditional one pointer type.
    results->setCurrentWidget(shown_.isEmpty() ? empty_ : static_cast<QWidget*>(list_));
}

void AddTaskSheet::openVolumeDialog(int row) {
    // Rows outside shown_, such as -1, are ignored.
    if (row < 0 || row >= shown_.size()) return;
    _showVolumeInput(shown_[row].id, shown_[row].name);
}

void AddTaskSheet::_showVolumeInput(qint64 analysisId, const QString& name) {
    auto* frame = new ui::DialogFrame(name);
    frame->setObjectName(QStringLiteral("volumeDialog"));
    auto* field = new ui::TextField(QStringLiteral("Volume"));
    field->setHint(QStringLiteral("Contoh: 10,5 atau 10.5 (koma atau titik desimal)"));
    field->setSuffix(QStringLiteral("m³/m²/bh"));
    field->lineEdit()->setObjectName(QStringLiteral("volumeInput"));
    field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    frame->setContent(field);
    frame->setFirstInput(field->lineEdit());
    frame->addAction(QStringLiteral("Batal"), ui::Button::Text)->setObjectName(QStringLiteral("volumeCancel"));
    ui::Button* save = frame->addButton(QStringLiteral("Simpan"), ui::Button::Filled, true);
    save->setObjectName(QStringLiteral("volumeSave"));
    // These QPointers let the save coroutine notice a dialog or sheet that closed while it waited.
    QPointer<ui::DialogFrame> dialog(frame);
    QPointer<AddTaskSheet> sheet(this);
    // A new text clears the error of the last refusal.
    connect(field->lineEdit(), &QLineEdit::textChanged, field, [field] { field->setErrorText(QString()); });
    connect(save, &QAbstractButton::clicked, frame,
            [dialog, sheet, field, analysisId, save, c = controller_, db = db_] {
                // A click while a save is running is ignored, so one dialog sends one write at a
                // time.
                if (save->isBusy()) return;
                const std::optional<double> volume = parseVolume(field->text());
                // Unparseable text and volumes not above zero are refused with a four-second snack
                // bar; the negated comparison also refuses NaN, for which every comparison is
                // false.
                if (!volume || !(*volume > 0)) {
                    ui::SnackBarHost::showMessage(dialog, volumeRefusalText(field->text()), ui::SnackKind::Error, 4000);
                    return;
                }
                // The button turns busy before any awaiting, and only refuse turns it back.
                save->setBusy(true);
                const double v = *volume;
                // The coroutine reaches the field and button through QPointer, since either may be
                // destroyed before it resumes.
                QPointer<ui::TextField> input(field);
                QPointer<ui::Button> button(save);
                state::spawn(
                    [dialog, sheet, c, db, analysisId, v, input, button]() -> QCoro::Task<> {
                        // Not added: the dialog stays open with the typed volume and the reason
                        // under it, to try again.
                        auto refuse = [&](const QString& why) {
                            if (button) button->setBusy(false);
                            if (input) input->setErrorText(why);
                        };
                        // The task's total at the analysis's current price must stay a
                        // finite amount within what sums and reports take.
                        std::optional<double> price;
                        QString failure;
                        // A throwing price lookup is caught and its message kept, so it ends in
                        // the same refusal as a missing price.
                        try {
                            auto pricing = db->calculateAnalysisPrice(analysisId);
                            price = co_await std::move(pricing);
                        } catch (...) {
                            failure = state::exceptionMessage(std::current_exception());
                        }
                        // With no price, the refusal carries the caught message, or none when the
                        // lookup returned no price without throwing.
                        if (!price) co_return refuse(QStringLiteral("Gagal menambah pekerjaan: ") + failure);
                        // A total that taskTotalFits rejects for this volume and price is refused
                        // before anything is written.
                        if (!taskTotalFits(v, *price)) co_return refuse(taskTotalTooLargeText());
                        auto add = c->addTask(analysisId, v);
                        // ProjectWrite holds a message when the write was refused and is empty on
                        // success.
                        const ProjectWrite refused = co_await std::move(add);
                        if (refused) co_return refuse(QStringLiteral("Gagal menambah pekerjaan: ") + *refused);
                        // Closes the dialog, then the sheet, only while both are still open.
                        if (!dialog || !sheet) co_return;
                        // The sheet closes only when closing the dialog succeeded.
                        if (ui::OverlayHost::closeFor(dialog)) ui::OverlayHost::closeFor(sheet);
                    },
                    "add task");
            });
    // Nothing awaits the dialog; the save lambda and its coroutine do all the work.
    state::fireAndForget(ui::OverlayHost::of(this)->showDialog(frame), "volume dialog");
}

}  // namespace venkora
