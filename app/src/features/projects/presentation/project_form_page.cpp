#include "features/projects/presentation/project_form_page.h"

#include "features/clients/client_list_controller.h"
#include "features/projects/providers/client_search.h"
#include "features/projects/providers/project_list_controller.h"
#include "features/rab/data/rab_repository_provider.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/icons.h"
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
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace venkora {

namespace {

QLabel* plainLabel(const QString& text, const QString& objectName, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(objectName);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  return l;
}

void setTextColor(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}

QProgressBar* busyBar(const QString& objectName, int height, QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(objectName);
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedHeight(height);
  return bar;
}

// A round avatar with one letter.
class Avatar : public QWidget {
 public:
  Avatar(QString letter, QWidget* parent) : QWidget(parent), letter_(std::move(letter)) { setFixedSize(40, 40); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::theme::kPrimaryContainer);
    p.drawEllipse(rect());
    p.setPen(ui::theme::kOnPrimaryContainer);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, letter_);
  }

 private:
  QString letter_;
};

// One entry of the picker; every entry but the first has a divider above it.
QWidget* clientEntry(const Client& c, bool divider) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("clientEntry:%1").arg(c.id));
  auto* outer = new QVBoxLayout(w);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (divider) {
    auto* rule = new QFrame(w);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    setTextColor(rule, ui::theme::kOutlineVariant);
    outer->addWidget(rule);
  }
  auto* row = new QHBoxLayout;
  outer->addLayout(row);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(14);
  // The first character of the name in upper case; an empty name shows an empty circle.
  row->addWidget(new Avatar(c.name.left(1).toUpper(), w), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* name = plainLabel(c.name, QStringLiteral("clientEntryName"), w);
  QFont nf = name->font();
  nf.setBold(true);
  name->setFont(nf);
  texts->addWidget(name);
  if (c.address && !c.address->isEmpty()) {
    auto* address = plainLabel(*c.address, QStringLiteral("clientEntryAddress"), w);
    setTextColor(address, ui::theme::kOnSurfaceVariant);
    texts->addWidget(address);
  }
  if (c.phone && !c.phone->isEmpty()) {
    auto* phoneRow = new QHBoxLayout;
    phoneRow->setSpacing(4);
    auto* icon = new QLabel(w);
    icon->setPixmap(ui::iconPixmap(QStringLiteral("phone"), 14, ui::theme::kOnSurfaceVariant, w->devicePixelRatioF()));
    phoneRow->addWidget(icon);
    auto* phone = plainLabel(*c.phone, QStringLiteral("clientEntryPhone"), w);
    setTextColor(phone, ui::theme::kOnSurfaceVariant);
    phoneRow->addWidget(phone, 1);
    texts->addLayout(phoneRow);
  }
  row->addLayout(texts, 1);
  return w;
}

}  // namespace

// ---- client picker ----

ClientSearchSheet::ClientSearchSheet(QList<Client> clients, QWidget* parent)
    : QWidget(parent), clients_(std::move(clients)) {
  setObjectName(QStringLiteral("clientSearchSheet"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);

  auto* handle = new QFrame(this);
  handle->setObjectName(QStringLiteral("clientSearchHandle"));
  handle->setFixedSize(40, 4);
  handle->setFrameShape(QFrame::NoFrame);
  handle->setAutoFillBackground(true);
  QPalette hp = handle->palette();
  hp.setColor(QPalette::Window, ui::theme::kOutlineVariant);
  handle->setPalette(hp);
  col->addWidget(handle, 0, Qt::AlignHCenter);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("clientSearchField"));
  search_->setPlaceholderText(QStringLiteral("Cari Client (Nama, Alamat, HP)"));
  search_->addAction(ui::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
  search_->setClearButtonEnabled(true);
  col->addWidget(search_);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("clientSearchList"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  col->addWidget(list_, 1);

  connect(search_, &QLineEdit::textChanged, this, &ClientSearchSheet::filter);
  // Down from the search field goes to the list; Enter there picks the first entry shown.
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    if (!shown_.isEmpty()) choose(list_->currentRow() >= 0 ? list_->currentRow() : 0);
  });
  search_->installEventFilter(this);
  connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
  filter(QString());
  QTimer::singleShot(0, search_, qOverload<>(&QWidget::setFocus));
}

