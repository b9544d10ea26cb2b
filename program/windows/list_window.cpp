/*
 * Implements the list window manager that the program's lists share. Init takes the request,
 * claims the single instance unless picking, and opens the relation. Kill undoes only what Init
 * recorded in entered_ and files_opened_. The other helpers wire a browse's buttons, the Select
 * button, the list extension and the tab colours, and Pick runs a list procedure as a selector.
 */
#include "program/windows/list_window.h"

#include <utility>

#include "framework/report/print_preview.h"
#include "framework/request_globals.h"
#include "program/windows/open_windows.h"

namespace vx {

bool ListXplore::MYPREVIEWER(report::PageImageQueue& pages) { return PRINTPREVIEW(pages) == 1; }

bool ListWindow::Pick(const std::function<void()>& list) {
  return WindowManager::RunUpdate(list, SelectRecord) == RequestCompleted;
}

Level ListWindow::Init() {
  WindowManager::Init();
  // The request is forced to SelectRecord before the test, so an always-selecting window never
  // takes the single-instance check, and several such pickers may be open at once.
  if (always_select_) Request = SelectRecord;
  if (Request != SelectRecord) {
    // A second start is turned away with Level_Notify. entered_ is set only after entry succeeds,
    // so Kill leaves only an instance that was actually entered.
    if (!EnterSingleInstance(procedure_)) return Level_Notify;
    entered_ = true;
  }
  SetCurrentRequest(0);
  SetCurrentResponse(0);
  // If opening fails, files_opened_ stays false, so Kill closes the relation only when it was
  // opened.
  const int code = related_on_first_use_ ? relation_.OpenRelatedOnFirstUse() : relation_.Open();
  if (code != 0) return Level_Notify;
  files_opened_ = true;
  return Level_Benign;
}

void ListWindow::OpenList(int list) {
  list_ = list;
  Open();
}

void ListWindow::OpenColouredList(int list) {
  // Coloured before the window opens: the tabs appear in their colours, which go to the front
  // end with the controls rather than as a change of each tab after they stand.
  tabs_.Colour(window());
  OpenList(list);
}

bool ListWindow::RecolourTabs(int sheet) { return tabs_.RecolourWhenSelected(sheet); }

// Returns false without touching the order when the newly selected field is not this sheet.
bool ListWindow::TakeOrderTab(int sheet, XPLORECLASS& xplore, BrowseClass& browse, int list) {
  if (!RecolourTabs(sheet)) return false;
  xplore.KeySequence();
  browse.ResetSort(false);
  window().Select(list);
  return true;
}

void ListWindow::WireButtons(BrowseClass& browse, const ListButtons& buttons,
                             std::function<void()> update) {
  browse.InsertControl = buttons.insert;
  browse.ChangeControl = buttons.change;
  browse.DeleteControl = buttons.remove;
  browse.UpdateProcedure = std::move(update);
}

void ListWindow::WireButtons(ZQBROWSECLASS& browse, const ListButtons& buttons,
                             std::function<void()> update) {
  WireButtons(static_cast<BrowseClass&>(browse), buttons, std::move(update));
  browse.CopyControl = buttons.copy;
}

void ListWindow::ShowSelectWhenPicking(BrowseClass& browse, const ListButtons& buttons) {
  if (browse.Selecting) {
    browse.SelectControl = buttons.select;
    window()[buttons.select].Default();
  } else {
    window()[buttons.select].Hide();
    window()[buttons.change].Default();
  }
}

void ListWindow::AttachListExtension(ListXplore& xplore, BrowseClass& browse, int list,
                                     std::string_view family, std::vector<std::string> fields,
                                     std::string_view visual) {
  xplore.INIT(*this, browse, window()[list], procedure_, family, std::move(fields), visual);
}

Level ListWindow::Kill() {
  tabs_.Release();
  WindowManager::Kill();
  if (files_opened_) relation_.Close();
  if (entered_) LeaveSingleInstance(procedure_);
  return Level_Benign;
}

Level ListWindow::TakeWindowEvent() {
  // On regaining focus, the window is brought forward with the list stored by OpenList.
  if (EVENT() == EVENT_GainFocus) BringWindowForward(window(), list_);
  return WindowManager::TakeWindowEvent();
}

}  // namespace vx
