/*
 * Shows one project's cost plan and sends each edit of it through the project's detail controller.
 * The constructor builds the scaffold with app-bar actions for both normal and selection mode, the
 * total and schedule cards and a grouped list, then connects the controller's changed signal to
 * render. render passes the controller state to the AsyncView with fillPlan as the filler.
 * fillPlan keeps plan_ and rows_ in step, so a list row index from a menu or activation signal
 * maps back to a section and a task. Dialogs and sheets write through the controller in coroutines
 * that check QPointers before touching the page or the dialog afterwards. Selection mode gathers
 * task ids in _selectedTaskIds; renderAppBar and render run after each change, and runBatch
 * applies a move or a delete to each id in turn.
 */
#include "features/projects/presentation/project_detail_page.h"

#include "features/projects/presentation/add_task_sheet.h"
#include "features/projects/presentation/report_launcher.h"
#include "features/projects/providers/project_list_controller.h"
#include "router/navigator.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/async_view.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/chip.h"
#include "ui/dialog_frame.h"
#include "ui/grouped_list.h"
#include "ui/icons.h"
#include "ui/menu.h"
#include "ui/list_row.h"
#include "ui/overlay_host.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/text.h"
#include "ui/text_field.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace venkora {

namespace {

const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kDeepOrange(0xE6, 0x51, 0x00);
const QColor kBlue(0x19, 0x76, 0xD2);
const QColor kSelectedBlue(0x21, 0x96, 0xF3);
const QColor kRed(0xD3, 0x2F, 0x2F);

// Plain text, so names coming from stored data are never read as rich text.
QLabel* plainLabel(const QString& text, const QString& name, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// parent must not be null: its device pixel ratio sizes the pixmap for the screen it is shown on.
QLabel* iconLabel(const QString& icon, int size, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(ui::iconPixmap(icon, size, color, parent->devicePixelRatioF()));
    l->setFixedSize(size, size);
    return l;
}

// A confirmation whose red "Hapus" waits for `work` and then closes the dialog if it is still open.
void confirmThenWait(QWidget* from, const QString& name, const QString& title, const QString& text,
                     std::function<QCoro::Task<ProjectWrite>()> work) {
    // Cancel is added as an action, while the delete button is a plain button, so clicking it does
    // not close the dialog; its handler closes the dialog only after `work` finishes.
    auto* d = new ui::DialogFrame(title);
    d->setObjectName(name);
    d->setText(text);
    d->addAction(QStringLiteral("Batal"), ui::Button::Text, QVariant(), true)
        ->setObjectName(name + QStringLiteral("Cancel"));
    ui::Button* del = d->addButton(QStringLiteral("Hapus"), ui::Button::Text);
    del->setObjectName(name + QStringLiteral("Confirm"));
    del->setColors(Qt::transparent, kRed);
    QPointer<ui::DialogFrame> dialog(d);
    QPointer<QWidget> page(from);
    QObject::connect(del, &QAbstractButton::clicked, d, [dialog, del, work, page] {
        // The button is not made ready again, because the dialog closes whether the work was
        // refused or done.
        del->setBusy(true);
        state::spawn(
            [dialog, work, page]() -> QCoro::Task<> {
                auto run = work();
                const ProjectWrite refused = co_await std::move(run);
                // Checked through a QPointer because the user may have dismissed the dialog while
                // the work ran.
                if (dialog) ui::OverlayHost::closeFor(dialog);
                // Nothing deleted: the plan stays as it was, and says why.
                if (refused && page)
                    ui::SnackBarHost::showMessage(page, QStringLiteral("Gagal menghapus: ") + *refused,
                                                  ui::SnackKind::Error);
            },
            "confirmed delete");
    });
    // The dialog's own answer is not awaited; the delete button's handler decides what happens.
    state::fireAndForget(ui::OverlayHost::of(from)->showDialog(d), "confirmation");
}

// Runs `write` with `button` busy: done, the dialog closes; refused, it stays open with what was
// typed in `field` and the reason under it, and the button is ready for another try.
void saveThenClose(QPointer<ui::DialogFrame> dialog, QPointer<ui::TextField> field, QPointer<ui::Button> button,
                   std::function<QCoro::Task<ProjectWrite>()> write) {
    // button is dereferenced here without a check, so it must still exist when this is called. On
    // success it stays busy, since the dialog closes.
    button->setBusy(true);
    state::spawn(
        [dialog, field, button, write]() -> QCoro::Task<> {
            auto run = write();
            // A non-empty ProjectWrite means the write was refused and holds the reason; an empty
            // one means it was done.
            const ProjectWrite refused = co_await std::move(run);
            if (refused) {
                if (button) button->setBusy(false);
                if (field) field->setErrorText(QStringLiteral("Gagal menyimpan: ") + *refused);
                co_return;
            }
            if (dialog) ui::OverlayHost::closeFor(dialog);
        },
        "dialog save");
}

// A dialog with one name field; "save" runs with the text unless it is empty (blanks count). A
// refused save keeps the dialog open with the typed name and the reason under it.
void sectionNameDialog(QWidget* from, const QString& title, const QString& start, const QString& saveText,
                       std::function<QCoro::Task<ProjectWrite>(const QString&)> save) {
    auto* d = new ui::DialogFrame(title);
    d->setObjectName(QStringLiteral("sectionDialog"));
    auto* field = new ui::TextField(QStringLiteral("Nama Section"));
    field->setHint(QStringLiteral("Contoh: A. PEKERJAAN PONDASI"));
    field->setText(start);
    field->lineEdit()->setObjectName(QStringLiteral("sectionNameInput"));
    field->lineEdit()->setInputMethodHints(Qt::ImhUppercaseOnly);
    d->setContent(field);
    d->setFirstInput(field->lineEdit());
    d->addAction(QStringLiteral("Batal"), ui::Button::Text)->setObjectName(QStringLiteral("sectionCancel"));
    ui::Button* ok = d->addButton(saveText, ui::Button::Filled, true);
    ok->setObjectName(QStringLiteral("sectionSave"));
    QPointer<ui::DialogFrame> dialog(d);
    QPointer<ui::TextField> input(field);
    QPointer<ui::Button> button(ok);
    // Typing again clears a refusal message shown under the field.
    QObject::connect(field->lineEdit(), &QLineEdit::textChanged, field, [field] { field->setErrorText(QString()); });
    QObject::connect(ok, &QAbstractButton::clicked, d, [dialog, input, button, save] {
        const QString name = input->text();
        // The busy check stops a second click or Enter from starting another save while one runs.
        // Only a fully empty text is refused, so a name of spaces is saved.
        if (name.isEmpty() || button->isBusy()) return;
        saveThenClose(dialog, input, button, [save, name] { return save(name); });
    });
    state::fireAndForget(ui::OverlayHost::of(from)->showDialog(d), "section dialog");
}

}  // namespace

ProjectDetailPage::ProjectDetailPage(state::Scope& scope, qint64 id, QWidget* parent)
    : QWidget(parent), scope_(scope), id_(id) {
    setObjectName(QStringLiteral("ProjectDetailPage"));
    // A focus policy lets the page take focus on its first show, which the Ctrl+N and Ctrl+P
    // shortcuts need.
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scaffold_ = new ui::Scaffold(QStringLiteral("Detail Proyek"), this);
    outer->addWidget(scaffold_);

    // App bar actions of both modes; renderAppBar() shows the ones of the current mode.
    selectButton_ = scaffold_->addAction(ui::icon(QStringLiteral("checklist"), ui::theme::kOnSurface),
                                         QStringLiteral("Pilih Task"), QStringLiteral("selectTasksButton"));
    menuButton_ = scaffold_->addAction(ui::icon(QStringLiteral("more_vert"), ui::theme::kOnSurface),
                                       QStringLiteral("Menu Proyek"), QStringLiteral("projectMenuButton"));
    pdfButton_ = scaffold_->addAction(ui::icon(QStringLiteral("pdf"), ui::theme::kOnSurface),
                                      QStringLiteral("Export Laporan (Ctrl+P)"), QStringLiteral("exportPdfButton"));
    moveButton_ = scaffold_->addAction(ui::icon(QStringLiteral("drive_file_move"), ui::theme::kOnSurface),
                                       QStringLiteral("Pindah Section"), QStringLiteral("batchMoveButton"));
    deleteButton_ = scaffold_->addAction(ui::icon(QStringLiteral("delete"), ui::theme::kOnSurface),
                                         QStringLiteral("Hapus"), QStringLiteral("batchDeleteButton"));
    auto* menu = new ui::Menu(this);
    projectMenu_ = menu;
    projectMenu_->setObjectName(QStringLiteral("projectMenu"));
    auto addEntry = [menu](const QString& key, const QString& icon, const QColor& color, const QString& text) {
        QAction* a = menu->addEntry(ui::icon(icon, color), text);
        a->setObjectName(key);
        return a;
    };
    // Editing the project reloads the plan once the form closes; opening the schedule does not.
    connect(addEntry(QStringLiteral("edit"), QStringLiteral("edit"), ui::theme::kOnSurfaceVariant,
                     QStringLiteral("Edit Proyek")),
            &QAction::triggered, this, [this] { push(QStringLiteral("/projects/edit/%1").arg(id_), true); });
    connect(addEntry(QStringLiteral("schedule"), QStringLiteral("calendar"), ui::theme::kOnSurfaceVariant,
                     QStringLiteral("Jadwal & Kurva S")),
            &QAction::triggered, this, [this] { push(QStringLiteral("/projects/%1/schedule").arg(id_), false); });
    connect(addEntry(QStringLiteral("delete"), QStringLiteral("delete"), kRed, QStringLiteral("Hapus Proyek")),
            &QAction::triggered, this, &ProjectDetailPage::_confirmDelete);
    connect(selectButton_, &QToolButton::clicked, this, &ProjectDetailPage::_toggleSelectionMode);
    connect(menuButton_, &QToolButton::clicked, this, [this] {
        projectMenu_->popupWithin(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())), menuButton_->hasFocus());
    });
    connect(pdfButton_, &QToolButton::clicked, this, &ProjectDetailPage::_showPdfOptions);
    // The batch move is a coroutine, started without waiting for it.
    connect(moveButton_, &QToolButton::clicked, this,
            [this] { state::fireAndForget(_showBatchMoveDialog(), "batch move sheet"); });
    connect(deleteButton_, &QToolButton::clicked, this, &ProjectDetailPage::_showBatchDeleteDialog);

    // The body: total card, schedule card, heading, and the only scrolling part, the plan.
    view_ = new ui::AsyncView(QStringLiteral("projectDetailLoading"), QStringLiteral("projectDetailError"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 12, 0, 0);
    col->setSpacing(12);

    auto* totalCard = ui::whiteCard(QStringLiteral("projectTotalCard"));
    auto* tl = new QVBoxLayout(totalCard);
    tl->setContentsMargins(20, 16, 20, 16);
    tl->setSpacing(6);
    name_ = plainLabel(QString(), QStringLiteral("projectName"), totalCard);
    name_->setWordWrap(true);
    ui::theme::setTextStyle(name_, ui::theme::Type::TitleMedium, ui::theme::kOnSurface);
    tl->addWidget(name_);
    auto* labelRow = new QHBoxLayout;
    auto* totalLabel = plainLabel(QStringLiteral("Total Estimasi RAB"), QStringLiteral("projectTotalLabel"), totalCard);
    ui::theme::setTextStyle(totalLabel, ui::theme::Type::TitleSmall, ui::theme::kOnSurfaceVariant);
    labelRow->addWidget(totalLabel);
    labelRow->addStretch(1);
    auto* rp = new ui::Badge(QStringLiteral("Rp"), totalCard);
    rp->setColors(ui::theme::kPrimaryContainer, ui::theme::kOnPrimaryContainer);
    labelRow->addWidget(rp);
    tl->addLayout(labelRow);
    total_ = plainLabel(QString(), QStringLiteral("projectTotal"), totalCard);
    QFont tf = ui::theme::font(ui::theme::Type::HeadlineMedium);
    tf.setBold(true);
    total_->setFont(tf);
    ui::theme::setTextColor(total_, ui::theme::kPrimary);
    total_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tl->addWidget(total_);

    auto* scheduleCard = new ui::Card(ui::Card::Outlined);
    scheduleCard->setObjectName(QStringLiteral("projectScheduleCard"));
    scheduleCard->setClickable(true);
    auto* sl = new QHBoxLayout(scheduleCard);
    sl->setContentsMargins(16, 12, 12, 12);
    sl->setSpacing(12);
    sl->addWidget(iconLabel(QStringLiteral("chart"), 28, ui::theme::kPrimary, scheduleCard));
    auto* st = new QVBoxLayout;
    st->setSpacing(2);
    auto* sTitle = plainLabel(QStringLiteral("Jadwal & Kurva S"), QStringLiteral("projectScheduleTitle"), scheduleCard);
    ui::theme::setTextStyle(sTitle, ui::theme::Type::TitleMedium, ui::theme::kOnSurface);
    auto* sLine = plainLabel(QStringLiteral("Grafik progres dan pengaturan minggu"),
                             QStringLiteral("projectScheduleLine"), scheduleCard);
    ui::theme::setTextStyle(sLine, ui::theme::Type::BodyMedium, ui::theme::kOnSurfaceVariant);
    st->addWidget(sTitle);
    st->addWidget(sLine);
    sl->addLayout(st, 1);
    sl->addWidget(iconLabel(QStringLiteral("chevron_right"), 24, ui::theme::kOnSurfaceVariant, scheduleCard));
    connect(scheduleCard, &ui::Card::clicked, this,
            [this] { push(QStringLiteral("/projects/%1/schedule").arg(id_), false); });

    auto* cards = new QVBoxLayout;
    cards->setContentsMargins(16, 0, 16, 0);
    cards->setSpacing(12);
    cards->addWidget(totalCard);
    cards->addWidget(scheduleCard);
    heading_ = plainLabel(QString(), QStringLiteral("projectTaskHeading"));
    ui::theme::setTextStyle(heading_, ui::theme::Type::TitleMedium, ui::theme::kOnSurface);
    cards->addWidget(heading_);
    col->addLayout(cards);

    list_ = new ui::GroupedListView;
    list_->setObjectName(QStringLiteral("projectPlanList"));
    ui::GroupedListStyle style;
    style.badgeBackground = ui::theme::withAlpha(kOrange, 0.15);
    style.badgeForeground = kDeepOrange;
    style.trailingColor = kBlue;
    style.highlightColor = kSelectedBlue;
    style.bottomSpace = 88;  // the floating button never covers the last entry
    list_->setListStyle(style);
    col->addWidget(list_, 1);
    connect(list_, &ui::GroupedListView::menuChosen, this, &ProjectDetailPage::onMenuChosen);
    connect(list_, &ui::GroupedListView::footerClicked, this, &ProjectDetailPage::_showAddSectionDialog);
    // Only task rows toggle selection. The index goes through rows_ into plan_, and the footer,
    // whose index equals rows_.size(), fails the bound check.
    connect(list_, &ui::GroupedListView::rowActivated, this, [this](int row) {
        if (row >= 0 && row < rows_.size() && rows_[row].kind == ProjectPlanRow::Kind::Task)
            _toggleTaskSelection(plan_.sections[rows_[row].section].tasks[rows_[row].task].task.id);
    });

    view_->setContent(content);
    scaffold_->setBody(view_);
    QPushButton* fab =
        scaffold_->setFloatingButton(ui::icon(QStringLiteral("add_task"), ui::theme::kOnPrimaryContainer),
                                     QStringLiteral("Tambah Pekerjaan (Ctrl+N)"), QStringLiteral("addTaskButton"));
    connect(fab, &QPushButton::clicked, this, &ProjectDetailPage::_showAddTaskDialog);

    // Both shortcuts work while the page or anything on it has the focus, in every body state
    // and in both modes; a dialog or sheet above the page is outside it and keeps its own keys.
    auto* addKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    addKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(addKey, &QShortcut::activated, this, &ProjectDetailPage::_showAddTaskDialog);
    auto* pdfKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    pdfKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pdfKey, &QShortcut::activated, this, &ProjectDetailPage::_showPdfOptions);

    // The controller is read once; every change it announces re-renders the page. renderAppBar
    // runs first so the title and actions match the mode before the first fill.
    controller_ = scope_.read(projectDetailControllerProvider(id_));
    connect(controller_.get(), &state::NotifierBase::changed, this, &ProjectDetailPage::render);
    renderAppBar();
    render();
}

