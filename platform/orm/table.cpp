/*
 * Turns date-time values into milliseconds since 1970 for JSON output; every other value passes
 * through unchanged.
 */
#include "orm/record.h"

#include <QDateTime>

namespace orm {

QVariant defaultJsonValue(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QDateTime>()) return QVariant(qint64(v.toDateTime().toMSecsSinceEpoch()));
    return v;
}

}  // namespace orm
