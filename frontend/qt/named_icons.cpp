/*
 * Maps the program's icon names to pictures. FindIconPicture normalises a name with BaseName and
 * searches the sorted kPictures table by halves. Resolve turns a row into a LazyIcon that tries
 * the desktop theme and falls back to the program's own picture from OwnPicture. NamedIcon keeps
 * every result in a per-name cache, which it empties when the theme's name changes and which
 * ClearCache empties at exit. A name missing from the table is tried as an image file's path.
 * Direct theme lookups first call AwaitIconTheme, which runs the callback stored by
 * LookIntoIconThemeAfter at most once.
 */
#include "frontend/qt/named_icons.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>

#include "frontend/qt/lazy_icon.h"
#include "frontend/qt/own_picture.h"

namespace vx::qt {
namespace {

// One row of kPictures: a normalised name and the theme and file names it stands for.
struct NamedPicture {
  std::string_view name;  // the icon name without "~", extension and case
  IconPicture picture;
};

// Every icon name of the program, sorted by name. Theme names come from the freedesktop icon
// naming list where one means the same thing; the rest (the program's mark, the animation
// frames, task states and query match signs) are the program's own pictures alone.
constexpr auto kPictures = std::to_array<NamedPicture>({
    {"blank", {"", "vx-blank"}},  // deliberately empty: "nothing here" in lists and the toolbar
    {"bothtask", {"", "vx-task-both"}},
    {"busykey", {"", "vx-busykey-1"}},
    {"busykey2", {"", "vx-busykey-2"}},
    {"busykey3", {"", "vx-busykey-3"}},
    {"busykey4", {"", "vx-busykey-4"}},
    {"calendar", {"x-office-calendar", "x-office-calendar"}},
    {"cancel", {"process-stop", "process-stop"}},
    {"clip", {"edit-paste", "edit-paste"}},
    {"clipbrd", {"edit-paste", "edit-paste"}},
    {"close", {"window-close", "vx-close"}},
    {"contacts", {"x-office-address-book", "x-office-address-book"}},
    {"crdfle09", {"folder", "folder"}},
    {"cut", {"edit-delete", "edit-delete"}},
    {"disabled", {"", "dialog-error"}},
    {"done", {"", "vx-tick"}},
    // The program's own envelope: a grey one (Tango's) looks like a greyed button.
    {"email", {"", "vx-email"}},
    {"exit", {"application-exit", "system-log-out"}},
    {"fourstar", {"help-about", "dialog-information"}},
    {"green16", {"", "vx-green"}},
    {"insert", {"list-add", "list-add"}},
    {"keydown",
     {"preferences-desktop-keyboard-shortcuts", "preferences-desktop-keyboard-shortcuts"}},
    {"mail", {"mail-forward", "mail-forward"}},
    {"more", {"", "format-justify-fill"}},
    {"movedown", {"go-down", "go-down"}},
    {"moveup", {"go-up", "go-up"}},
    {"msg", {"internet-group-chat", "internet-group-chat"}},
    {"msgtask", {"internet-group-chat", "internet-group-chat"}},
    {"msgwiz16", {"", "vx-wizard-message"}},
    {"notdone", {"", "appointment"}},
    {"now", {"media-playback-start", "media-playback-start"}},
    {"ok", {"dialog-ok", "vx-tick"}},
    {"open", {"document-open", "document-open"}},
    {"pick", {"edit-find", "edit-find"}},
    {"prgwiz16", {"", "vx-wizard-program"}},
    {"progtsk2", {"application-x-executable", "application-x-executable"}},
    {"quickst", {"media-seek-forward", "media-seek-forward"}},
    {"resched", {"appointment-new", "appointment-new"}},
    {"restore", {"view-restore", "preferences-system-windows"}},
    {"rtfmailfilter", {"system-search", "system-search"}},
    {"rtfmailfirst", {"go-first", "go-first"}},
    {"rtfmailinsert", {"mail-message-new", "mail-message-new"}},
    {"rtfmaillast", {"go-last", "go-last"}},
    {"rtfmailnext", {"go-next", "go-next"}},
    {"rtfmailprevious", {"go-previous", "go-previous"}},
    {"rtfmailprint", {"document-print", "document-print"}},
    {"rtfmailview", {"document-print-preview", "document-print-preview"}},
    {"sched", {"x-office-calendar", "x-office-calendar"}},
    {"scrwiz16", {"", "vx-wizard-script"}},
    {"skip", {"media-skip-forward", "media-skip-forward"}},
    {"skipped", {"", "vx-task-skipped"}},
    {"snooze", {"appointment-soon", "appointment"}},
    {"speaker2", {"audio-volume-high", "audio-volume-high"}},
    {"sqbe_bw", {"", "vx-match-begins"}},
    {"sqbe_co", {"", "vx-match-contains"}},
    {"sqbe_ed", {"", "vx-match-day"}},
    {"sqbe_em", {"", "vx-match-month"}},
    {"sqbe_emd", {"", "vx-match-month-day"}},
    {"sqbe_eq", {"", "vx-match-equals"}},
    {"sqbe_ew", {"", "vx-match-ends"}},
    {"sqbe_ey", {"", "vx-match-year"}},
    {"sqbe_eym", {"", "vx-match-year-month"}},
    {"sqbe_ge", {"", "vx-match-more-or-equal"}},
    {"sqbe_go", {"edit-clear", "edit-clear"}},
    {"sqbe_gt", {"", "vx-match-more"}},
    {"sqbe_hlp", {"system-search", "system-search"}},
    {"sqbe_ig", {"", "vx-match-ignore"}},
    {"sqbe_ir", {"", "vx-match-inside"}},
    {"sqbe_le", {"", "vx-match-less-or-equal"}},
    {"sqbe_lt", {"", "vx-match-less"}},
    {"sqbe_mv", {"", "vx-match-several"}},
    {"sqbe_nco", {"", "vx-match-not-contains"}},
    {"sqbe_neq", {"", "vx-match-not-equals"}},
    {"sqbe_or", {"", "vx-match-outside"}},
    {"st_lkup", {"edit-find", "edit-find"}},
    {"stopscr", {"", "vx-script-stop"}},
    {"timedate", {"preferences-system-time", "appointment"}},
    {"todo", {"", "vx-todo"}},
    {"tododoc", {"", "vx-todo"}},
    {"torntask", {"text-x-script", "text-x-script"}},
    {"tray", {"", "vx-tray"}},
    {"traybus2", {"", "vx-tray-busy-2"}},
    {"traybusy", {"", "vx-tray-busy-1"}},
    {"winpyr", {"document-properties", "document-properties"}},
    {"wizard", {"edit-find", "edit-find"}},
    {"wrench16", {"preferences-system", "preferences-system"}},
    // Main's status picture: the scheduler working, and scripts running ("s"), seven frames.
    {"wrka", {"", "vx-working-1"}},
    {"wrkas", {"", "vx-scripting-1"}},
    {"wrkb", {"", "vx-working-2"}},
    {"wrkbs", {"", "vx-scripting-2"}},
    {"wrkc", {"", "vx-working-3"}},
    {"wrkcs", {"", "vx-scripting-3"}},
    {"wrkd", {"", "vx-working-4"}},
    {"wrkds", {"", "vx-scripting-4"}},
    {"wrke", {"", "vx-working-5"}},
    {"wrkes", {"", "vx-scripting-5"}},
    {"wrkf", {"", "vx-working-6"}},
    {"wrkfs", {"", "vx-scripting-6"}},
    {"wrkg", {"", "vx-working-7"}},
    {"wrkgs", {"", "vx-scripting-7"}},
    {"xpcheck", {"", "vx-tick"}},
});

// The check needs each name strictly below the next, so a duplicate name also fails it. The
// lower_bound in FindIconPicture relies on this to land on the single matching row.
constexpr bool SortedByName() {
  for (std::size_t i = 1; i < kPictures.size(); ++i) {
    if (!(kPictures[i - 1].name < kPictures[i].name)) return false;
  }
  return true;
}
// The check runs at compile time, so an unsorted or duplicated row stops the build.
static_assert(SortedByName(), "kPictures is searched by halves");

// "~Done.ICO", "done_ico" and "done.ico" all name the picture "done".
std::string BaseName(std::string_view name) {
  std::string base;
  // Only ASCII capitals are lowered; every other byte passes through unchanged.
  for (char c : name) base += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  while (!base.empty() && (base.front() == '~' || base.front() == '!')) base.erase(base.begin());
  for (std::string_view ext : {".ico", "_ico", ".bmp", "_bmp", ".png", "_png", ".gif", "_gif"}) {
    // The `>` keeps a name that is nothing but an extension, such as ".ico", whole. The break
    // removes only one extension, so "done.ico.png" ends as "done.ico".
    if (base.size() > ext.size() && base.ends_with(ext)) {
      base.resize(base.size() - ext.size());
      break;
    }
  }
  return base;
}

// What runs before the first look into the icon theme (LookIntoIconThemeAfter).
std::function<void()>& BeforeThemeLookup() {
  // An empty function means there is nothing waiting to run.
  static std::function<void()> before;
  return before;
}

QIcon Resolve(const IconPicture& picture) {
  QIcon own = OwnPicture(picture.file);
  // Rows with no theme name, such as the animation frames, give only the program's own picture.
  if (picture.theme.empty()) return own;
  const QString theme =
      QString::fromUtf8(picture.theme.data(), static_cast<qsizetype>(picture.theme.size()));
  // The theme's icon or, where the theme has none, the own picture: never null while that
  // picture exists.
  return LazyIcon(
      [theme, own] {
        // This test runs inside the lazy icon, so the theme name is checked when the picture is
        // first used, not when the icon is made.
        if (!DesktopNamesIconTheme()) return own;
        AwaitIconTheme();
        // When the theme has no icon of this name, fromTheme returns `own`.
        return QIcon::fromTheme(theme, own);
      },
      [own] { return !own.isNull(); });
}

QIcon Make(std::string_view name) {
  // Table names come first; any other text is tried as a path to an image file.
  if (const IconPicture* picture = FindIconPicture(name)) return Resolve(*picture);
  // A picture the user chose (a task's own icon file).
  const QString file = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  // An empty name skips both the file check and the warning below, and gives a null icon.
  if (!file.isEmpty() && QFileInfo(file).isFile()) {
    QIcon icon(file);
    if (!icon.isNull()) return icon;
  }
  // Unknown names end here, with a warning and a null icon.
  if (!name.empty()) qWarning("No picture for the icon name \"%s\"", std::string(name).c_str());
  return {};
}

// Pictures are kept while the application lives; the cache empties as it ends, before the
// pixmaps' owner goes.
std::map<std::string, QIcon, std::less<>>& Cache() {
  // std::less<> lets find look up a string_view without first building a std::string.
  static std::map<std::string, QIcon, std::less<>> cache;
  return cache;
}

// Runs as a Qt post routine, so the cached icons go before the application object does.
void ClearCache() { Cache().clear(); }

}  // namespace

const IconPicture* FindIconPicture(std::string_view name) {
  // The key is normalised exactly as the table's names are. For example, "done_ico" becomes
  // "done".
  const std::string base = BaseName(name);
  auto it = std::lower_bound(
      kPictures.begin(), kPictures.end(), base,
      [](const NamedPicture& row, const std::string& key) { return row.name < key; });
  // lower_bound returns the first row not below the key, and the equality test rejects a
  // neighbouring row. For example, "done" finds the row that names the picture "vx-tick".
  return it != kPictures.end() && it->name == base ? &it->picture : nullptr;
}

QIcon FallbackIcon(std::string_view name) {
  const IconPicture* picture = FindIconPicture(name);
  // Goes straight to the own picture and never looks into the theme.
  return picture ? OwnPicture(picture->file) : QIcon();
}

QIcon NamedIcon(std::string_view name) {
  auto& cache = Cache();
  // The exit clearing is added while the cache holds nothing, which is before its first entry.
  if (cache.empty()) qAddPostRoutine(ClearCache);
  // A change of the desktop's theme changes what the theme names show.
  static QString cached_theme;
  // Icons cached under one theme name are dropped when the theme's name differs, and the new name
  // is recorded.
  if (QIcon::themeName() != cached_theme) {
    cache.clear();
    cached_theme = QIcon::themeName();
  }
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  QIcon icon = Make(name);
  // Null results are cached too, so an unknown name warns only once until the cache next empties.
  cache.emplace(std::string(name), icon);
  return icon;
}

bool DesktopNamesIconTheme() {
  const QString theme = QIcon::themeName();
  // Both an empty name and "hicolor" mean the desktop names no theme of its own.
  return !theme.isEmpty() && theme != QLatin1String("hicolor");
}

// A callback that has not run yet is replaced by the new one.
void LookIntoIconThemeAfter(std::function<void()> ready) { BeforeThemeLookup() = std::move(ready); }

void AwaitIconTheme() {
  // The stored function is cleared before it runs, so neither a nested call nor a later one runs
  // it a second time.
  if (auto before = std::exchange(BeforeThemeLookup(), nullptr)) before();
}

// "tray_ico" normalises to "tray", whose row has no theme name, so this is the program's own
// picture.
QIcon ProgramIcon() { return NamedIcon("tray_ico"); }

QIcon MessageBoxIcon(MessageIcon icon) {
  // These four are not in kPictures and skip the cache, so each call builds a new lazy icon.
  static constexpr IconPicture kInformation{"dialog-information", "dialog-information"};
  static constexpr IconPicture kWarning{"dialog-warning", "dialog-warning"};
  static constexpr IconPicture kQuestion{"dialog-question", "help-browser"};
  static constexpr IconPicture kError{"dialog-error", "dialog-error"};
  switch (icon) {
    case MessageIcon::Information:
      return Resolve(kInformation);
    case MessageIcon::Exclamation:
      return Resolve(kWarning);
    case MessageIcon::Question:
      return Resolve(kQuestion);
    case MessageIcon::Hand:
      return Resolve(kError);
    // MessageIcon::None has no picture and falls through to the null icon below.
    case MessageIcon::None:
      break;
  }
  return {};
}

}  // namespace vx::qt