ProjectDetailPage::~ProjectDetailPage() = default;

void ProjectDetailPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Focus is taken only on the first show, so that later shows do not pull focus from where the
    // user left it.
    if (!focused_) {
        focused_ = true;
        setFocus(Qt::OtherFocusReason);
    }
}

QString ProjectDetailPage::face() const {
    if (view_->currentWidget() == view_->loadingWidget()) return QStringLiteral("loading");
    if (view_->currentWidget() == view_->errorLabel()) return QStringLiteral("error");
    // Anything that is neither the loading widget nor the error label counts as content.
    return QStringLiteral("content");
}

void ProjectDetailPage::render() {
    // The view is given the whole state together with fillPlan as the filler for its value.
    view_->showValue(controller_->state(), [this](const ProjectDetailState& plan) { fillPlan(plan); });
}

void ProjectDetailPage::fillPlan(const ProjectDetailState& plan) {
    // plan_ and rows_ are replaced together, because list signals index rows_ and then plan_, and
    // both must come from the same state.
    plan_ = plan;
    rows_ = projectPlanRows(plan_);
    int taskCount = 0;
    // Only tasks are counted for the heading; section headers and empty-section notes are not.
    for (const ProjectSectionView& s : plan_.sections) taskCount += int(s.tasks.size());
    name_->setText(ui::shownText(plan_.project.name));
    total_->setText(rupiahText(plan_.grandTotal));
    heading_->setText(QStringLiteral("Daftar Pekerjaan (%1)").arg(taskCount));

    const QList<ui::RecordMenuEntry> sectionMenu{
        {.id = QStringLiteral("edit"), .text = QStringLiteral("Ubah Nama Section"), .icon = QStringLiteral("edit")},
        {.id = QStringLiteral("delete"),
         .text = QStringLiteral("Hapus Section"),
         .icon = QStringLiteral("delete"),
         .color = kRed},
    };
    const QList<ui::RecordMenuEntry> taskMenu{
        {.id = QStringLiteral("edit"), .text = QStringLiteral("Edit Volume"), .icon = QStringLiteral("edit")},
        {.id = QStringLiteral("move"),
         .text = QStringLiteral("Pindah Section"),
         .icon = QStringLiteral("drive_file_move")},
        {.id = QStringLiteral("delete"),
         .text = QStringLiteral("Hapus"),
         .icon = QStringLiteral("delete"),
         .color = kRed},
    };
    QList<ui::GroupedRow> rows;
    // One extra slot for the footer appended after the loop.
    rows.reserve(rows_.size() + 1);
    for (const ProjectPlanRow& r : rows_) {
        // Every plan row, whatever its kind, names its section by index into plan_.sections.
        const ProjectSectionView& section = plan_.sections[r.section];
        switch (r.kind) {
            case ProjectPlanRow::Kind::SectionHeader:
                // The row id is the section's group id and its title is the group name in upper
                // case.
                rows.append(ui::GroupedRow{.kind = ui::GroupedRow::Header,
                                           .id = section.group->id,
                                           .title = section.group->name.toUpper(),
                                           .menuIcon = QStringLiteral("more_horiz"),
                                           .menu = sectionMenu});
                break;
            case ProjectPlanRow::Kind::EmptySection:
                rows.append(ui::GroupedRow{.kind = ui::GroupedRow::Note,
                                           .title = QStringLiteral("Belum ada pekerjaan di section ini")});
                break;
            case ProjectPlanRow::Kind::Task: {
                const ProjectTaskItemView& line = section.tasks[r.task];
                ui::GroupedRow row{.kind = ui::GroupedRow::Card,
                                   .id = line.task.id,
                                   .title = line.analysis.name,
                                   .subtitle = taskLineSubtitle(line),
                                   .icon = QStringLiteral("construction")};
                // In selection mode a task row becomes a checkbox with no price and no menu, so a
                // tap can only select it.
                if (_isSelectionMode) {
                    row.checkable = true;
                    row.checked = _selectedTaskIds.contains(line.task.id);
                } else {
                    row.trailingText = rupiahText(line.total);
                    row.menu = taskMenu;
                }
                rows.append(std::move(row));
                break;
            }
        }
    }
    // The footer always comes last, so every earlier list index equals the matching index in
    // rows_.
    rows.append(ui::GroupedRow{.kind = ui::GroupedRow::Footer,
                               .title = QStringLiteral("Buat Section Baru"),
                               .icon = QStringLiteral("playlist_add")});
    list_->setRows(std::move(rows));
}

