/*
 * Builds the page that creates or edits a project: a name field, a client picked from a searchable
 * bottom sheet, and one submit button. On open it either loads the project being edited or fills
 * the name from a default template. It then records the shown name and client, so leaving can warn
 * about unsaved changes. The client list comes from a shared controller whose state picks one of
 * three faces: busy bar, error text or field. ClientField emits activated, the page opens
 * ClientSearchSheet, and the sheet closes its overlay with the picked client id as its result;
 * submitting validates, then updates, adds or creates from the template before popping or
 * replacing the route.
 */
#include "features/projects/presentation/project_form_page.h"

#include "features/clients/client_list_controller.h"
#include "features/projects/providers/client_search.h"
#include "features/projects/providers/project_list_controller.h"
#include "features/rab/data/rab_repository_provider.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/async_view.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/clamped_label.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/overlay_host.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QCoro/QCoroFuture>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace venkora {

namespace {

using namespace ui::theme;

// Plain text keeps client data from being read as rich-text markup, and word wrap lets a long
// value break instead of widening the entry.
QLabel* plainLabel(const QString& text, const QString& objectName, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// One entry of the picker; every entry but the first has a divider above it.
QWidget* clientEntry(const Client& c, bool divider) {
    // The entry is built without a parent because filter hands it to the list through
    // setItemWidget; its object name carries the id, so client 7 gives "clientEntry:7".
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("clientEntry:%1").arg(c.id));
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The divider sits above the row inside the same widget, so it scrolls and sizes with the
    // entry it separates.
    if (divider) outer->addWidget(new ui::Divider(Qt::Horizontal, w));
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(14);
    // The first character of the name in upper case; an empty name shows an empty circle.
    auto* avatar = new ui::Avatar(40, w);
    avatar->setObjectName(QStringLiteral("clientEntryAvatar"));
    avatar->setLetter(c.name.left(1).toUpper());
    row->addWidget(avatar, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Long names and addresses are cut to two lines, so one entry never fills the sheet.
    auto* name = new ui::ClampedLabel(c.name, 2, w);
    name->setObjectName(QStringLiteral("clientEntryName"));
    setTextStyle(name, Type::TitleSmall, kOnSurface, Bold);
    texts->addWidget(name);
    // An address or phone line is added only when the optional holds a non-empty string; a missing
    // or empty value leaves no blank gap.
    if (c.address && !c.address->isEmpty()) {
        auto* address = new ui::ClampedLabel(*c.address, 2, w);
        address->setObjectName(QStringLiteral("clientEntryAddress"));
        setTextStyle(address, Type::BodyMedium, kOnSurfaceVariant);
        texts->addWidget(address);
    }
    if (c.phone && !c.phone->isEmpty()) {
        auto* phoneRow = new QHBoxLayout;
        phoneRow->setSpacing(4);
        auto* icon = new QLabel(w);
        // The pixmap is rendered at the widget's device pixel ratio so the icon stays sharp on
        // high-density screens.
        icon->setPixmap(ui::iconPixmap(QStringLiteral("phone"), 14, kOnSurfaceVariant, w->devicePixelRatioF()));
        phoneRow->addWidget(icon);
        auto* phone = plainLabel(*c.phone, QStringLiteral("clientEntryPhone"), w);
        setTextStyle(phone, Type::BodyMedium, kOnSurfaceVariant);
        // The stretch of 1 gives the phone text all the remaining width, so the icon keeps its
        // 14-pixel size.
        phoneRow->addWidget(phone, 1);
        texts->addLayout(phoneRow);
    }
    row->addLayout(texts, 1);
    return w;
}

// The thin bar that stands in for the client field while the clients load.
QProgressBar* busyBar(const QString& objectName, int height, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    // A range of 0 to 0 turns QProgressBar into a busy animation with no percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(height);
    return bar;
}

}  // namespace

// ---- client picker ----

ClientSearchSheet::ClientSearchSheet(QList<Client> clients, QWidget* parent)
    : ui::BottomSheetFrame(QString(), parent), clients_(std::move(clients)) {
    // The sheet has no title; the search box and the list share one column, and the list takes all
    // the spare height.
    setObjectName(QStringLiteral("clientSearchSheet"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    search_ = new ui::TextField;
    search_->setObjectName(QStringLiteral("clientSearchBox"));
    search_->setLeadingIcon(QStringLiteral("search"));
    search_->setHint(QStringLiteral("Cari Client (Nama, Alamat, HP)"));
    search_->lineEdit()->setObjectName(QStringLiteral("clientSearchField"));
    search_->lineEdit()->setClearButtonEnabled(true);
    col->addWidget(search_);

    list_ = new QListWidget(content);
    list_->setObjectName(QStringLiteral("clientSearchList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    col->addWidget(list_, 1);
    setContent(content);

    connect(search_->lineEdit(), &QLineEdit::textChanged, this, &ClientSearchSheet::filter);
    // Down from the search field goes to the list; Enter there picks the first entry shown.
    connect(search_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Enter uses the row the user moved to, else the first row; with no entries shown it does
        // nothing.
        if (!shown_.isEmpty()) choose(list_->currentRow() >= 0 ? list_->currentRow() : 0);
    });
    // This filter lets the Down key leave the search field for the list (see eventFilter).
    search_->lineEdit()->installEventFilter(this);
    // Keyboard activation and a plain click both pick the row that was hit.
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    // Filling with empty text lists clients before anything is typed and selects the first row.
    filter(QString());
    setFirstInput(search_->lineEdit());
}

bool ClientSearchSheet::eventFilter(QObject* watched, QEvent* event) {
    // Only a Down press in the search field with at least one entry shown is taken. It moves focus
    // to the list's first row and returns true so the line edit never sees it; every other event
    // goes to the base filter.
    if (watched == search_->lineEdit() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && !shown_.isEmpty()) {
        list_->setFocus();
        list_->setCurrentRow(0);
        return true;
    }
    return ui::BottomSheetFrame::eventFilter(watched, event);
}

QSize ClientSearchSheet::sizeHint() const {
    // 70 % of the window's height, less the sheet's own margins.
    const QWidget* w = window();
    // A window 800 high gives 560 - 32 = 528. A window 300 high gives 178, raised to the 200
    // minimum. With no separate window, the height is 420.
    const int h = w && w != this ? int(w->height() * 0.7) - 32 : 420;
    return QSize(480, std::max(200, h));
}

void ClientSearchSheet::filter(const QString& text) {
    // shown_ is replaced to mirror the rows, so the emptiness checks in the Enter and Down
    // handlers match what the list shows.
    shown_ = filterClients(clients_, text);
    list_->clear();
    for (const Client& c : shown_) {
        auto* item = new QListWidgetItem(list_);
        // The id in UserRole is what choose hands back. The name goes into the accessible text
        // because the visible text lives in the item widget, not the item.
        item->setData(Qt::UserRole, c.id);
        item->setData(Qt::AccessibleTextRole, c.name);
        // The item is already in the list when its widget is built, so the first client sees a
        // count of 1 and gets no divider, and the second sees 2 and gets one.
        QWidget* entry = clientEntry(c, list_->count() > 1);
        // The row takes the entry's own size hint, so two-line names and addresses get full
        // height.
        item->setSizeHint(entry->sizeHint());
        list_->setItemWidget(item, entry);
    }
    if (!shown_.isEmpty()) list_->setCurrentRow(0);
}

void ClientSearchSheet::choose(int row) {
    QListWidgetItem* item = list_->item(row);
    if (!item) return;
    // A row with no item, such as -1, does nothing. Otherwise the overlay closes with the client
    // id as its result, which openClientPicker awaits.
    ui::OverlayHost::closeFor(this, item->data(Qt::UserRole));
}

// ---- client field ----

ClientField::ClientField(QWidget* parent) : ui::TextField(QStringLiteral("Client"), parent) {
    // The field works as a button: its line edit is read-only with a pointer cursor and a trailing
    // search icon, and activated asks the page to open the picker.
    setObjectName(QStringLiteral("projectClientField"));
    setLeadingIcon(QStringLiteral("person"));
    setHint(QStringLiteral("Pilih Client"));
    lineEdit()->setObjectName(QStringLiteral("projectClientText"));
    lineEdit()->setReadOnly(true);
    lineEdit()->setCursor(Qt::PointingHandCursor);
    lineEdit()->setAccessibleName(QStringLiteral("Client"));
    setCursor(Qt::PointingHandCursor);
    auto* search = new QLabel;
    search->setObjectName(QStringLiteral("projectClientSearchIcon"));
    search->setPixmap(ui::iconPixmap(QStringLiteral("search"), 20, kOnSurfaceVariant, devicePixelRatioF()));
    addTrailing(search);
    // The supporting label shows the "Pilih Client" error that validate sets or clears.
    supportingLabel()->setObjectName(QStringLiteral("projectClientError"));
}

void ClientField::setClientName(const QString& name) { setText(name); }

bool ClientField::eventFilter(QObject* watched, QEvent* event) {
    // Only events on the inner line edit are handled here; all others, and any key not consumed
    // below, reach the base filter.
    if (watched == lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
            // Space opens the picker, and so does Enter while no client is
            // chosen; with one chosen, Enter moves on to what follows.
            if (k == Qt::Key_Space || (enter && text().isEmpty())) {
                emit activated();
                return true;
            }
            if (enter) {
                focusNextChild();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                   lineEdit()->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            emit activated();
        }
    }
    return ui::TextField::eventFilter(watched, event);
}

void ClientField::mouseReleaseEvent(QMouseEvent* e) {
    // Releases on the field outside its line edit, such as on the label, land here. The release
    // must fall inside the field, so pressing and dragging off opens nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit activated();
    ui::TextField::mouseReleaseEvent(e);
}

// ---- the form ----

ProjectFormPage::ProjectFormPage(state::Scope& scope, std::optional<qint64> id, std::optional<QString> templateId,
                                 QWidget* parent)
    : QWidget(parent), scope_(scope), id_(id), templateId_(std::move(templateId)) {
    setObjectName(QStringLiteral("ProjectFormPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Whether id_ is set decides the title and button text: with an id the page edits that
    // project, and without one it creates a project.
    scaffold_ = new ui::Scaffold(id_ ? QStringLiteral("Edit Proyek") : QStringLiteral("Proyek Baru"), this);
    outer->addWidget(scaffold_);

    view_ = new ui::AsyncView(QStringLiteral("projectFormLoading"), QStringLiteral("projectFormError"));
    // Plain text shows repository error messages exactly as they arrive.
    view_->errorLabel()->setTextFormat(Qt::PlainText);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("projectForm"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget;
    auto* fl = new QVBoxLayout(form);
    fl->setContentsMargins(24, 24, 24, 24);
    fl->setSpacing(20);

    name_ = new ui::TextField(QStringLiteral("Nama Proyek"));
    name_->setObjectName(QStringLiteral("projectNameBox"));
    name_->setLeadingIcon(QStringLiteral("work"));
    name_->lineEdit()->setObjectName(QStringLiteral("projectNameField"));
    name_->supportingLabel()->setObjectName(QStringLiteral("projectNameError"));
    fl->addWidget(name_);

    // The busy bar, load error and field are stacked in one box, and renderClients keeps exactly
    // one of them visible.
    auto* clientBox = new QWidget(form);
    clientBox->setObjectName(QStringLiteral("projectClientFaces"));
    auto* cl = new QVBoxLayout(clientBox);
    cl->setContentsMargins(0, 0, 0, 0);
    clientLoading_ = busyBar(QStringLiteral("projectClientLoading"), 4, clientBox);
    cl->addWidget(clientLoading_);
    clientLoadError_ = plainLabel(QString(), QStringLiteral("projectClientLoadError"), clientBox);
    setTextStyle(clientLoadError_, Type::BodyMedium, kError);
    cl->addWidget(clientLoadError_);
    clientField_ = new ClientField(clientBox);
    cl->addWidget(clientField_);
    fl->addWidget(clientBox);
    fl->addSpacing(4);

    submit_ =
        new ui::Button(id_ ? QStringLiteral("UPDATE PROYEK") : QStringLiteral("BUAT PROYEK"), ui::Button::Filled, form);
    submit_->setObjectName(QStringLiteral("projectSubmitButton"));
    submit_->setIconName(QStringLiteral("save"));
    submit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fl->addWidget(submit_);
    fl->addStretch(1);
    scroll->setWidget(form);
    view_->setContent(scroll);
    scaffold_->setBody(view_);

    connect(submit_, &QPushButton::clicked, this, &ProjectFormPage::submit);
    ui::setDefaultButton(this, submit_);
    connect(clientField_, &ClientField::activated, this, &ProjectFormPage::openClientPicker);
    // An error shown by the last press goes as soon as its field is put right
    // (nothing is checked while typing before that press).
    connect(name_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) name_->setErrorText(QString());
    });

    // Leaving by Escape, Alt+Left or the back arrow asks first once the name or
    // the client differ from what the form opened with.
    scaffold_->setUnsavedCheck(
        [this] { return formShown() && !saving_ && (name_->text() != shownName_ || clientId_ != shownClientId_); });

    // clients_ signals each state change, so the client box updates even when the list finishes
    // loading after the form does.
    projects_ = scope_.read(projectListControllerProvider);
    clients_ = scope_.read(clientListControllerProvider);
    connect(clients_.get(), &state::NotifierBase::changed, this, &ProjectFormPage::renderClients);
    // Rendering at once shows the client box's current state before the project has loaded.
    renderClients();

    // The loading face covers the whole form until loadData calls showForm.
    view_->showLoading();
    // The QPointer makes the coroutine do nothing if the page is destroyed before it runs.
    state::spawn(
        [self = QPointer<ProjectFormPage>(this)]() -> QCoro::Task<> {
            if (!self) co_return;
            auto load = self->loadData();
            co_await std::move(load);
        },
        "project form load");
}

ProjectFormPage::~ProjectFormPage() = default;

QCoro::Task<> ProjectFormPage::loadData() {
    QPointer<ProjectFormPage> self(this);
    // There are three ways to start: with an id (load and edit), with a template id (prefill the
    // name), or with neither (empty form).
    if (id_) {
        bool failed = false;
        QString failure;
        try {
            auto repo = scope_.read(rabRepositoryProvider);
            auto read = repo->getProjectWithClient(*id_);
            const ProjectWithClient p = co_await std::move(read);
            // The page may have closed during the read, so it is checked before any widget is
            // touched.
            if (!self) co_return;
            name_->setText(p.project.name);
            clientId_ = p.project.clientId;
        } catch (...) {
            // Failures are only recorded in the handler and reported after it, where the page is
            // checked again.
            failed = true;
            failure = state::exceptionMessage(std::current_exception());
        }
        if (!self) co_return;
        if (failed) {
            // On failure the form and snapshots are never set up, so the unsaved check, which
            // needs the form shown, stays off.
            view_->showError(QStringLiteral("Error: ") + failure);
            co_return;
        }
    } else if (templateId_) {
        // A template id not found in kDefaultTemplates leaves template_ empty and the name blank,
        // so submit then creates a plain project.
        for (const ProjectTemplate& t : kDefaultTemplates) {
            if (t.id == *templateId_) {
                template_ = t;
                name_->setText(QStringLiteral("Template: ") + t.name);
                break;
            }
        }
    }
    // The snapshot is taken after the prefill, so a loaded name or "Template: …" counts as
    // unchanged and only later edits trigger the warning.
    shownName_ = name_->text();
    shownClientId_ = clientId_;
    // Rendering again now that clientId_ may be set shows the loaded client's name if the list is
    // already there.
    renderClients();
    showForm();
}

void ProjectFormPage::showForm() {
    view_->showContent();
    // Focused now when the page is shown, else as soon as it is.
    ui::setFirstInput(this, name_->lineEdit());
}

bool ProjectFormPage::formShown() const { return view_->currentWidget() == view_->content(); }

void ProjectFormPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The form may have loaded before the page was shown: focus its first input now.
    if (formShown() && !isAncestorOf(QApplication::focusWidget())) name_->lineEdit()->setFocus();
}

void ProjectFormPage::renderClients() {
    const auto& s = clients_->state();
    auto face = [this](QWidget* shown) {
        // Exactly one of the three client widgets is visible after each render.
        for (QWidget* w : std::initializer_list<QWidget*>{clientLoading_, clientLoadError_, clientField_})
            w->setVisible(w == shown);
    };
    s.when([&] { face(clientLoading_); },
           [&](const std::exception_ptr&) {
               clientLoadError_->setText(QStringLiteral("Gagal memuat client: ") + s.errorMessage());
               face(clientLoadError_);
           },
           [&](const QList<Client>& list) {
               // An unset clientId_ or an id absent from the list leaves the name empty, while
               // clientId_ keeps whatever it held.
               QString name;
               if (clientId_)
                   for (const Client& c : list)
                       if (c.id == *clientId_) {
                           name = c.name;
                           break;
                       }
               clientField_->setClientName(name);
               face(clientField_);
           });
}

void ProjectFormPage::openClientPicker() {
    const QList<Client>* list = clients_->state().valueOrNull();
    // The picker opens only once a list is loaded and the state carries no error; otherwise
    // activation does nothing.
    if (!list || clients_->state().hasError()) return;
    auto* sheet = new ClientSearchSheet(*list);
    state::spawn(
        [self = QPointer<ProjectFormPage>(this), sheet]() -> QCoro::Task<> {
            if (!self) co_return;
            auto* host = ui::OverlayHost::of(self);
            auto shown = host->showBottomSheet(sheet);
            const QVariant chosen = co_await std::move(shown);
            // An invalid result means the sheet closed without a choice, so the chosen client and
            // the field stay as they were.
            if (!self || !chosen.isValid()) co_return;
            self->clientId_ = chosen.toLongLong();
            // A client is chosen: "Pilih Client" no longer applies.
            self->clientField_->setErrorText(QString());
            self->renderClients();
            // Focus returns to the field, where Enter now moves on because its text is no longer
            // empty.
            self->clientField_->lineEdit()->setFocus();
        },
        "client picker");
}

bool ProjectFormPage::validate() {
    const bool nameOk = !name_->text().isEmpty();  // not trimmed: spaces pass
    name_->setErrorText(nameOk ? QString() : QStringLiteral("Wajib diisi"));
    // Both fields are checked on every call, so both errors can appear from a single press.
    const bool clientOk = clientId_.has_value();
    clientField_->setErrorText(clientOk ? QString() : QStringLiteral("Pilih Client"));
    return nameOk && clientOk;
}

void ProjectFormPage::submit() {
    // A press while a save runs is ignored.
    if (saving_ || !formShown()) return;
    state::spawn(
        [self = QPointer<ProjectFormPage>(this)]() -> QCoro::Task<> {
            if (!self) co_return;
            auto run = self->runSubmit();
            co_await std::move(run);
        },
        "project form submit");
}

void ProjectFormPage::showSaveFailure(const QString& text) {
    ui::SnackBarHost::showMessage(this, text, ui::SnackKind::Error);
}

QCoro::Task<> ProjectFormPage::runSubmit() {
    QPointer<ProjectFormPage> self(this);
    // An invalid form returns before saving_ is set, so the next press can try again.
    if (!validate()) co_return;
    // saving_ also turns off the unsaved check, so the pop or replace after success leaves without
    // asking; only finishFailed clears it.
    saving_ = true;
    submit_->setBusy(true);
    // Name and client are copied before the first await, so edits during the save do not change
    // what is written, and the projects copy keeps the controller alive across the awaits.
    const QString name = name_->text();
    const qint64 clientId = *clientId_;
    auto projects = projects_;
    auto finishFailed = [self](const QString& text) {
        if (!self) return;
        self->saving_ = false;
        self->submit_->setBusy(false);
        // showForm brings the form back, which the template path had swapped for the loading face,
        // and refocuses the name.
        self->showForm();
        self->showSaveFailure(text);
    };

    if (id_) {
        bool failed = false;
        QString failure;
        try {
            auto repo = scope_.read(rabRepositoryProvider);
            // The project is read again so every field the form does not edit is written back
            // unchanged.
            auto read = repo->getProjectWithClient(*id_);
            const ProjectWithClient current = co_await std::move(read);
            Project edited = current.project;  // id, creation time, start date and duration stay
            edited.name = name;
            edited.clientId = clientId;
            auto write = projects->updateProject(edited);
            const ProjectListChange change = co_await std::move(write);
            // A false change means the controller reported a failure, with its text in error.
            if (!change) {
                failed = true;
                failure = change.error;
            }
        } catch (...) {
            failed = true;
            failure = state::exceptionMessage(std::current_exception());
        }
        if (!self) co_return;
        if (failed) co_return finishFailed(QStringLiteral("Gagal menyimpan proyek: ") + failure);
        // If no router is found, the page stays open after a successful save.
        if (auto* r = router::Router::of(self)) r->pop();
        co_return;
    }

    if (!template_) {
        auto write = projects->addProject(clientId, name);
        const ProjectListChange change = co_await std::move(write);
        if (!self) co_return;
        if (!change) co_return finishFailed(QStringLiteral("Gagal menyimpan proyek: ") + change.error);
        if (auto* r = router::Router::of(self)) r->pop();
        co_return;
    }

    // From a template: the progress indicator replaces the form at once; the project takes the
    // name typed into the form, as one without a template does.
    view_->showLoading();
    const ProjectTemplate chosen = *template_;
    qint64 newId = 0;
    bool failed = false;
    QString failure;
    try {
        auto repo = scope_.read(rabRepositoryProvider);
        // The form's name is passed in, not the template's, so what the user typed becomes the
        // project's name.
        auto create = repo->createProjectFromTemplate(clientId, chosen, name);
        newId = co_await std::move(create);
    } catch (...) {
        failed = true;
        failure = state::exceptionMessage(std::current_exception());
    }
    if (!self) co_return;
    if (failed) co_return finishFailed(QStringLiteral("Gagal membuat proyek dari template: ") + failure);
    // This path writes through the repository rather than the list controller, so the list
    // provider is invalidated to reload.
    self->scope_.invalidate(projectListControllerProvider);
    // Replace puts the new project's page where the form was, so back does not return to the form;
    // for example, new id 42 opens "/projects/42".
    if (auto* r = router::Router::of(self)) r->replace(QStringLiteral("/projects/%1").arg(newId));
}

}  // namespace venkora
