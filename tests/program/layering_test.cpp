// The layers' include rules, checked over the source tree: every include points down a layer
// (or stays in its own), the areas of program/ include only the areas below them in their order,
// the data library's folders likewise in theirs (the program never reaches its add-ons), the
// storage engine's internals stay inside it (the SQLite backend's private header, the session
// header, the backends' headers), the backends never reach up to the transaction above them,
// the walk state and the key fields belong to no backend, the
// recurrence core reaches only the runtime and the data dictionary, the window kit none of the
// program's areas, the script engine no window of the program, and only a program's entry file
// may include the Qt front end. No production source file grows past the length one reader can
// hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct LayerRule {
  std::string folder;                    // relative to the source root, longest match wins
  std::vector<std::string> may_include;  // include prefixes allowed
};

const std::vector<std::string> kBelowData = {"framework/", "runtime/", "platform/"};

// datadll/'s folders, bottom up, held as program/'s areas are: a folder may include itself and
// the folders before it, never one after it. A folder of datadll/ that is in none fails
// EveryFolderHasItsPlace.
const std::vector<std::string>& DataFolderOrder() {
  static const std::vector<std::string> order = {
      "datadll/dictionary/",  // the tables, record buffers, globals and queues
      "datadll/utility/",     // the helper classes: hot keys, tray, registry, FTP, printers
      "datadll/xplore/",      // the list extension
      "datadll/addons/",      // the add-ons the library exports and the program never calls
  };
  return order;
}

// What program/ may reach below itself: the data library but its add-ons, and the layers under it.
const std::vector<std::string> kBelowProgram = {
    "datadll/dictionary/", "datadll/utility/", "datadll/xplore/",
    "framework/",          "runtime/",         "platform/"};

// program/'s areas, bottom up. An area may include itself and the areas before it, never one
// after it, and the layers below program/; two areas are held tighter in Rules() (the recurrence
// rules reach only the runtime and the data dictionary, the script engine no window).
// The window kit comes first: every area uses it, it includes none. A folder of program/ that is
// in no area fails EveryProgramFolderHasItsPlace.
const std::vector<std::string>& AreaOrder() {
  static const std::vector<std::string> order = {
      "program/windows/",        // the window kit every window uses
      "program/recurrence/",     // the recurrence rules (library vx_recurrence)
      "program/tools/",          // the backup and database maintenance programs' work
      "program/common/",         // what several areas use: settings, event log, road services,
                                 // the password prompt, the external message program
      "program/script_engine/",  // the script engine (library vx_script_engine)
      "program/organiser/",      // mail, contacts, messages and their buttons, to-do, clipboard
      "program/due_tasks/",      // the due-task engine: the tick's phases and task runs
      "program/admin/",          // settings, Options, housekeeping, users, event log viewer
      "program/schedule/",       // the task form and lists, categories, holidays
      "program/scripts/",        // the script windows: steps, editor, templates, wizard
      "program/hot_keys/",       // the hot-key windows
      "program/reports/",        // the reports: criteria, work file, runs, layouts
      "program/import_export/",  // comma-delimited files: the imports and exports
      "program/shell/",          // the frame: Main, its menus, tick and start-up
      "program/",                // main.cpp
  };
  return order;
}

const std::vector<LayerRule>& Rules() {
  static const std::vector<LayerRule> rules = [] {
    std::vector<LayerRule> all = {
        {"platform/", {"platform/"}},
        {"runtime/", {"runtime/", "platform/"}},
        {"framework/", {"framework/", "runtime/", "platform/"}},
        {"datadll/", kBelowData},
        {"frontend/", {"frontend/", "runtime/", "platform/"}},
    };
    std::vector<std::string> data_reachable = kBelowData;
    for (const auto& folder : DataFolderOrder()) {
      data_reachable.push_back(folder);
      all.push_back({folder, data_reachable});
    }
    std::vector<std::string> reachable = kBelowProgram;
    for (const auto& area : AreaOrder()) {
      reachable.push_back(area);
      all.push_back({area, reachable});
    }
    // Two areas are held tighter than the order: the recurrence rules reach only the runtime and
    // the data dictionary, and the script engine holds no window (neither the kit nor the tools').
    const std::vector<LayerRule> tighter = {
        {"program/recurrence/", {"program/recurrence/", "datadll/dictionary/", "runtime/"}},
        {"program/script_engine/",
         {"program/script_engine/", "program/common/", "program/recurrence/", "datadll/dictionary/",
          "datadll/utility/", "datadll/xplore/", "framework/", "runtime/", "platform/"}},
    };
    for (const auto& held : tighter) {
      for (auto& rule : all) {
        if (rule.folder == held.folder) rule.may_include = held.may_include;
      }
    }
    return all;
  }();
  return rules;
}

