// venkora-db restore DB BACKUP: the restore of the backup page without its dialogs and relaunch:
// BACKUP is checked, copied, upgraded and compared exactly as the page does, then swapped in for
// DB. Prints "restored" and exits 0; a refusal leaves DB as it was, prints the reason on standard
// error and exits 1.
#include "commands.h"

#include "core/services/backup_service.h"
#include "state/task.h"

#include <QTextStream>

namespace venkora::tools {
namespace {

int restoreCommand(const QStringList& args) {
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: venkora-db restore DB BACKUP\n";
        return 2;
    }
    return state::exitCodeOf([&] {
        LiveDatabase live;
        live.path = [db = args[0]] { return db; };
        // Nothing has the file open here: there is no connection to close or reopen.
        BackupService service(live, std::make_shared<BackupDesktop>());
        state::waitFor(service.restoreFromFile(args[1]));
        QTextStream(stdout) << "restored\n";
        return 0;
    });
}

const CommandRegistration registration{
    {"restore", "DB BACKUP", "check BACKUP as the backup page does and swap it in for DB", &restoreCommand}};

}  // namespace
}  // namespace venkora::tools
