// The subcommands of venkora-db. A subcommand lives in its own source file in this folder and
// registers itself with a static CommandRegistration; the folder's sources are globbed, and a
// file link_<name>.cmake beside them can add the libraries it needs.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace venkora::tools {

struct Command {
    QString name;
    QString arguments;  // for the usage text, e.g. "FILE"
    QString summary;
    // Receives the arguments after the command name; returns the exit code.
    std::function<int(const QStringList&)> run;
};

// Every registered subcommand, sorted by name.
QList<Command> commands();

struct CommandRegistration {
    explicit CommandRegistration(Command command);
};

}  // namespace venkora::tools
