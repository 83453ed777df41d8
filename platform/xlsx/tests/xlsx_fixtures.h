// Workbooks written for a test by make_workbook.py (run with the system Python, which has
// openpyxl) into a temporary folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace xlsx_fixtures {

inline QString script() { return QStringLiteral(VENKORA_SOURCE_DIR "/platform/xlsx/tests/make_workbook.py"); }

// Runs the script with `args`; "" on success, else its error output.
inline QString runScript(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VENKORA_PYTHON3), QStringList{script()} + args);
    if (!p.waitForFinished(120000)) return QStringLiteral("make_workbook.py did not finish");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("make_workbook.py failed: ") + QString::fromUtf8(p.readAllStandardError());
    return {};
}

// Writes the workbook described by `spec` (see make_workbook.py) to `out`; "" on success.
inline QString makeWorkbook(const QJsonObject& spec, const QString& out) {
    const QString specPath = out + QStringLiteral(".json");
    QFile f(specPath);
    if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write ") + specPath;
    f.write(QJsonDocument(spec).toJson());
    f.close();
    return runScript({specPath, out});
}

inline QString makeWorkbook(const QByteArray& specJson, const QString& out) {
    return makeWorkbook(QJsonDocument::fromJson(specJson).object(), out);
}

}  // namespace xlsx_fixtures
