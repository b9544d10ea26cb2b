// What reading a script file tells the user, said once per file however long the file is: a
// file that cannot be opened, named by its path on disk with the reason, in the words of every
// other file error; and the lines that name no action (how many, the first few), which are left
// out rather than queued or added as steps that can never run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "program/script_engine/script_steps.h"

namespace vx {

// A script file as the user finds it on disk: its absolute path.
std::string ScriptFileOnDisk(std::string_view file_name);

// The caption and the text of a script file that could not be opened ("File Access Error").
inline constexpr std::string_view kScriptFileOpenCaption = "File Access Error";
std::string ScriptFileNotOpenedText(std::string_view file_name, const FileResult& result);

// The lines of one file whose type names no action, comments and blank lines apart.
class UnknownScriptLines {
 public:
  // How many of them the message lists.
  static constexpr std::size_t kListed = 5;

  // Notes line `number` (from 1), whose type is `type`.
  void Add(std::size_t number, std::string_view type);
  std::size_t Count() const { return count_; }
  // "Unrecognized script actions in FILE: N lines were left out." and the first few, one a
  // line ("Line 3: Dance"), then how many more there are.
  std::string Text(std::string_view file_name) const;

 private:
  std::size_t count_ = 0;
  std::vector<std::string> listed_;
};

}  // namespace vx
