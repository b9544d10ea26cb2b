// The rich-text editor's small windows: the mail merge window, the merge field picker, the
// merge filter and order, the date and time list and the page margins.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "datadll/addons/loc_rich_edit_class.h"
#include "framework/window_manager.h"
#include "runtime/calendar_names.h"
#include "runtime/dates.h"
#include "runtime/events.h"
#include "runtime/pictures.h"
#include "runtime/report/paper.h"
#include "runtime/text_functions.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/text_rows.h"

namespace vx {

namespace {

// Thousandths of an inch as inches for an entry ("1.25"), and back; nullopt for a text that is
// no margin (negative, or more than `most` thousandths: the paper's longer side).
std::string Inches(long thousandths) {
  // 32 characters hold any long with two decimals; for example, 1250 thousandths print as "1.25".
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", thousandths / 1000.0);
  return text;
}
std::optional<long> Thousandths(const std::string& inches, long most) {
  const std::string text(CLIP(inches));
  char* end = nullptr;
  // `end` stops at the first character that is not part of the number, so trailing text such as
  // "1.5in" leaves it short of the NUL and the entry is refused.
  const double value = std::strtod(text.c_str(), &end);
  // Written so that a NaN ("nan" reads as one) fails too.
  if (text.empty() || *end != '\0' || !(value >= 0 && value * 1000 <= most)) return std::nullopt;
  // Rounded to the nearest thousandth; for example, "1.25" gives 1250.
  return std::lround(value * 1000);
}

}  // namespace

bool LOCRICHEDITCLASS::PAGESETUP() {
  if (!window_) return false;
  Window window("Page Setup");
  window.String("Margins (inches)");
  // Each entry starts from the margins in use, so Cancel, or OK with nothing changed, leaves the
  // same values.
  std::string left = Inches(MARGINS.left), top = Inches(MARGINS.top), right = Inches(MARGINS.right),
              bottom = Inches(MARGINS.bottom);
  // `fields`, `entries` and `targets` below are matched by index, so all three must keep the order
  // left, right, top, bottom.
  const std::pair<const char*, std::string*> fields[] = {
      {"&Left:", &left}, {"&Right:", &right}, {"&Top:", &top}, {"&Bottom:", &bottom}};
  std::vector<int> entries;
  for (const auto& [prompt, value] : fields) {
    window.Prompt(prompt);
    entries.push_back(window.Entry(*value, "@s8"));
  }
  Control& buttons = window.Row();
  const int ok = buttons.Button("&OK").Default();
  const int cancel = buttons.Button("Cancel");
  window.SetCancelButton(cancel);
  WindowManager manager(window);
  manager.CancelControl = cancel;
  bool chosen = false;
  manager.OnAccepted(ok, [&] {
    // Copies what was typed into the bound strings before they are read.
    manager.Update();
    // The margins are checked against the paper the pages will print on.
    const report::PaperSize paper = report::SystemPaper();
    RichPageMargins m;
    long* const targets[] = {&m.left, &m.right, &m.top, &m.bottom};
    // The loop stops at the first bad entry and puts the caret there; MARGINS is not touched until
    // all four pass.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::optional<long> value =
          Thousandths(*fields[i].second, std::max(paper.width, paper.height));
      if (!value) {
        window.Select(entries[i]);  // not a margin: the user puts it right
        return Level_Notify;
      }
      *targets[i] = *value;
    }
    // The text must keep some room on the page: at least an inch each way.
    if (m.left + m.right > paper.width - 1000 || m.top + m.bottom > paper.height - 1000) {
      MESSAGE("   The margins leave no room for the text.", "Page Setup", MessageIcon::Exclamation);
      window.Select(entries[0]);
      return Level_Notify;
    }
    // MARGINS is set only here, after every check has passed, and it holds for every later print.
    MARGINS = m;
    chosen = true;
    manager.PostClose();
    return Level_Notify;
  });
  manager.Run();
  // Focus goes back to the editor however the window closed.
  SETFOCUS();
  return chosen;
}

