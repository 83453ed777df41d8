#include "features/projects/presentation/progress_tile.h"

#include "features/projects/providers/project_schedule_provider.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/snack_bar.h"
#include "ui/text_field.h"
#include "ui/theme.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace venkora {

namespace {

const QString kNoChange = QStringLiteral("Tidak ada perubahan: isi minimal satu minggu atau ubah nilai yang ada.");

}  // namespace

QString _formatPercent(double value) {
    if (std::isfinite(value) && value == std::floor(value)) return QString::number(qint64(value));
    return QString::number(value, 'f', 1);
}

std::optional<double> parsePercentText(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

TaskProgressTile::TaskProgressTile(state::Scope& scope, qint64 projectId, QWidget* parent)
    : QWidget(parent), scope_(scope), projectId_(projectId) {
    using ui::theme::Type;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = ui::whiteCard(QStringLiteral("progressCard"), this, 12);
    outer->addWidget(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 8, 8, 8);
    col->setSpacing(6);

    // The expandable row: title and subtitle, with the toggle at the right.
    auto* headerRow = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    title_ = new QLabel(card);
    title_->setObjectName(QStringLiteral("progressTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    ui::theme::setTextStyle(title_, Type::TitleSmall);
    subtitle_ = new QLabel(card);
    subtitle_->setObjectName(QStringLiteral("progressSubtitle"));
    subtitle_->setTextFormat(Qt::PlainText);
    ui::theme::setTextStyle(subtitle_, Type::BodyMedium, ui::theme::kOnSurfaceVariant);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    headerRow->addLayout(texts, 1);
    header_ = new ui::IconButton(QStringLiteral("chevron_right"), QStringLiteral("Tampilkan input progres"), card);
    header_->setObjectName(QStringLiteral("progressExpand"));
    headerRow->addWidget(header_);
    col->addLayout(headerRow);

    body_ = new QWidget(card);
    body_->setObjectName(QStringLiteral("progressBody"));
    auto* bl = new QVBoxLayout(body_);
    bl->setContentsMargins(0, 4, 8, 4);
    auto* caption = new QLabel(QStringLiteral("Progres kumulatif (%) per minggu"), body_);
    caption->setTextFormat(Qt::PlainText);
    ui::theme::setTextStyle(caption, Type::TitleSmall);
    bl->addWidget(caption);
    row_ = new QScrollArea(body_);
    row_->setObjectName(QStringLiteral("progressRow"));
    row_->setFrameShape(QFrame::NoFrame);
    row_->setWidgetResizable(true);
    row_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row_->viewport()->setAutoFillBackground(false);
    bl->addWidget(row_);
    save_ = new ui::Button(QStringLiteral("Simpan progres"), ui::Button::Filled, body_);
    save_->setObjectName(QStringLiteral("progressSave"));
    save_->setIconName(QStringLiteral("save"));
    save_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bl->addWidget(save_);
    col->addWidget(body_);
    body_->hide();

    connect(header_, &QAbstractButton::clicked, this, [this] { setExpanded(!expanded_); });
    connect(save_, &QAbstractButton::clicked, this, [this] { _save(); });
}

bool TaskProgressTile::isExpanded() const { return expanded_; }

void TaskProgressTile::setExpanded(bool expanded) {
    expanded_ = expanded;
    body_->setVisible(expanded);
    header_->setToolTip(expanded ? QStringLiteral("Sembunyikan input progres")
                                 : QStringLiteral("Tampilkan input progres"));
}

QString TaskProgressTile::title() const { return title_->text(); }
QString TaskProgressTile::subtitle() const { return subtitle_->text(); }

QString TaskProgressTile::errorText(qint64 week) const {
    if (week < 1 || week > boxes_.size()) return {};
    return boxes_[week - 1]->errorText();
}

void TaskProgressTile::setInputs(const ProjectTaskItemView& item, qint64 weeks, const QMap<qint64, double>& recorded) {
    const bool fresh = !initialised_ || item.task.id != item_.task.id || weeks != weeks_;
    const bool sameRecords = recorded == recorded_;
    item_ = item;
    title_->setText(item.analysis.name);
    subtitle_->setText(QStringLiteral("Jadwal: Minggu %1 - %2").arg(item.task.startWeek).arg(item.task.endWeek));
    if (fresh) {
        weeks_ = weeks;
        recorded_ = recorded;
        initialised_ = true;
        _rebuildFieldState();
        return;
    }
    if (sameRecords) return;
    recorded_ = recorded;
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        const auto found = recorded_.constFind(i + 1);
        const QString wanted = found == recorded_.constEnd() ? QString() : _formatPercent(found.value());
        if (fields_[i]->text() != wanted) fields_[i]->setText(wanted);
    }
}

void TaskProgressTile::_rebuildFieldState() {
    delete rowContent_;
    fields_.clear();
    boxes_.clear();
    rowContent_ = new QWidget;
    rowContent_->setAutoFillBackground(false);
    auto* rl = new QHBoxLayout(rowContent_);
    rl->setContentsMargins(0, 8, 0, 4);
    rl->setSpacing(8);
    for (qint64 week = 1; week <= weeks_; ++week) {
        auto* box = new ui::TextField(QStringLiteral("Mg %1").arg(week), rowContent_);
        box->setObjectName(QStringLiteral("progressBox-%1").arg(week));
        box->setSuffix(QStringLiteral("%"));
        box->setFixedWidth(88);
        QLineEdit* edit = box->lineEdit();
        edit->setObjectName(QStringLiteral("progressField-%1").arg(week));
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        const auto found = recorded_.constFind(week);
        if (found != recorded_.constEnd()) edit->setText(_formatPercent(found.value()));
        rl->addWidget(box, 0, Qt::AlignTop);
        const int index = int(week - 1);
        connect(edit, &QLineEdit::textEdited, this, [this, index] { setError(index, QString()); });
        fields_ << edit;
        boxes_ << box;
    }
    rl->addStretch(1);
    row_->setWidget(rowContent_);
    row_->setFixedHeight(rowContent_->sizeHint().height() + 16);
}

void TaskProgressTile::setError(int index, const QString& text) {
    if (index < 0 || index >= boxes_.size()) return;
    boxes_[index]->setErrorText(text);
}

void TaskProgressTile::setSaving(bool on) {
    saving_ = on;
    save_->setBusy(on);
    save_->setEnabled(!on);
}

void TaskProgressTile::_save() {
    if (saving_) return;
    setSaving(true);
    QStringList errors(fields_.size());
    QMap<qint64, double> entries;
    bool anyError = false;
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        const QString text = fields_[i]->text().trimmed();
        if (text.isEmpty()) continue;
        const std::optional<double> v = parsePercentText(text);
        if (!v)
            errors[i] = QStringLiteral("Format tidak valid");
        else if (*v < 0.0 || *v > 100.0)
            errors[i] = QString::fromUtf8("0–100%");
        else
            entries.insert(i + 1, *v);
        anyError = anyError || !errors[i].isEmpty();
    }
    if (anyError) {
        for (qsizetype i = 0; i < errors.size(); ++i) setError(int(i), errors[i]);
        setSaving(false);
        return;
    }
    if (entries.isEmpty()) {
        for (qsizetype i = 0; i < boxes_.size(); ++i) setError(int(i), QString());
        setSaving(false);
        ui::SnackBarHost::showMessage(this, kNoChange);
        return;
    }
    auto controller = scope_.read(projectScheduleControllerProvider(projectId_));
    const qint64 task = item_.task.id;
    state::spawn(
        [self = QPointer<TaskProgressTile>(this), controller, task, entries]() -> QCoro::Task<> {
            QString failure;
            try {
                auto save = controller->saveTaskProgress(task, entries);
                co_await std::move(save);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            if (!self) co_return;
            self->setSaving(false);
            if (failure.isEmpty()) {
                for (qsizetype i = 0; i < self->boxes_.size(); ++i) self->setError(int(i), QString());
                ui::SnackBarHost::showMessage(self, QStringLiteral("Progres disimpan."), ui::SnackKind::Success);
            } else {
                ui::SnackBarHost::showMessage(self, QStringLiteral("Gagal menyimpan: ") + failure,
                                              ui::SnackKind::Error);
            }
        },
        "save task progress");
}

}  // namespace venkora