bool ClientSearchSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && !shown_.isEmpty()) {
    list_->setFocus();
    list_->setCurrentRow(0);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

QSize ClientSearchSheet::sizeHint() const {
  // 70 % of the window's height, less the sheet's own margins.
  const QWidget* w = window();
  const int h = w && w != this ? int(w->height() * 0.7) - 32 : 420;
  return QSize(480, std::max(200, h));
}

void ClientSearchSheet::filter(const QString& text) {
  shown_ = filterClients(clients_, text);
  list_->clear();
  for (const Client& c : shown_) {
    auto* item = new QListWidgetItem(list_);
    item->setData(Qt::UserRole, c.id);
    QWidget* entry = clientEntry(c, list_->count() > 1);
    item->setSizeHint(entry->sizeHint());
    list_->setItemWidget(item, entry);
  }
  if (!shown_.isEmpty()) list_->setCurrentRow(0);
}

void ClientSearchSheet::choose(int row) {
  QListWidgetItem* item = list_->item(row);
  if (!item) return;
  ui::OverlayHost::closeFor(this, item->data(Qt::UserRole));
}

// ---- client field ----

ClientField::ClientField(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("projectClientField"));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(56);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(12);
  auto* person = new QLabel(this);
  person->setPixmap(ui::iconPixmap(QStringLiteral("person"), 22, ui::theme::kOnSurfaceVariant, devicePixelRatioF()));
  row->addWidget(person);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* caption = plainLabel(QStringLiteral("Client"), QStringLiteral("projectClientCaption"), this);
  QFont cf = caption->font();
  cf.setPointSizeF(cf.pointSizeF() * 0.85);
  caption->setFont(cf);
  setTextColor(caption, ui::theme::kOnSurfaceVariant);
  texts->addWidget(caption);
  text_ = plainLabel(QString(), QStringLiteral("projectClientText"), this);
  texts->addWidget(text_);
  row->addLayout(texts, 1);
  auto* search = new QLabel(this);
  search->setPixmap(ui::iconPixmap(QStringLiteral("search"), 22, ui::theme::kOnSurfaceVariant, devicePixelRatioF()));
  row->addWidget(search);
  setClientName(QString());
}

void ClientField::setClientName(const QString& name) {
  text_->setText(name.isEmpty() ? QStringLiteral("Pilih Client") : name);
  setTextColor(text_, name.isEmpty() ? QColor(0x9E, 0x9E, 0x9E) : ui::theme::kOnSurface);
}

QString ClientField::text() const { return text_->text(); }

void ClientField::setError(bool error) {
  error_ = error;
  update();
}

void ClientField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor border = error_ ? ui::theme::kError : hasFocus() ? ui::theme::kPrimary : ui::theme::kOutline;
  p.setPen(QPen(border, hasFocus() || error_ ? 2 : 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

void ClientField::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit activated();
  QFrame::mouseReleaseEvent(e);
}

void ClientField::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
    emit activated();
    return;
  }
  QFrame::keyPressEvent(e);
}

// ---- the form ----