void ProjectDetailPage::renderAppBar() {
    const bool sel = _isSelectionMode;
    // In selection mode the title shows the number selected, for example "3 dipilih".
    scaffold_->setTitle(sel ? QStringLiteral("%1 dipilih").arg(_selectedTaskIds.size())
                            : QStringLiteral("Detail Proyek"));
    selectButton_->setVisible(!sel);
    menuButton_->setVisible(!sel);
    pdfButton_->setVisible(!sel);
    // The move and delete actions appear only once at least one task is selected.
    moveButton_->setVisible(sel && !_selectedTaskIds.isEmpty());
    deleteButton_->setVisible(sel && !_selectedTaskIds.isEmpty());
    QToolButton* back = scaffold_->backButton();
    if (sel) {
        back->setIcon(ui::icon(QStringLiteral("close"), ui::theme::kOnSurface));
        back->setToolTip(QStringLiteral("Tutup"));
        scaffold_->setBackMode(ui::Scaffold::Back::Shown);
        // In selection mode the back button leaves selection mode instead of leaving the page;
        // Automatic restores the normal back behaviour.
        scaffold_->setBackHandler([this] { _toggleSelectionMode(); });
    } else {
        back->setIcon(ui::icon(QStringLiteral("arrow_back"), ui::theme::kOnSurface));
        back->setToolTip(QStringLiteral("Kembali"));
        scaffold_->setBackMode(ui::Scaffold::Back::Automatic);
        scaffold_->setBackHandler(nullptr);
    }
}

