/*
 * Builds the dashboard page: an async view whose content is a pinned app bar that shrinks on
 * scroll, three stat cards and a cost chart. The constructor wires three sources: the package info
 * notifier for the version badge, the dashboard controller whose changes trigger render, and the
 * preferences store used by the rating-prompt check. render finds each card's value label by an
 * object name that statCard builds from the card title, so the titles in the specs and the lookups
 * must match. showEvent refreshes the figures whenever the page is shown again inside the app.
 */
#include "features/dashboard/presentation/dashboard_page.h"

#include "core/providers/package_info_provider.h"
#include "core/providers/preferences_provider.h"
#include "core/utils/currency_input_formatter.h"
#include "core/widgets/smart_rating_dialog.h"
#include "prefs/preferences.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/async_view.h"
#include "ui/card.h"
#include "ui/chip.h"
#include "ui/theme.h"
#include "ui/chart_view.h"
#include "ui/icons.h"
#include "ui/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace venkora {

namespace {

// The app bar's full height and the toolbar height it shrinks to; updateHeader keeps headerExtent_
// between them.
constexpr int kHeaderExpanded = 120;
constexpr int kHeaderCollapsed = 56;

// Describes one stat card: either an icon or a short label fills the badge, and smaller picks an
// 18-point value font instead of 24.
struct CardSpec {
    QString title;
    QString icon;   // or empty with a label
    QString label;  // the small leading label ("Rp")
    QColor accent;
    QString trend;
    bool smaller;
};

QWidget* statCard(QWidget* parent, const CardSpec& spec) {
    // The card's object name drops the spaces, but the value label keeps the full title. "Total
    // Estimasi" gives the card "statCardTotalEstimasi" and the label "statValue:Total Estimasi",
    // which is the name render looks up.
    const QString key = QString(spec.title).remove(QLatin1Char(' '));
    auto* w = ui::whiteCard(QStringLiteral("statCard") + key, parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(20, 16, 20, 16);
    col->setSpacing(10);

    auto* top = new QHBoxLayout;
    auto* badge = new ui::Badge(QString(), w);
    badge->setFixedSize(40, 40);
    badge->setRadius(10);
    QFont bf = ui::theme::font(ui::theme::Type::TitleSmall);
    bf.setBold(true);
    badge->setFont(bf);
    badge->setColors(ui::theme::withAlpha(spec.accent, 0.12), spec.accent);
    // A non-empty icon name wins, and the label text is used only when no icon is given.
    if (!spec.icon.isEmpty())
        badge->setPixmap(ui::iconPixmap(spec.icon, 22, spec.accent, w->devicePixelRatioF()));
    else
        badge->setText(spec.label);
    top->addWidget(badge);
    top->addStretch(1);
    auto* trend = new ui::Badge(spec.trend, w);
    trend->setObjectName(QStringLiteral("statTrend"));
    trend->setColors(QColor(0xE8, 0xF5, 0xE9), QColor(0x2E, 0x7D, 0x32));
    top->addWidget(trend);
    col->addLayout(top);

    auto* value = new QLabel(w);
    value->setObjectName(QStringLiteral("statValue:") + spec.title);
    QFont vf = value->font();
    vf.setPointSize(spec.smaller ? 18 : 24);
    vf.setBold(true);
    value->setFont(vf);
    col->addWidget(value);
    auto* title = new QLabel(spec.title, w);
    title->setObjectName(QStringLiteral("statTitle"));
    title->setTextFormat(Qt::PlainText);
    ui::theme::setTextStyle(title, ui::theme::Type::BodyMedium, ui::theme::kMutedText);
    col->addWidget(title);
    return w;
}

// "Rp 60.000", or with its cents "Rp 31.973.357,50".
QString pointText(double y) {
    // The whole-number test is exact, so any fractional part, however small, switches to two
    // decimal places.
    return QStringLiteral("Rp ") + CurrencyInputFormatter::format(y, y == std::floor(y) ? 0 : 2);
}

}  // namespace

DashboardPage::DashboardPage(state::Scope& scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DashboardPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    view_ = new ui::AsyncView(QStringLiteral("dashboardLoading"), QStringLiteral("dashboardError"), this);
    outer->addWidget(view_);
    // The content is built first so that version_, header_ and chart_ exist before the first
    // showVersion and render calls below.
    view_->setContent(buildContent());

    auto info = scope.read(packageInfoProvider);
    packageInfo_ = info;
    // The lambda holds the notifier only weakly and does nothing once it is gone. The badge stays
    // hidden while the version is loading or has failed.
    auto showVersion = [this, weak = std::weak_ptr(info)] {
        auto i = weak.lock();
        if (!i) return;
        const auto& s = i->state();
        version_->setVisible(s.hasValue() && !s.hasError());
        if (s.hasValue()) version_->setText(QStringLiteral("v") + s.value().version);
    };
    connect(info.get(), &state::NotifierBase::changed, this, showVersion);
    // Applies any version that was already loaded, since a state set before the connection sends
    // no changed signal.
    showVersion();

    controller_ = scope.read(dashboardControllerProvider);
    connect(controller_.get(), &state::NotifierBase::changed, this, &DashboardPage::render);
    render();

    store_ = scope.read(preferencesProvider);
    // Runs after store_ is set, because the spawned check copies store_ when it starts.
    _checkRatingPrompt();
}

DashboardPage::~DashboardPage() = default;

QWidget* DashboardPage::buildContent() {
    auto* content = new ui::Surface(QColor(0xF5, 0xF7, 0xFA));
    content->setObjectName(QStringLiteral("dashboardContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The app bar stays at the top and shrinks from 120 to a toolbar as the
    // content scrolls up; it grows again as soon as the user scrolls back.
    // The app bar's light blue-to-white gradient.
    header_ = new ui::GradientBand(QColor(0xE3, 0xF2, 0xFD), Qt::white, content);
    header_->setObjectName(QStringLiteral("dashboardAppBar"));
    header_->setFixedHeight(kHeaderExpanded);
    auto* hl = new QHBoxLayout(header_);
    hl->setContentsMargins(20, 8, 20, 12);
    auto* title = new QLabel(QStringLiteral("Dashboard"), header_);
    title->setObjectName(QStringLiteral("dashboardTitle"));
    QFont f = ui::theme::font(ui::theme::Type::HeadlineSmall);
    f.setBold(true);
    title->setFont(f);
    ui::theme::setTextColor(title, ui::theme::kOnSurface);
    hl->addWidget(title, 0, Qt::AlignBottom | Qt::AlignLeft);
    hl->addStretch(1);
    auto* version = new ui::Badge(QString(), header_);
    version->setColors(QColor(0xE0, 0xF2, 0xF1), QColor(0x00, 0x69, 0x5C));
    version->setFont(ui::theme::font(ui::theme::Type::LabelSmall));
    version_ = version;
    version_->setObjectName(QStringLiteral("versionBadge"));
    version_->hide();
    hl->addWidget(version_, 0, Qt::AlignBottom | Qt::AlignRight);
    col->addWidget(header_);

    scroll_ = new QScrollArea(content);
    scroll_->setObjectName(QStringLiteral("dashboardScroll"));
    scroll_->setAccessibleName(QStringLiteral("Dashboard"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("dashboardBody"));
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(16, 16, 16, 24);
    bl->setSpacing(16);

    const CardSpec specs[] = {
        {QStringLiteral("Total Proyek"), QStringLiteral("folder"), QString(), QColor(0x21, 0x96, 0xF3),
         QStringLiteral("+2 bulan ini"), false},
        {QStringLiteral("Total Estimasi"), QString(), QStringLiteral("Rp"), QColor(0x4C, 0xAF, 0x50),
         QStringLiteral("+12% naik"), true},
        {QStringLiteral("Klien Aktif"), QStringLiteral("people"), QString(), QColor(0xFF, 0x98, 0x00),
         QStringLiteral("Stabil"), false},
    };
    for (const auto& s : specs) bl->addWidget(statCard(body, s));

    auto* heading = new QHBoxLayout;
    auto* hIcon = new QLabel(body);
    hIcon->setPixmap(ui::iconPixmap(QStringLiteral("chart"), 22, QColor(0x42, 0x42, 0x42), devicePixelRatioF()));
    heading->addWidget(hIcon);
    auto* hText = new QLabel(QStringLiteral("Statistik Biaya Proyek"), body);
    hText->setObjectName(QStringLiteral("chartHeading"));
    QFont hf = ui::theme::font(ui::theme::Type::TitleMedium);
    hf.setBold(true);
    hText->setFont(hf);
    ui::theme::setTextColor(hText, QColor(0x42, 0x42, 0x42));
    heading->addWidget(hText);
    heading->addStretch(1);
    bl->addLayout(heading);

    auto* chartCard = ui::whiteCard(QStringLiteral("chartCard"), body);
    chartCard->setFixedHeight(300);
    auto* cl = new QVBoxLayout(chartCard);
    cl->setContentsMargins(12, 16, 12, 8);
    chart_ = new ui::ChartView(chartCard);
    chart_->setObjectName(QStringLiteral("costChart"));
    chart_->setLegendVisible(false);
    chart_->setTooltipFormatter([](const ui::ChartSeries&, const QPointF& p) { return pointText(p.y()); });
    cl->addWidget(chart_);
    bl->addWidget(chartCard);
    bl->addStretch(1);

    scroll_->setWidget(body);
    col->addWidget(scroll_, 1);
    // The starting extent matches the fixed height set above, so the first scroll delta is applied
    // to the real bar height.
    headerExtent_ = kHeaderExpanded;
    // A range that shrinks under the value (the bar grew) moves the value
    // without the user scrolling: that move must not count as a scroll.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int min, int max) { lastScroll_ = std::clamp(lastScroll_, min, max); });
    // Each change of the scroll value, whether from the user or caused by a range change, goes
    // through updateHeader.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &DashboardPage::updateHeader);
    return content;
}

// The bar moves by each scroll delta rather than following the absolute position. Starting at 120,
// scrolling 0→40 gives 80, then 40→100 clamps it to 56, then scrolling back 100→90 grows it to 66
// even though the content is far from the top.
void DashboardPage::updateHeader() {
    // Pinned and floating: scrolling down shrinks the bar to a toolbar, and
    // scrolling back up grows it again by as much, wherever the content is.
    const int v = scroll_->verticalScrollBar()->value();
    const int delta = v - lastScroll_;
    lastScroll_ = v;
    headerExtent_ = std::clamp(headerExtent_ - delta, kHeaderCollapsed, kHeaderExpanded);
    // Reaching the very top always restores the full bar, whatever the deltas added up to.
    if (v == 0) headerExtent_ = kHeaderExpanded;
    header_->setFixedHeight(headerExtent_);
}

void DashboardPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window restored from the task bar shows nothing new; only a page
    // shown again inside the application may have stale figures.
    if (e->spontaneous()) return;
    if (shownBefore_) controller_->refresh();
    shownBefore_ = true;
}

// Each change of state lands in exactly one branch: the loading view, the error view with the
// state's message, or the figures followed by showing the content.
void DashboardPage::render() {
    const auto& s = controller_->state();
    s.when(
        [&] { view_->showLoading(); },
        [&](const std::exception_ptr&) { view_->showError(QStringLiteral("Error: ") + s.errorMessage()); },
        [&](const DashboardStats& stats) {
            // These lookups use the exact card titles from the specs; a title changed in one place
            // must change in both.
            findChild<QLabel*>(QStringLiteral("statValue:Total Proyek"))->setText(QString::number(stats.totalProjects));
            findChild<QLabel*>(QStringLiteral("statValue:Total Estimasi"))
                ->setText(formatCompactCurrency(stats.totalEstimate));
            findChild<QLabel*>(QStringLiteral("statValue:Klien Aktif"))->setText(QString::number(stats.clientCount));

            ui::ChartSeries series;
            series.name = QStringLiteral("Biaya");
            series.color = QColor(0x21, 0x96, 0xF3);
            series.type = ui::ChartSeries::Type::SplineArea;
            double maxCost = 0.0;
            QStringList months;
            for (int i = 0; i < stats.monthlyCosts.size(); ++i) {
                // Points use the index as x, so six months give x = 0..5, and that index matches
                // the category names on the x axis.
                series.points.emplace_back(i, stats.monthlyCosts[i].cost);
                maxCost = std::max(maxCost, stats.monthlyCosts[i].cost);
                months << stats.monthlyCosts[i].month;
            }
            // Month names on a category axis without its line or grid; the
            // value axis is not shown at all.
            ui::ValueAxis x;
            x.categories = months;
            x.min = 0;
            // The maximum is at least 1, so the x range stays non-empty even with one point or
            // none; six months give 5.
            x.max = std::max<qsizetype>(1, months.size() - 1);
            x.showLine = false;
            x.showGrid = false;
            ui::ValueAxis y;
            y.min = 0;
            // Adds 15% headroom above the tallest point, so a maximum of 2,000,000 gives an axis
            // top of 2,300,000. When every month is zero the top is 1.0, so the axis range is
            // never empty.
            y.max = maxCost > 0 ? maxCost * 1.15 : 1.0;
            y.visible = false;
            y.showLine = false;
            y.showGrid = false;
            chart_->setXAxis(x);
            chart_->setYAxis(y);
            chart_->setSeries({series});
            view_->showContent();
        });
}

void DashboardPage::_checkRatingPrompt() {
    state::spawn(
        [page = QPointer<DashboardPage>(this), store = store_]() -> QCoro::Task<> {
            // The opening is counted on every construction of the page; the dialog is built only
            // when this check returns true.
            if (!rating::countOpeningAndCheck(*store)) co_return;
            // After the current frame, so the dashboard shows behind the dialog.
            QTimer::singleShot(0, [page, store] {
                if (!page) return;
                auto* dialog = new SmartRatingDialog;
                dialog->setPreferences(store);
                state::fireAndForget(ui::OverlayHost::of(page)->showDialog(dialog, false), "rating dialog");
            });
            co_return;
        },
        "rating check");
}

}  // namespace venkora
