/*
 * Builds the splash page: a teal gradient with the logo, name, version line, status text, an
 * animated progress bar and a percentage. The constructor lays out the column, follows the package
 * info provider to fill in the version, and then starts the seeding coroutine. That coroutine
 * opens a database and runs the seeder, whose progress callback feeds setProgress, which updates
 * the status, percentage and bar together. On success it waits half a second and routes to
 * /dashboard; on failure or an exception it shows the message, and it closes the database whenever
 * one was opened.
 */
#include "features/splash/presentation/splash_loading_page.h"

#include "core/config/app_config.h"
#include "core/database/app_database.h"
#include "core/providers/package_info_provider.h"
#include "core/services/app_paths.h"
#include "features/splash/splash_seeding.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/card.h"
#include "ui/icons.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

namespace venkora {

namespace {

const QColor kTealDark(0x00, 0x4D, 0x40);
const QColor kTealLight(0x26, 0xA6, 0x9A);

// The label is white, with alpha as its opacity. Letter spacing is set only when positive, so the
// default 0 keeps the font's own spacing.
QLabel* whiteLabel(const QString& text, int pointSize, int weight, const QString& name, QWidget* parent,
                   double alpha = 1.0, double spacing = 0.0) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSizeF(pointSize);
    f.setWeight(QFont::Weight(weight));
    if (spacing > 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    l->setFont(f);
    QPalette p = l->palette();
    QColor c(Qt::white);
    c.setAlphaF(alpha);
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
    return l;
}

// The logo in a white circle of 100 logical pixels with a soft shadow; the
// calculator glyph when the asset cannot be loaded.
QWidget* buildLogo(QWidget* parent) {
    auto* circle = new QLabel(parent);
    circle->setObjectName(QStringLiteral("app_logo"));
    circle->setFixedSize(100, 100);
    circle->setAlignment(Qt::AlignCenter);
    // A missing or unreadable asset gives a null pixmap, which sends drawing to the fallback
    // branch.
    QPixmap logo(AppPaths::assetFile(QStringLiteral("assets/logo.png")));
    // Drawn in the screen's pixels: 100 logical pixels, sharp at any scale.
    const qreal dpr = circle->devicePixelRatioF();
    if (!logo.isNull()) {
        // The canvas has 100 × dpr physical pixels, e.g. 200 × 200 at a ratio of 2. Setting the
        // ratio lets the painter still work in 100 logical units.
        QPixmap clipped(QSize(100, 100) * dpr);
        clipped.setDevicePixelRatio(dpr);
        clipped.fill(Qt::transparent);
        QPainter p(&clipped);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0, 0, 100, 100));
        QPainterPath path;
        path.addEllipse(0, 0, 100, 100);
        // The clip keeps the scaled logo inside the white circle. KeepAspectRatio means a
        // non-square logo leaves white margin on one side.
        p.setClipPath(path);
        p.drawPixmap(QRect(0, 0, 100, 100),
                     logo.scaled(QSize(100, 100) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        p.end();
        circle->setPixmap(clipped);
        // The property records which branch drew the pixmap, and it can be read from the widget.
        circle->setProperty("logoLoaded", true);
    } else {
        // Fallback: the calculator icon of the set, in teal.
        QPixmap icon(QSize(100, 100) * dpr);
        icon.setDevicePixelRatio(dpr);
        icon.fill(Qt::transparent);
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0, 0, 100, 100));
        // The 56-pixel glyph at offset 22 is centred: 22 + 56 + 22 = 100.
        p.drawPixmap(QPointF(22, 22), ui::iconPixmap(QStringLiteral("calculate"), 56, kTealDark, dpr));
        p.end();
        circle->setPixmap(icon);
        circle->setProperty("logoLoaded", false);
    }
    ui::applySoftShadow(circle, 20, 5, 60);
    return circle;
}

}  // namespace

int splashPercent(double progress) {
    // A tiny allowance so that 0.57 (56.999...) still reads 57.
    return int(std::floor(progress * 100.0 + 1e-9));
}

// The animation drives shown_, the fraction actually drawn, while target_ keeps the requested one.
// Each animation step repaints.
SplashProgressBar::SplashProgressBar(QWidget* parent) : QWidget(parent), anim_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("splashProgress"));
    setFixedHeight(6);
    anim_->setDuration(300);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shown_ = v.toDouble();
        update();
    });
}

// Clamping keeps the bar inside its track, e.g. 1.3 becomes 1. Starting from shown_ means a new
// value during an animation continues from where the bar is drawn, with no jump.
void SplashProgressBar::setFraction(double f) {
    target_ = std::clamp(f, 0.0, 1.0);
    anim_->stop();
    anim_->setStartValue(shown_);
    anim_->setEndValue(target_);
    anim_->start();
}

void SplashProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(rect(), 3, 3);
    p.setBrush(QColor(0xB2, 0xFF, 0xF0));
    // The fill width scales with shown_, e.g. 0.5 on a 200-pixel bar draws 100 pixels over the
    // faint full-width track.
    p.drawRoundedRect(QRectF(0, 0, width() * shown_, height()), 3, 3);
}