void ProjectDetailPage::_toggleSelectionMode() {
    _isSelectionMode = !_isSelectionMode;
    // Leaving selection mode clears the selection, so each new selection mode starts empty.
    if (!_isSelectionMode) _selectedTaskIds.clear();
    renderAppBar();
    render();
}

void ProjectDetailPage::_toggleTaskSelection(qint64 taskId) {
    // A tap on a selected task removes it; a tap on any other task adds it.
    if (_selectedTaskIds.contains(taskId))
        _selectedTaskIds.removeAll(taskId);
    else
        _selectedTaskIds.append(taskId);
    renderAppBar();
    render();
}

void ProjectDetailPage::push(const QString& location, bool reloadAfter) {
    auto* r = router::Router::of(this);
    // Without a router above the page there is nowhere to go, and nothing happens.
    if (!r) return;
    QPointer<ProjectDetailPage> self(this);
    state::spawn(
        [r, location, reloadAfter, self]() -> QCoro::Task<> {
            auto pushed = r->push(location);
            // Waits until the pushed page is closed; the page may have been destroyed by then, so
            // it is checked through self.
            co_await std::move(pushed);
            // The project form may have changed the project: reload the plan, with or without a result.
            if (reloadAfter && self) self->scope_.invalidate(projectDetailControllerProvider(self->id_));
        },
        "project detail push");
}

