// venkora-db scurve FILE --project ID
//   prints the project's S-curve as the schedule page computes it: one line per point,
//   "week planned actual" with planned and actual in percent to 4 decimals; nothing for a
//   project without weighted tasks. On failure prints the error and exits 1.
#include "commands.h"

#include "core/database/app_database.h"
#include "core/services/s_curve_service.h"

#include <QCoro/QCoroTask>
#include <QTextStream>

namespace venkora::tools {
namespace {

QCoro::Task<QString> curveCatching(SCurveService* service, qint64 projectId, QList<SCurveDataPoint>* out) {
    try {
        *out = co_await service->calculateSCurve(projectId);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

int scurveCommand(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool ok = false;
    const qint64 projectId = args.size() == 3 && args[1] == QLatin1String("--project") ? args[2].toLongLong(&ok) : 0;
    if (!ok) {
        err << "usage: venkora-db scurve FILE --project ID\n";
        return 2;
    }
    auto db = std::make_shared<AppDatabase>(args[0]);
    SCurveService service(db);
    QList<SCurveDataPoint> points;
    const QString error = QCoro::waitFor(curveCatching(&service, projectId, &points));
    db->close().waitForFinished();
    if (!error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    for (const SCurveDataPoint& p : points)
        out << p.week << " " << QString::number(p.planned, 'f', 4) << " " << QString::number(p.actual, 'f', 4) << "\n";
    return 0;
}

const CommandRegistration registration{
    {"scurve", "FILE --project ID", "print a project's S-curve as week planned actual lines", &scurveCommand}};

}  // namespace
}  // namespace venkora::tools
