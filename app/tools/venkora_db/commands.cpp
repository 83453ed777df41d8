/*
 * Keeps a process-wide list of subcommands, filled by static CommandRegistration objects at
 * start-up, and hands out a copy sorted by name.
 */
#include "commands.h"

#include <algorithm>

namespace venkora::tools {

namespace {
QList<Command>& registry() {
    // A function-local static is built on first use, so it exists before any registration in
    // another file appends to it, whatever order the files are initialised in.
    static QList<Command> list;
    return list;
}
}  // namespace

CommandRegistration::CommandRegistration(Command command) { registry().append(std::move(command)); }

QList<Command> commands() {
    QList<Command> list = registry();
    std::sort(list.begin(), list.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    return list;
}

}  // namespace venkora::tools