std::vector<std::string> LOCRICHEDITCLASS::DateTimeChoices() {
  // Today and the clock are read once, so all twelve choices show the same moment.
  const std::int32_t today = TODAY(), now = CLOCK();
  auto shown = [](const std::string& text) {
    std::string out = CLIP(text);
    while (!out.empty() && out.front() == ' ') out.erase(0, 1);
    return out;
  };
  // The two hand-built forms pad the day to two digits; for example, day 5 shows as "05".
  const std::string day = std::to_string(DAY(today)), year = std::to_string(YEAR(today));
  const std::string month(MonthName(MONTH(today)));
  return {shown(FORMAT(std::to_string(today), "@D17")),
          shown(FORMAT(std::to_string(today), "@D18")),
          shown(FORMAT(std::to_string(today), "@D01")),
          shown(FORMAT(std::to_string(today), "@D02")),
          month + " " + (day.size() < 2 ? "0" + day : day) + ", " + year,
          (day.size() < 2 ? "0" + day : day) + " " + month + " " + year,
          shown(FORMAT(std::to_string(now), "@T7")),
          shown(FORMAT(std::to_string(now), "@T8")),
          shown(FORMAT(std::to_string(now), "@T01")),
          shown(FORMAT(std::to_string(now), "@T03")),
          shown(FORMAT(std::to_string(now), "@T04")),
          shown(FORMAT(std::to_string(now), "@T06"))};
}

void LOCRICHEDITCLASS::INSERTDATETIME() {
  if (!window_ || read_only_) return;
  TextRows rows;
  // Each row is cut to 20 characters to fit the list's column, and the cut row is what gets
  // inserted.
  for (const std::string& text : DateTimeChoices()) rows.rows.push_back({text.substr(0, 20)});
  Window window("Insert Date and Time");
  Control& list = window.List("90L~Date or time~@s20@").From(&rows);
  list.Alert(MouseRight);
  WindowManager manager(window);
  // The last choice is kept within the rows, so a value left at 0 or below starts at row 1.
  list.Choose(std::clamp(last_date_time_, 1L, static_cast<long>(rows.rows.size())));
  std::string chosen;
  // Enter or a double click takes the row; a right click closes the list.
  manager.On(EVENT_Accepted, list, [&] {
    // A choice of 0 or less leaves `chosen` empty, so nothing is inserted.
    last_date_time_ = list.Choice();
    if (last_date_time_ >= 1) chosen = rows.rows[static_cast<std::size_t>(last_date_time_ - 1)][0];
    manager.PostClose();
  });
  manager.On(EVENT_AlertKey, list, [&] {
    if (KEYCODE() == MouseRight) manager.PostClose();
  });
  manager.Run();
  if (chosen.empty()) return;
  long caret = SelStart();
  // The choice replaces the selection, and the caret goes where Replace puts it.
  Modify([&](RichDocument& doc, long start, long end) { caret = doc.Replace(start, end, chosen); });
  Select(caret, caret);
  UPDATEWINDOW();
}

void LOCRICHEDITCLASS::MAILINSERT() {
  if (!window_ || mail_files_.empty() || merge_template_) return;
  std::string files;
  // The files are joined by "|" in the order they were registered, so drop-list choice n is
  // mail_files_[n - 1].
  for (const RichMailFile* f : mail_files_) files += (files.empty() ? "" : "|") + f->name;
  std::string file_name;
  Window window("Insert Mail Field");
  window.Prompt("&File:");
  Control& file = window.DropList(file_name, files);
  window.Prompt("&Fields:");
  TextRows labels;
  Control& list = window.List("120L~Field~@s40@").From(&labels);
  list.Alert(MouseRight);
  WindowManager manager(window);
  auto fill = [&] {
    labels.rows.clear();
    const long n = file.Choice();
    if (n >= 1) {
      for (const std::string& l : mail_files_[static_cast<std::size_t>(n - 1)]->labels)
        labels.rows.push_back({l});
    }
    list.Display();
    // Selects the first field, or no row when the file has no labels.
    list.Choose(labels.rows.empty() ? 0 : 1);
  };
  // The early return guarantees at least one file, so size() - 1 cannot wrap; the stored index is
  // kept within the files and made 1-based for Choose.
  file.Choose(static_cast<long>(std::min(last_mail_file_, mail_files_.size() - 1)) + 1);
  fill();
  manager.On(EVENT_Accepted, file, [&] {
    // A choice of 0 is taken as the first file.
    last_mail_file_ = static_cast<std::size_t>(std::max(1L, file.Choice()) - 1);
    fill();
  });
  std::string chosen;
  manager.On(EVENT_Accepted, list, [&] {
    const long row = list.Choice();
    // The row is checked against the list, so a choice of 0 or one past the end inserts nothing.
    if (row >= 1 && row <= static_cast<long>(labels.rows.size()))
      chosen = labels.rows[static_cast<std::size_t>(row - 1)][0];
    manager.PostClose();
  });
  manager.On(EVENT_AlertKey, list, [&] {
    if (KEYCODE() == MouseRight) manager.PostClose();
  });
  manager.Run();
  // Only a picked label is inserted; it goes in wrapped as a "<<label>>" field.
  if (!chosen.empty()) MAILINSERT(chosen);
  UPDATEWINDOW();
}

