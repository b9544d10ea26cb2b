/*
 * Lists e-mail messages in four orders, one order per tab, and lets the user queue the highlighted
 * message for sending. MessageBrowse turns the tab choice into a sort order. MessagesWindow lays
 * out the window, wires the standard buttons and hides Send while the window is used to pick a
 * message. When a pick completes, Kill copies the chosen message's id and a title into SCR, and
 * also into VXD in wizard mode. QueueMessageToSend adds a "Send Email" step, timed for now, to
 * ScriptQueue, and both Send E-mail and other callers can use it.
 */
#include <algorithm>
#include <string>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/message_tables.h"
#include "datadll/dictionary/scripting_table.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/utility/zq_browse_class.h"
#include "framework/request_globals.h"
#include "framework/table_view.h"
#include "program/organiser/message_windows.h"
#include "program/script_engine/script_queue.h"
#include "program/windows/format_date.h"
#include "program/windows/list_window.h"
#include "runtime/dates.h"
#include "runtime/events.h"
#include "runtime/window/list_format.h"

namespace vx {
namespace {

// Eight columns, in SetQueueRecord's order. Init replaces the date picture before the list is
// shown.
constexpr std::string_view kListFormat =
    "44R(2)|M~E-mail ID~C(0)@n11@100L(2)|M~E-mail To~@s254@80L(2)|M~E-mail To Name~@s254@"
    "120L(2)|M~Subject~@s254@52L(2)|M~Last Date Sent~@d3b@80L(2)|M~CC~@s254@80L(2)|M~BCC~@s254@"
    "80L(2)|M~Attachment~@s254@";

// Sort orders, one a tab: by id, by the contact written to, by subject, by the last date sent.
constexpr int kById = 1;
// These four values are tab numbers, sort orders and the bounds of ResetSort's clamp, so they must
// stay consecutive from 1 to 4.
constexpr int kByContact = 2;
constexpr int kBySubject = 3;
constexpr int kByLastDateSent = 4;

class MessageBrowse final : public ZQBROWSECLASS {
 public:
  Control* Sheet = nullptr;

  void SetQueueRecord() override {
    // EmailID and LastDateSent go in as decimal numbers, and the list formats them by its own
    // pictures.
    Q = {std::to_string(M_.EmailID),
         M_.EmailTo.str(),
         M_.EmailToName.str(),
         M_.Subject.str(),
         std::to_string(M_.LastDateSent),
         M_.CC.str(),
         M_.BCC.str(),
         M_.Attachment.str()};
  }
  void PrimeRecord(bool keep_buffer) override { ACCESS_MESSAGES->PrimeRecord(keep_buffer); }
  void ResetSort(bool force) override {
    // Here the choice is clamped rather than falling back. For example, 0 gives kById, and 9 would
    // give kByLastDateSent.
    SetSort(Sheet ? std::clamp(static_cast<int>(Sheet->Choice()), kById, kByLastDateSent) : kById,
            force);
  }
};

class MessagesWindow final : public ListWindow {
 public:
  // The keys are in the same order as the tabs and the kBy constants, so key n serves order n.
  explicit MessagesWindow(Window& window)
      : ListWindow(window, "BrowseMessages", *RELATE_MESSAGES),
        view_(ACCESS_MESSAGES->file(),
              {&M__KEYEMAILID, &M__KEYCONTACT, &M__KEYSUBJECT, &M__KEYLASTDATESENT}) {}

  void Build();
  Level Init() override;
  Level Kill() override;
  Level TakeAccepted() override;
  Level TakeNewSelection() override;
  Level TakeWindowEvent() override;

