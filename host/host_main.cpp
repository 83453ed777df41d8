#include "host_main.h"

#include "engine_window.h"

#include "core/config/platform_texts.h"
#include "engine/engine_project.h"
#include "engine/texts.h"
#include "os/texts.h"

#include "os/single_instance.h"

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

namespace host {

int run(const char* programName, const QStringList& arguments, const RunOptions& options) {
    int qtArgc = 1;
    char* qtArgv[] = {const_cast<char*>(programName), nullptr};
    QApplication application(qtArgc, qtArgv);
    // The program ends when its main window closes, not when some other
    // top-level window of the application happens to be the last one.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // The engine and the services of the program itself speak the application's texts.
    engine::setTexts(venkora::engineTexts());
    os::setTexts(venkora::osTexts());

    // One program per user profile: two would each rewrite the preferences
    // from the copy they read at start. A later start brings the first one's
    // window to the front and ends with 0.
    os::SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    switch (instance.claim()) {
        case os::SingleInstance::Outcome::Primary:
            break;
        case os::SingleInstance::Outcome::HandedOver:
            return 0;
        case os::SingleInstance::Outcome::NoAnswer: {
            const QString text = os::texts().otherInstanceNotAnswering;
            std::fprintf(stderr, "Venkora: %s\n", text.toLocal8Bit().constData());
            std::fflush(stderr);
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Venkora"), text, QMessageBox::Ok);
            QTimer::singleShot(60000, &box, &QMessageBox::accept);  // never left open unattended
            box.exec();
            return 1;
        }
    }

    engine::EngineProject project = engine::EngineProject::fromFolder(QStringLiteral("data"));
    project.entrypointName = QByteArray(venkora::kEntryRoutineName);
    project.entrypointArguments = arguments;

    auto window = std::make_unique<EngineWindow>(project, QCoreApplication::applicationDirPath());
    if (options.shown) {
        EngineWindow* raw = window.get();
        window->setShownCallback([raw, shown = options.shown] { shown(raw); });
    }
    if (!window->createNativeWindow(QStringLiteral("Venkora"), 10, 10, 1280, 720)) {
        const QString reason =
            window->errorString().isEmpty() ? QStringLiteral("jendela tidak dapat dibuat") : window->errorString();
        std::fprintf(stderr, "Venkora: %s\n", reason.toLocal8Bit().constData());
        std::fflush(stderr);
        window.reset();
        return 1;
    }
    window->setQuitWhenClosed(true);
    QObject::connect(&instance, &os::SingleInstance::activationRequested, window.get(), [raw = window.get()] {
        raw->showNormal();
        raw->raise();
        raw->activateWindow();
    });
    QApplication::exec();
    window.reset();
    return 0;
}

}  // namespace host
