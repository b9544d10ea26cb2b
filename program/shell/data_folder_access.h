// Whether other users of the machine can change the data folder, told once at start, and
// whether this program can make its files in a folder at all.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace vx {

// True when every user may create, rename or delete files in `folder` (write permission for
// others, with or without the sticky bit): another user could then plant links or files at the
// names the program writes, or replace its database.
bool OpenToOthers(const std::filesystem::path& folder);

// Shows one box at start when the current (data) folder is open to others, naming it and how
// to close it. The program goes on either way: the user may have set it up so on purpose.
void WarnWhenDataFolderOpenToOthers();

// Why no new database can be made in `folder`: a file cannot be created there (no permission,
// a read-only disk, a system folder such as /proc), or its disk has no room left for the first
// changes (kRoomToStart). Empty when one can. Tried with a file of its own under a name nothing
// else uses, written and removed at once; the folder's permissions and the disk's free space
// alone do not say it (root may write where its mode forbids and into the room a disk keeps
// back, and nobody may write in /proc).
std::string WhyNoNewDataIn(const std::filesystem::path& folder);

// The room a start needs in the data folder: the database's shared memory and the journal of
// its first changes.
inline constexpr std::size_t kRoomToStart = 64 * 1024;

// At start, before any table opens: the database of the current (data) folder is written beside
// itself (its journal, its settings files), so a folder that takes no new files or a disk with no
// room left is named in one box with the cause and what to do, and the program ends
// (StopForUnusableDataFolder) with nothing written. A database that cannot be written itself
// is read as it stands and a folder that names a database server holds none, so neither is
// looked at; nor is a folder without a database, which the folder question has looked at.
// Answers whether the start goes on.
bool CheckDataFolderTakesChanges();

}  // namespace vx
