/*
 * Shows contact categories in the left pane and, in the right pane, the contacts of the
 * highlighted category. Each pane is a ZQBROWSECLASS subclass that builds its list row from the
 * current record buffer (CC or C_) and primes its own table. CategoryBrowse keeps pointers to the
 * contacts' ContactView and browse. Each time its buffer is refreshed, it writes the highlighted
 * category into that view and re-reads the contacts, so the right pane follows the left.
 * BrowseContactCategories2Pane calls Build before Run, because Init finds the lists by the ids
 * that Build stored.
 */
#include <string>

#include "datadll/dictionary/contact_tables.h"
#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/utility/zq_browse_class.h"
#include "framework/table_view.h"
#include "program/organiser/contact_view.h"
#include "program/organiser/contact_windows.h"
#include "program/windows/list_window.h"

namespace vx {
namespace {

// A single column; its one value comes from CategoryBrowse::SetQueueRecord.
constexpr std::string_view kCategoryFormat = "80L(2)M|~Categories~L(1)@s20@";
// Ten columns, in the same order as ContactBrowse::SetQueueRecord fills Q. A column added here
// needs a value at the same position there.
constexpr std::string_view kContactFormat =
    "80L(2)M|~First Name~@s20@100L(2)M|~Last Name~@s30@120L(2)M|~Email~@s40@"
    "100L(2)M|~Address Line 1~@s30@100L(2)M|~Address Line 2~@s30@"
    "100L(2)M|~Address Line 3~@s30@40L(2)M|~Postal Code~@s10@80L(2)M|~Work/Day Phone~@s20@"
    "80L(2)M|~Home/Evening Phone~@s20@80L(2)M|~Fax~@s20@";

class ContactBrowse final : public ZQBROWSECLASS {
 public:
  // The position of each value in Q is the column it fills, so this order must match
  // kContactFormat field for field.
  void SetQueueRecord() override {
    Q = {C_.FirstName.str(),    C_.LastName.str(),     C_.Email.str(),
         C_.AddressLine1.str(), C_.AddressLine2.str(), C_.AddressLine3.str(),
         C_.PostalCode.str(),   C_.WorkDayPhone.str(), C_.HomeEveningPhone.str(),
         C_.Fax.str()};
  }
  void PrimeRecord(bool keep_buffer) override { ACCESS_CONTACT->PrimeRecord(keep_buffer); }
  void UpdateWindow() override {
    ZQBROWSECLASS::UpdateWindow();
    // Copy is enabled only while the highlighted category has contacts, so an empty pane offers
    // nothing to copy. The HasItem check skips the item until Init adds it.
    if (Popup.HasItem("Copy")) Popup.SetItemEnable("Copy", Records() > 0);
  }
};

class CategoryBrowse final : public ZQBROWSECLASS {
 public:
  // Both pointers stay null until Init links them. While either is null, UpdateBuffer refreshes
  // only this browse and leaves the contact pane alone.
  ContactView* contacts_view = nullptr;
  ZQBROWSECLASS* contacts = nullptr;

  void SetQueueRecord() override { Q = {CC.ContactCategory.str()}; }
  void PrimeRecord(bool keep_buffer) override {
    ACCESS_CONTACTCATEGORIES->PrimeRecord(keep_buffer);
  }
  // The contact list follows the highlighted category.
  void UpdateBuffer() override {
    ZQBROWSECLASS::UpdateBuffer();
    if (!contacts_view || !contacts) return;
    // When there are no categories, has_category is cleared, so the contact view is not left
    // filtering on a stale row. category is still copied from whatever CC holds.
    contacts_view->has_category = Records() > 0;
    contacts_view->category = CC.ContactCategory.str();
    // The contacts are re-read through the view that was just updated, so this must come after
    // both assignments above.
    contacts->ResetFromView();
  }
};

class ContactCategoriesWindow final : public ListWindow {
 public:
  // As in browse_contacts, ContactView takes its keys and the number of the order that lists one
  // category. Here it has only the category key, so that order is 1.
  explicit ContactCategoriesWindow(Window& window)
      : ListWindow(window, "BrowseContactCategories2Pane",
                   *RELATE_CONTACTCATEGORIES),  // opens the contacts too
        category_view_(ACCESS_CONTACTCATEGORIES->file(), {&CC_KEYCONTACTCATEGORIES}),
        contact_view_({&C__KEYCATEGORY}, 1) {}

