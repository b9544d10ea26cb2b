// Whether other users of the machine can change the data folder, told once at start, and
// whether this program can make its files in a folder at all.
#pragma once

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
// a read-only disk, a system folder such as /proc). Empty when one can. Tried with a file of its
// own under a name nothing else uses, removed at once; the folder's permissions alone do not
// say it (root may write where its mode forbids, and nobody may write in /proc).
std::string WhyNoNewDataIn(const std::filesystem::path& folder);

}  // namespace vx
