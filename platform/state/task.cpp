/*
 * Logs a named task's failure as a Qt warning, and runs a command body so that any throw becomes
 * its message on standard error and exit code 1.
 */
#include "state/task.h"
#include "state/async_value.h"

#include <QDebug>

#include <cstdio>

namespace state {

void logTaskFailure(const QByteArray& what, const std::exception_ptr& error) {
    qWarning().noquote() << "task" << QString::fromUtf8(what) << "failed:" << exceptionMessage(error);
}

int exitCodeOf(const std::function<int()>& body) {
    try {
        return body();
    } catch (...) {
        const QByteArray text = exceptionMessage(std::current_exception()).toLocal8Bit();
        std::fprintf(stderr, "%s\n", text.constData());
        std::fflush(stderr);
        return 1;
    }
}

}  // namespace state
