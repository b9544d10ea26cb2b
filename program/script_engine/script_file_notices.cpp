/*
 * Builds the texts shown when a script file is read: the file's path on disk, the message for a
 * file that cannot be opened, and the tally of lines naming no action.
 */
#include "program/script_engine/script_file_notices.h"

#include "datadll/dictionary/export_table.h"
#include "runtime/storage/stored_name.h"

namespace vx {

std::string ScriptFileOnDisk(std::string_view file_name) {
  const std::string on_disk = storage::FileOnDisk(file_name, EXPORT_TABLE().driver);
  // When the storage layer gives no path on disk, the name as given is shown instead.
  return on_disk.empty() ? std::string(file_name) : on_disk;
}

std::string ScriptFileNotOpenedText(std::string_view file_name, const FileResult& result) {
  return "File (" + ScriptFileOnDisk(file_name) + ") could not be opened.  Error: " + result.text +
         " (" + std::to_string(result.code) + ").";
}

void UnknownScriptLines::Add(std::size_t number, std::string_view type) {
  ++count_;
  // Every line is counted, but only the first kListed are listed: with 7 unknown lines, 5 are
  // listed and Text ends "and 2 more."
  if (listed_.size() < kListed)
    listed_.push_back("Line " + std::to_string(number) + ": " + std::string(type));
}

std::string UnknownScriptLines::Text(std::string_view file_name) const {
  std::string text = "Unrecognized script actions in " + ScriptFileOnDisk(file_name) + ": " +
                     std::to_string(count_) + (count_ == 1 ? " line was" : " lines were") +
                     " left out.";
  for (const std::string& line : listed_) text += "\r" + line;
  if (count_ > listed_.size())
    text += "\rand " + std::to_string(count_ - listed_.size()) + " more.";
  return text;
}

}  // namespace vx
