/*
 * Builds the units page inside a scaffold and keeps its record list in step with the units
 * controller: each changed signal calls render, which maps the controller's loading, error or data
 * state onto the list. The add dialog checks a trimmed name, runs the controller's addUnit in a
 * spawned coroutine and hands the outcome to master::finishNamedSave. The import action runs the
 * shared CSV flow with a units guide, then invalidates the controller's provider.
 */
#include "features/master_data/presentation/units_page.h"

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
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace venkora {

namespace {

// An empty name gets a "?" badge; otherwise it gets the first character, upper-cased, so "m3"
// gives "M".
QString badgeLetter(const QString& name) { return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(); }

}  // namespace

UnitsPage::UnitsPage(state::Scope& scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("UnitsPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    scaffold_ = new ui::Scaffold(QStringLiteral("Master Satuan"), this);
    scaffold_->setTitleBold(true);
    col->addWidget(scaffold_);
    QToolButton* import = scaffold_->addAction(ui::icon(QStringLiteral("upload"), ui::theme::kOnSurface),
                                               QStringLiteral("Import CSV"), QStringLiteral("importCsv"));
    importButton_ = import;
    connect(import, &QToolButton::clicked, this, &UnitsPage::_showImportGuide);

    list_ = new ui::RecordListView(QStringLiteral("units"));
    list_->setEmptyState(QStringLiteral("straighten"), QStringLiteral("Belum ada data satuan"));
    scaffold_->setBody(list_);
    // The page opens on its list (it has no search field), or on itself while
    // the list is empty; never on the back arrow, where Enter would leave.
    setFocusPolicy(Qt::StrongFocus);
    ui::setFirstInput(this, list_->listView());
    ui::keepFocus(this);
    QPushButton* add = scaffold_->setFloatingButton(ui::icon(QStringLiteral("add"), ui::theme::kOnPrimaryContainer),
                                                    QStringLiteral("Tambah"));
    connect(add, &QPushButton::clicked, this, &UnitsPage::_showAddUnitDialog);

    // The controller is read only after list_ exists, because the render call below writes to
    // list_ at once.
    controller_ = scope.read(unitsControllerProvider);
    connect(controller_.get(), &state::NotifierBase::changed, this, &UnitsPage::render);
    render();
}

void UnitsPage::render() {
    controller_->state().when([this] { list_->showLoading(); },
                              [this](const std::exception_ptr& e) {
                                  list_->showError(QStringLiteral("Error: ") + state::exceptionMessage(e));
                              },
                              [this](const QList<Unit>& units) {
                                  QList<ui::Record> records;
                                  records.reserve(units.size());
                                  for (const Unit& u : units) {
                                      // The unit's id travels with its record so per-card actions
                                      // can find the unit; a unit without a description gets no
                                      // extra line.
                                      ui::Record r{.id = u.id, .badgeText = badgeLetter(u.name), .title = u.name};
                                      if (u.description) r.lines.append(ui::RecordLine{*u.description});
                                      records.append(std::move(r));
                                  }
                                  list_->showRecords(std::move(records));
                              });
}

void UnitsPage::_showAddUnitDialog() {
    ui::TextField* name = master::textField(QStringLiteral("Nama Satuan (misal: m3, pcs)"), QStringLiteral("unitName"));
    ui::TextField* description =
        master::textField(QStringLiteral("Keterangan (Opsional)"), QStringLiteral("unitDescription"));
    ui::DialogFrame* d =
        master::formDialog(QStringLiteral("Tambah Satuan"), QStringLiteral("unitDialog"), {name, description});
    d->addAction(QStringLiteral("Batal"))->setObjectName(QStringLiteral("unitCancel"));
    ui::Button* save = d->addButton(QStringLiteral("Simpan"), ui::Button::Filled, true);
    save->setObjectName(QStringLiteral("unitSave"));
    // Editing the name clears any error text a refused save left under the field.
    connect(name->lineEdit(), &QLineEdit::textEdited, name, [name] { name->setErrorText(QString()); });
    connect(
        save, &QPushButton::clicked, save, [save, name, descEdit = description->lineEdit(), controller = controller_] {
            const QString n = name->text().trimmed();
            const QString desc = descEdit->text().trimmed();
            // A blank or all-space name is ignored without a message, and a click while the button
            // is busy is ignored, which holds the one-write rule below.
            if (n.isEmpty() || save->isBusy()) return;
            save->setBusy(true);  // one write per dialog
            // The coroutine holds the widgets through QPointer because the dialog may close and
            // destroy them before addUnit finishes; the name and description are copied by value.
            state::spawn(
                [save = QPointer<ui::Button>(save), name = QPointer<ui::TextField>(name), controller, n,
                 desc]() -> QCoro::Task<> {
                    // An empty description is passed as nullopt, not as an empty string.
                    auto task = controller->addUnit(n, desc.isEmpty() ? std::nullopt : std::optional<QString>(desc));
                    const NamedSave result = co_await std::move(task);
                    // When the save button is gone, the dialog has closed and the result is
                    // dropped.
                    if (!save) co_return;
                    master::finishNamedSave(save, name, result, QStringLiteral("Satuan dengan nama ini sudah ada"));
                },
                "add unit");
        });
    // Nothing awaits the dialog; the save lambda alone reacts to the user.
    auto shown = ui::OverlayHost::of(this)->showDialog(d);
    state::fireAndForget(std::move(shown), "unit dialog");
}

void UnitsPage::_showImportGuide() {
    // The guide shows a header row and two sample rows; the first lambda picks the service's units
    // import.
    master::runCsvImport(
        this, importButton_, scope_,
        master::CsvGuide{
            QStringLiteral("Import Satuan dari CSV"),
            {QStringLiteral("Name, Description"), QStringLiteral("m3, Meter Kubik"), QStringLiteral("ls, Lump Sum")},
            {},
            QStringLiteral("satuan")},
        [](CsvImportService& s) { return s.importUnits(); },
        [scope = QPointer<state::Scope>(&scope_)] {
            if (scope) scope->invalidate(unitsControllerProvider);
        });
}

}  // namespace venkora