const LayerRule* RuleFor(const std::string& path) {
  const LayerRule* best = nullptr;
  for (const auto& rule : Rules()) {
    if (path.rfind(rule.folder, 0) == 0 && (!best || rule.folder.size() > best->folder.size()))
      best = &rule;
  }
  return best;
}

// The project folders an include may name. A quoted include names one of them whenever it
// holds a folder; an angle-bracket one only when it starts with one of them, since the system's
// and the libraries' headers (<gtest/gtest.h>, <QtWidgets/QWidget>) use that form too.
const std::vector<std::string> kProjectFolders = {"platform/", "runtime/", "framework/",
                                                  "datadll/",  "program/", "frontend/",
                                                  "helpers/",  "tests/"};

// The project path an include line names ("runtime/dates.h" from #include "runtime/dates.h" or
// #include <runtime/dates.h>), or empty when the line is none.
std::string IncludedPath(const std::string& line) {
  const auto hash = line.find_first_not_of(" \t");
  if (hash == std::string::npos || line[hash] != '#') return {};
  const auto word = line.find_first_not_of(" \t", hash + 1);
  if (word == std::string::npos || line.compare(word, 7, "include") != 0) return {};
  const auto open = line.find_first_not_of(" \t", word + 7);
  if (open == std::string::npos || (line[open] != '"' && line[open] != '<')) return {};
  const char closing = line[open] == '"' ? '"' : '>';
  const auto close = line.find(closing, open + 1);
  if (close == std::string::npos) return {};
  std::string path = line.substr(open + 1, close - open - 1);
  if (path.find('/') == std::string::npos) return {};
  if (closing == '"') return path;
  for (const auto& folder : kProjectFolders) {
    if (path.rfind(folder, 0) == 0) return path;
  }
  return {};
}

// The storage engine's rooms that only some of its own files may include: the face (file.h),
// the transaction (transaction.h) and the seam (table_backend.h) are what the rest of the tree
// uses.
struct HeldHeader {
  std::string header;
  std::vector<std::string> includers;  // path prefixes of the files that may include it
};

const std::vector<HeldHeader>& HeldHeaders() {
  static const std::vector<HeldHeader> held = {
      // The SQLite backend's working state and SQL: the backend's own files.
      {"runtime/storage/sqlite_table_internal.h",
       {"runtime/storage/sqlite_", "runtime/storage/change_capture.",
        "runtime/storage/spanning_commit."}},
      // The thread's SQLite connections, and each backend's header: the engine alone. Callers
      // start a transaction through transaction.h and reach a table through file.h.
      {"runtime/storage/sqlite_session.h", {"runtime/storage/"}},
      {"runtime/storage/sqlite_table.h", {"runtime/storage/"}},
      {"runtime/storage/server_table.h", {"runtime/storage/"}},
      // The server backend's table class: the backend's own two files.
      {"runtime/storage/server_table_class.h", {"runtime/storage/server_table"}},
      {"runtime/storage/text_table.h", {"runtime/storage/"}},
  };
  return held;
}

// Files of the engine that must not include some of its other rooms.
struct BarredIncludes {
  std::vector<std::string> files;    // path prefixes
  std::vector<std::string> headers;  // include prefixes they may not name
};