void ProjectDetailPage::_showAddTaskDialog() { AddTaskSheet::open(this, scope_, controller_); }

void ProjectDetailPage::_showPdfOptions() { ReportLauncher::open(this, id_); }

void ProjectDetailPage::_showAddSectionDialog() {
    auto c = controller_;
    sectionNameDialog(this, QStringLiteral("Buat Section Baru"), QString(), QStringLiteral("Simpan"),
                      [c](const QString& name) { return c->addSection(name); });
}

void ProjectDetailPage::_showEditSectionDialog(const ProjectGroup& group) {
    auto c = controller_;
    sectionNameDialog(this, QStringLiteral("Ubah Nama Section"), group.name, QStringLiteral("Update"),
                      [c, group](const QString& name) {
                          ProjectGroup renamed = group;  // id, project and order kept
                          renamed.name = name;
                          return c->updateSection(renamed);
                      });
}

void ProjectDetailPage::_confirmDeleteSection(const ProjectGroup& group) {
    auto c = controller_;
    // Only the id is captured, so the delete does not depend on the group's other fields.
    const qint64 sectionId = group.id;
    confirmThenWait(
        this, QStringLiteral("deleteSectionDialog"), QStringLiteral("Hapus Section?"),
        QStringLiteral("Hapus \"") + group.name +
            QStringLiteral("\"? Pekerjaan didalamnya TIDAK akan terhapus, tetapi akan menjadi tanpa section."),
        [c, sectionId]() { return c->deleteSection(sectionId); });
}

