/*
 * Lists the materials from the materials controller as record cards, with search, edit and delete
 * actions on each card, an add button and a CSV import. render runs again on each change of the
 * controller and maps its AsyncValue to the loading, error or records view. Add and edit navigate
 * by route path. Delete confirms by name and then calls the controller. Import goes through
 * master::runCsvImport, whose reload step invalidates the controller's provider.
 */
#include "features/master_data/presentation/materials_page.h"

#include "core/services/csv_import_service.h"
#include "core/utils/currency_input_formatter.h"
#include "features/master_data/presentation/master_widgets.h"
#include "router/router.h"
#include "state/task.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/record_list_view.h"
#include "ui/scaffold.h"
#include "ui/theme.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace venkora {

MaterialsPage::MaterialsPage(state::Scope& scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("MaterialsPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    scaffold_ = new ui::Scaffold(QStringLiteral("Master Material"), this);
    scaffold_->setTitleBold(true);
    col->addWidget(scaffold_);
    QToolButton* import = scaffold_->addAction(ui::icon(QStringLiteral("upload"), master::kGreen),
                                               QStringLiteral("Import CSV"), QStringLiteral("importCsv"));
    // Kept so runCsvImport can disable the button as its lock against a second import.
    importButton_ = import;
    connect(import, &QToolButton::clicked, this, &MaterialsPage::_showImportGuide);

    list_ = new ui::RecordListView(QStringLiteral("materials"));
    list_->setSearch(QStringLiteral("Cari Material..."));
    list_->setEmptyState(QStringLiteral("inventory"), QStringLiteral("Belum ada data material"));
    ui::RecordCardStyle style;
    style.badgeBackground = QColor(0xE8, 0xF5, 0xE9);
    style.badgeForeground = master::kGreen;
    style.actions = {
        ui::RecordAction{.id = QStringLiteral("edit"),
                         .icon = QStringLiteral("edit"),
                         .color = master::kBlue,
                         .toolTip = QStringLiteral("Edit")},
        ui::RecordAction{.id = QStringLiteral("delete"),
                         .icon = QStringLiteral("delete"),
                         .color = master::kRed,
                         .toolTip = QStringLiteral("Hapus")},
    };
    list_->setCardStyle(style);
    scaffold_->setBody(list_);
    // The action ids compared here must match the ids given in style.actions.
    connect(list_, &ui::RecordListView::recordAction, this, [this](qint64 id, const QString& action) {
        if (action == QLatin1String("edit")) {
            if (auto* r = router::Router::of(this)) {
                // For example, id 12 pushes "/master/materials/edit/12".
                auto push = r->push(QStringLiteral("/master/materials/edit/%1").arg(id));
                state::fireAndForget(std::move(push), "edit material");
            }
        } else if (action == QLatin1String("delete")) {
            _confirmDelete(id);
        }
    });
    QPushButton* add = scaffold_->setFloatingButton(ui::icon(QStringLiteral("add"), ui::theme::kOnPrimaryContainer),
                                                    QStringLiteral("Tambah"));
    connect(add, &QPushButton::clicked, this, [this] {
        if (auto* r = router::Router::of(this)) {
            auto push = r->push(QStringLiteral("/master/materials/add"));
            state::fireAndForget(std::move(push), "add material");
        }
    });

    controller_ = scope.read(materialsControllerProvider);
    connect(controller_.get(), &state::NotifierBase::changed, this, &MaterialsPage::render);
    // Renders now so the list shows the controller's current state without waiting for a change.
    render();
    ui::setFirstInput(this, list_->searchField());
}

void MaterialsPage::render() {
    controller_->state().when(
        [this] { list_->showLoading(); },
        [this](const std::exception_ptr& e) {
            list_->showError(QStringLiteral("Error: ") + state::exceptionMessage(e));
        },
        [this](const QList<RabMaterial>& materials) {
            QList<ui::Record> records;
            records.reserve(materials.size());
            for (const RabMaterial& m : materials) {
                records.append(ui::Record{
                    .id = m.id,
                    .badgeIcon = QStringLiteral("inventory"),
                    .title = m.name,
                    .lines = {ui::RecordLine{QStringLiteral("Rp ") + CurrencyInputFormatter::format(m.price), QString(),
                                             master::kGreen}},
                });
            }
            list_->showRecords(std::move(records));
        });
}

// The name is looked up in the loaded list. If the list is not loaded or the id is missing, the
// name stays empty and the question shows empty quotes. With duplicate ids, the last match wins.
void MaterialsPage::_confirmDelete(qint64 id) {
    QString name;
    if (const auto* list = controller_->state().valueOrNull())
        for (const RabMaterial& m : *list)
            if (m.id == id) name = m.name;
    state::spawn(
        [page = QPointer<MaterialsPage>(this), controller = controller_, id, name]() -> QCoro::Task<> {
            auto asked = master::confirm(page, QStringLiteral("Hapus Material"),
                                         QStringLiteral("Yakin ingin menghapus \"%1\"?").arg(name),
                                         QStringLiteral("Hapus"), QStringLiteral("deleteMaterial"));
            const bool yes = co_await std::move(asked);
            // A "no", or a page destroyed while the question was open, deletes nothing.
            if (!yes || !page) co_return;
            auto task = controller->deleteMaterial(id);
            co_await std::move(task);
        },
        "delete material");
}

void MaterialsPage::_showImportGuide() {
    // The price rule embeds CsvImportService::kPriceForms, so the guide lists the price forms the
    // service's own constant names.
    master::runCsvImport(
        this, importButton_, scope_,
        master::CsvGuide{
            QStringLiteral("Import Material dari CSV"),
            {QStringLiteral("Name, Unit, Category, Price"), QStringLiteral("Semen Gresik, zak, Material, 55000"),
             QStringLiteral("Pasir Pasang, m3, Material, 175000")},
            {QStringLiteral("Ketentuan:"), QStringLiteral("1. Satuan & Kategori akan dibuat otomatis jika belum ada."),
             QStringLiteral("2. Jika nama material sama, data akan diupdate."),
             QStringLiteral("3. Harga ditulis ") + CsvImportService::kPriceForms +
                 QStringLiteral("; harga dengan koma ditulis dalam tanda kutip (\"75,000\") atau tanpa koma.")},
            QStringLiteral("material")},
        [](CsvImportService& s) { return s.importMaterials(); },
        [scope = QPointer<state::Scope>(&scope_)] {
            // Invalidating the provider makes the controller load again. The QPointer skips this
            // when the scope is gone.
            if (scope) scope->invalidate(materialsControllerProvider);
        });
}

}  // namespace venkora
