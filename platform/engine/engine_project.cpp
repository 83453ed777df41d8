/*
 * Builds a project's asset folder, ICU data and application code paths by appending fixed names to
 * a data folder.
 */
#include "engine/engine_project.h"

namespace engine {

EngineProject EngineProject::fromFolder(const QString& dataFolder) {
    EngineProject project;
    project.assetFolderPath = dataFolder + QLatin1String("/app_assets");
    project.icuDataPath = dataFolder + QLatin1String("/icudtl.dat");
    project.appCodePath = dataFolder + QLatin1String("/app.so");
    return project;
}

}  // namespace engine
