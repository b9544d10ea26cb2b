/*
 * Runs the "Clipboard Categories" window, which lists categories in one pane and, beside it, the
 * clipboard entries of the highlighted category, plus the category picker and the category edit
 * form. Each time the category browse updates its buffer, it re-reads the entry browse from its
 * view, and the entry filter keeps only entries whose category matches the highlighted one. Build
 * must run before Run, because Init reads the list indexes that Build records. Init wires the
 * entries first and links the two browses last.
 */
#include <string>

#include "datadll/dictionary/clipboard_tables.h"
#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/utility/zq_browse_class.h"
#include "framework/table_view.h"
#include "program/organiser/clipboard_windows.h"
#include "program/windows/category_picker.h"
#include "program/windows/format_date.h"
#include "program/windows/list_window.h"
#include "program/windows/record_form.h"
#include "runtime/text_functions.h"
#include "runtime/window/list_format.h"

namespace vx {
namespace {

constexpr std::string_view kCategoryFormat = "80L(2)M|~Categories~L(1)@s20@";
// The "@d3@" here is only the default. Init swaps in the user's date picture before the list is
// shown.
constexpr std::string_view kEntryFormat = "52L(2)M|~Date Saved~@d3@200L(2)M|~Contents~@s255@";

class EntryBrowse final : public ZQBROWSECLASS {
 public:
  void SetQueueRecord() override {
    // One queue row per entry, matching the two columns of kEntryFormat. The contents are cut to
    // 255 by CutUtf8, the width of the "@s255@" column.
    Q = {std::to_string(CLI.ClipDate), std::string(CutUtf8(CLI.ClipContents.clipped(), 255))};
  }
  void PrimeRecord(bool keep_buffer) override {
    // The category is assigned after priming, so whatever priming leaves in CLI.Category is
    // replaced.
    ACCESS_CLIPBOARD->PrimeRecord(keep_buffer);
    CLI.Category = CLC.Category.view();  // a new entry joins the highlighted category
  }
};

class CategoryBrowse final : public ZQBROWSECLASS {
 public:
  // Stays null until Init links it, and UpdateBuffer skips the entry refresh while it is null.
  ZQBROWSECLASS* entries = nullptr;
  // False when the category list holds no record. The entry filter then rejects every entry, so
  // the entry pane is empty.
  bool has_category = false;

  void SetQueueRecord() override { Q = {CLC.Category.str()}; }
  void PrimeRecord(bool keep_buffer) override {
    ACCESS_CLIPBOARDCATEGORIES->PrimeRecord(keep_buffer);
  }
  // The entry list follows the highlighted category.
  void UpdateBuffer() override {
    ZQBROWSECLASS::UpdateBuffer();
    has_category = Records() > 0;
    if (entries) entries->ResetFromView();
  }
};

class ClipboardCategoriesWindow final : public ListWindow {
 public:
  explicit ClipboardCategoriesWindow(Window& window)
      : ListWindow(window, "BrowseClipboardCategories",
                   *RELATE_CLIPBOARDCATEGORIES),  // opens the entries too
        category_view_(ACCESS_CLIPBOARDCATEGORIES->file(), {&CLC_KEYCATEGORY}),
        entry_view_(ACCESS_CLIPBOARD->file(), {&CLI_KEYCATEGORY}) {}

  void Build();
  Level Init() override;

