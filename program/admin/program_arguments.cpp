/*
 * Keeps the command-line words in one function-local list and answers case-insensitive lookups of
 * switches and "name=value" parameters from it.
 */
#include "program/admin/program_arguments.h"

#include <utility>

#include "runtime/text_functions.h"

namespace vx {
namespace {

// The static is created on first use, so writers and readers share the same list whatever order
// other statics are initialised in.
std::vector<std::string>& Words() {
  static std::vector<std::string> words;
  return words;
}

}  // namespace

void SetProgramArguments(std::vector<std::string> words) { Words() = std::move(words); }

bool HasCommandSwitch(std::string_view name) {
  const std::string wanted = UPPER(name);
  for (const std::string& word : Words()) {
    if (UPPER(word) == wanted) return true;
  }
  return false;
}

std::string CommandParameter(std::string_view name) {
  const std::string wanted = UPPER(name) + "=";
  for (const std::string& word : Words()) {
    // For example, "user=Alpha" matches the name "User" and returns "Alpha" with its case kept.
    if (word.size() >= wanted.size() && UPPER(word.substr(0, wanted.size())) == wanted) {
      return word.substr(wanted.size());
    }
  }
  return {};
}

}  // namespace vx