void ProjectDetailPage::_showEditTaskDialog(const ProjectTaskItemView& line) {
    auto* d = new ui::DialogFrame(QStringLiteral("Edit ") + line.analysis.name);
    d->setObjectName(QStringLiteral("editVolumeDialog"));
    auto* field = new ui::TextField(QStringLiteral("Volume (m3/m2/bh)"));
    field->setText(volumeEditText(line.task.volume));
    field->lineEdit()->setObjectName(QStringLiteral("editVolumeInput"));
    field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    d->setContent(field);
    d->setFirstInput(field->lineEdit());
    d->addAction(QStringLiteral("Batal"), ui::Button::Text)->setObjectName(QStringLiteral("editVolumeCancel"));
    ui::Button* update = d->addButton(QStringLiteral("Update"), ui::Button::Text, true);
    update->setObjectName(QStringLiteral("editVolumeUpdate"));
    QPointer<ui::DialogFrame> dialog(d);
    const ProjectTask task = line.task;
    // The larger magnitude of the current and the stored price is used, so the total check covers
    // both. For example, a current price of 1000 and a stored price of -2500 are checked at 2500.
    const double price = std::max(std::fabs(line.unitPrice), std::fabs(line.task.unitPriceSnapshot));
    connect(field->lineEdit(), &QLineEdit::textChanged, field, [field] { field->setErrorText(QString()); });
    connect(update, &QAbstractButton::clicked, d, [dialog, field, update, task, price, c = controller_] {
        // Refused as the add-task sheet refuses a volume: no number, or not above 0. The dialog
        // stays open with the message above it.
        if (update->isBusy()) return;
        const std::optional<double> volume = parseVolume(field->text());
        // The negated comparison refuses 0, negative values and NaN alike.
        if (!volume || !(*volume > 0)) {
            ui::SnackBarHost::showMessage(dialog, volumeRefusalText(field->text()), ui::SnackKind::Error, 4000);
            return;
        }
        // A total (at the current or the stored price) that sums and reports
        // cannot carry to the rupiah is refused with the field's error.
        if (!taskTotalFits(*volume, price)) {
            // The error is shown under the field, and the dialog stays open for another value.
            field->setErrorText(taskTotalTooLargeText());
            return;
        }
        ProjectTask changed = task;  // every other column kept
        changed.volume = *volume;
        saveThenClose(dialog, field, update, [c, changed] { return c->updateTask(changed); });
    });
    state::fireAndForget(ui::OverlayHost::of(this)->showDialog(d), "edit volume dialog");
}

void ProjectDetailPage::_confirmDeleteTask(const ProjectTaskItemView& line) {
    auto c = controller_;
    const qint64 taskId = line.task.id;
    confirmThenWait(this, QStringLiteral("deleteTaskDialog"), QStringLiteral("Hapus Pekerjaan?"),
                    QStringLiteral("Hapus \"") + line.analysis.name + QStringLiteral("\" dari proyek?"),
                    [c, taskId]() { return c->deleteTask(taskId); });
}

namespace {

// A sheet of move targets: "Tanpa Section / Umum" first, then every section with a group, in
// display order; a tap closes it and answers the target (a section id, or -1 for none).
ui::BottomSheetFrame* moveSheet(const QString& title, const ProjectDetailState& plan) {
    auto* frame = new ui::BottomSheetFrame(title);
    frame->setObjectName(QStringLiteral("moveSheet"));
    auto* box = new QWidget;
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 8);
    bl->setSpacing(0);
    // bl is captured by reference and only used while this function runs. Each row closes the
    // sheet with its target as the answer.
    auto addTarget = [&](const QString& icon, const QString& text, qint64 target) {
        auto* row = new ui::ListRow(text);
        row->setObjectName(QStringLiteral("moveTarget"));
        row->setProperty("target", target);
        row->setLeadingIcon(icon, ui::theme::kPrimary);
        row->setClickable(true);
        QObject::connect(row, &ui::ListRow::clicked, row, [row, target] { ui::OverlayHost::closeFor(row, target); });
        bl->addWidget(row);
        return row;
    };
    // -1 stands for no section; targetOf turns any negative target into an empty optional.
    ui::ListRow* first = addTarget(QStringLiteral("folder_open"), QStringLiteral("Tanpa Section / Umum"), -1);
    for (const ProjectSectionView& s : plan.sections)
        if (s.group) addTarget(QStringLiteral("folder"), s.group->name, s.group->id);
    frame->setContent(box);
    // The first target takes the focus when the sheet opens, so the keyboard can pick at once.
    frame->setFirstInput(first);
    return frame;
}