ProjectFormPage::ProjectFormPage(state::Scope& scope, std::optional<qint64> id, std::optional<QString> templateId,
                                 QWidget* parent)
    : QWidget(parent), scope_(scope), id_(id), templateId_(std::move(templateId)) {
  setObjectName(QStringLiteral("ProjectFormPage"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scaffold_ = new ui::Scaffold(id_ ? QStringLiteral("Edit Proyek") : QStringLiteral("Proyek Baru"), this);
  outer->addWidget(scaffold_);

  faces_ = new QStackedWidget;
  faces_->setObjectName(QStringLiteral("projectFormFaces"));

  auto* loading = new QWidget;
  loading->setObjectName(QStringLiteral("projectFormLoading"));
  auto* ll = new QVBoxLayout(loading);
  ll->addStretch(1);
  auto* bar = busyBar(QStringLiteral("projectFormProgress"), 6, loading);
  bar->setFixedWidth(160);
  ll->addWidget(bar, 0, Qt::AlignHCenter);
  ll->addStretch(1);
  faces_->addWidget(loading);

  auto* errorFace = new QWidget;
  auto* el = new QVBoxLayout(errorFace);
  loadError_ = plainLabel(QString(), QStringLiteral("projectFormError"), errorFace);
  loadError_->setAlignment(Qt::AlignCenter);
  el->addWidget(loadError_);
  faces_->addWidget(errorFace);

  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("projectForm"));
  auto* fl = new QVBoxLayout(form);
  fl->setContentsMargins(24, 24, 24, 24);
  fl->setSpacing(6);

  auto* nameCaption = plainLabel(QStringLiteral("Nama Proyek"), QStringLiteral("projectNameCaption"), form);
  fl->addWidget(nameCaption);
  name_ = new QLineEdit(form);
  name_->setObjectName(QStringLiteral("projectNameField"));
  name_->addAction(ui::icon(QStringLiteral("work")), QLineEdit::LeadingPosition);
  name_->setMinimumHeight(44);
  nameCaption->setBuddy(name_);
  fl->addWidget(name_);
  nameError_ = plainLabel(QString(), QStringLiteral("projectNameError"), form);
  setTextColor(nameError_, ui::theme::kError);
  nameError_->hide();
  fl->addWidget(nameError_);
  fl->addSpacing(14);

  clientFaces_ = new QStackedWidget(form);
  clientFaces_->setObjectName(QStringLiteral("projectClientFaces"));
  clientFaces_->addWidget(busyBar(QStringLiteral("projectClientLoading"), 4, clientFaces_));
  clientLoadError_ = plainLabel(QString(), QStringLiteral("projectClientLoadError"), clientFaces_);
  setTextColor(clientLoadError_, ui::theme::kError);
  clientFaces_->addWidget(clientLoadError_);
  clientField_ = new ClientField(clientFaces_);
  clientFaces_->addWidget(clientField_);
  clientFaces_->setFixedHeight(clientField_->minimumHeight());
  fl->addWidget(clientFaces_);
  clientError_ = plainLabel(QString(), QStringLiteral("projectClientError"), form);
  setTextColor(clientError_, ui::theme::kError);
  clientError_->hide();
  fl->addWidget(clientError_);
  fl->addSpacing(24);

  submit_ = new QPushButton(id_ ? QStringLiteral("UPDATE PROYEK") : QStringLiteral("BUAT PROYEK"), form);
  submit_->setObjectName(QStringLiteral("projectSubmitButton"));
  submit_->setMinimumHeight(48);
  submit_->setDefault(true);
  fl->addWidget(submit_);
  fl->addStretch(1);
  faces_->addWidget(form);
  scaffold_->setBody(faces_);

  connect(submit_, &QPushButton::clicked, this, &ProjectFormPage::submit);
  connect(name_, &QLineEdit::returnPressed, this, &ProjectFormPage::submit);
  connect(clientField_, &ClientField::activated, this, &ProjectFormPage::openClientPicker);

  projects_ = scope_.read(projectListControllerProvider);
  clients_ = scope_.read(clientListControllerProvider);
  connect(clients_.get(), &state::NotifierBase::changed, this, &ProjectFormPage::renderClients);
  renderClients();

  faces_->setCurrentIndex(0);
  state::spawn([self = QPointer<ProjectFormPage>(this)]() -> QCoro::Task<> {
    if (!self) co_return;
    auto load = self->loadData();
    co_await std::move(load);
  }, "project form load");
}

ProjectFormPage::~ProjectFormPage() = default;

QCoro::Task<> ProjectFormPage::loadData() {
  QPointer<ProjectFormPage> self(this);
  if (id_) {
    bool failed = false;
    QString failure;
    try {
      auto repo = scope_.read(rabRepositoryProvider);
      auto read = repo->getProjectWithClient(*id_);
      const ProjectWithClient p = co_await std::move(read);
      if (!self) co_return;
      name_->setText(p.project.name);
      clientId_ = p.project.clientId;
    } catch (...) {
      failed = true;
      failure = state::exceptionMessage(std::current_exception());
    }
    if (!self) co_return;
    if (failed) {
      loadError_->setText(QStringLiteral("Error: ") + failure);
      faces_->setCurrentIndex(1);
      co_return;
    }
  } else if (templateId_) {
    for (const ProjectTemplate& t : kDefaultTemplates) {
      if (t.id == *templateId_) {
        template_ = t;
        name_->setText(QStringLiteral("Template: ") + t.name);
        break;
      }
    }
  }
  renderClients();
  showForm();
}

void ProjectFormPage::showForm() {
  faces_->setCurrentIndex(2);
  name_->setFocus();
}

void ProjectFormPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The form may have loaded before the page was shown: focus its first input now.
  if (faces_->currentIndex() == 2 && !isAncestorOf(QApplication::focusWidget())) name_->setFocus();
}

