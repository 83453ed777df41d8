#pragma once
// What the engine runs: the application code, its asset folder and the
// arguments of its entry routine.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace engine {

struct EngineProject {
    QString assetFolderPath;          // <data>/app_assets
    QString icuDataPath;              // <data>/icudtl.dat; kept for the engine settings, Qt reads no such file
    QString appCodePath;              // <data>/app.so
    QByteArray entrypointName;        // empty: the application code's default entry routine
    QStringList entrypointArguments;  // the program's command-line arguments
    std::array<int, 3> engineSettings{0, 0, 0};

    // The project of a data folder. The paths stay as given (relative when the
    // folder is relative); the engine resolves them against its base folder.
    static EngineProject fromFolder(const QString& dataFolder);
};

}  // namespace engine