const std::vector<BarredIncludes>& Barred() {
  static const std::vector<BarredIncludes> barred = {
      // The transaction commits the backends, so it stands above them: a backend asks whether
      // the thread is in one through logout_depth.h, never the transaction itself.
      {{"runtime/storage/sqlite_", "runtime/storage/server_", "runtime/storage/text_table.",
        "runtime/storage/change_capture.", "runtime/storage/spanning_commit.",
        "runtime/storage/commit_intent.", "runtime/storage/walk_state.",
        "runtime/storage/key_fields.", "runtime/storage/logout_depth."},
       {"runtime/storage/transaction.h"}},
      // The walk state, the key fields and the SQL quotes belong to no backend.
      {{"runtime/storage/walk_state.", "runtime/storage/key_fields.", "runtime/storage/sql_text.",
        "runtime/storage/logout_depth."},
       {"runtime/storage/sqlite_", "runtime/storage/server_", "runtime/storage/text_table."}},
  };
  return barred;
}

bool StorageAllows(const std::string& path, const std::string& include) {
  const auto starts = [](const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
  };
  for (const auto& held : HeldHeaders()) {
    if (include != held.header) continue;
    bool allowed = false;
    for (const auto& includer : held.includers) allowed = allowed || starts(path, includer);
    if (!allowed) return false;
  }
  for (const auto& rule : Barred()) {
    bool applies = false;
    for (const auto& file : rule.files) applies = applies || starts(path, file);
    if (!applies) continue;
    for (const auto& header : rule.headers) {
      if (starts(include, header)) return false;
    }
  }
  return true;
}