 private:
  MessageBrowse browse_;
  ListXplore xplore_;  // after the browse it attaches to
  TableView view_;
  int sheet_ = 0, list_ = 0, send_ = 0;
  ListButtons buttons_;
};

void MessagesWindow::Build() {
  Window& w = window();
  w.Icon("~email.ico");
  Control& sheet = w.Sheet();
  sheet_ = sheet;
  // The tab order must match kById through kByLastDateSent, because the tab number is used as the
  // sort order.
  for (const char* tab : {"E-mail ID", "E-mail To (Contact)", "Subject", "Last Date Sent"})
    sheet.Tab(tab);
  list_ = w.List(kListFormat);
  Control& buttons = w.Row();
  send_ = buttons.Button("Send E-&mail").Icon("~email.ico");
  buttons_.select = buttons.Button("&Select");
  buttons_.insert = buttons.Button("&New").Icon("insert.ico");
  buttons_.copy = buttons.Button("Cop&y");
  buttons_.change = buttons.Button("&Edit").Icon("open.ico");
  buttons_.remove = buttons.Button("&Delete").Icon("cut.ico");
  CancelControl = buttons.Button("Cl&ose").Icon("EXIT.ICO");
  w.SetCancelButton(CancelControl);
  w.Status(1, "Browsing Records");
}

Level MessagesWindow::Init() {
  const Level level = ListWindow::Init();
  if (level != Level_Benign) return level;
  browse_.Sheet = &window()[sheet_];
  browse_.Init(window()[list_], view_, *this);
  browse_.AddSortOrder(kById);
  browse_.SetLocator([] { return std::to_string(M_.EmailID); }, kById);
  browse_.AddSortOrder(kByContact);
  browse_.SetLocator([] { return M_.EmailTo.str(); }, kByContact);
  browse_.AddSortOrder(kBySubject);
  browse_.SetLocator([] { return M_.Subject.str(); }, kBySubject);
  browse_.AddSortOrder(kByLastDateSent);
  // The date order searches by the formatted date text, not by the stored day number.
  browse_.SetLocator([] { return FormatDate(M_.LastDateSent); }, kByLastDateSent);
  WireButtons(browse_, buttons_, [] { UpdateMessages(0); });
  ShowSelectWhenPicking(browse_, buttons_);
  // When the window is opened to pick a message, Send E-mail is hidden.
  window()[send_].Hide(browse_.Selecting);
  ACCESS_MESSAGES->BindFieldsLater(browse_.Bindings);
  // The one date column is blank for a message never sent.
  window()[list_].Format(ReplaceDatePictures(kListFormat, DatePicture().substr(1) + "b"));
  AttachListExtension(xplore_, browse_, list_, "?Browse:1",
                      {"M_:EmailID", "M_:EmailTo", "M_:EmailToName", "M_:Subject",
                       "M_:LastDateSent", "M_:CC", "M_:BCC", "M_:Attachment"},
                      "Underline");
  OpenColouredList(list_);
  // The popup's Copy item copies the Copy button.
  browse_.Popup.AddItemMimic("Copy", buttons_.copy, "Cop&y");
  return Level_Benign;
}

Level MessagesWindow::Kill() {
  // The chosen message is copied out only when the window was picking and the pick completed.
  // Closing in any other way leaves SCR and VXD untouched.
  if (browse_.Selecting && Response == RequestCompleted) {
    // The chosen message for the step editor's "Send Email" step (and the template step's
    // while the template tools are open).
    const std::string title =
        std::string(M_.Subject.clipped()) + " - " + std::string(M_.EmailTo.clipped());
    // The title is the clipped subject, then " - ", then the clipped recipient, for example
    // "Report - Ann".
    SCR.EmailID = M_.EmailID;
    SCR.WindowTitleToCheckFor = title;
    // VXD receives the same values only while GLO_SCRIPTWIZARDMODE is 1.
    if (GLO_SCRIPTWIZARDMODE == 1) {
      VXD.EmailID = M_.EmailID;
      VXD.WindowTitleToCheckFor = title;
    }
  }
  return ListWindow::Kill();
}

Level MessagesWindow::TakeAccepted() {
  if (ACCEPTED() == send_) {
    // For an empty list nothing is queued, but Level_Notify is returned either way.
    if (browse_.Records() > 0) {
      // The highlighted row is loaded into M_ so that its EmailID is read rather than a stale
      // buffer.
      browse_.UpdateBuffer();
      QueueMessageToSend(M_.EmailID);
    }
    return Level_Notify;
  }
  return ListWindow::TakeAccepted();
}

Level MessagesWindow::TakeNewSelection() {
  TakeOrderTab(sheet_, xplore_, browse_, list_);
  return ListWindow::TakeNewSelection();
}

// A message sent on another thread (Main's tick, a form) shows its new sent date.
Level MessagesWindow::TakeWindowEvent() {
  // The forced reset re-reads the list so that the new LastDateSent value appears.
  if (EVENT() == EVENT_RefreshMessages) Reset(true);
  return ListWindow::TakeWindowEvent();
}

}  // namespace

// An id of 0 queues nothing and returns false.
bool QueueMessageToSend(std::int32_t email_id) {
  if (email_id == 0) return false;
  SCRIPTING_RECORD step;
  step.Action = "Send Email";
  step.EmailID = email_id;
  // The same moment, today's date and the current clock, is passed as both of the entry's moments.
  const ScriptMoment now{static_cast<std::int32_t>(TODAY()), static_cast<std::int32_t>(CLOCK())};
  ScriptQueue.buffer = MakeScriptEntry(step, now, now);
  ScriptQueue.Add();
  // The progress text is set only when a step was actually queued.
  MAILPROGRESSTEXT = "Sending Email...";
  return true;
}

void BrowseMessages() {
  Window window("E-mail Messages");
  MessagesWindow manager(window);
  manager.Build();
  manager.Run();
}

}  // namespace vx
