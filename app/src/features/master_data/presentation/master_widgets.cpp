/*
 * Builds the shared form pieces of the master-data pages and runs their CSV import flow. The
 * dialog helpers build a ui::DialogFrame, show it through the page's OverlayHost, and as
 * coroutines turn the QVariant it closes with into a bool or nothing. runCsvImport chains them. It
 * disables the trigger and awaits the guide. It then builds a CsvImportService from the scope's
 * database, worker and file dialog, with the dialog wrapped in PickRecorder so the spinner appears
 * only once a file is chosen. Finally it reloads and reports. A scope guard ties the spinner and
 * the trigger's enabled state to the end of that coroutine.
 */
#include "features/master_data/presentation/master_widgets.h"

#include "core/database/database_provider.h"
#include "core/services/csv_import_service.h"
#include "core/services/import_worker_provider.h"
#include "features/master_data/presentation/native_file_dialog.h"
#include "state/async_value.h"
#include "state/task.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/icons.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "ui/spinner.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace venkora::master {

namespace {

// Plain text format makes a name that holds markup show literally. Word wrap is on by default, and
// callers turn it off where lines must keep their shape, as the guide's sample does.
QLabel* plainLabel(const QString& text, const QString& objectName, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    ui::theme::setTextStyle(l, ui::theme::Type::BodyMedium, ui::theme::kOnSurfaceVariant);
    return l;
}

// Counts whether the dialog it wraps answered a file.
class PickRecorder : public os::FileDialog {
public:
    PickRecorder(std::shared_ptr<os::FileDialog> inner, std::function<void()> onPicked)
        : inner_(std::move(inner)), onPicked_(std::move(onPicked)) {}
    // Awaits the wrapped dialog, then sets picked only for a non-empty path. A cancel (nullopt) or
    // an empty string leaves it false and never calls onPicked_, so no spinner opens. The path is
    // passed on unchanged either way.
    QCoro::Task<std::optional<QString>> openFile(QString caption, QString filter) override {
        auto pick = inner_->openFile(caption, filter);
        std::optional<QString> path = co_await std::move(pick);
        picked = path.has_value() && !path->isEmpty();
        if (picked && onPicked_) onPicked_();
        co_return path;
    }
    // Read after the import ends to decide whether the list reloads. It is false until openFile
    // finishes and is overwritten by each call.
    bool picked = false;

private:
    std::shared_ptr<os::FileDialog> inner_;
    std::function<void()> onPicked_;
};

}  // namespace

// The bare objectName goes on the inner line edit and the suffixed one on the wrapper. For
// example, "materialName" yields the field "materialNameField" around the input "materialName". An
// empty icon leaves the field without a leading icon.
ui::TextField* textField(const QString& label, const QString& objectName, const QString& icon) {
    auto* f = new ui::TextField(label);
    f->setObjectName(objectName + QStringLiteral("Field"));
    f->lineEdit()->setObjectName(objectName);
    if (!icon.isEmpty()) f->setLeadingIcon(icon);
    return f;
}

// Checks the cases in order: saved, then name taken, then any other failure. The busy state is
// cleared only on a refusal, because a save closes the overlay holding `save`. A null `name` makes
// the taken case show nothing. A failure without text leaves the message ending after the colon.
void finishNamedSave(ui::Button* save, ui::TextField* name, const NamedSave& result, const QString& takenText) {
    if (result.saved()) {
        ui::OverlayHost::closeFor(save);
        return;
    }
    save->setBusy(false);
    if (result.nameTaken) {
        if (name) name->setErrorText(takenText);
        return;
    }
    ui::SnackBarHost::showMessage(save, QStringLiteral("Gagal menyimpan: ") + result.failure.value_or(QString()),
                                  ui::SnackKind::Error);
}