void LOCRICHEDITCLASS::MAILFILTER() {
  // The entries edit copies, so Cancel leaves the stored filter and order as they were.
  std::string filter = mail_filter_, order = mail_order_;
  Window window("Mail Merge Filter and Order");
  window.Prompt("Record &Filter");
  window.Entry(filter, "@s255").Tip("Set filter in the form:  PRE:FieldName = 'Filtervalue'");
  window.Prompt("Record &Order");
  window.Entry(order, "@s255").Tip("Set order in the form:  +PRE:FieldName, -PRE:FieldName");
  Control& buttons = window.Row();
  const int clear = buttons.Button("&Clear filter and order");
  const int ok = buttons.Button("&Ok").Default();
  const int cancel = buttons.Button("Cancel");
  window.SetCancelButton(cancel);
  WindowManager manager(window);
  manager.CancelControl = cancel;
  // Clearing only empties the entries; the stored filter and order change only when Ok is pressed.
  manager.OnAccepted(clear, [&] {
    filter.clear();
    order.clear();
    window.Display();
  });
  manager.OnAccepted(ok, [&] {
    manager.Update();
    // The new filter and order are read by ReadMailRecords the next time the merge view is turned
    // on.
    MAILFILTER(filter, order);
    manager.PostClose();
    return Level_Notify;
  });
  manager.Run();
}

void LOCRICHEDITCLASS::MAILMERGE() {
  if (!window_) return;
  Window window("Mail Merge");
  window.Arrange(Arrangement::Row);
  struct Tool {
    const char* tip;
    const char* icon;
    const char* text;
  };
  const Tool tools[] = {{"Insert mail field", "RTFMAILINSERT_ICO", "Insert"},
                        {"Merge to screen", "RTFMAILVIEW_ICO", "View"},
                        {"Merge to printer", "RTFMAILPRINT_ICO", "Print all"},
                        {"First field", "RTFMAILFIRST_ICO", "|<"},
                        {"Previous field", "RTFMAILPREVIOUS_ICO", "<"},
                        {"Next field", "RTFMAILNEXT_ICO", ">"},
                        {"Last field", "RTFMAILLAST_ICO", ">|"},
                        {"Filter merge fields", "RTFMAILFILTER_ICO", "Filter"},
                        {"Print current document", "", "Print"}};
  // The buttons in `b`, `tools` and `actions` share one index order.
  int b[9];
  for (int i = 0; i < 9; ++i)
    b[i] = window.Button(tools[i].text)
               .Tip(tools[i].tip)
               .Icon(tools[i].icon)
               .Set(Prop::Flat, flat_buttons_);
  WindowManager manager(window);
  auto refresh = [&] {
    // While the view is on, the buttons for insert, print all and filter are disabled, and
    // printing the current document is allowed only then.
    const bool on = merge_template_.has_value();
    const bool few = MailCount() <= 1;
    window[b[0]].Disable(on);
    window[b[2]].Disable(on);
    window[b[7]].Disable(on);
    // Moving needs the view on and more than one record: first and previous are blocked at record
    // 1, next and last at the final record.
    window[b[3]].Disable(!on || few || mail_counter_ <= 1);
    window[b[4]].Disable(!on || few || mail_counter_ <= 1);
    window[b[5]].Disable(!on || few || mail_counter_ >= MailCount());
    window[b[6]].Disable(!on || few || mail_counter_ >= MailCount());
    window[b[8]].Disable(!on);
    UPDATEWINDOW();
  };
  refresh();
  const std::function<void()> actions[9] = {
      [&] { MAILINSERT(); },  [&] { MAILSCREEN(!merge_template_); },
      [&] { MAILPRINTER(); }, [&] { MAILLOCATE(1); },
      [&] { MAILLOCATE(2); }, [&] { MAILLOCATE(3); },
      [&] { MAILLOCATE(4); }, [&] { MAILFILTER(); },
      [&] { PRINTDOC(true); }};
  for (int i = 0; i < 9; ++i) {
    // `i` is captured by value so each button runs its own action; `actions` is taken by reference
    // and lives until Run returns.
    manager.OnAccepted(b[i], [&, i] {
      actions[i]();
      refresh();
    });
  }
  manager.Run();
  // Closing the window puts the template back if the merge view was still on.
  MAILSCREEN(false);
}

}  // namespace vx
