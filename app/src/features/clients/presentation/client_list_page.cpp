/*
 * Shows every client from clientListControllerProvider in a searchable record list and re-renders
 * on each changed signal of the controller. The floating button pushes the add route. Each card's
 * delete action goes through _confirmDelete, which counts the client's projects first. It then
 * either explains why the client cannot be deleted or asks for confirmation before the
 * controller's background delete. The toolbar action runs a CSV import of clients and invalidates
 * the list provider in its last callback. scope_ is kept for reading the repository and for that
 * invalidation.
 */
#include "features/clients/presentation/client_list_page.h"

#include "core/services/csv_import_service.h"
#include "features/master_data/presentation/master_widgets.h"
#include "features/rab/data/rab_repository_provider.h"
#include "router/router.h"
#include "state/task.h"
#include "ui/dialog_frame.h"
#include "ui/icons.h"
#include "ui/overlay_host.h"
#include "ui/keyboard.h"
#include "ui/record_list_view.h"
#include "ui/scaffold.h"
#include "ui/theme.h"

#include <QCoro/QCoroFuture>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace venkora {

ClientListPage::ClientListPage(state::Scope& scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("ClientListPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    scaffold_ = new ui::Scaffold(QStringLiteral("Master Client"), this);
    col->addWidget(scaffold_);
    QToolButton* import = scaffold_->addAction(ui::icon(QStringLiteral("upload"), ui::theme::kOnSurface),
                                               QStringLiteral("Import CSV"), QStringLiteral("importCsv"));
    importButton_ = import;
    // importButton_ is stored so the import helper can be given the toolbar button that started
    // it.
    connect(import, &QToolButton::clicked, this, &ClientListPage::_showImportGuide);

    list_ = new ui::RecordListView(QStringLiteral("clients"));
    list_->setSearch(QStringLiteral("Cari Client (Nama, HP, Alamat)..."));
    list_->setEmptyState(QStringLiteral("people"), QStringLiteral("Belum ada data klien"));
    ui::RecordCardStyle style;
    style.roundBadge = true;
    style.actions = {ui::RecordAction{.id = QStringLiteral("delete"),
                                      .icon = QStringLiteral("delete"),
                                      .color = master::kRed,
                                      .toolTip = QStringLiteral("Hapus")}};
    list_->setCardStyle(style);
    scaffold_->setBody(list_);
    // Only the "delete" action id is handled; any other id from the list is ignored.
    connect(list_, &ui::RecordListView::recordAction, this, [this](qint64 id, const QString& action) {
        if (action == QLatin1String("delete")) _confirmDelete(id);
    });
    QPushButton* add = scaffold_->setFloatingButton(ui::icon(QStringLiteral("add"), ui::theme::kOnPrimaryContainer),
                                                    QStringLiteral("Tambah"));
    connect(add, &QPushButton::clicked, this, [this] {
        if (auto* r = router::Router::of(this)) {
            // The push is fired and forgotten, so the click handler returns without waiting for
            // the route.
            auto push = r->push(QStringLiteral("/clients/add"));
            state::fireAndForget(std::move(push), "add client");
        }
    });

    controller_ = scope.read(clientListControllerProvider);
    // Every later state change re-renders; the direct render call below covers the state that
    // existed before connecting.
    connect(controller_.get(), &state::NotifierBase::changed, this, &ClientListPage::render);
    render();
    ui::setFirstInput(this, list_->searchField());
}

void ClientListPage::render() {
    // One callback per state: loading, error with its message, or loaded data turned into records.
    controller_->state().when(
        [this] { list_->showLoading(); },
        [this](const std::exception_ptr& e) {
            list_->showError(QStringLiteral("Error: ") + state::exceptionMessage(e));
        },
        [this](const QList<Client>& clients) {
            QList<ui::Record> records;
            records.reserve(clients.size());
            for (const Client& c : clients) {
                const QString phone = c.phone.value_or(QString());
                const QString address = c.address.value_or(QString());
                ui::Record r{.id = c.id,
                             .badgeText = c.name.isEmpty() ? QStringLiteral("?") : c.name.left(1).toUpper(),
                             .title = c.name,
                             .searchKeys = {c.name, phone, address}};
                // Phone and address lines are added only when non-empty, so a client with neither
                // shows just the title.
                if (!phone.isEmpty()) r.lines.append(ui::RecordLine{phone, QStringLiteral("phone")});
                if (!address.isEmpty())
                    r.lines.append(ui::RecordLine{QString(address).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                                  QStringLiteral("location"), QColor(), true});
                records.append(std::move(r));
            }
            list_->showRecords(std::move(records));
        });
}

void ClientListPage::_confirmDelete(qint64 id) {
    QString name;
    // The name comes from the list currently loaded. If it is not loaded or the id is missing, the
    // name stays empty and the dialogs show it blank. With duplicate ids the last match wins.
    if (const auto* list = controller_->state().valueOrNull())
        for (const Client& c : *list)
            if (c.id == id) name = c.name;
    state::spawn(
        [page = QPointer<ClientListPage>(this), controller = controller_, repo = scope_.read(rabRepositoryProvider), id,
         name]() -> QCoro::Task<> {
            // A client who still has projects is kept: deleting it would hide
            // those projects from every page while they stay in the file.
            auto counting = repo->countClientProjects(id);
            const int projects = co_await std::move(counting);
            // The page may have closed while the projects were counted; no dialog is shown then.
            if (!page) co_return;
            // With projects, only an explanatory dialog with a cancel action appears, and the
            // coroutine ends after it closes without deleting.
            if (projects > 0) {
                auto* d = new ui::DialogFrame(QStringLiteral("Hapus Client?"));
                d->setObjectName(QStringLiteral("clientHasProjects"));
                auto* text = new QLabel(QStringLiteral("Client ini masih memiliki %1 proyek. Hapus atau pindahkan "
                                                       "proyek tersebut ke client lain sebelum menghapus %2.")
                                            .arg(projects)
                                            .arg(name));
                text->setObjectName(QStringLiteral("clientHasProjectsText"));
                // Plain text keeps a client name containing markup characters from being rendered
                // as rich text.
                text->setTextFormat(Qt::PlainText);
                text->setWordWrap(true);
                text->setMinimumWidth(360);
                ui::theme::setTextStyle(text, ui::theme::Type::BodyMedium, ui::theme::kOnSurfaceVariant);
                d->setContent(text);
                d->addAction(QStringLiteral("Batal"), ui::Button::Text, false, true)
                    ->setObjectName(QStringLiteral("clientHasProjectsCancel"));
                auto shown = ui::OverlayHost::of(page)->showDialog(d);
                co_await std::move(shown);
                co_return;
            }
            auto asked = master::confirm(page, QStringLiteral("Hapus Client?"),
                                         QStringLiteral("Anda yakin ingin menghapus %1?").arg(name),
                                         QStringLiteral("Hapus"), QStringLiteral("deleteClient"));
            const bool yes = co_await std::move(asked);
            // A refusal or a page closed during the question ends here, so nothing is deleted.
            if (!yes || !page) co_return;
            // The confirmation is closed already; the delete runs behind the shown list.
            state::fireAndForget(controller->deleteClient(id), "delete client");
        },
        "confirm client delete");
}

void ClientListPage::_showImportGuide() {
    // The guide gives the dialog title, a header line with two sample rows, no further notes, and
    // the noun used in messages. The next lambda picks importClients as the import to run.
    master::runCsvImport(
        this, importButton_, scope_,
        master::CsvGuide{
            QStringLiteral("Import Klien dari CSV"),
            {QStringLiteral("Name, Phone, Address"), QStringLiteral("CV. Sinar Contoh, 080000000001, Jl. Contoh 1"),
             QStringLiteral("PT. Karya Contoh, 0210000000, Bandung")},
            {},
            QStringLiteral("klien")},
        [](CsvImportService& s) { return s.importClients(); },
        [scope = QPointer<state::Scope>(&scope_)] {
            // The scope is held as a QPointer so this callback does nothing if the scope is gone;
            // otherwise it invalidates the client list provider.
            if (scope) scope->invalidate(clientListControllerProvider);
        });
}

}  // namespace venkora
