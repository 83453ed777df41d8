#include "features/master_data/presentation/master_widgets.h"

#include "core/database/database_provider.h"
#include "core/services/csv_import_service.h"
#include "features/master_data/presentation/native_file_dialog.h"
#include "state/async_value.h"
#include "state/task.h"
#include "ui/card.h"
#include "ui/icons.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace venkora::master {

namespace {

void setTextColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Counts whether the dialog it wraps answered a file.
class PickRecorder : public os::FileDialog {
public:
    explicit PickRecorder(std::shared_ptr<os::FileDialog> inner) : inner_(std::move(inner)) {}
    QCoro::Task<std::optional<QString>> openFile(QString caption, QString filter) override {
        auto pick = inner_->openFile(caption, filter);
        std::optional<QString> path = co_await std::move(pick);
        picked = path.has_value() && !path->isEmpty();
        co_return path;
    }
    bool picked = false;

private:
    std::shared_ptr<os::FileDialog> inner_;
};

}  // namespace

void TextField::setError(const QString& text) {
    error->setText(text);
    error->setVisible(!text.isEmpty());
}

TextField textField(const QString& label, const QString& objectName, const QString& icon) {
    TextField f;
    f.widget = new QWidget;
    auto* col = new QVBoxLayout(f.widget);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* caption = plainLabel(label, f.widget);
    caption->setObjectName(objectName + QStringLiteral("Label"));
    setTextColor(caption, ui::theme::kOnSurfaceVariant);
    col->addWidget(caption);
    f.edit = new QLineEdit(f.widget);
    f.edit->setObjectName(objectName);
    f.edit->setMinimumHeight(40);
    if (!icon.isEmpty()) f.edit->addAction(ui::icon(icon, ui::theme::kOnSurfaceVariant), QLineEdit::LeadingPosition);
    caption->setBuddy(f.edit);
    col->addWidget(f.edit);
    f.error = plainLabel(QString(), f.widget);
    f.error->setObjectName(objectName + QStringLiteral("Error"));
    setTextColor(f.error, ui::theme::kError);
    f.error->hide();
    col->addWidget(f.error);
    return f;
}

DialogFrame dialogFrame(const QString& title, const QString& objectName) {
    DialogFrame d;
    auto* card = ui::whiteCard(objectName, nullptr, 24);
    card->setMinimumWidth(380);
    card->setMaximumWidth(520);
    d.widget = card;
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(24, 24, 24, 16);
    col->setSpacing(16);
    auto* t = plainLabel(title, card);
    t->setObjectName(objectName + QStringLiteral("Title"));
    QFont tf = t->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    t->setFont(tf);
    col->addWidget(t);
    d.body = new QVBoxLayout;
    d.body->setSpacing(12);
    col->addLayout(d.body);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("dialogButtons"));
    row->addStretch(1);
    row->setSpacing(8);
    col->addLayout(row);
    return d;
}

QPushButton* DialogFrame::addButton(const QString& text, const QString& objectName, bool primary, const QColor& color) {
    auto* row = widget->findChild<QHBoxLayout*>(QStringLiteral("dialogButtons"));
    auto* b = new QPushButton(text, widget);
    b->setObjectName(objectName);
    b->setMinimumHeight(36);
    b->setCursor(Qt::PointingHandCursor);
    if (color.isValid()) setTextColor(b, color);
    if (primary) {
        b->setDefault(true);
        // Enter anywhere in the dialog presses the primary button.
        for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* s = new QShortcut(QKeySequence(key), widget);
            s->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(s, &QShortcut::activated, b, [b] {
                if (b->isEnabled() && b->isVisible()) b->click();
            });
        }
    }
    row->addWidget(b);
    return b;
}

QCoro::Task<bool> confirm(QWidget* from, const QString& title, const QString& text, const QString& yes,
                          const QString& objectName, const QColor& yesColor) {
    DialogFrame d = dialogFrame(title, objectName);
    auto* body = plainLabel(text, d.widget);
    body->setObjectName(objectName + QStringLiteral("Text"));
    body->setWordWrap(true);
    d.body->addWidget(body);
    QPushButton* no = d.addButton(QStringLiteral("Batal"), objectName + QStringLiteral("Cancel"));
    QPushButton* ok = d.addButton(yes, objectName + QStringLiteral("Confirm"), true, yesColor);
    QObject::connect(no, &QPushButton::clicked, no, [no] { ui::OverlayHost::closeFor(no, false); });
    QObject::connect(ok, &QPushButton::clicked, ok, [ok] { ui::OverlayHost::closeFor(ok, true); });
    auto* host = ui::OverlayHost::of(from);
    auto shown = host->showDialog(d.widget);
    ok->setFocus();
    const QVariant answer = co_await std::move(shown);
    co_return answer.isValid() && answer.toBool();
}

