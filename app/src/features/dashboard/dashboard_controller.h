#pragma once
// The dashboard's figures: project count, total estimate, client count and the
// project costs of the current month and the five before it.

#include "state/notifier.h"
#include "state/scope.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace venkora {

class RabRepository;

// One point of the cost chart.
struct MonthlyProjectCost {
    QString month;  // "Jan" .. "Dec"
    double cost = 0.0;
    friend bool operator==(const MonthlyProjectCost&, const MonthlyProjectCost&) = default;
};

struct DashboardStats {
    int totalProjects = 0;
    double totalEstimate = 0.0;
    int clientCount = 0;
    QList<MonthlyProjectCost> monthlyCosts;  // six points, oldest first
};

// The three-letter English name of month 1..12.
QString monthShortName(int month);

// The figures read from `repo` as of `today` (local calendar date). A project
// counts in the chart point of its creation month of the same year only.
QCoro::Task<DashboardStats> computeDashboardStats(std::shared_ptr<RabRepository> repo, QDate today);

// The compact text of an amount in rupiah: "2.5 M", "1.2 jt", or grouped
// digits below one million ("950.000").
QString formatCompactCurrency(double amount);

// Today's date as the dashboard sees it; tests override it.
struct DashboardClock {
    std::function<QDate()> today;
};
extern const state::Provider<DashboardClock> dashboardClockProvider;

class DashboardController : public state::AsyncNotifier<DashboardStats> {
    Q_OBJECT
public:
    explicit DashboardController(state::Ref& ref) : ref_(ref) {}

protected:
    QCoro::Task<DashboardStats> build() override;

private:
    state::Ref& ref_;
};

extern const state::AutoDisposeProvider<DashboardController> dashboardControllerProvider;

}  // namespace venkora
