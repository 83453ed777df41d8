#include "features/company_info/presentation/company_info_page.h"

#include "state/scope.h"
#include "state/task.h"
#include "ui/async_view.h"
#include "ui/card.h"
#include "ui/icons.h"
#include "ui/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace venkora {

namespace {

constexpr int kHeaderExpanded = 200;
constexpr int kHeaderCollapsed = 56;


}  // namespace

CompanyInfoPage::CompanyInfoPage(state::Scope& scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CompanyInfoPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    view_ = new ui::AsyncView(QStringLiteral("companyLoading"), QStringLiteral("companyError"), this);
    outer->addWidget(view_);

    // The form.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("companyContent"));
    content->setStyleSheet(QStringLiteral("#companyContent{background:#F5F7FA;}"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The diagonal blue gradient behind the header.
    header_ = new ui::GradientBand(QColor(0x0D, 0x47, 0xA1), QColor(0x64, 0xB5, 0xF6), content);
    header_->setObjectName(QStringLiteral("companyHeader"));
    header_->setFixedHeight(kHeaderExpanded);
    auto* hl = new QVBoxLayout(header_);
    hl->setContentsMargins(20, 12, 20, 12);
    auto* title = new QLabel(QStringLiteral("Profil Perusahaan"), header_);
    title->setObjectName(QStringLiteral("companyTitle"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color:white;"));
    hl->addWidget(title);
    auto* icon = new QLabel(header_);
    icon->setObjectName(QStringLiteral("companyHeaderIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(ui::iconPixmap(QStringLiteral("building"), 64, QColor(255, 255, 255, 70), devicePixelRatioF()));
    hl->addWidget(icon, 1);
    headerName_ = new QLabel(QStringLiteral("Nama Perusahaan"), header_);
    headerName_->setObjectName(QStringLiteral("companyHeaderName"));
    headerName_->setAlignment(Qt::AlignCenter);
    QFont nf = headerName_->font();
    nf.setPointSizeF(nf.pointSizeF() * 1.2);
    nf.setBold(true);
    headerName_->setFont(nf);
    headerName_->setStyleSheet(QStringLiteral("color:white;"));
    hl->addWidget(headerName_);
    col->addWidget(header_);

    scroll_ = new QScrollArea(content);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("companyBody"));
    body->setStyleSheet(QStringLiteral("#companyBody{background:#F5F7FA;}"));
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(16, 16, 16, 24);
    bl->setSpacing(16);

    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("companyName"));
    address_ = new QPlainTextEdit;
    address_->setObjectName(QStringLiteral("companyAddress"));
    address_->setTabChangesFocus(true);
    address_->setFixedHeight(QFontMetrics(address_->font()).lineSpacing() * 3 + 16);
    phone_ = new QLineEdit;
    phone_->setObjectName(QStringLiteral("companyPhone"));
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    email_ = new QLineEdit;
    email_->setObjectName(QStringLiteral("companyEmail"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);

    bl->addWidget(_buildInfoCard(QStringLiteral("Identitas"),
                                 {_buildTextField(name_, QStringLiteral("building"), QStringLiteral("Nama Perusahaan"),
                                                  &nameError_),
                                  _buildTextField(address_, QStringLiteral("info"), QStringLiteral("Alamat Lengkap"))}));
    bl->addWidget(_buildInfoCard(QStringLiteral("Kontak"),
                                 {_buildTextField(phone_, QStringLiteral("phone"), QStringLiteral("Nomor Telepon")),
                                  _buildTextField(email_, QStringLiteral("chat"), QStringLiteral("Email"))}));

    save_ = new QPushButton(ui::icon(QStringLiteral("save"), Qt::white), QStringLiteral("SIMPAN PROFIL"), body);
    save_->setObjectName(QStringLiteral("companySave"));
    save_->setCursor(Qt::PointingHandCursor);
    save_->setMinimumHeight(48);
    save_->setStyleSheet(QStringLiteral(
        "QPushButton{background:#1565C0;color:white;border:none;border-radius:12px;font-weight:bold;}"
        "QPushButton:disabled{background:#90A4AE;}"));
    connect(save_, &QPushButton::clicked, this, &CompanyInfoPage::_save);
    bl->addWidget(save_);
    bl->addStretch(1);
    scroll_->setWidget(body);
    col->addWidget(scroll_, 1);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &CompanyInfoPage::updateHeader);
    view_->setContent(content);

    controller_ = scope.read(companyInfoControllerProvider);
    connect(controller_.get(), &state::NotifierBase::changed, this, [this] {
        const auto& s = controller_->state();
        if (!s.isLoading() && s.hasValue() && s.value() && !filled_) fillFrom(*s.value());
        render();
    });
    render();
    // A profile that was loaded before this page existed: fill after this frame.
    const auto& s = controller_->state();
    if (s.hasValue() && s.value()) {
        QTimer::singleShot(0, this, [this] {
            const auto& now = controller_->state();
            if (!filled_ && now.hasValue() && now.value()) fillFrom(*now.value());
        });
    }
}

CompanyInfoPage::~CompanyInfoPage() = default;

QWidget* CompanyInfoPage::_buildInfoCard(const QString& title, const QList<QWidget*>& fields) {
    auto* card = ui::whiteCard(QStringLiteral("infoCard"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(12);
    auto* head = new QHBoxLayout;
    auto* bar = new QFrame(card);
    bar->setFixedSize(4, 20);
    bar->setStyleSheet(QStringLiteral("background:#1E88E5;border-radius:2px;"));
    head->addWidget(bar);
    auto* t = new QLabel(title, card);
    t->setObjectName(QStringLiteral("infoCardTitle"));
    QFont f = t->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.1);
    t->setFont(f);
    head->addWidget(t);
    head->addStretch(1);
    col->addLayout(head);
    for (auto* w : fields) col->addWidget(w);
    return card;
}

QWidget* CompanyInfoPage::_buildTextField(QWidget* editor, const QString& icon, const QString& label,
                                          QLabel** errorOut) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* caption = new QLabel(label, w);
    caption->setStyleSheet(QStringLiteral("color:#616161;"));
    col->addWidget(caption);
    auto* field = new QFrame(w);
    field->setObjectName(QStringLiteral("filledField"));
    field->setAttribute(Qt::WA_StyledBackground, true);
    field->setStyleSheet(QStringLiteral("#filledField{background:#F1F4F8;border-radius:10px;}"));
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(12, 6, 12, 6);
    auto* ic = new QLabel(field);
    ic->setPixmap(ui::iconPixmap(icon, 20, QColor(0x60, 0x7D, 0x8B), devicePixelRatioF()));
    row->addWidget(ic, 0, Qt::AlignTop);
    editor->setParent(field);
    editor->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    if (auto* le = qobject_cast<QLineEdit*>(editor)) le->setPlaceholderText(label);
    else if (auto* te = qobject_cast<QPlainTextEdit*>(editor)) te->setPlaceholderText(label);
    row->addWidget(editor, 1);
    col->addWidget(field);
    if (errorOut) {
        auto* err = new QLabel(w);
        err->setObjectName(editor->objectName() + QStringLiteral("Error"));
        err->setStyleSheet(QStringLiteral("color:#C62828;"));
        err->hide();
        col->addWidget(err);
        *errorOut = err;
    }
    return w;
}

void CompanyInfoPage::updateHeader() {
    const int v = scroll_->verticalScrollBar()->value();
    header_->setFixedHeight(std::clamp(kHeaderExpanded - v, kHeaderCollapsed, kHeaderExpanded));
}

void CompanyInfoPage::fillFrom(const CompanyProfile& p) {
    name_->setText(p.name);
    address_->setPlainText(p.address.value_or(QString()));
    phone_->setText(p.phone.value_or(QString()));
    email_->setText(p.email.value_or(QString()));
    filled_ = true;
}

void CompanyInfoPage::render() {
    // A save or reload keeps the form on screen until the new profile is in.
    view_->showValue(controller_->state(), [&](const std::optional<CompanyProfile>& profile) {
        headerName_->setText(profile ? profile->name : QStringLiteral("Nama Perusahaan"));
    });
}

void CompanyInfoPage::_save() {
    if (saving_) return;
    // The name is not trimmed for this check: blanks count as text.
    if (name_->text().isEmpty()) {
        nameError_->setText(QStringLiteral("Wajib diisi"));
        nameError_->show();
        return;
    }
    nameError_->hide();
    saving_ = true;
    save_->setEnabled(false);
    state::spawn(
        [page = QPointer<CompanyInfoPage>(this), controller = controller_, name = name_->text(),
         address = address_->toPlainText(), phone = phone_->text(), email = email_->text()]() -> QCoro::Task<> {
            SaveProfileResult result;
            try {
                const auto& s = controller->state();
                const CompanyProfile* stored = s.hasValue() && s.value() ? &*s.value() : nullptr;
                // With no stored profile the defaults of saveProfile apply.
                auto task = stored ? controller->saveProfile(name, address, phone, email, stored->ppnRate,
                                                             stored->overheadRate)
                                   : controller->saveProfile(name, address, phone, email);
                result = co_await std::move(task);
            } catch (...) {
                result = SaveProfileResult{false, state::exceptionMessage(std::current_exception())};
            }
            if (!page) co_return;
            page->saving_ = false;
            page->save_->setEnabled(true);
            if (result)
                ui::SnackBarHost::showMessage(page, QStringLiteral("Data perusahaan tersimpan!"));
            else
                ui::SnackBarHost::showMessage(page, QStringLiteral("Gagal menyimpan: ") + result.error,
                                              ui::SnackKind::Error);
        },
        "save company profile");
}

}  // namespace venkora
