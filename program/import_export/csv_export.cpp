/*
 * Writes a table's records to a comma-delimited file and hosts the dialog that picks which fields
 * go into it. RunCsvExport ties each chosen name to a field definition and creates the file. It
 * writes an optional header line, then walks the records in the table's order under a cancellable
 * progress window. The file is closed as kept only when every step succeeded; any other ending
 * discards it and tells the user. ExportChooser keeps the offered fields and the chosen ones,
 * rebuilds the "Export Fields" rows from the chosen list after each change, and runs the export on
 * OK.
 */
#include "program/import_export/csv_export.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "framework/file_manager.h"
#include "framework/process_window.h"
#include "framework/request_globals.h"
#include "framework/window_manager.h"
#include "program/import_export/csv_file.h"
#include "program/windows/window_procedure_scope.h"
#include "runtime/fixed_string.h"
#include "runtime/text_functions.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/text_rows.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

// `bound[i]` pairs with `fields[i]`; RunCsvExport builds one entry of `bound` per field, so both
// lists have the same length. A name with no field still writes an empty field, which keeps every
// column under its header.
void AddRecordFields(const storage::TableDef& def,
                     const std::vector<const storage::FieldDef*>& bound,
                     const std::vector<CsvExportEntry>& fields) {
  std::string text;
  std::int64_t number = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!bound[i]) {
      CsvAddField("", false, fields[i].picture);
    } else if (CsvFieldValue(def, *bound[i], text, number)) {
      CsvAddNumberField(number, fields[i].picture);
    } else {
      CsvAddField(text, false, fields[i].picture);
    }
  }
}

}  // namespace

std::vector<CsvExportEntry> OfferedExportFields(const CsvTable& table) {
  std::vector<CsvExportEntry> out;
  for (const CsvTableField& field : table.fields) out.push_back({field.name, field.picture});
  return out;
}

CsvExportOutcome RunCsvExport(const CsvTable& table, const std::vector<CsvExportEntry>& fields,
                              bool header, const std::string& file, CsvExportWritten* written) {
  FileManager& access = *table.access();
  const storage::TableDef& def = access.def();
  std::vector<const storage::FieldDef*> bound;
  // A name that matches no field gives null here, and AddRecordFields writes it as an empty field.
  for (const CsvExportEntry& entry : fields) bound.push_back(CsvFieldDef(def, entry.name));
  // A file that cannot be created returns NotCreated at once, before any message or progress
  // window.
  if (!CsvCreateExportFile(file)) return CsvExportOutcome::NotCreated;
  const std::string target = CsvExportFileName();
  // Closing with false leaves any earlier file whole; every failure after creation goes through
  // here.
  auto fail = [&](CsvExportOutcome outcome, std::string_view why) {
    CsvCloseExportFile(false);
    MESSAGE(std::string(why) + "\n\n" + target + " was not changed.", "Export",
            MessageIcon::Exclamation);
    return outcome;
  };
  if (header) {
    CsvBeginLine();
    for (const CsvExportEntry& entry : fields) CsvAddField(entry.name, true, "@s50");
    if (!CsvWriteLine()) return fail(CsvExportOutcome::Failed, "The export was abandoned.");
  }
  // The table is opened after the header is written, so a table that cannot be opened still
  // discards the header.
  if (access.Open() != 0) return fail(CsvExportOutcome::Failed, "The table could not be opened.");
  // A negative record count is clamped to 0 for the progress window.
  const std::size_t records =
      static_cast<std::size_t>(std::max<std::int64_t>(0, access.file().Records()));
  ProcessWindow progress(table.label == std::string("Todo") ? "ExportToDo" : "Export",
                         "Exporting Records");
  progress.Caption("Exporting " + std::string(table.label) + " to " + target);
  progress.Cancellable();
  progress.Open(records);
  CsvExportOutcome outcome = CsvExportOutcome::Written;
  std::string why;
  std::size_t lines = 0;
  // The loop ends when Set or Next returns nonzero, or at a break. Only a final code of 33 counts
  // as a complete read; any other code fails, and that code appears in the message.
  int code = access.Set(*table.order());
  while (code == 0 && (code = access.Next()) == 0) {
    CsvBeginLine();
    AddRecordFields(def, bound, fields);
    if (!CsvWriteLine()) {
      outcome = CsvExportOutcome::Failed;
      why = "The export was abandoned.";
      break;
    }
    // `lines` counts the lines actually written and becomes `written->records`.
    ++lines;
    // Advance answering false means the user cancelled, so the partial file is discarded.
    if (!progress.Advance()) {
      outcome = CsvExportOutcome::Cancelled;
      why = "The export was cancelled.";
      break;
    }
  }
  if (outcome == CsvExportOutcome::Written && code != 33) {
    outcome = CsvExportOutcome::Failed;
    why = "The records could not be read (error " + std::to_string(code) + ").";
  }
  // The flush happens only after every record was written.
  if (outcome == CsvExportOutcome::Written && !CsvFlushExportFile()) {
    outcome = CsvExportOutcome::Failed;
    why = "The export was abandoned.";
  }
  // The progress window and the table close on every path that opened them, before any failure
  // message.
  progress.Close();
  access.Close();
  if (outcome != CsvExportOutcome::Written) return fail(outcome, why);
  // A failed final close returns Failed without a message from here.
  if (!CsvCloseExportFile(true)) return CsvExportOutcome::Failed;
  if (written) {
    std::error_code ec;
    // If the absolute path cannot be formed, the name as created is reported instead.
    const std::filesystem::path full = std::filesystem::absolute(target, ec);
    written->file = ec ? target : full.string();
    written->records = lines;
  }
  return outcome;
}

