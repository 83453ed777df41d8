#include "features/projects/presentation/template_gallery_page.h"

#include "core/providers/preferences_provider.h"
#include "prefs/preferences.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/icons.h"
#include "ui/overlay_host.h"
#include "ui/scaffold.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace venkora {

namespace {

const QColor kOrange(0xFB, 0x8C, 0x00);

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
  w->setPalette(p);
}

// The icon on a tinted rounded square.
class IconBox : public QWidget {
 public:
  IconBox(const QString& icon, QWidget* parent) : QWidget(parent), icon_(icon) { setFixedSize(56, 56); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = ui::theme::kPrimary;
    tint.setAlphaF(0.12);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(path, tint);
    const QPixmap pm = ui::iconPixmap(icon_, 30, ui::theme::kPrimary, devicePixelRatioF());
    p.drawPixmap((width() - 30) / 2, (height() - 30) / 2, pm);
  }

 private:
  QString icon_;
};

QWidget* disclaimerContent(std::shared_ptr<prefs::Preferences> store) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("templateDisclaimer"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel(w);
  icon->setPixmap(ui::iconPixmap(QStringLiteral("warning"), 26, kOrange, w->devicePixelRatioF()));
  head->addWidget(icon);
  auto* title = plainLabel(QStringLiteral("Perhatian"), QStringLiteral("templateDisclaimerTitle"), w);
  QFont tf = title->font();
  tf.setBold(true);
  tf.setPointSizeF(tf.pointSizeF() * 1.3);
  title->setFont(tf);
  head->addWidget(title, 1);
  col->addLayout(head);
  auto* text = plainLabel(
      QStringLiteral("Galeri Template ini hanya membantu menyusun struktur RAB awal dengan cepat (Otomatis memasukkan "
                     "item pekerjaan).\n\nSangat disarankan untuk tetap BERKONSULTASI dengan Ahli/Kontraktor terkait "
                     "karena kondisi lokasi, ketebalan, dan ukuran pasti selalu berbeda dengan kenyataan di lapangan "
                     "Anda."),
      QStringLiteral("templateDisclaimerText"), w);
  text->setMinimumWidth(360);
  col->addWidget(text);
  auto* ok = new QPushButton(QStringLiteral("Mengerti"), w);
  ok->setObjectName(QStringLiteral("templateDisclaimerButton"));
  ok->setDefault(true);
  col->addWidget(ok, 0, Qt::AlignRight);
  QObject::connect(ok, &QPushButton::clicked, ok, [ok, store] {
    store->setBool(QString::fromLatin1(kTemplateDisclaimerKey), true);
    ui::OverlayHost::closeFor(ok, true);
  });
  QTimer::singleShot(0, ok, qOverload<>(&QWidget::setFocus));
  return w;
}

}  // namespace

TemplateCard::TemplateCard(const ProjectTemplate& t, QWidget* parent) : QFrame(parent), id_(t.id) {
  setObjectName(QStringLiteral("templateCard:") + t.id);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 16, 16, 12);
  row->setSpacing(16);
  row->addWidget(new IconBox(t.icon, this), 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  auto* name = plainLabel(t.name, QStringLiteral("templateCardName"), this);
  QFont nf = name->font();
  nf.setBold(true);
  nf.setPointSizeF(nf.pointSizeF() * 1.15);
  name->setFont(nf);
  col->addWidget(name);
  auto* groups = plainLabel(QString::number(t.groups.size()) + QStringLiteral(" Grup Pekerjaan"),
                            QStringLiteral("templateCardGroups"), this);
  setTextColor(groups, ui::theme::kPrimary);
  col->addWidget(groups);
  auto* description = plainLabel(t.description, QStringLiteral("templateCardDescription"), this);
  setTextColor(description, ui::theme::kOnSurfaceVariant);
  col->addWidget(description);
  auto* action = new QHBoxLayout;
  action->addStretch(1);
  auto* use = plainLabel(QStringLiteral("Gunakan Template"), QStringLiteral("templateCardAction"), this);
  use->setWordWrap(false);
  setTextColor(use, ui::theme::kPrimary);
  QFont uf = use->font();
  uf.setBold(true);
  use->setFont(uf);
  action->addWidget(use);
  auto* arrow = new QLabel(this);
  arrow->setPixmap(ui::iconPixmap(QStringLiteral("arrow_forward"), 18, ui::theme::kPrimary, devicePixelRatioF()));
  action->addWidget(arrow);
  col->addLayout(action);
  row->addLayout(col, 1);
}

void TemplateCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
  p.fillPath(path, Qt::white);
  p.setPen(QPen(hasFocus() ? ui::theme::kPrimary : ui::theme::kOutlineVariant, hasFocus() ? 2 : 1));
  p.drawPath(path);
}

void TemplateCard::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit tapped(id_);
  QFrame::mouseReleaseEvent(e);
}

void TemplateCard::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
    emit tapped(id_);
    return;
  }
  QFrame::keyPressEvent(e);
}

TemplateGalleryPage::TemplateGalleryPage(state::Scope& scope, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TemplateGalleryPage"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scaffold = new ui::Scaffold(QStringLiteral("Galeri Template RAB"), this);
  outer->addWidget(scaffold);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("templateGalleryScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(16, 16, 16, 24);
  col->setSpacing(16);
  for (const ProjectTemplate& t : kDefaultTemplates) {
    auto* card = new TemplateCard(t, content);
    connect(card, &TemplateCard::tapped, this, &TemplateGalleryPage::open);
    col->addWidget(card);
    cards_ << card;
  }
  col->addStretch(1);
  scroll->setWidget(content);
  scaffold->setBody(scroll);
  if (!cards_.isEmpty()) setFocusProxy(cards_.first());

  store_ = scope.read(preferencesProvider);
  // After the first frame, and only while the page is still shown.
  QTimer::singleShot(0, this, &TemplateGalleryPage::checkDisclaimer);
}

void TemplateGalleryPage::checkDisclaimer() {
  if (store_->getBool(QString::fromLatin1(kTemplateDisclaimerKey)).value_or(false)) return;
  if (!isVisible()) return;
  state::spawn([self = QPointer<TemplateGalleryPage>(this)]() -> QCoro::Task<> {
    if (!self) co_return;
    auto shown = ui::OverlayHost::of(self)->showDialog(disclaimerContent(self->store_), /*dismissible=*/false);
    co_await std::move(shown);
  }, "template disclaimer");
}

void TemplateGalleryPage::open(const QString& templateId) {
  auto* r = router::Router::of(this);
  if (!r) return;
  state::fireAndForget(r->push(QStringLiteral("/projects/add?templateId=") + QString::fromUtf8(QUrl::toPercentEncoding(templateId))),
                       "template push");
}

}  // namespace venkora
