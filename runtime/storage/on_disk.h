// The file on disk a table's stored file name stands for, found once per open burst (and kept
// while its folder is unchanged): shared by the table backends that keep their tables in the
// data folder (SQLite files and text files).
#pragma once

#include <string>

namespace vx::storage {

// `path` made canonical (an existing file resolved by the system, a file still to make as far
// as its folders go), once per open burst; `kept`: the answer holds for the rest of the burst.
const std::string& CanonicalPath(const std::string& path, bool* kept = nullptr);

// The file on disk a stored file name stands for and its canonical path, or the errno of the
// stat that did not find it (`canonical` then empty).
struct OnDisk {
  std::string path;
  std::string canonical;
  int error = 0;
};

// Within an open burst the tables that share a stored file name find their file once: the
// name resolved on disk, found there and made canonical. A name that stands for no file now
// is looked up again at the next open, as ResolveOnDisk does. A file found while its folder had
// stood still is found again by later bursts, on any thread, from what was found then, for as
// long as a stat of the folder (one per burst) shows it unchanged: a window's thread opening
// its table tree then looks for none of its files again.
const OnDisk& FindOnDisk(const std::string& stored_path);

// The file an OPEN of the table stored as `display` (parsed: `stored_path`, its file) finds
// into `*out`, or the runtime code that refuses it, set as the thread's error: 5 when access
// to it is refused, else 2.
int FindToOpen(const std::string& stored_path, const std::string& display, const OnDisk** out);

}  // namespace vx::storage