 private:
  CategoryBrowse categories_;
  EntryBrowse entries_;
  ListXplore entry_xplore_;  // after the browse it attaches to
  TableView category_view_, entry_view_;
  // Indexes of the two list controls, filled by Build and read by Init.
  int category_list_ = 0, entry_list_ = 0;
  ListButtons category_buttons_, entry_buttons_;
};

// Lays out the controls only. The browses are bound to them later, in Init.
void ClipboardCategoriesWindow::Build() {
  Window& w = window();
  w.Icon("PICK.ICO");
  Control& panes = w.Beside();
  Control& categories = panes.Panel();
  category_list_ = categories.List(kCategoryFormat);
  Control& category_buttons = categories.Row();
  category_buttons_.insert = category_buttons.Button("&New");
  category_buttons_.change = category_buttons.Button("&Edit");
  category_buttons_.remove = category_buttons.Button("&Delete");
  Control& entries = panes.Panel();
  entries.String("Clipboard Entries for Highlighted Category");
  entry_list_ = entries.List(kEntryFormat);
  Control& entry_buttons = entries.Row();
  entry_buttons_.insert = entry_buttons.Button("New");
  entry_buttons_.change = entry_buttons.Button("Edit");
  entry_buttons_.remove = entry_buttons.Button("Delete");
  CancelControl = w.Button("Cl&ose").Icon("EXIT.ICO");
  w.SetCancelButton(CancelControl);
}

Level ClipboardCategoriesWindow::Init() {
  // When the base Init does not report Level_Benign, its level is passed on and nothing here is
  // wired.
  const Level level = ListWindow::Init();
  if (level != Level_Benign) return level;
  entries_.Init(window()[entry_list_], entry_view_, *this);
  entries_.AddSortOrder();
  entries_.SetLocator([] { return CLI.Abbreviation.str(); });
  // The entries of the highlighted category, in the key's order (abbreviation, then key).
  entries_.SetFilter(
      [this] {
        // Both sides are clipped and upper-cased before comparing. For example, "Work  " and
        // "work" both become "WORK" and match.
        return categories_.has_category &&
               UPPER(CLIP(CLI.Category.view())) == UPPER(CLIP(CLC.Category.view()));
      },
      "Category");
  WireButtons(entries_, entry_buttons_, UpdateClipboard);
  ACCESS_CLIPBOARD->BindFieldsLater(entries_.Bindings);
  // Rewrites the entry list's format with the user's date picture, minus its first character.
  window()[entry_list_].Format(ReplaceDatePictures(kEntryFormat, DatePicture().substr(1)));

  categories_.Init(window()[category_list_], category_view_, *this);
  categories_.AddSortOrder();
  categories_.SetLocator([] { return CLC.Category.str(); });
  WireButtons(categories_, category_buttons_, UpdateClipboardCategories);
  // Linked only after both browses are initialised, so no update during categories_.Init touches a
  // half-built entry browse.
  categories_.entries = &entries_;

  AttachListExtension(entry_xplore_, entries_, entry_list_, "?List",
                      {"CLI:ClipDate", "CLI:ClipContents"}, "Underline");
  // Opening the category list drives its first buffer update, which fills the entry pane through
  // the link set above.
  OpenList(category_list_);
  return Level_Benign;
}

}  // namespace

// The window and its manager live on this stack frame until Run returns.
void BrowseClipboardCategories() {
  Window window("Clipboard Categories");
  ClipboardCategoriesWindow manager(window);
  manager.Build();
  manager.Run();
}

void SelectClipboardCategory() {
  // The category picker runs over the same category table and key, and offers
  // UpdateClipboardCategories for adding.
  RunCategoryPicker({.procedure = "SelectClipboardCategory",
                     .relation = RELATE_CLIPBOARDCATEGORIES,
                     .file = &ACCESS_CLIPBOARDCATEGORIES->file(),
                     .key = &CLC_KEYCATEGORY,
                     .category = [] { return CLC.Category.str(); },
                     .on_tab = true,
                     .icon = "WIZARD.ICO",
                     .select_icon = "PICK.ICO",
                     .add = UpdateClipboardCategories});
}

// A one-field form for a category, limited to 20 characters and required. RecordForm picks the
// title for insert, change or delete.
void UpdateClipboardCategories() {
  Window window("Update Category");
  window.Icon("CRDFLE09.ICO");
  window.Prompt("&Category:");
  window.Entry(CLC.Category, "@s20").Required().Tip("Clipboard Category");
  const int ok = window.Button("&OK").Default();
  const int cancel = window.Button("Cancel");
  window.SetCancelButton(cancel);

  RecordForm form(window, "UpdateClipboardCategories", *RELATE_CLIPBOARDCATEGORIES,
                  "Clipboard Category");
  form.Titles({.insert = "Add Clipboard Category",
               .change = "Change Clipboard Category",
               .remove = "Delete Clipboard Category"});
  form.OkControl = ok;
  form.CancelControl = cancel;
  form.Run();
}

}  // namespace vx
