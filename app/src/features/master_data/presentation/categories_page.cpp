/*
 * Presents the categories as searchable cards, each with an edit and delete menu, plus a floating
 * add button and a CSV import action. The page reads the categories controller once and redraws on
 * each changed signal. Edit and delete look the row up by id in the currently loaded list. The add
 * or edit dialog trims its fields, marks its save button busy and runs the controller write in a
 * detached task, whose result finishNamedSave applies to the dialog. Delete asks for confirmation
 * first, and a finished import reloads the list by invalidating the controller's provider.
 */
#include "features/master_data/presentation/categories_page.h"

#include "core/services/csv_import_service.h"
#include "features/master_data/presentation/master_widgets.h"
#include "state/task.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/overlay_host.h"
#include "ui/record_list_view.h"
#include "ui/scaffold.h"
#include "ui/theme.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace venkora {

CategoriesPage::CategoriesPage(state::Scope& scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("CategoriesPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    scaffold_ = new ui::Scaffold(QStringLiteral("Master Kategori"), this);
    col->addWidget(scaffold_);
    QToolButton* import = scaffold_->addAction(ui::icon(QStringLiteral("upload"), ui::theme::kOnSurface),
                                               QStringLiteral("Import CSV"), QStringLiteral("importCsv"));
    importButton_ = import;
    connect(import, &QToolButton::clicked, this, &CategoriesPage::_showImportGuide);

    list_ = new ui::RecordListView(QStringLiteral("categories"));
    list_->setSearch(QStringLiteral("Cari Kategori..."));
    list_->setEmptyState(QStringLiteral("category"), QStringLiteral("Belum ada data kategori"));
    ui::RecordCardStyle style;
    style.actions = {ui::RecordAction{.id = QStringLiteral("menu"),
                                      .icon = QStringLiteral("more_vert"),
                                      .toolTip = QStringLiteral("Menu"),
                                      .menu = {ui::RecordMenuEntry{QStringLiteral("edit"), QStringLiteral("Edit"),
                                                                   QStringLiteral("edit"), master::kBlue},
                                               ui::RecordMenuEntry{QStringLiteral("delete"), QStringLiteral("Hapus"),
                                                                   QStringLiteral("delete"), master::kRed}}}};
    list_->setCardStyle(style);
    scaffold_->setBody(list_);
    connect(list_, &ui::RecordListView::recordAction, this, [this](qint64 id, const QString& action) {
        const auto category = find(id);
        // An id that is not in the loaded list, or a state that holds no list, makes the menu
        // choice do nothing.
        if (!category) return;
        if (action == QLatin1String("edit"))
            _showCategoryDialog(category);
        else if (action == QLatin1String("delete"))
            _confirmDelete(*category);
    });
    QPushButton* add = scaffold_->setFloatingButton(ui::icon(QStringLiteral("add"), ui::theme::kOnPrimaryContainer),
                                                    QStringLiteral("Tambah"));
    // With nullopt the dialog adds a category instead of editing one.
    connect(add, &QPushButton::clicked, this, [this] { _showCategoryDialog(std::nullopt); });

    // controller_ keeps the auto-dispose controller alive for as long as the page lives.
    controller_ = scope.read(categoriesControllerProvider);
    connect(controller_.get(), &state::NotifierBase::changed, this, &CategoriesPage::render);
    render();
    ui::setFirstInput(this, list_->searchField());
}

// A linear search of the loaded list; it gives nullopt when the state holds no list.
std::optional<Category> CategoriesPage::find(qint64 id) const {
    if (const auto* list = controller_->state().valueOrNull())
        for (const Category& c : *list)
            if (c.id == id) return c;
    return std::nullopt;
}

void CategoriesPage::render() {
    controller_->state().when(
        [this] { list_->showLoading(); },
        [this](const std::exception_ptr& e) {
            list_->showError(QStringLiteral("Error: ") + state::exceptionMessage(e));
        },
        [this](const QList<Category>& categories) {
            QList<ui::Record> records;
            records.reserve(categories.size());
            for (const Category& c : categories) {
                ui::Record r{.id = c.id,
                             .badgeText = c.name.isEmpty() ? QStringLiteral("?") : c.name.left(1).toUpper(),
                             .title = c.name};
                // A description adds one line under the title; without one the card shows only the
                // title.
                if (c.description) r.lines.append(ui::RecordLine{*c.description});
                records.append(std::move(r));
            }
            list_->showRecords(std::move(records));
        });
}

void CategoriesPage::_showCategoryDialog(std::optional<Category> category) {
    const bool editing = category.has_value();
    ui::TextField* name =
        master::textField(QStringLiteral("Nama Kategori (misal: Bahan, Upah)"), QStringLiteral("categoryName"));
    ui::TextField* description =
        master::textField(QStringLiteral("Keterangan (Opsional)"), QStringLiteral("categoryDescription"));
    if (editing) {
        name->setText(category->name);
        description->setText(category->description.value_or(QString()));
    }
    ui::DialogFrame* d =
        master::formDialog(editing ? QStringLiteral("Edit Kategori") : QStringLiteral("Tambah Kategori"),
                           QStringLiteral("categoryDialog"), {name, description});
    d->addAction(QStringLiteral("Batal"))->setObjectName(QStringLiteral("categoryCancel"));
    ui::Button* save =
        d->addButton(editing ? QStringLiteral("Update") : QStringLiteral("Simpan"), ui::Button::Filled, true);
    save->setObjectName(QStringLiteral("categorySave"));
    // Typing clears a name-taken error left by an earlier save.
    connect(name->lineEdit(), &QLineEdit::textEdited, name, [name] { name->setErrorText(QString()); });
    // The name field takes the focus only when adding.
    if (editing) d->setFirstInput(save);
    // The save button is the connection's context, so the handler goes away with the dialog.
    connect(save, &QPushButton::clicked, save,
            [save, name, descEdit = description->lineEdit(), controller = controller_, category] {
                const QString n = name->text().trimmed();
                const QString desc = descEdit->text().trimmed();
                // An empty trimmed name does nothing, and a second click while a save is running
                // is ignored.
                if (n.isEmpty() || save->isBusy()) return;
                // A blank description is saved as none, not as an empty string.
                const std::optional<QString> description = desc.isEmpty() ? std::nullopt : std::optional<QString>(desc);
                save->setBusy(true);
                state::spawn(
                    [save = QPointer<ui::Button>(save), name = QPointer<ui::TextField>(name), controller, category, n,
                     description]() -> QCoro::Task<> {
                        NamedSave result;
                        if (category) {
                            const Category changed = category->copyWith({.name = n, .description = Value(description)});
                            auto task = controller->updateCategory(changed);
                            result = co_await std::move(task);
                        } else {
                            auto task = controller->addCategory(n, description);
                            result = co_await std::move(task);
                        }
                        // If the dialog closed during the write, nothing is left to update.
                        if (!save) co_return;
                        master::finishNamedSave(save, name, result,
                                                QStringLiteral("Kategori dengan nama ini sudah ada"));
                    },
                    "save category");
            });
    // The dialog's closing is not awaited here; the save handler deals with the result.
    auto shown = ui::OverlayHost::of(this)->showDialog(d);
    state::fireAndForget(std::move(shown), "category dialog");
}

void CategoriesPage::_confirmDelete(const Category& category) {
    state::spawn(
        [page = QPointer<CategoriesPage>(this), controller = controller_, category]() -> QCoro::Task<> {
            auto asked = master::confirm(page, QStringLiteral("Hapus Kategori"),
                                         QStringLiteral("Yakin ingin menghapus kategori \"%1\"?").arg(category.name),
                                         QStringLiteral("Hapus"), QStringLiteral("deleteCategory"));
            const bool yes = co_await std::move(asked);
            if (!yes || !page) co_return;
            // The controller reloads the list after the delete, and any failure becomes its error
            // state, which render shows.
            auto task = controller->deleteCategory(category.id);
            co_await std::move(task);
        },
        "delete category");
}

void CategoriesPage::_showImportGuide() {
    master::runCsvImport(
        this, importButton_, scope_,
        master::CsvGuide{QStringLiteral("Import Kategori dari CSV"),
                         {QStringLiteral("Name, Description"), QStringLiteral("Material, Bahan Bangunan"),
                          QStringLiteral("Upah, Biaya Tenaga Kerja")},
                         {},
                         QStringLiteral("kategori")},
        [](CsvImportService& s) { return s.importCategories(); },
        [scope = QPointer<state::Scope>(&scope_)] {
            // The scope is held weakly; if it still exists after an import, invalidating the
            // provider makes the controller load the table again.
            if (scope) scope->invalidate(categoriesControllerProvider);
        });
}

}  // namespace venkora
