// venkora-db open FILE: opens FILE through AppDatabase, which creates or upgrades it, and prints
// "version 11"; on failure prints the error and exits 1.
#include "commands.h"

#include "core/database/app_database.h"

#include <QTextStream>

namespace venkora::tools {
namespace {

int openCommand(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: venkora-db open FILE\n";
        return 2;
    }
    AppDatabase db(args.first());
    try {
        // The first statement opens the file and runs the creation or upgrade.
        const int version = db.run([](orm::Session& s) { return s.userVersion(); }).result();
        db.close().waitForFinished();
        out << "version " << version << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 1;
    }
}

const CommandRegistration registration{
    {"open", "FILE", "create or upgrade the database file and print its schema version", &openCommand}};

}  // namespace
}  // namespace venkora::tools