std::optional<qint64> targetOf(const QVariant& answer) {
    // For example, -1 gives an empty optional (no section) and 7 gives section 7.
    const qint64 t = answer.toLongLong();
    return t < 0 ? std::nullopt : std::optional<qint64>(t);
}

}  // namespace

QCoro::Task<> ProjectDetailPage::_showMoveTaskDialog(qint64 taskId) {
    QPointer<ProjectDetailPage> self(this);
    auto c = controller_;
    auto read = c->future();
    // The plan is read through the controller's future, so the sheet lists sections even if the
    // page is still loading.
    const ProjectDetailState plan = co_await std::move(read);
    if (!self) co_return;
    auto shown = ui::OverlayHost::of(this)->showBottomSheet(moveSheet(QStringLiteral("Pindah ke Section"), plan));
    const QVariant answer = co_await std::move(shown);
    // An invalid answer means the sheet was dismissed without a choice, and nothing moves.
    if (!answer.isValid()) co_return;
    auto move = c->moveTaskToSection(taskId, targetOf(answer));
    const ProjectWrite refused = co_await std::move(move);
    // The move is made even if the page closed meanwhile; only the error message needs the page.
    if (refused && self)
        ui::SnackBarHost::showMessage(self, QStringLiteral("Gagal memindahkan: ") + *refused, ui::SnackKind::Error);
}

void ProjectDetailPage::_confirmDelete() {
    auto* d = new ui::DialogFrame(QStringLiteral("Hapus Proyek?"));
    d->setObjectName(QStringLiteral("deleteProjectDialog"));
    d->setText(
        QStringLiteral("Yakin ingin menghapus proyek ini? Semua data termasuk pekerjaan dan analisa di dalamnya "
                       "akan hilang permanen."));
    d->addAction(QStringLiteral("Batal"), ui::Button::Text, QVariant(), true)
        ->setObjectName(QStringLiteral("deleteProjectDialogCancel"));
    ui::Button* del = d->addButton(QStringLiteral("Hapus"), ui::Button::Text);
    del->setObjectName(QStringLiteral("deleteProjectDialogConfirm"));
    del->setColors(Qt::transparent, kRed);
    QPointer<ui::DialogFrame> dialog(d);
    QPointer<ProjectDetailPage> self(this);
    // The project is deleted through the project list's controller, not the detail controller.
    auto list = scope_.read(projectListControllerProvider);
    const qint64 id = id_;
    connect(del, &QAbstractButton::clicked, d, [dialog, self, del, list, id] {
        del->setBusy(true);
        state::spawn(
            [dialog, self, del, list, id]() -> QCoro::Task<> {
                auto run = list->deleteProject(id);
                const ProjectListChange change = co_await std::move(run);
                if (!change) {
                    // The page and the dialog stay; the user sees why and may try again or cancel.
                    if (dialog) del->setBusy(false);
                    if (self)
                        ui::SnackBarHost::showMessage(self, QStringLiteral("Gagal menghapus proyek: ") + change.error,
                                                      ui::SnackKind::Error);
                    co_return;
                }
                // After a successful delete the dialog closes; the page is then closed only if it
                // still exists.
                if (dialog) ui::OverlayHost::closeFor(dialog);
                if (!self) co_return;
                // Close this page only when it is still the one on top of its navigator.
                auto* nav = router::Navigator::of(self);
                if (nav && nav->top() == self.data())
                    nav->pop();
                else if (nav && nav->top() && nav->top()->isAncestorOf(self))
                    nav->pop();
            },
            "delete project");
    });
    state::fireAndForget(ui::OverlayHost::of(this)->showDialog(d), "delete project dialog");
}

void ProjectDetailPage::onMenuChosen(int row, const QString& entry) {
    // Rejects indices outside rows_, which includes the footer.
    if (row < 0 || row >= rows_.size()) return;
    const ProjectPlanRow& r = rows_[row];
    const ProjectSectionView& section = plan_.sections[r.section];
    if (r.kind == ProjectPlanRow::Kind::SectionHeader) {
        // Section header rows get their menu from the section's group, which is read here.
        const ProjectGroup group = *section.group;
        if (entry == QLatin1String("edit"))
            _showEditSectionDialog(group);
        else if (entry == QLatin1String("delete"))
            _confirmDeleteSection(group);
        return;
    }
    // Empty-section notes carry no menu, and a choice from one does nothing.
    if (r.kind != ProjectPlanRow::Kind::Task) return;
    // A copy, because plan_ is replaced on the next render while the dialog it opens is still
    // showing.
    const ProjectTaskItemView line = section.tasks[r.task];
    if (entry == QLatin1String("edit"))
        _showEditTaskDialog(line);
    else if (entry == QLatin1String("move"))
        state::fireAndForget(_showMoveTaskDialog(line.task.id), "move sheet");
    else if (entry == QLatin1String("delete"))
        _confirmDeleteTask(line);
}

