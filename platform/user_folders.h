// Where per-user files live on this machine.
#pragma once

#include <filesystem>

namespace vx::platform {

// The fixed per-user folder for settings files named without a folder
// ($XDG_CONFIG_HOME/varnodex, else ~/.config/varnodex). Created on first use.
std::filesystem::path UserConfigFolder();

// The per-user folder for scratch files the program makes and removes itself
// ($XDG_CACHE_HOME/varnodex, else ~/.cache/varnodex), its owner's alone (0700). Created on
// first use.
std::filesystem::path UserCacheFolder();

// The user's documents folder, where files the user keeps (PDFs, exports) are offered: the
// desktop's XDG_DOCUMENTS_DIR ($XDG_DOCUMENTS_DIR, else its line in user-dirs.dirs of
// $XDG_CONFIG_HOME or ~/.config, "$HOME" in it read as the home folder), when that is a folder;
// else the home folder.
std::filesystem::path UserDocumentsFolder();

}  // namespace vx::platform
