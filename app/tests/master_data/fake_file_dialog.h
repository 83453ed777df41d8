#pragma once
// An open-file dialog that answers a prepared path (none: cancelled).

#include "os/file_dialog.h"

#include <QFile>
#include <QTemporaryDir>

namespace venkora::testing {

class FakeFileDialog : public os::FileDialog {
public:
    std::optional<QString> answer;
    int opened = 0;
    QString lastFilter;

    QCoro::Task<std::optional<QString>> openFile(QString, QString filter) override {
        ++opened;
        lastFilter = filter;
        co_return answer;
    }

    // Writes `bytes` to `name` in `dir` and answers that file next.
    void answerWith(const QTemporaryDir& dir, const QByteArray& bytes,
                    const QString& name = QStringLiteral("data.csv")) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        answer = path;
    }
};

}  // namespace venkora::testing