namespace {

// "Choose Fields for Export...": every offered field in "All Fields", the chosen ones with
// their pictures in "Export Fields" (all of them at first), the header line asked for.
class ExportChooser final : public WindowManager {
 public:
  ExportChooser(Window& window, const CsvTable& table, const char* procedure)
      : WindowManager(window), table_(table), scope_(procedure, *this) {
    // The chosen list starts as every offered field with its default picture.
    all_ = OfferedExportFields(table);
    chosen_ = all_;
    Build();
  }

  Level TakeNewSelection() override {
    // Highlighting a row in "Export Fields" shows that field's picture kind.
    if (FIELD() == export_list_) ShowKind();
    return WindowManager::TakeNewSelection();
  }

 private:
  // The offered fields and the chosen ones side by side, each list with the buttons that work
  // on it below (panels lay out in form rows, where only the lists take spare height); the
  // header choice and OK below both.
  void Build() {
    Window& w = window();
    Control& panes = w.Beside();
    Control& left = panes.Panel();
    all_list_ = left.List("120L(1)~All Fields~@s50@").From(&all_rows_);
    add_ = left.Button("&Add ->");
    Control& right = panes.Panel();
    export_list_ = right.List("120L(1)~Export Fields~@s50@").From(&export_rows_);
    Control& moving = right.Row();
    remove_ = moving.Button("&Remove");
    up_ = moving.Button("Shift &Up");
    down_ = moving.Button("Shift &Down");
    picture_ = moving.Button("&Picture");
    right.Prompt("Field's picture:");
    kind_control_ = right.String(kind_, "@s40");
    w.Check("Include &header record with field names", header_);
    ok_ = w.Button("&OK");
    cancel_ = w.Button("&Cancel");
    w.SetCancelButton(cancel_);
    // The rows are built in the order of `all_`, so row n of "All Fields" is `all_[n-1]`.
    for (const CsvExportEntry& entry : all_)
      all_rows_.rows.push_back({CsvFieldPrompt(table_, entry.name)});
    Show(1);
    Wire();
  }
  // What each button does; a field accepted in "All Fields" is added as "Add" adds it.
  void Wire() {
    // Accepting a row in "All Fields" does the same as the Add button.
    for (const int control : {add_, all_list_}) OnAccepted(control, [this] { Add(); });
    OnAccepted(remove_, [this] {
      const long row = window()[export_list_].Choice();
      if (row >= 1 && row <= static_cast<long>(chosen_.size())) {
        chosen_.erase(chosen_.begin() + (row - 1));
        // After an erase, the same position stays highlighted, or the new last row. Removing row 3
        // of 3 leaves 2 rows and highlights row 2; emptying the list gives 0, which highlights
        // nothing.
        Show(std::min<long>(row, static_cast<long>(chosen_.size())));
      }
    });
    OnAccepted(up_, [this] { Shift(-1); });
    OnAccepted(down_, [this] { Shift(1); });
    OnAccepted(picture_, [this] { Picture(); });
    OnAccepted(ok_, [this] {
      if (chosen_.empty()) {
        MESSAGE("You must select one or more fields to export.", "No Fields Selected for Export!",
                MessageIcon::Exclamation);
        window().Select(all_list_);
        return;
      }
      // Update pulls the header check box into `header_` before the run reads it.
      window().Update();
      CsvExportWritten written;
      // An empty file name makes the run ask for one. The chooser answers completed whatever the
      // outcome.
      if (RunCsvExport(table_, chosen_, header_ != 0, {}, &written) == CsvExportOutcome::Written) {
        // Nothing else shows the file: say where it went, as the import says what it added.
        const std::string count = written.records == 1
                                      ? std::string("1 record was")
                                      : std::to_string(written.records) + " records were";
        MESSAGE(count + " exported from " + table_.label + " to " + written.file + ".", "Export",
                MessageIcon::Information);
      }
      Response = RequestCompleted;
      PostClose();
    });
    OnAccepted(cancel_, [this] {
      Response = RequestCancelled;
      PostClose();
    });
  }
  // A row below 1 leaves nothing highlighted.
  void Show(long row) {
    export_rows_.rows.clear();
    for (const CsvExportEntry& entry : chosen_)
      export_rows_.rows.push_back({CsvFieldPrompt(table_, entry.name)});
    window()[export_list_].Display();
    if (row >= 1) window()[export_list_].Choose(row);
    ShowKind();
  }
  void ShowKind() {
    const long row = window()[export_list_].Choice();
    // List rows count from 1, so row 1 is `chosen_[0]`.
    kind_ = row >= 1 && row <= static_cast<long>(chosen_.size())
                ? PictureKind(chosen_[static_cast<std::size_t>(row) - 1].picture)
                : std::string();
    window()[kind_control_].Display();
  }
  // The highlighted field of "All Fields" goes to the end of "Export Fields", or is highlighted
  // there when it is there already.
  void Add() {
    const long row = window()[all_list_].Choice();
    if (row < 1 || row > static_cast<long>(all_.size())) return;
    const CsvExportEntry& entry = all_[static_cast<std::size_t>(row) - 1];
    const auto at = std::find_if(chosen_.begin(), chosen_.end(),
                                 [&](const CsvExportEntry& e) { return e.name == entry.name; });
    // A field already chosen is never added twice; the second search finds the existing entry so
    // that it can be highlighted.
    if (at == chosen_.end()) chosen_.push_back(entry);
    const auto found = std::find_if(chosen_.begin(), chosen_.end(),
                                    [&](const CsvExportEntry& e) { return e.name == entry.name; });
    Show(static_cast<long>(found - chosen_.begin()) + 1);
  }
  void Shift(int by) {
    const long row = window()[export_list_].Choice();
    const long to = row + by;
    // Up on row 1 gives 0 and down on the last row goes past the end; both are ignored. Row 2
    // shifted up swaps the first two entries and highlights row 1.
    if (row < 1 || to < 1 || to > static_cast<long>(chosen_.size())) return;
    std::swap(chosen_[static_cast<std::size_t>(row) - 1],
              chosen_[static_cast<std::size_t>(to) - 1]);
    Show(to);
  }
  void Picture() {
    const long row = window()[export_list_].Choice();
    // With nothing chosen, focus moves to "All Fields"; with no valid highlight, row 1 is
    // highlighted instead.
    if (chosen_.empty()) {
      window().Select(all_list_);
      return;
    }
    if (row < 1 || row > static_cast<long>(chosen_.size())) {
      Show(1);
      return;
    }
    CsvExportEntry& entry = chosen_[static_cast<std::size_t>(row) - 1];
    // An empty answer from EnterPicture keeps the old picture.
    if (std::string edited = EnterPicture(entry.picture); !edited.empty()) entry.picture = edited;
    ShowKind();
  }

  const CsvTable& table_;
  WindowProcedureScope scope_;
  std::vector<CsvExportEntry> all_, chosen_;
  TextRows all_rows_, export_rows_;
  std::string kind_;
  // The header line is asked for at first.
  std::uint8_t header_ = 1;
  int all_list_ = 0, export_list_ = 0, add_ = 0, remove_ = 0, up_ = 0, down_ = 0, picture_ = 0;
  int kind_control_ = 0, ok_ = 0, cancel_ = 0;
};

void RunExportChooser(const CsvTable& table, const char* procedure) {
  Window window("Choose Fields for Export...");
  ExportChooser chooser(window, table, procedure);
  // The response starts as cancelled, so a window closed without OK or Cancel answers cancelled.
  SetCurrentResponse(RequestCancelled);
  chooser.Run();
  SetCurrentResponse(chooser.Response == RequestCompleted ? RequestCompleted : RequestCancelled);
}

}  // namespace

void ExportSchedule() { RunExportChooser(ScheduleCsvTable(), "ExportSchedule"); }
void ExportContacts() { RunExportChooser(ContactCsvTable(), "ExportContacts"); }
void ExportToDo() { RunExportChooser(ToDoCsvTable(), "ExportToDo"); }

}  // namespace vx
