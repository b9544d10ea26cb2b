/*
 * A registry of procedures by name, guarded by one mutex. Registering an empty function removes
 * the name. MainProcedure answers a copy, so the caller runs it outside the lock.
 */
#include "program/common/main_procedures.h"

#include <map>
#include <mutex>
#include <string>

namespace vx {
namespace {

std::mutex gMutex;
std::map<std::string, std::function<void()>, std::less<>>& Procedures() {
  // std::less<> lets find take a string_view without building a string. The map also keeps the
  // names sorted, so RegisteredMainProcedures lists them in order.
  static std::map<std::string, std::function<void()>, std::less<>> procedures;
  return procedures;
}

}  // namespace

void RegisterMainProcedure(std::string_view name, std::function<void()> procedure) {
  std::lock_guard lock(gMutex);
  if (procedure) {
    Procedures()[std::string(name)] = std::move(procedure);
  } else {
    Procedures().erase(std::string(name));
  }
}

std::function<void()> MainProcedure(std::string_view name) {
  std::lock_guard lock(gMutex);
  const auto it = Procedures().find(name);
  return it == Procedures().end() ? std::function<void()>() : it->second;
}

std::vector<std::string> RegisteredMainProcedures() {
  std::lock_guard lock(gMutex);
  std::vector<std::string> names;
  for (const auto& [name, procedure] : Procedures()) names.push_back(name);
  return names;
}

}  // namespace vx
