// The tree list's part in its window's events: the list's own (a new choice, a row opened or
// closed, the keys it alerted, a double click), the window's buttons for the tree's actions, the
// linked control and the user events that close or reload the whole tree.
#include <utility>

#include "datadll/addons/addon_keys.h"
#include "datadll/addons/tree_list_class.h"
#include "datadll/addons/tree_toolbar_target.h"
#include "runtime/events.h"
#include "runtime/window/window.h"

namespace vx::addons {

int ULTRATREECLASS::TAKEEVENT() {
  if (!list_) return 0;
  if (TOOLBARITEM && TOOLBARITEM->TAKEEVENT()) return 0;
  const int answer = TakeListEvent();
  if (TOOLBARITEM) TOOLBARITEM->SHOWSTATE();
  return answer;
}

void ULTRATREECLASS::OpenWindow() {
  const Control* parent = list_->Parent() ? list_->OwnerWindow().Find(list_->Parent()) : nullptr;
  if (parent && parent->Type() == ControlType::Tab) {
    MYTAB = parent->Number();
    MYSHEET = parent->Parent();
  }
  SETOPTIONS();
  SETPOPUPS();
  UnassignKeys();
  SETALERTS();
  REFRESHTREE();
}

bool ULTRATREECLASS::ListShown() const {
  if (!list_->Visible() || !list_->Enabled()) return false;
  const Control* sheet = MYSHEET ? list_->OwnerWindow().Find(MYSHEET) : nullptr;
  if (!sheet) return true;
  const long shown = sheet->Choice() ? sheet->Choice() : 1;  // a new sheet shows its first tab
  long tab = 0;
  for (const Control* c : sheet->Children()) {
    if (c->Type() == ControlType::Tab && ++tab == shown) return c->Number() == MYTAB;
  }
  return true;
}

// The list's highlight moved with the event (a row opened, closed or double-clicked elsewhere):
// that row becomes the choice, its record current.
void ULTRATREECLASS::FollowChoice() {
  if (list_->Choice() != CURRENTCHOICE) NEWSELECTION(list_->Choice());
}

int ULTRATREECLASS::TakeListEvent() {
  const int field = FIELD();
  if (field == 0 && EVENT() == EVENT_OpenWindow) {
    OpenWindow();
    return 0;
  }
  // A tree on a tab not shown waits for its tab to load.
  if (field != 0 && field == MYSHEET && EVENT() == EVENT_NewSelection) {
    if (rows_.empty() && ListShown()) REFRESHTREE();
    return 0;
  }
  if (field != 0 && field == LINKEDCONTROL) {
    const Control* linked = list_->OwnerWindow().Find(LINKEDCONTROL);
    const bool list = linked && linked->Type() == ControlType::List;
    if ((list && EVENT() == EVENT_NewSelection) || (!list && EVENT() == EVENT_Accepted)) {
      CURRENTCHOICE = 0;
      REFRESHTREE();
    }
    return 0;
  }
  // A double click on a row is a change, unless it fell on the row's open/close marker: that
  // opened or closed the row and is not meant as a change. Front ends report it as the list's
  // acceptance or, alerted, as the key.
  const bool double_click = field == list_->Number() && KEYCODE() == MouseLeft2 &&
                            (EVENT() == EVENT_Accepted || EVENT() == EVENT_AlertKey);
  if (double_click) {
    FollowChoice();
    if (list_->GetNumber(Prop::MouseDownZone) != ListZone_ExpandBox) TAKEACTION(1);
    return 0;
  }
  if (EVENT() == EVENT_Accepted && field != 0) {
    const std::pair<int, const char*> buttons[] = {
        {INSERTCONTROL, "Insert"},          {CHANGECONTROL, "Change"},
        {DELETECONTROL, "Delete"},          {SELECTCONTROL, "Select"},
        {EXPLODENODECONTROL, "ExpandNode"}, {COLLAPSENODECONTROL, "ContractNode"},
        {EXPLODETREECONTROL, "ExpandAll"},  {COLLAPSETREECONTROL, "ContractAll"}};
    for (const auto& [button, action] : buttons) {
      if (button == field) TAKEPOPUPACTION(action);
    }
    return 0;
  }
  if (field == 0 && (EVENT() == TreeContractAllEvent || EVENT() == TreeRefreshEvent)) {
    TAKEPOPUPACTION(EVENT() == TreeContractAllEvent ? "ContractAll" : "RefreshTree");
    return 0;
  }
  if (field != list_->Number()) return 0;
  switch (EVENT()) {
    case EVENT_NewSelection:
      NEWSELECTION(list_->Choice());
      return 5;
    case EVENT_PreAlertKey:
      return 4;
    case EVENT_Expanded:
      FollowChoice();
      EXPAND(CURRENTCHOICE);
      Show();
      return 5;
    case EVENT_Contracted:
      FollowChoice();
      CONTRACT(CURRENTCHOICE);
      Show();
      return 5;
    case EVENT_AlertKey:
      if (KEYCODE() == MouseRight) {
        // A right click on another row chooses it first: the popup acts on the row it fell on.
        const long row = list_->GetNumber(Prop::MouseDownRow);
        if (row >= 1 && row <= static_cast<long>(rows_.size()) && row != CURRENTCHOICE) {
          list_->Choose(row);
          NEWSELECTION(row);
        }
        ASKPOPUP();
        return 0;
      }
      FollowChoice();
      TAKEALERT(KEYCODE());
      return 0;
    default:
      return 0;
  }
}

}  // namespace vx::addons