  void Build();
  Level Init() override;
  Level TakeNewSelection() override;

 private:
  // The browses are declared before the ListXplore members. Members are destroyed in reverse
  // order, so each xplore goes before the browse it points to.
  CategoryBrowse categories_;
  ContactBrowse contacts_;
  ListXplore category_xplore_, contact_xplore_;  // after the browses they attach to
  TableView category_view_;
  ContactView contact_view_;
  // Control ids are filled in by Build. They stay 0 until then.
  int category_list_ = 0, contact_list_ = 0;
  ListButtons category_buttons_, contact_buttons_;
};

// Stores each list and button id in a member or a ListButtons, so that Init can find the lists and
// WireButtons can tie each button to its browse.
void ContactCategoriesWindow::Build() {
  Window& w = window();
  w.Icon("PICK.ICO");
  Control& panes = w.Beside();
  Control& categories = panes.Panel();
  category_list_ = categories.List(kCategoryFormat);
  Control& category_buttons = categories.Row();
  category_buttons_.insert = category_buttons.Button("&New");
  category_buttons_.change = category_buttons.Button("&Edit");
  category_buttons_.remove = category_buttons.Button("&Delete");
  Control& contacts = panes.Panel();
  contacts.String("Contacts for Highlighted Category");
  contact_list_ = contacts.List(kContactFormat);
  Control& contact_buttons = contacts.Row();
  contact_buttons_.insert = contact_buttons.Button("New");
  contact_buttons_.copy = contact_buttons.Button("Cop&y");
  contact_buttons_.change = contact_buttons.Button("Edit");
  contact_buttons_.remove = contact_buttons.Button("Delete");
  CancelControl = w.Button("Cl&ose").Icon("EXIT.ICO");
  w.SetCancelButton(CancelControl);
  w.Status(1, "Browsing Categories");
}

// A non-Benign level from the base Init is returned as is, before either browse is touched.
Level ContactCategoriesWindow::Init() {
  const Level level = ListWindow::Init();
  if (level != Level_Benign) return level;
  // The contacts browse is set up first. The category browse is linked to it only at the end, so a
  // buffer refresh during categories_.Init does not yet reach the contact pane.
  contacts_.Init(window()[contact_list_], contact_view_, *this);
  contacts_.AddSortOrder();
  // Typing in the contact list searches by last name.
  contacts_.SetLocator([] { return C_.LastName.str(); });
  WireButtons(contacts_, contact_buttons_, UpdateContacts);
  ACCESS_CONTACT->BindFieldsLater(contacts_.Bindings);

  categories_.Init(window()[category_list_], category_view_, *this);
  categories_.AddSortOrder();
  categories_.SetLocator([] { return CC.ContactCategory.str(); });
  WireButtons(categories_, category_buttons_, UpdateContactCategories);
  categories_.contacts_view = &contact_view_;
  categories_.contacts = &contacts_;

  AttachListExtension(category_xplore_, categories_, category_list_, "?Browse:1",
                      {"CC:ContactCategory"}, "Underline");
  AttachListExtension(
      contact_xplore_, contacts_, contact_list_, "?List",
      {"C_:FirstName", "C_:LastName", "C_:Email", "C_:AddressLine1", "C_:AddressLine2",
       "C_:AddressLine3", "C_:PostalCode", "C_:WorkDayPhone", "C_:HomeEveningPhone", "C_:Fax"},
      "Underline");
  OpenList(category_list_);
  // The popup's Copy item copies the Copy button. The UpdateWindow call that follows applies
  // ContactBrowse's enable rule now that the item exists.
  contacts_.Popup.AddItemMimic("Copy", contact_buttons_.copy, "Cop&y");
  contacts_.UpdateWindow();
  return Level_Benign;
}

Level ContactCategoriesWindow::TakeNewSelection() {
  // The status text follows whichever of the two lists holds the focus.
  if (FIELD() == category_list_) window().Status(1, "Browsing Categories");
  if (FIELD() == contact_list_) window().Status(1, "Browsing Contacts");
  return ListWindow::TakeNewSelection();
}

}  // namespace

void BrowseContactCategories2Pane() {
  Window window("Contact Categories");
  ContactCategoriesWindow manager(window);
  manager.Build();
  manager.Run();
}

}  // namespace vx