bool Allowed(const LayerRule& rule, const std::string& path, const std::string& include) {
  if (!StorageAllows(path, include)) return false;
  // A program's entry file starts the Qt front end; nothing else in the program may see it.
  if (fs::path(path).filename() == "main.cpp" && include.rfind("frontend/", 0) == 0) return true;
  for (const auto& prefix : rule.may_include) {
    if (include.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(Layering, EveryIncludePointsDownALayer) {
  const char* root_env = std::getenv("VX_SOURCE_DIR");
  ASSERT_NE(root_env, nullptr) << "the tests are run with VX_SOURCE_DIR set";
  const fs::path root(root_env);
  std::vector<std::string> faults;
  std::size_t checked = 0;
  for (const auto& rule : Rules()) {
    if (rule.folder.find('/') != rule.folder.size() - 1) continue;  // walk top-level folders once
    for (const auto& entry : fs::recursive_directory_iterator(root / rule.folder)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string path = fs::relative(entry.path(), root).generic_string();
      const LayerRule* own = RuleFor(path);
      std::ifstream in(entry.path());
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        const std::string include = IncludedPath(line);
        if (include.empty()) continue;
        ++checked;
        if (!Allowed(*own, path, include))
          faults.push_back(path + ":" + std::to_string(number) + " includes " + include);
      }
    }
  }
  EXPECT_GT(checked, 100u);
  for (const auto& fault : faults) ADD_FAILURE() << fault;
}

TEST(Layering, EveryFolderHasItsPlace) {
  const char* root_env = std::getenv("VX_SOURCE_DIR");
  ASSERT_NE(root_env, nullptr) << "the tests are run with VX_SOURCE_DIR set";
  const fs::path root(root_env);
  for (const std::string layer : {"program", "datadll"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
      if (!entry.is_directory()) continue;
      const std::string folder = fs::relative(entry.path(), root).generic_string() + "/";
      EXPECT_NE(RuleFor(folder + "x.cpp")->folder, layer + "/")
          << folder << " is in no place of AreaOrder() or DataFolderOrder()";
    }
  }
}

TEST(Layering, RuleForPicksTheInnermostFolder) {
  EXPECT_EQ(IncludedPath("#include \"runtime/dates.h\""), "runtime/dates.h");
  EXPECT_EQ(IncludedPath("  #  include \"program/x/y.h\"  // why"), "program/x/y.h");
  EXPECT_EQ(IncludedPath("#include <gtest/gtest.h>"), "");
  EXPECT_EQ(IncludedPath("#include <QtWidgets/QWidget>"), "");
  // The angle-bracket form of a project path is held to the same rules as the quoted one.
  EXPECT_EQ(IncludedPath("#include <program/shell/main_frame.h>"), "program/shell/main_frame.h");
  EXPECT_EQ(IncludedPath("# include <runtime/dates.h>"), "runtime/dates.h");
  EXPECT_EQ(IncludedPath("#include \"local.h\""), "");
  EXPECT_EQ(IncludedPath("x = \"runtime/dates.h\"; // #include"), "");
  EXPECT_EQ(RuleFor("program/recurrence/moments.cpp")->folder, "program/recurrence/");
  EXPECT_EQ(RuleFor("program/schedule/update_schedule.cpp")->folder, "program/schedule/");
  EXPECT_EQ(RuleFor("program/script_engine/script_queue.cpp")->folder, "program/script_engine/");
  EXPECT_EQ(RuleFor("program/main.cpp")->folder, "program/");
  EXPECT_TRUE(
      Allowed(*RuleFor("program/main.cpp"), "program/main.cpp", "frontend/qt/run_with_qt.h"));
  EXPECT_FALSE(
      Allowed(*RuleFor("program/shell/x.cpp"), "program/shell/x.cpp", "frontend/qt/run_with_qt.h"));
  EXPECT_FALSE(Allowed(*RuleFor("program/recurrence/x.cpp"), "program/recurrence/x.cpp",
                       "program/windows/format_date.h"));
  EXPECT_FALSE(Allowed(*RuleFor("program/windows/x.cpp"), "program/windows/x.cpp",
                       "program/shell/main_frame.h"));
}

TEST(Layering, AnAreaIncludesOnlyTheAreasBelowIt) {
  const auto allowed = [](const std::string& path, const std::string& include) {
    return Allowed(*RuleFor(path), path, include);
  };
  EXPECT_TRUE(allowed("program/shell/main_frame.cpp", "program/due_tasks/due_task.h"));
  EXPECT_TRUE(allowed("program/due_tasks/due_task.cpp", "program/script_engine/script_queue.h"));
  EXPECT_TRUE(allowed("program/scripts/script_wizard.cpp", "program/schedule/exceptions_window.h"));
  EXPECT_TRUE(allowed("program/main.cpp", "program/shell/program_body.h"));
  // A task list reaches the script windows by their registered names, not their headers.
  EXPECT_FALSE(
      allowed("program/schedule/task_list_window.cpp", "program/scripts/edit_script_as_text.h"));
  // Starting a program is common; running a task (its script queued) is the due-task engine's.
  EXPECT_FALSE(allowed("program/common/start_program.cpp", "program/script_engine/start_script.h"));
  EXPECT_FALSE(
      allowed("program/script_engine/script_executor.cpp", "program/due_tasks/due_task.h"));
  EXPECT_FALSE(allowed("program/due_tasks/due_task.cpp", "program/shell/main_frame.h"));
  EXPECT_FALSE(allowed("program/windows/list_kit.cpp",
                       IncludedPath("#include <program/shell/main_frame.h>")));
  // The engine holds no window.
  EXPECT_FALSE(allowed("program/script_engine/script_queue.cpp", "program/windows/format_date.h"));
  EXPECT_TRUE(allowed("program/script_engine/script_executor.cpp", "program/common/task_log.h"));
}

// One include a test plants: the file, what it includes, and whether the rules let it.
struct PlantedInclude {
  const char* path;
  const char* include;
  bool allowed;
};

void ExpectIncludes(std::initializer_list<PlantedInclude> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(Allowed(*RuleFor(c.path), c.path, c.include), c.allowed)
        << c.path << " including " << c.include;
  }
}

TEST(Layering, TheDataLibraryFoldersIncludeDownTheirOrder) {
  ExpectIncludes({
      {"datadll/utility/registry_file.cpp", "datadll/dictionary/globals.h", true},
      {"datadll/xplore/xplore_class.cpp", "datadll/utility/api_printer_class.h", true},
      {"datadll/addons/tree_list_class.cpp", "datadll/xplore/xplore_class.h", true},
      {"datadll/addons/invoice_class.cpp", "framework/file_manager.h", true},
      // Up the order, one of each kind.
      {"datadll/dictionary/globals.cpp", "datadll/utility/registry_file.h", false},
      {"datadll/utility/registry_file.cpp", "datadll/xplore/xplore_class.h", false},
      {"datadll/xplore/xplore_class.cpp", "datadll/addons/tree_list_class.h", false},
      {"datadll/dictionary/globals.cpp", "program/common/settings.h", false},
      // The program uses the data library but never its add-ons, the script engine included.
      {"program/schedule/task_list_window.cpp", "datadll/xplore/xplore_class.h", true},
      {"program/schedule/task_list_window.cpp", "datadll/addons/tree_list_class.h", false},
      {"program/script_engine/script_queue.cpp", "datadll/addons/addon_keys.h", false},
      {"program/main.cpp", "datadll/addons/addon_keys.h", false},
  });
}

TEST(Layering, TheStorageInternalsStayInsideTheEngine) {
  ExpectIncludes({
      {"runtime/storage/sqlite_walk.cpp", "runtime/storage/sqlite_table_internal.h", true},
      {"runtime/storage/spanning_commit.cpp", "runtime/storage/sqlite_table_internal.h", true},
      {"runtime/storage/table_backend.cpp", "runtime/storage/sqlite_table.h", true},
      {"runtime/storage/transaction.cpp", "runtime/storage/sqlite_session.h", true},
      {"runtime/storage/server_table.cpp", "runtime/storage/logout_depth.h", true},
      {"runtime/storage/walk_state.cpp", "runtime/storage/walk_state.h", true},
      {"framework/file_manager.cpp", "runtime/storage/transaction.h", true},
      {"program/due_tasks/due_task_table.cpp", "runtime/storage/table_backend.h", true},
      // One planted include of each kind.
      {"runtime/storage/server_table.cpp", "runtime/storage/sqlite_table_internal.h", false},
      {"runtime/storage/file.cpp", "runtime/storage/sqlite_table_internal.h", false},
      {"framework/file_manager.cpp", "runtime/storage/sqlite_session.h", false},
      {"program/schedule/update_schedule.cpp", "runtime/storage/sqlite_session.h", false},
      {"datadll/dictionary/vx_files.cpp", "runtime/storage/server_table.h", false},
      {"program/shell/program_body.cpp", "runtime/storage/sqlite_table.h", false},
      {"runtime/window/window.cpp", "runtime/storage/text_table.h", false},
      {"runtime/storage/sqlite_session.h", "runtime/storage/transaction.h", false},
      {"runtime/storage/server_connection.cpp", "runtime/storage/transaction.h", false},
      {"runtime/storage/walk_state.h", "runtime/storage/sqlite_session.h", false},
      {"runtime/storage/key_fields.cpp", "runtime/storage/sqlite_table_internal.h", false},
      {"runtime/storage/key_fields.cpp", "runtime/storage/server_store.h", false},
      {"runtime/storage/server_store.cpp", "runtime/storage/server_table_class.h", false},
  });
}

// A production source file longer than this is split by job: one reader holds a file whole.
constexpr std::size_t kMostLinesOfASourceFile = 700;

TEST(Layering, NoProductionSourceFileIsOverSevenHundredLines) {
  const char* root_env = std::getenv("VX_SOURCE_DIR");
  ASSERT_NE(root_env, nullptr) << "the tests are run with VX_SOURCE_DIR set";
  const fs::path root(root_env);
  std::size_t files = 0;
  for (const char* layer :
       {"platform", "runtime", "framework", "datadll", "program", "frontend", "helpers"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::size_t lines = 0;
      for (std::string line; std::getline(in, line);) ++lines;
      EXPECT_LE(lines, kMostLinesOfASourceFile)
          << fs::relative(entry.path(), root).generic_string() << " has " << lines << " lines";
    }
  }
  EXPECT_GT(files, 100u);
}

}  // namespace
