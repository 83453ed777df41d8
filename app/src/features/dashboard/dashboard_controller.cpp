/*
 * Computes the dashboard's figures from the repository: the project count, the summed estimate,
 * the client count and six monthly cost points ending with today's month. computeDashboardStats
 * awaits the projects, the clients and one map of snapshot totals, then adds each project's total
 * into its creation (year, month) bucket with a compensated sum. The controller's build watches
 * the repository provider and reads the date from a clock provider, so tests can fix the date.
 */
#include "features/dashboard/dashboard_controller.h"

#include "core/utils/compensated_sum.h"
#include "core/utils/currency_input_formatter.h"
#include "core/utils/decimal_rounding.h"
#include "features/rab/data/rab_repository_provider.h"

#include <QCoro/QCoroFuture>

#include <QHash>
#include <QPair>

#include <cmath>

namespace venkora {

QString monthShortName(int month) {
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Any month outside 1..12 yields an empty string instead of indexing out of the array.
    if (month < 1 || month > 12) return QString();
    return QString::fromLatin1(names[month - 1]);
}

QCoro::Task<DashboardStats> computeDashboardStats(std::shared_ptr<RabRepository> repo, QDate today) {
    const auto projects = co_await repo->getAllProjects();
    const auto clients = co_await repo->getAllClients();

    // Keyed by (year, month): the same month of another year is another point.
    QHash<QPair<int, int>, CompensatedSum> byMonth;
    CompensatedSum total;
    // One read for the totals of all projects, however many there are.
    auto totalsFuture = repo->getProjectSnapshotTotals();
    const QHash<qint64, double> totals = co_await totalsFuture;
    for (const auto& p : projects) {
        // A project without a snapshot total adds 0 but still counts in totalProjects.
        const double projectTotal = totals.value(p.project.id, 0.0);
        const QDate created = p.project.createdAt.toLocalTime().date();
        byMonth[{created.year(), created.month()}].add(projectTotal);
        total.add(projectTotal);
    }

    DashboardStats stats;
    stats.totalProjects = int(projects.size());
    stats.totalEstimate = total.value();
    stats.clientCount = int(clients.size());
    // If today is in March, the loop goes from the first of March back through n = 5..0 and yields
    // October of the previous year through March, oldest first. Months with no projects take a
    // default-constructed sum.
    const QDate first(today.year(), today.month(), 1);
    for (int n = 5; n >= 0; --n) {
        const QDate m = first.addMonths(-n);
        stats.monthlyCosts.append({monthShortName(m.month()), byMonth.value({m.year(), m.month()}).value()});
    }
    co_return stats;
}

QString formatCompactCurrency(double amount) {
    // For example, 2,500,000,000 gives "2.5 M" and 1,234,567 gives "1.2 jt". Negative amounts
    // always fall through to the grouped digits.
    if (amount >= 1000000000.0) return fixedDecimal(amount / 1000000000.0, 1) + QStringLiteral(" M");
    if (amount >= 1000000.0) return fixedDecimal(amount / 1000000.0, 1) + QStringLiteral(" jt");
    return CurrencyInputFormatter::format(amount, 0);
}

const state::Provider<DashboardClock> dashboardClockProvider([](state::Ref&) {
    return std::make_shared<DashboardClock>(DashboardClock{[] { return QDate::currentDate(); }});
});

QCoro::Task<DashboardStats> DashboardController::build() {
    auto repo = ref_.watch(rabRepositoryProvider);
    // The clock is read rather than watched, so a change of clock does not rebuild the figures.
    const QDate today = ref_.read(dashboardClockProvider)->today();
    // Made in a statement of its own: no temporary of the call (the copied
    // repository handle) lives across the suspension.
    auto task = computeDashboardStats(std::move(repo), today);
    co_return co_await std::move(task);
}

const state::AutoDisposeProvider<DashboardController> dashboardControllerProvider([](state::Ref& ref) {
    return std::make_shared<DashboardController>(ref);
});

}  // namespace venkora
