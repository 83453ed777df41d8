#pragma once
// What stopped writes of this program leave behind, and their sweep at start: the snapshot
// copies of a local backup (snapshot-XXXXXX.db, up to the database's size) in the program's
// temporary folder, and the hidden part files (".<name>.XXXXXX.part") beside the backups and
// reports it wrote. Only the program's own names, only files older than the running process.

#include <QString>

#include <memory>

namespace prefs {
class Preferences;
}

namespace venkora::Leftovers {

// The preference key that lists the folders where part files were last made, newest first.
inline constexpr const char* kFoldersKey = "part_file_folders";

// From now on every folder a safe write makes its part file in is remembered in `store`
// (the last few folders; not the store's own, which is swept anyway).
void rememberWriteFolders(std::shared_ptr<prefs::Preferences> store);

// Removes the stale snapshot copies and part files in `temporaryFolder` and the part files
// beside the preference file and in every folder `store` remembers. Never fails; returns how
// many files went.
int sweep(const std::shared_ptr<prefs::Preferences>& store, const QString& temporaryFolder);

}  // namespace venkora::Leftovers