// ---- multi-select ------------------------------------------------------------

QCoro::Task<> ProjectDetailPage::_showBatchMoveDialog() {
    QPointer<ProjectDetailPage> self(this);
    auto c = controller_;
    auto read = c->future();
    const ProjectDetailState plan = co_await std::move(read);
    if (!self) co_return;
    // The title counts the selection at the time the sheet opens.
    const QString title = QStringLiteral("Pindah %1 Task ke Section").arg(_selectedTaskIds.size());
    auto shown = ui::OverlayHost::of(this)->showBottomSheet(moveSheet(title, plan));
    const QVariant answer = co_await std::move(shown);
    // The page is checked again, because it may have closed while the sheet was shown.
    if (!self || !answer.isValid()) co_return;
    self->_batchMoveTasks(targetOf(answer));
}

void ProjectDetailPage::_showBatchDeleteDialog() {
    auto* d = new ui::DialogFrame(QStringLiteral("Konfirmasi Hapus"));
    d->setObjectName(QStringLiteral("batchDeleteDialog"));
    d->setText(QStringLiteral("Yakin ingin menghapus %1 task yang dipilih?").arg(_selectedTaskIds.size()));
    d->addAction(QStringLiteral("Batal"), ui::Button::Text, QVariant(), true)
        ->setObjectName(QStringLiteral("batchDeleteDialogCancel"));
    // Unlike confirmThenWait, "Hapus" is an action here, so the dialog closes with its answer.
    // Cancel answers an empty QVariant, whose toBool is false, so only this button starts the
    // delete.
    ui::Button* del = d->addAction(QStringLiteral("Hapus"), ui::Button::Filled, true);
    del->setObjectName(QStringLiteral("batchDeleteDialogConfirm"));
    del->setColors(kRed, Qt::white);
    QPointer<ProjectDetailPage> self(this);
    state::spawn(
        [self, d]() -> QCoro::Task<> {
            auto shown = ui::OverlayHost::of(self)->showDialog(d);
            const QVariant answer = co_await std::move(shown);
            if (self && answer.toBool()) self->_batchDeleteTasks();
        },
        "batch delete dialog");
}

void ProjectDetailPage::_batchMoveTasks(std::optional<qint64> sectionId) { runBatch(false, sectionId); }

void ProjectDetailPage::_batchDeleteTasks() { runBatch(true, std::nullopt); }

void ProjectDetailPage::runBatch(bool isDelete, std::optional<qint64> sectionId) {
    // The ids are copied first, so a later change to the selection does not alter a running batch.
    const QList<qint64> ids = _selectedTaskIds;
    QPointer<ProjectDetailPage> self(this);
    // The controller is held by the batch, so a batch the user confirmed finishes even when the
    // page closes meanwhile; only the page's own updates are skipped then.
    state::spawn(
        [self, c = controller_, ids, isDelete, sectionId]() -> QCoro::Task<> {
            int done = 0, failed = 0;
            QString lastError;
            // The steps run one after another, each write awaited before the next starts.
            for (qint64 id : ids) {
                ProjectWrite refused;
                if (isDelete) {
                    auto step = c->deleteTask(id);
                    refused = co_await std::move(step);
                } else {
                    auto step = c->moveTaskToSection(id, sectionId);
                    refused = co_await std::move(step);
                }
                // A refused step, or a plan that could not be read again after it.
                if (!refused && c->state().hasError()) refused = c->state().errorMessage();
                if (refused) {
                    ++failed;
                    lastError = *refused;
                } else {
                    ++done;
                }
            }
            // The writes themselves are all done by now; only the page's updates are skipped if it
            // has closed.
            if (!self) co_return;
            // Selection mode ends and the selection clears after every batch, even one with
            // failures.
            self->_selectedTaskIds.clear();
            self->_isSelectionMode = false;
            self->renderAppBar();
            self->render();
            // Example: 5 ids with 2 refused show a success message for 3, followed by an error
            // message for 2 that carries only the last reason.
            if (isDelete)
                ui::SnackBarHost::showMessage(self, QStringLiteral("%1 task berhasil dihapus").arg(done),
                                              ui::SnackKind::Warning);
            else
                ui::SnackBarHost::showMessage(self, QStringLiteral("%1 task berhasil dipindahkan").arg(done),
                                              ui::SnackKind::Success);
            if (failed > 0)
                ui::SnackBarHost::showMessage(
                    self, QString::number(failed) + QStringLiteral(" task gagal diproses: ") + lastError,
                    ui::SnackKind::Error);
        },
        "batch");
}

}  // namespace venkora
