#include "state/task.h"
#include "state/async_value.h"

#include <QDebug>

namespace state {

void logTaskFailure(const QByteArray& what, const std::exception_ptr& error) {
    qWarning().noquote() << "task" << QString::fromUtf8(what) << "failed:" << exceptionMessage(error);
}

}  // namespace state