void ProjectFormPage::renderClients() {
  const auto& s = clients_->state();
  s.when([this] { clientFaces_->setCurrentIndex(0); },
         [this, &s](const std::exception_ptr&) {
           clientLoadError_->setText(QStringLiteral("Gagal memuat client: ") + s.errorMessage());
           clientFaces_->setCurrentIndex(1);
         },
         [this](const QList<Client>& list) {
           QString name;
           if (clientId_)
             for (const Client& c : list)
               if (c.id == *clientId_) {
                 name = c.name;
                 break;
               }
           clientField_->setClientName(name);
           clientFaces_->setCurrentIndex(2);
         });
}

void ProjectFormPage::openClientPicker() {
  const QList<Client>* list = clients_->state().valueOrNull();
  if (!list || clients_->state().hasError()) return;
  auto* sheet = new ClientSearchSheet(*list);
  state::spawn([self = QPointer<ProjectFormPage>(this), sheet]() -> QCoro::Task<> {
    if (!self) co_return;
    auto* host = ui::OverlayHost::of(self);
    auto shown = host->showBottomSheet(sheet);
    const QVariant chosen = co_await std::move(shown);
    if (!self || !chosen.isValid()) co_return;
    self->clientId_ = chosen.toLongLong();
    // An error already shown under the field stays until the next validation.
    self->renderClients();
    self->clientField_->setFocus();
  }, "client picker");
}

bool ProjectFormPage::validate() {
  const bool nameOk = !name_->text().isEmpty();  // not trimmed: spaces pass
  nameError_->setText(nameOk ? QString() : QStringLiteral("Wajib diisi"));
  nameError_->setVisible(!nameOk);
  const bool clientOk = clientId_.has_value();
  clientError_->setText(clientOk ? QString() : QStringLiteral("Pilih Client"));
  clientError_->setVisible(!clientOk);
  clientField_->setError(!clientOk);
  return nameOk && clientOk;
}

void ProjectFormPage::submit() {
  // A press while a save runs is ignored.
  if (saving_ || faces_->currentIndex() != 2) return;
  state::spawn([self = QPointer<ProjectFormPage>(this)]() -> QCoro::Task<> {
    if (!self) co_return;
    auto run = self->runSubmit();
    co_await std::move(run);
  }, "project form submit");
}

void ProjectFormPage::showSaveFailure(const QString& text) {
  ui::SnackBarHost::showMessage(this, text, ui::SnackKind::Error);
}

QCoro::Task<> ProjectFormPage::runSubmit() {
  QPointer<ProjectFormPage> self(this);
  if (!validate()) co_return;
  saving_ = true;
  submit_->setEnabled(false);
  const QString name = name_->text();
  const qint64 clientId = *clientId_;
  auto projects = projects_;
  auto finishFailed = [self](const QString& text) {
    if (!self) return;
    self->saving_ = false;
    self->submit_->setEnabled(true);
    self->showForm();
    self->showSaveFailure(text);
  };

  if (id_) {
    bool failed = false;
    QString failure;
    try {
      auto repo = scope_.read(rabRepositoryProvider);
      auto read = repo->getProjectWithClient(*id_);
      const ProjectWithClient current = co_await std::move(read);
      Project edited = current.project;  // id, creation time, start date and duration stay
      edited.name = name;
      edited.clientId = clientId;
      auto write = projects->updateProject(edited);
      const ProjectListChange change = co_await std::move(write);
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

  // From a template: the progress indicator replaces the form at once; the project is named
  // after the template whatever the name field holds.
  faces_->setCurrentIndex(0);
  const ProjectTemplate chosen = *template_;
  qint64 newId = 0;
  bool failed = false;
  QString failure;
  try {
    auto repo = scope_.read(rabRepositoryProvider);
    auto create = repo->createProjectFromTemplate(clientId, chosen);
    newId = co_await std::move(create);
  } catch (...) {
    failed = true;
    failure = state::exceptionMessage(std::current_exception());
  }
  if (!self) co_return;
  if (failed) co_return finishFailed(QStringLiteral("Gagal membuat proyek dari template: ") + failure);
  self->scope_.invalidate(projectListControllerProvider);
  if (auto* r = router::Router::of(self)) r->replace(QStringLiteral("/projects/%1").arg(newId));
}

}  // namespace venkora