SplashLoadingPage::SplashLoadingPage(state::Scope& scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SplashLoadingPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 24);
    col->setSpacing(0);

    // Stretch factors 2, 1 and 2 share out the spare height. They keep the logo group in the upper
    // part and the status group between it and the credits at the bottom.
    col->addStretch(2);
    col->addWidget(buildLogo(this), 0, Qt::AlignHCenter);
    col->addSpacing(24);
    col->addWidget(whiteLabel(QStringLiteral("Venkora"), 30, QFont::Black, QStringLiteral("splashName"), this));
    col->addSpacing(4);
    col->addWidget(
        whiteLabel(QStringLiteral("DIV Irirudadizi"), 12, QFont::Light, QStringLiteral("splashMaker"), this, 0.9, 3.0));
    col->addSpacing(8);
    // The version label starts empty but fixed at 14 pixels high, so the layout does not shift
    // when the text arrives.
    version_ = whiteLabel(QString(), 9, QFont::Normal, QStringLiteral("splashVersion"), this, 0.6);
    version_->setFixedHeight(14);
    col->addWidget(version_);
    col->addStretch(1);

    // This text stays until the first progress report replaces it.
    status_ = whiteLabel(QStringLiteral("Menyiapkan database..."), 11, QFont::Medium, QStringLiteral("splashStatus"),
                         this, 0.9);
    status_->setWordWrap(true);
    col->addWidget(status_);
    col->addSpacing(12);
    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(50, 0, 50, 0);
    bar_ = new SplashProgressBar(this);
    barRow->addWidget(bar_);
    col->addLayout(barRow);
    col->addSpacing(8);
    percent_ = whiteLabel(QStringLiteral("0%"), 10, QFont::Bold, QStringLiteral("splashPercent"), this, 0.9);
    col->addWidget(percent_);
    col->addStretch(2);
    col->addWidget(whiteLabel(QStringLiteral("Crafted with pride by"), 9, QFont::Normal,
                              QStringLiteral("splashCraftedBy"), this, 0.6));
    col->addSpacing(2);
    col->addWidget(whiteLabel(AppConfig::creditLine(), 11, QFont::Bold, QStringLiteral("splashCredit"), this));

    // The version line: empty (14 high) while loading, nothing on failure.
    auto info = scope.read(packageInfoProvider);
    packageInfo_ = info;
    auto showVersion = [this, weak = std::weak_ptr(info)] {
        auto i = weak.lock();
        if (!i) return;
        const auto& s = i->state();
        if (s.hasValue()) {
            version_->setText(QStringLiteral("v") + s.value().version);
            version_->setVisible(true);
        } else if (s.hasError()) {
            version_->setVisible(false);
        }
    };
    connect(info.get(), &state::NotifierBase::changed, this, showVersion);
    // Called once directly because the state may already be settled before any change is
    // signalled.
    showVersion();

    // Seeding starts last, after the labels and the bar exist, because its progress callback
    // writes to them.
    startSeeding(scope);
}

SplashLoadingPage::~SplashLoadingPage() = default;

void SplashLoadingPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, kTealDark);
    g.setColorAt(1, kTealLight);
    p.fillRect(rect(), g);
}

void SplashLoadingPage::setProgress(double p) {
    progress_ = p;
    // The status text is set again on every report, so it replaces the initial text at the first
    // one.
    status_->setText(QStringLiteral("Sedang mensinkronkan data Analisa SNI..."));
    percent_->setText(QString::number(splashPercent(p)) + QLatin1Char('%'));
    bar_->setFraction(p);
}

void SplashLoadingPage::showFailure(const QString& message) {
    // progress_ holds the last reported fraction, the one the bar is left showing.
    status_->setText(QStringLiteral("Gagal memuat data: ") + message);
    // The bar keeps its last value; a "100%" beside a failure would say the opposite.
    if (splashPercent(progress_) >= 100) percent_->hide();
}

void SplashLoadingPage::startSeeding(state::Scope& scope) {
    auto seeding = scope.read(splashSeedingProvider);
    state::spawn(
        [page = QPointer<SplashLoadingPage>(this), seeding]() -> QCoro::Task<> {
            std::shared_ptr<AppDatabase> db;
            try {
                db = seeding->openDatabase();
                // The task is made in a statement of its own: no temporary of
                // the call lives across the suspension.
                auto seedTask = seeding->seed(db, [page](double p) {
                    if (page) page->setProgress(p);
                });
                auto failure = co_await std::move(seedTask);
                if (failure) {
                    if (page) page->showFailure(*failure);
                } else {
                    // A precise timer: a coarse one may fire a few percent early.
                    QTimer pause;
                    pause.setTimerType(Qt::PreciseTimer);
                    pause.setSingleShot(true);
                    pause.start(500ms);
                    co_await pause;
                    if (page) {
                        // When no router is found from the page, the page simply stays shown.
                        if (auto* r = router::Router::of(page)) r->go(QStringLiteral("/dashboard"));
                    }
                }
            } catch (...) {
                // Any exception from opening or seeding ends here as failure text instead of a
                // route.
                if (page) page->showFailure(state::exceptionMessage(std::current_exception()));
            }
            // The database is closed after success, failure or exception alike. A failing close is
            // only logged, since the page has already shown its outcome.
            if (db) {
                try {
                    co_await db->close();
                } catch (...) {
                    state::logTaskFailure("close the splash database", std::current_exception());
                }
            }
        },
        "splash seeding");
}

}  // namespace venkora
