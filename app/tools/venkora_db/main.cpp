// venkora-db: support and check tool for the application's database file.
//   venkora-db open FILE   create or upgrade FILE and print its schema version
// Each subcommand is one entry of the table below.
#include "commands.h"
#include "core/config/platform_setup.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    venkora::configurePlatform();  // the application's own texts in its messages
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    const auto commands = venkora::tools::commands();
    auto usage = [&] {
        err << "usage: venkora-db <command> [arguments]\n";
        for (const auto& c : commands)
            err << "  venkora-db " << c.name << " " << c.arguments << "  " << c.summary << "\n";
        return 2;
    };
    if (args.isEmpty()) return usage();
    const QString name = args.takeFirst();
    for (const auto& c : commands)
        if (c.name == name) return c.run(args);
    err << "unknown command: " << name << "\n";
    return usage();
}