ui::DialogFrame* formDialog(const QString& title, const QString& objectName, const QList<QWidget*>& fields) {
    auto* d = new ui::DialogFrame(title);
    d->setObjectName(objectName);
    d->titleLabel()->setObjectName(objectName + QStringLiteral("Title"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    for (QWidget* f : fields) col->addWidget(f);
    d->setContent(content);
    if (!fields.isEmpty()) {
        auto* first = qobject_cast<ui::TextField*>(fields.first());
        // A TextField is focused through its inner line edit rather than the wrapper; any other
        // widget is focused as it is. An empty list sets no first input.
        d->setFirstInput(first ? static_cast<QWidget*>(first->lineEdit()) : fields.first());
    }
    return d;
}

QCoro::Task<bool> confirm(QWidget* from, const QString& title, const QString& text, const QString& yes,
                          const QString& objectName) {
    auto* d = new ui::DialogFrame(title);
    d->setObjectName(objectName);
    d->setContent(plainLabel(text, objectName + QStringLiteral("Text")));
    // A question that deletes: Enter answers "Batal".
    d->addAction(QStringLiteral("Batal"), ui::Button::Text, false, true)
        ->setObjectName(objectName + QStringLiteral("Cancel"));
    // The third argument is the value the dialog closes with, so this button answers true and
    // "Batal" answers false.
    ui::Button* ok = d->addAction(yes, ui::Button::Text, true);
    ok->setObjectName(objectName + QStringLiteral("Confirm"));
    // A transparent background with red text marks the affirmative button as the destructive one.
    ok->setColors(Qt::transparent, kRed);
    auto shown = ui::OverlayHost::of(from)->showDialog(d);
    const QVariant answer = co_await std::move(shown);
    // An invalid QVariant, as from a dismissal, counts as a no, the same as "Batal".
    co_return answer.isValid() && answer.toBool();
}

QCoro::Task<> message(QWidget* from, const QString& title, const QString& text, const QString& objectName) {
    auto* d = new ui::DialogFrame(title);
    d->setObjectName(objectName);
    d->titleLabel()->setObjectName(objectName + QStringLiteral("Title"));
    QLabel* body = plainLabel(text, objectName + QStringLiteral("Text"));
    // Selectable text lets the user copy an error message such as an import failure.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    d->setContent(body);
    d->addAction(QStringLiteral("OK"), ui::Button::Text, true, true)->setObjectName(objectName + QStringLiteral("Ok"));
    auto shown = ui::OverlayHost::of(from)->showDialog(d);
    // Completes once the dialog closes, whatever it answered.
    co_await std::move(shown);
}

namespace {

// Resolves true only when "Pilih File CSV", the default action, closes the dialog. "Batal" and a
// dismissal both give false.
QCoro::Task<bool> showGuide(QWidget* page, const CsvGuide& guide) {
    auto* d = new ui::DialogFrame(guide.title);
    d->setObjectName(QStringLiteral("importGuide"));
    d->titleLabel()->setObjectName(QStringLiteral("importGuideTitle"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(
        plainLabel(QStringLiteral("Pastikan file CSV memiliki kolom berikut:"), QStringLiteral("importGuideLead")));
    auto* box = new ui::Card(ui::Card::Filled);
    box->setObjectName(QStringLiteral("importGuideSample"));
    box->setColor(ui::theme::kSurfaceContainerHighest);
    box->setRadius(ui::theme::kShapeSmall);
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(12, 8, 12, 8);
    QLabel* sample = plainLabel(guide.sample.join(QLatin1Char('\n')), QStringLiteral("importGuideSampleText"));
    // Wrapping stays off and the font is fixed-width so the columns of the sample lines line up.
    sample->setWordWrap(false);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(ui::theme::pixelSize(ui::theme::Type::BodySmall));
    sample->setFont(mono);
    bl->addWidget(sample);
    col->addWidget(box);
    if (!guide.rules.isEmpty()) {
        QLabel* rules = plainLabel(guide.rules.join(QLatin1Char('\n')), QStringLiteral("importGuideRules"));
        ui::theme::setTextStyle(rules, ui::theme::Type::BodySmall, ui::theme::kOnSurfaceVariant);
        col->addWidget(rules);
    }
    d->setContent(content);
    d->addAction(QStringLiteral("Batal"), ui::Button::Text, false)->setObjectName(QStringLiteral("importGuideCancel"));
    d->addAction(QStringLiteral("Pilih File CSV"), ui::Button::Filled, true, true)
        ->setObjectName(QStringLiteral("importGuidePick"));
    auto shown = ui::OverlayHost::of(page)->showDialog(d);
    const QVariant answer = co_await std::move(shown);
    co_return answer.isValid() && answer.toBool();
}

}  // namespace

QWidget* showBusy(QWidget* from, const QString& objectName) {
    auto* card = new QFrame;
    card->setObjectName(objectName);
    card->setFixedSize(120, 120);
    auto* col = new QVBoxLayout(card);
    auto* spinner = new ui::Spinner(48, ui::theme::kPrimary);
    spinner->setObjectName(objectName + QStringLiteral("Spinner"));
    col->addWidget(spinner, 0, Qt::AlignCenter);
    // Not awaited: the caller closes it when its work ends (or the page closes it).
    state::fireAndForget(ui::OverlayHost::of(from)->showDialog(card, false), "busy dialog");
    return card;
}

void runCsvImport(QWidget* page, QAbstractButton* trigger, state::Scope& scope, CsvGuide guide,
                  std::function<QCoro::Task<int>(CsvImportService&)> run, std::function<void()> reload) {
    // The trigger's enabled state is the only lock, so a second call while it is disabled returns
    // without starting anything.
    if (!trigger->isEnabled()) return;  // an import of this page is under way
    trigger->setEnabled(false);
    state::spawn(
        [page = QPointer<QWidget>(page), trigger = QPointer<QAbstractButton>(trigger),
         scope = QPointer<state::Scope>(&scope), guide = std::move(guide), run = std::move(run),
         reload = std::move(reload)]() -> QCoro::Task<> {
            QPointer<QWidget> busy;
            // Whatever way the flow ends, the spinner closes and the button comes back.
            const auto done = qScopeGuard([&] {
                if (busy) ui::OverlayHost::closeFor(busy);
                if (trigger) trigger->setEnabled(true);
            });
            auto asked = showGuide(page, guide);
            const bool go = co_await std::move(asked);
            // Stops before touching the scope when the guide was cancelled or the page or scope
            // was destroyed while the guide was open.
            if (!go || !page || !scope) co_return;
            std::shared_ptr<AppDatabase> db;
            std::shared_ptr<state::Worker> reader;
            std::shared_ptr<PickRecorder> dialog;
            int count = 0;
            QString failure;
            try {
                db = scope->read(databaseProvider);
                reader = scope->read(importWorkerProvider);
                // busy is captured by reference to this coroutine's local, so the spinner opened
                // after a pick is visible to the guard and to the close below.
                dialog = std::make_shared<PickRecorder>(scope->read(fileDialogProvider), [&busy, page] {
                    if (page) busy = showBusy(page, QStringLiteral("importProgress"));
                });
                // The service borrows db, dialog and reader. They are held in locals declared
                // before the try, so they live until the coroutine returns.
                CsvImportService service(*db, *dialog, reader.get());
                auto task = run(service);
                count = co_await std::move(task);
            } catch (...) {
                failure = state::exceptionMessage(std::current_exception());
                if (failure.isEmpty()) failure = QStringLiteral("Kesalahan tidak dikenal");
            }
            // The spinner closes before the failure dialog opens, so the two never stack.
            if (busy) ui::OverlayHost::closeFor(busy);
            if (!page) co_return;
            if (dialog && dialog->picked) reload();
            if (!failure.isEmpty()) {
                auto shown = message(page, QStringLiteral("Gagal Import"), failure, QStringLiteral("importFailed"));
                co_await std::move(shown);
                co_return;
            }
            // A count of zero with no failure shows nothing. For example, a count of 3 with the
            // noun "material" reads "Berhasil import 3 material".
            if (count > 0)
                ui::SnackBarHost::showMessage(page, QStringLiteral("Berhasil import %1 %2").arg(count).arg(guide.noun));
        },
        "csv import");
}

}  // namespace venkora::master
