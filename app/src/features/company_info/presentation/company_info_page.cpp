/*
 * Builds the company profile page: an async view wrapping a form with four fields under a gradient
 * header that shrinks as the body scrolls, plus a save button. The page reads the controller once
 * from the scope. On each change of the controller's state it renders the header name, and the
 * first time a settled profile arrives it copies that profile into the fields; filled_ then stops
 * later loads from overwriting what the user typed. Saving checks the name and address, then runs
 * the controller's save in a spawned coroutine that holds the page only through a QPointer and
 * reports the outcome in a snack bar. saving_ and the disabled button keep a second save from
 * starting while one runs.
 */
#include "features/company_info/presentation/company_info_page.h"

#include "core/database/value_limits.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/async_view.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/snack_bar.h"
#include "ui/text_field.h"
#include "ui/theme.h"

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

// The header's height at scroll position 0 and its floor. updateHeader subtracts the scroll offset
// from the first and never goes below the second.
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
    auto* content = new ui::Surface(QColor(0xF5, 0xF7, 0xFA));
    content->setObjectName(QStringLiteral("companyContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The diagonal blue gradient behind the header.
    header_ = new ui::GradientBand(QColor(0x0D, 0x47, 0xA1), QColor(0x64, 0xB5, 0xF6), content);
    header_->setObjectName(QStringLiteral("companyHeader"));
    // The page starts expanded. updateHeader, run once the scroll area exists, then sets the
    // height from the actual scroll position.
    header_->setFixedHeight(kHeaderExpanded);
    auto* hl = new QVBoxLayout(header_);
    hl->setContentsMargins(20, 12, 20, 12);
    auto* title = new QLabel(QStringLiteral("Profil Perusahaan"), header_);
    title->setObjectName(QStringLiteral("companyTitle"));
    QFont tf = ui::theme::scaled(title->font(), 1.3);
    tf.setBold(true);
    title->setFont(tf);
    ui::theme::setTextColor(title, Qt::white);
    hl->addWidget(title);
    auto* icon = new QLabel(header_);
    icon->setObjectName(QStringLiteral("companyHeaderIcon"));
    icon->setAlignment(Qt::AlignCenter);
    // The pixmap is drawn at the widget's device pixel ratio, so the 64-pixel icon stays sharp on
    // high-density screens.
    icon->setPixmap(ui::iconPixmap(QStringLiteral("building"), 64, QColor(255, 255, 255, 70), devicePixelRatioF()));
    hl->addWidget(icon, 1);
    headerName_ = new QLabel(QStringLiteral("Nama Perusahaan"), header_);
    headerName_->setObjectName(QStringLiteral("companyHeaderName"));
    headerName_->setTextFormat(Qt::PlainText);  // the user's own text, never markup
    headerName_->setAlignment(Qt::AlignCenter);
    QFont nf = ui::theme::scaled(headerName_->font(), 1.2);
    nf.setBold(true);
    headerName_->setFont(nf);
    ui::theme::setTextColor(headerName_, Qt::white);
    hl->addWidget(headerName_);
    col->addWidget(header_);

    scroll_ = new QScrollArea(content);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("companyBody"));
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(16, 16, 16, 24);
    bl->setSpacing(16);

    // The frame is kept in nameField_ so _save can set its error text, while name_ is its inner
    // line edit, which the reads and fills use.
    auto* nameField = new ui::TextField;
    nameField_ = nameField;
    name_ = nameField->lineEdit();
    name_->setObjectName(QStringLiteral("companyName"));
    nameError_ = nameField->supportingLabel();
    nameError_->setObjectName(QStringLiteral("companyNameError"));
    auto* addressField = new ui::TextArea;
    addressField_ = addressField;
    address_ = addressField->textEdit();
    address_->setObjectName(QStringLiteral("companyAddress"));
    auto* phoneField = new ui::TextField;
    phone_ = phoneField->lineEdit();
    phone_->setObjectName(QStringLiteral("companyPhone"));
    // Input method hints only steer on-screen keyboards; they do not reject typed characters.
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    auto* emailField = new ui::TextField;
    email_ = emailField->lineEdit();
    email_->setObjectName(QStringLiteral("companyEmail"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);

    // Each card gets its fields through _buildTextField, which labels the frame and returns the
    // same frame, so the result can go straight into the card's list.
    bl->addWidget(
        _buildInfoCard(QStringLiteral("Identitas"),
                       {_buildTextField(nameField, QStringLiteral("building"), QStringLiteral("Nama Perusahaan")),
                        _buildTextField(addressField, QStringLiteral("location"), QStringLiteral("Alamat Lengkap"))}));
    bl->addWidget(_buildInfoCard(QStringLiteral("Kontak"),
                                 {_buildTextField(phoneField, QStringLiteral("phone"), QStringLiteral("Nomor Telepon")),
                                  _buildTextField(emailField, QStringLiteral("email"), QStringLiteral("Email"))}));

    auto* save = new ui::Button(QStringLiteral("SIMPAN PROFIL"), ui::Button::Filled, body);
    save->setIconName(QStringLiteral("save"));
    save->setColors(QColor(0x15, 0x65, 0xC0), Qt::white);
    save_ = save;
    save_->setObjectName(QStringLiteral("companySave"));
    save_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(save_, &QPushButton::clicked, this, &CompanyInfoPage::_save);
    bl->addWidget(save_);
    ui::setFirstInput(this, name_);
    ui::setDefaultButton(this, save_);
    bl->addStretch(1);
    scroll_->setWidget(body);
    col->addWidget(scroll_, 1);
    // Every scroll step re-sizes the header; the direct call that follows sizes it for the
    // starting position before the first scroll.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &CompanyInfoPage::updateHeader);
    updateHeader();
    view_->setContent(content);

    // The state is read here, not watched, so the page reacts to the controller only through the
    // changed signal connected below.
    controller_ = scope.read(companyInfoControllerProvider);
    connect(controller_.get(), &state::NotifierBase::changed, this, [this] {
        const auto& s = controller_->state();
        // A kept previous value seen while a save or reload is loading does not fill the fields.
        // Only a settled profile fills them, and only once, so later saves never overwrite what is
        // typed.
        if (!s.isLoading() && s.hasValue() && s.value() && !filled_) fillFrom(*s.value());
        render();
    });
    render();
    // A profile that was loaded before this page existed: fill after this frame.
    const auto& s = controller_->state();
    // A state that already held a profile before the connection was made sends no changed signal
    // for it, so the fill is scheduled instead. The timer re-checks filled_ because a change
    // signal in between may already have filled the fields.
    if (s.hasValue() && s.value()) {
        QTimer::singleShot(0, this, [this] {
            const auto& now = controller_->state();
            if (!filled_ && now.hasValue() && now.value()) fillFrom(*now.value());
        });
    }
}

CompanyInfoPage::~CompanyInfoPage() = default;

// Builds a white card whose first row is a narrow accent bar beside the plain-text title. The
// given widgets follow below, 16 px apart; adding them to the card's layout reparents them to the
// card.
QWidget* CompanyInfoPage::_buildInfoCard(const QString& title, const QList<QWidget*>& fields) {
    auto* card = ui::whiteCard(QStringLiteral("infoCard"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(16);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* bar = new ui::Card(ui::Card::Filled, card);
    bar->setColor(QColor(0x1E, 0x88, 0xE5));
    bar->setRadius(2);
    bar->setFixedSize(4, 20);
    head->addWidget(bar);
    auto* t = new QLabel(title, card);
    t->setObjectName(QStringLiteral("infoCardTitle"));
    t->setTextFormat(Qt::PlainText);
    QFont f = ui::theme::font(ui::theme::Type::TitleMedium);
    f.setBold(true);
    t->setFont(f);
    ui::theme::setTextColor(t, ui::theme::kOnSurface);
    head->addWidget(t);
    head->addStretch(1);
    col->addLayout(head);
    for (auto* w : fields) col->addWidget(w);
    return card;
}

// Sets the label and leading icon, and reuses the label as placeholder text for whichever of the
// two input kinds the frame wraps. A frame around any other input gets no placeholder.
QWidget* CompanyInfoPage::_buildTextField(ui::FieldFrame* field, const QString& icon, const QString& label) {
    field->setLabel(label);
    field->setLeadingIcon(icon);
    if (auto* le = qobject_cast<QLineEdit*>(field->input()))
        le->setPlaceholderText(label);
    else if (auto* te = qobject_cast<QPlainTextEdit*>(field->input()))
        te->setPlaceholderText(label);
    return field;
}

// The height tracks the scroll offset one to one. At v = 0 it is 200, at v = 100 it is 100, and
// from v = 144 on it stays clamped at 56.
void CompanyInfoPage::updateHeader() {
    const int v = scroll_->verticalScrollBar()->value();
    const int h = std::clamp(kHeaderExpanded - v, kHeaderCollapsed, kHeaderExpanded);
    header_->setFixedHeight(h);
    // What does not fit at this height goes whole, never squeezed: first the
    // icon, then the name; the title always fits the collapsed bar.
    auto* title = header_->findChild<QLabel*>(QStringLiteral("companyTitle"));
    auto* icon = header_->findChild<QLabel*>(QStringLiteral("companyHeaderIcon"));
    const QLayout* l = header_->layout();
    const int spacing = std::max(0, l->spacing());
    // room is what is left below the title once the vertical margins (12 + 12) are taken off. For
    // example, with h = 200 and a title 30 high, room is 146. The name is checked first, and the
    // icon only gets what the name leaves over.
    int room = h - l->contentsMargins().top() - l->contentsMargins().bottom() - title->sizeHint().height();
    const int nameNeeds = spacing + headerName_->sizeHint().height();
    const bool showName = room >= nameNeeds;
    if (showName) room -= nameNeeds;
    const bool showIcon = room >= spacing + icon->sizeHint().height();
    headerName_->setVisible(showName);
    icon->setVisible(showIcon);
}

// A field the profile leaves unset becomes empty text. Setting filled_ stops both the change
// handler and the deferred timer from filling again.
void CompanyInfoPage::fillFrom(const CompanyProfile& p) {
    name_->setText(p.name);
    address_->setPlainText(p.address.value_or(QString()));
    phone_->setText(p.phone.value_or(QString()));
    email_->setText(p.email.value_or(QString()));
    filled_ = true;
}

// The callback sets the header name to the stored name, or to the placeholder text while no
// profile has been saved yet.
void CompanyInfoPage::render() {
    // A save or reload keeps the form on screen until the new profile is in.
    view_->showValue(controller_->state(), [&](const std::optional<CompanyProfile>& profile) {
        headerName_->setText(profile ? profile->name : QStringLiteral("Nama Perusahaan"));
    });
}

void CompanyInfoPage::_save() {
    // While a save is running, further clicks and default-button presses do nothing.
    if (saving_) return;
    // The name is not trimmed for this check: blanks count as text.
    if (name_->text().isEmpty()) {
        nameField_->setErrorText(QStringLiteral("Wajib diisi"));
        return;
    }
    // The old error is cleared once the name passes, so a corrected field no longer shows it.
    nameField_->setErrorText(QString());
    // The line fields stop at the stored texts' length themselves; the address area does not.
    if (!isStorableText(address_->toPlainText())) {
        // The message is built from the address's current length, so it reflects how far over the
        // limit the text is.
        addressField_->setErrorText(textTooLongMessage(address_->toPlainText().size()));
        return;
    }
    addressField_->setErrorText(QString());
    // Both are reset only inside the coroutine, after the save has finished and only if the page
    // still exists.
    saving_ = true;
    save_->setEnabled(false);
    // The texts are copied at click time, so edits made during the save do not change what is
    // stored. The controller is held by its shared pointer, and the page is held through a
    // QPointer so the coroutine can outlive it.
    state::spawn(
        [page = QPointer<CompanyInfoPage>(this), controller = controller_, name = name_->text(),
         address = address_->toPlainText(), phone = phone_->text(), email = email_->text()]() -> QCoro::Task<> {
            SaveProfileResult result;
            try {
                const auto& s = controller->state();
                // The rates are taken from the stored profile so that a save from this page keeps
                // them. Empty fields are passed as empty strings, not as none.
                const CompanyProfile* stored = s.hasValue() && s.value() ? &*s.value() : nullptr;
                // With no stored profile the defaults of saveProfile apply.
                auto task =
                    stored ? controller->saveProfile(name, address, phone, email, stored->ppnRate, stored->overheadRate)
                           : controller->saveProfile(name, address, phone, email);
                result = co_await std::move(task);
            } catch (...) {
                // Any exception from starting or awaiting the save still becomes a failed result
                // carrying its message.
                result = SaveProfileResult{false, state::exceptionMessage(std::current_exception())};
            }
            // The save has already run at this point; a closed page only skips the button reset
            // and the snack bar.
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