QCoro::Task<> message(QWidget* from, const QString& title, const QString& text, const QString& objectName) {
    DialogFrame d = dialogFrame(title, objectName);
    auto* body = plainLabel(text, d.widget);
    body->setObjectName(objectName + QStringLiteral("Text"));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    d.body->addWidget(body);
    QPushButton* ok = d.addButton(QStringLiteral("OK"), objectName + QStringLiteral("Ok"), true);
    QObject::connect(ok, &QPushButton::clicked, ok, [ok] { ui::OverlayHost::closeFor(ok, true); });
    auto shown = ui::OverlayHost::of(from)->showDialog(d.widget);
    ok->setFocus();
    co_await std::move(shown);
}

namespace {

QCoro::Task<bool> showGuide(QWidget* page, const CsvGuide& guide) {
    DialogFrame d = dialogFrame(guide.title, QStringLiteral("importGuide"));
    d.body->addWidget(plainLabel(QStringLiteral("Pastikan file CSV memiliki kolom berikut:"), d.widget));
    auto* box = new QFrame(d.widget);
    box->setObjectName(QStringLiteral("importGuideSample"));
    box->setAutoFillBackground(true);
    QPalette bp = box->palette();
    bp.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    box->setPalette(bp);
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(12, 8, 12, 8);
    auto* sample = plainLabel(guide.sample.join(QLatin1Char('\n')), box);
    sample->setObjectName(QStringLiteral("importGuideSampleText"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(sample->font().pointSizeF() * 0.9);
    sample->setFont(mono);
    bl->addWidget(sample);
    d.body->addWidget(box);
    if (!guide.rules.isEmpty()) {
        auto* rules = plainLabel(guide.rules.join(QLatin1Char('\n')), d.widget);
        rules->setObjectName(QStringLiteral("importGuideRules"));
        rules->setWordWrap(true);
        QFont small = rules->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        rules->setFont(small);
        d.body->addWidget(rules);
    }
    QPushButton* cancel = d.addButton(QStringLiteral("Batal"), QStringLiteral("importGuideCancel"));
    QPushButton* pick = d.addButton(QStringLiteral("Pilih File CSV"), QStringLiteral("importGuidePick"), true);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] { ui::OverlayHost::closeFor(cancel, false); });
    QObject::connect(pick, &QPushButton::clicked, pick, [pick] { ui::OverlayHost::closeFor(pick, true); });
    auto shown = ui::OverlayHost::of(page)->showDialog(d.widget);
    pick->setFocus();
    const QVariant answer = co_await std::move(shown);
    co_return answer.isValid() && answer.toBool();
}

}  // namespace

void runCsvImport(QWidget* page, state::Scope& scope, CsvGuide guide,
                  std::function<QCoro::Task<int>(CsvImportService&)> run, std::function<void()> reload) {
    state::spawn(
        [page = QPointer<QWidget>(page), scope = QPointer<state::Scope>(&scope), guide = std::move(guide),
         run = std::move(run), reload = std::move(reload)]() -> QCoro::Task<> {
            auto asked = showGuide(page, guide);
            const bool go = co_await std::move(asked);
            if (!go || !page || !scope) co_return;
            std::shared_ptr<AppDatabase> db;
            std::shared_ptr<PickRecorder> dialog;
            int count = 0;
            QString failure;
            try {
                db = scope->read(databaseProvider);
                dialog = std::make_shared<PickRecorder>(scope->read(fileDialogProvider));
                CsvImportService service(*db, *dialog);
                auto task = run(service);
                count = co_await std::move(task);
            } catch (...) {
                failure = state::exceptionMessage(std::current_exception());
                if (failure.isEmpty()) failure = QStringLiteral("Kesalahan tidak dikenal");
            }
            if (!page) co_return;
            if (dialog && dialog->picked) reload();
            if (!failure.isEmpty()) {
                auto shown = message(page, QStringLiteral("Gagal Import"), failure, QStringLiteral("importFailed"));
                co_await std::move(shown);
                co_return;
            }
            if (count > 0)
                ui::SnackBarHost::showMessage(page, QStringLiteral("Berhasil import %1 %2").arg(count).arg(guide.noun));
        },
        "csv import");
}

}  // namespace venkora::master
