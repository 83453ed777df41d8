// Helpers of the seeding tests: raw reads of a database file, captured debug lines,
// fixture texts.
#pragma once

#include "common/raw_db.h"

#include <QCoro/QCoroTask>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the debug lines written while it lives.
class DebugLines {
public:
    DebugLines() {
        lines().clear();
        previous_ = qInstallMessageHandler(&DebugLines::handler);
    }
    ~DebugLines() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    // The captured lines that start with one of the prefixes, in order.
    static QStringList matching(const QStringList& prefixes) {
        QStringList out;
        for (const QString& l : lines())
            for (const QString& p : prefixes)
                if (l.startsWith(p)) {
                    out << l;
                    break;
                }
        return out;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtDebugMsg) lines() << msg;
    }
    QtMessageHandler previous_ = nullptr;
};

// The text of the exception `task` ends with, or "" when it completes.
inline QCoro::Task<QString> errorOf(QCoro::Task<void> task) {
    try {
        co_await task;
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

// The rows of `table` in the database file `path`: 0 when there is no such file, since the
// layer makes the file only with its first request.
inline qint64 storedRows(const QString& path, const QString& table) {
    return QFileInfo::exists(path) ? RawDb(path).count(table) : 0;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(bytes) == bytes.size();
}

inline QString referenceAsset() { return QStringLiteral(VENKORA_SOURCE_DIR "/app/assets/data/sni_analysis.json"); }
