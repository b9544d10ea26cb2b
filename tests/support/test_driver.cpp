/*
 * Acts as the program's front end for tests. The program runs on a thread of its own (Start). Its
 * threads report windows, controls, list rows, trays and clipboard writes through Announce into a
 * mirror guarded by `mutex_`, and put questions (message boxes, popups, file, folder and print
 * requests) through Ask, which answers them from queued answers or leaves them pending for the
 * test. DriverWindow and DriverControl read that mirror under the driver's lock and send input
 * through SendInput, which tags each event and blocks until the target thread has taken it.
 * Waiters are woken only when a thread settles something new, and otherwise look again every
 * kLookAgain.
 */
#include "support/test_driver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "runtime/events.h"
#include "runtime/fixed_string.h"
#include "runtime/window/list_format.h"

namespace vx {
namespace {

// Control texts compare without the hot-letter "&", surrounding blanks and a trailing colon.
std::string Plain(std::string_view text) {
  // Example: "  &Save as: " becomes "Save as". A doubled "&&" keeps one "&" ("A&&B" becomes
  // "A&B"), and a lone "&" at the very end is kept.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops an "&" only when another character follows and that character is not "&", so the
    // second "&" of a pair is the one that survives.
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    out += text[i];
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ':')) out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

// Tells whether `type` is one of `types`; used to limit lookups and actions to the control kinds
// they apply to.
bool Takes(ControlType type, std::initializer_list<ControlType> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// Names a request kind only for the text of a timeout, e.g. "timed out waiting for a popup menu".
std::string KindName(Request::Kind kind) {
  switch (kind) {
    case Request::Kind::Message:
      return "message box";
    case Request::Kind::Popup:
      return "popup menu";
    case Request::Kind::FileDialog:
      return "file dialog";
    case Request::Kind::FolderDialog:
      return "folder dialog";
    case Request::Kind::Print:
      return "print request";
  }
  // Reached only for a kind value outside the cases above.
  return "request";
}

}  // namespace

// --- TestDriver ---------------------------------------------------------------------------

TestDriver::TestDriver(std::chrono::milliseconds timeout) : timeout_(timeout) { SetFrontEnd(this); }

// The run is ended while this object is still the front end, so the program's threads can still
// announce and ask while they close down.
TestDriver::~TestDriver() {
  EndRun();
  SetFrontEnd(nullptr);
}

// Holds `running_` true from before the thread exists, so a Running or Finish call made right
// after Start sees the run as going.
void TestDriver::Start(ThreadProcedure main) {
  {
    std::lock_guard l(mutex_);
    // Set under the lock together with the clearing below, so no waiter can see a running program
    // with the last run's thread records.
    running_ = true;
    // Thread numbers start again with each run: what was seen of the last run's threads (ended,
    // idle) must not answer for this run's threads of the same number.
    ended_.clear();
    idle_tag_.clear();
  }
  run_ = std::thread([this, main = std::move(main)] {
    // Anything thrown by the program is kept and thrown again on the test's thread by Finish.
    std::exception_ptr failure;
    try {
      RunProgram(main);
    } catch (...) {
      failure = std::current_exception();
    }
    // `failure_` and `running_` change together under the lock, so Finish never sees the end
    // without the failure that caused it.
    std::lock_guard l(mutex_);
    failure_ = failure;
    running_ = false;
    changed_.notify_all();
  });
}

// Waits at most `timeout_` for the program to return; on timeout DriverTimeout is thrown and the
// thread is left for the destructor's EndRun to close down.
void TestDriver::Finish() {
  {
    std::unique_lock l(mutex_);
    WaitFor(
        l, [&] { return !running_; }, "the program to end");
  }
  if (run_.joinable()) run_.join();
  std::exception_ptr failure;
  {
    std::lock_guard l(mutex_);
    // Exchanged, so a failure is thrown by one Finish only.
    failure = std::exchange(failure_, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

bool TestDriver::Running() const {
  std::lock_guard l(mutex_);
  return running_;
}

// Ends a run that a test left going: questions are answered with their defaults and every
// thread is told to close down until the program has returned.
void TestDriver::EndRun() {
  // `ending_` makes every later Ask answer at once with its default, so no thread can block on a
  // question while the run is being closed down.
  std::unique_lock l(mutex_);
  ending_ = true;
  for (Pending& p : pending_)
    p.request->Answer(p.request->kind == Request::Kind::Message ? p.request->default_button : 0);
  pending_.clear();
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  while (running_) {
    // Thread 1 plus the thread of every window the mirror knows, closed ones included, since
    // closed windows stay in `windows_`.
    std::set<long> threads = {1};
    for (const auto& [id, w] : windows_) threads.insert(w.thread);
    // The lock is released while posting, so the program's threads can take it to announce and ask
    // as they close down.
    l.unlock();
    for (long t : threads) POST(EVENT_CloseDown, 0, t);
    l.lock();
    // Close-down is posted again every 20 ms until the program returns, which reaches threads that
    // were busy when the last post came.
    changed_.wait_for(l, std::chrono::milliseconds(20), [&] { return !running_; });
    // A destructor cannot report a hung program with an exception, so a run still going after
    // `timeout_` aborts the test process.
    if (running_ && std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "TestDriver: the program did not end; giving up\n");
      std::abort();
    }
  }
  l.unlock();
  if (run_.joinable()) run_.join();
}

template <class Pred>
void TestDriver::WaitFor(std::unique_lock<std::mutex>& lock, Pred pred, const std::string& what) {
  // The mirror wakes its waiters only at the points where a thread's work comes to rest (see
  // Announce); what changes in between is seen by looking again every kLookAgain.
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  while (!pred()) {
    const auto now = std::chrono::steady_clock::now();
    // The message names what was awaited, e.g. "timed out waiting for the program to end".
    if (now >= deadline) throw DriverTimeout("timed out waiting for " + what);
    changed_.wait_until(lock, std::min(deadline, now + kLookAgain));
  }
}

// Called from the program's threads. Each message updates the mirror under `mutex_`; `wake`
// decides whether waiters are notified now or find the change on their next look.
void TestDriver::Announce(const ModelMessage& m) {
  std::lock_guard l(mutex_);
  using Kind = ModelMessage::Kind;
  // Waking a waiting test costs the announcing thread a wake-up of another processor, which a
  // window's opening would pay for each of its hundreds of messages, and a front end's thread
  // does not: the messages that only build or change a window wake no one (waiters look again
  // every kLookAgain), the thread's coming to rest does, when it settles something new.
  bool wake = true;
  switch (m.kind) {
    case Kind::WindowOpened: {
      // `operator[]` makes the entry on first sight. Any later message for an unknown window id
      // makes an entry in the same way, with default flags.
      MirrorWindow& w = windows_[m.window];
      w.id = m.window;
      w.thread = m.thread;
      w.open = true;
      // A snapshot replaces the window's whole property set; without one the properties seen so
      // far stay.
      if (m.snapshot) w.props = m.snapshot->props;
      wake = false;
      break;
    }
    case Kind::WindowShown:
      // Shown is not yet settled: a window settles only when its thread reports idle (or asks a
      // question) while it is shown.
      windows_[m.window].shown = true;
      wake = false;
      break;
    case Kind::WindowClosed: {
      windows_[m.window].open = false;
      // A closed window keeps its title and flags for the test to look at, and the last few
      // closed keep their controls too; older ones let theirs go, as a front end lets a window
      // go when it closes. A run that opens windows again and again would otherwise hold every
      // list it ever showed, and each opening would take fresh memory for its own.
      closed_.push_back(m.window);
      // Once more than kKeptClosed windows have closed, the oldest loses its controls, unless it
      // has opened again since, in which case its controls are left as they are.
      if (closed_.size() > kKeptClosed) {
        const auto it = windows_.find(closed_.front());
        if (it != windows_.end() && !it->second.open) it->second.controls.clear();
        closed_.pop_front();
      }
      break;
    }
    case Kind::ControlAdded:
      // The control's snapshot is replaced as a whole; its list rows are kept separately and are
      // not touched.
      if (m.snapshot) windows_[m.window].controls[m.control].snapshot = *m.snapshot;
      wake = false;
      break;
    case Kind::PropertyChanged:
      // Counted for a property change of the window itself or of any of its controls;
      // DriverWindow::Changes reads this count.
      ++windows_[m.window].changes;
      // Control 0 stands for the window itself.
      if (m.control == 0) {
        windows_[m.window].props[m.prop] = m.value;
      } else {
        windows_[m.window].controls[m.control].snapshot.props[m.prop] = m.value;
      }
      wake = false;
      break;
    case Kind::ListRows:
      // A message without rows leaves the rows already mirrored in place.
      if (m.rows) windows_[m.window].controls[m.control].rows = m.rows;
      wake = false;
      break;
    case Kind::ThreadIdle: {
      // A thread in the middle of work has not finished what the input started: the actions
      // waiting for it go on waiting, though its windows are set up.
      // A thread filling its windows after showing them has not finished either, though its
      // windows stand (and count as settled from then).
      const bool busy = m.working || m.filling;
      // SendInput waits until this value reaches its event's tag. It starts at 0 for a thread not
      // seen yet.
      long& idle = idle_tag_[m.thread];
      // Example: an input tagged 7 reaches the thread. An idle report with tag 7 while working
      // leaves `idle` at its old value (say 5), so the sender keeps waiting; a later report with
      // tag 7 and not busy raises `idle` to 7 and wakes it.
      wake = !busy && m.tag > idle;
      // std::max keeps a late report with an older tag from lowering what was already reached.
      if (!busy) idle = std::max(idle, m.tag);
      for (auto& [id, w] : windows_) {
        if (w.thread != m.thread) continue;
        // A window that stops filling becomes visible to WaitWindow, which skips filling windows,
        // so this wakes waiters.
        if (w.filling && !m.filling) wake = true;
        w.filling = m.filling;
        // Settling happens even while the thread is busy; Settle returns true only the first time,
        // so each window wakes waiters at most once this way.
        if (w.shown) wake = Settle(w) || wake;
      }
      break;
    }
    case Kind::ThreadEnded:
      // Read by SendInput, so input to a thread that has ended does not wait out the timeout, and
      // by WaitThreadEnded.
      ended_.insert(m.thread);
      break;
    case Kind::ClipboardWritten:
      // Only the last write is kept, plain text and rich text side by side.
      clipboard_write_ = m.value;
      clipboard_rtf_write_ = m.rich;
      break;
    case Kind::BroughtToFront:
      ++windows_[m.window].brought_to_front;
      break;
    case Kind::PictureCopied:
      ++windows_[m.window].pictures_copied;
      break;
    case Kind::TrayChanged: {
      // Trays are keyed by the tray's id, which the message carries in its control field.
      // `published` counts every report for that tray.
      DriverTray& t = trays_[m.control];
      t.id = m.control;
      t.thread = m.thread;
      ++t.published;
      if (m.snapshot) {
        // at() throws std::out_of_range when the snapshot lacks Icon, Tip or Hide.
        t.icon = m.snapshot->props.at(Prop::Icon);
        t.tip = m.snapshot->props.at(Prop::Tip);
        t.shown = m.snapshot->props.at(Prop::Hide) != "1";
      }
      // The value holds four event numbers separated by blanks, one for each TrayClick; ClickTray
      // sends nothing for a 0. A field sscanf cannot read keeps its earlier value.
      std::sscanf(m.value.c_str(), "%d %d %d %d", &t.events[0], &t.events[1], &t.events[2],
                  &t.events[3]);
      break;
    }
  }
  if (wake) changed_.notify_all();
}

// Called from a program thread. The question is recorded in `seen_` whatever happens to it, so a
// test can inspect it after it has been answered.
void TestDriver::Ask(std::shared_ptr<Request> request) {
  std::lock_guard l(mutex_);
  SeenRequest seen;
  seen.kind = request->kind;
  seen.thread = request->thread;
  seen.text = request->text;
  seen.caption = request->caption;
  seen.icon = request->icon;
  seen.filter = request->filter;
  seen.buttons = request->buttons;
  seen.default_button = request->default_button;
  seen.button_texts = request->button_texts;
  seen.x = request->x;
  seen.y = request->y;
  seen.control = request->control;
  seen.pages = request->pages;
  // File and folder dialogs share one line of answers.
  auto& queue = queued_[request->kind == Request::Kind::FolderDialog ? Request::Kind::FileDialog
                                                                     : request->kind];
  // Order of choice: during EndRun the default answer; an unqueued print request counts as printed
  // (answer 1); otherwise the oldest queued answer of its kind; otherwise the question waits in
  // `pending_` for AnswerPending.
  if (ending_) {
    seen.answer = request->kind == Request::Kind::Message ? request->default_button : 0;
    request->Answer(seen.answer);
  } else if (request->kind == Request::Kind::Print && queue.empty()) {
    seen.answer = 1;  // printed: the pages are kept in what was seen
    request->Answer(seen.answer);
  } else if (!queue.empty()) {
    seen.answer = queue.front().first;
    seen.answer_text = queue.front().second;
    queue.pop_front();
    request->Answer(seen.answer, seen.answer_text);
  } else {
    // `seen_` only grows, so the index stored here still names this question's record when
    // AnswerPending fills in the answer.
    pending_.push_back(Pending{request, seen_.size()});
    for (auto& [id, w] : windows_) {
      // A thread that asks has stopped working for now, so its shown windows count as settled from
      // this moment.
      if (w.thread == request->thread && w.shown) Settle(w);
    }
  }
  seen_.push_back(std::move(seen));
  // Always notifies: AnswerPending waits for a new pending question, and SendInput counts a thread
  // that is asking as having taken its input.
  changed_.notify_all();
}

// Queues an answer ahead of the question; queued answers of one kind are used in the order they
// were given.
void TestDriver::AnswerMessage(unsigned button) {
  std::lock_guard l(mutex_);
  queued_[Request::Kind::Message].emplace_back(button, std::string());
}

void TestDriver::AnswerPopup(long item) {
  std::lock_guard l(mutex_);
  queued_[Request::Kind::Popup].emplace_back(item, std::string());
}

void TestDriver::AnswerFile(std::string file) {
  std::lock_guard l(mutex_);
  // An empty file name answers the dialog as cancelled (0); any other name answers it as chosen
  // (1), with the name as the answer's text. Folder dialogs take their answers from this same
  // queue.
  const long chosen = file.empty() ? 0 : 1;
  queued_[Request::Kind::FileDialog].emplace_back(chosen, std::move(file));
}

// `why` goes along as the answer's text. A print request finding this queue empty is answered 1 by
// Ask.
void TestDriver::AnswerPrint(long answer, std::string why) {
  std::lock_guard l(mutex_);
  queued_[Request::Kind::Print].emplace_back(answer, std::move(why));
}

// Waits for a pending question of exactly this kind, takes the oldest such one, answers it, and
// returns a copy of its record with the answer filled in.
SeenRequest TestDriver::AnswerPending(Request::Kind kind, long number, std::string text) {
  std::unique_lock l(mutex_);
  auto find = [&] {
    return std::find_if(pending_.begin(), pending_.end(),
                        [&](const Pending& p) { return p.request->kind == kind; });
  };
  WaitFor(
      l, [&] { return find() != pending_.end(); }, "a " + KindName(kind));
  auto it = find();
  // The record is filled in before Answer, so the copy returned, and any later Requests(), show
  // the answer given.
  SeenRequest& seen = seen_[it->seen_index];
  seen.answer = number;
  seen.answer_text = text;
  it->request->Answer(number, std::move(text));
  pending_.erase(it);
  return seen;
}

SeenRequest TestDriver::WaitMessage(unsigned button) {
  return AnswerPending(Request::Kind::Message, button, {});
}
SeenRequest TestDriver::WaitPopup(long item) {
  return AnswerPending(Request::Kind::Popup, item, {});
}

// Returns a copy made under the lock, so the caller can go through it while the program keeps
// asking.
std::vector<SeenRequest> TestDriver::Requests() const {
  std::lock_guard l(mutex_);
  return seen_;
}

// Filters a copy of the records; the records keep the order in which the questions were asked.
std::vector<SeenRequest> TestDriver::Messages() const {
  std::vector<SeenRequest> out;
  for (SeenRequest& r : Requests()) {
    if (r.kind == Request::Kind::Message) out.push_back(std::move(r));
  }
  return out;
}

std::vector<SeenRequest> TestDriver::Prints() const {
  std::vector<SeenRequest> out;
  for (SeenRequest& r : Requests()) {
    if (r.kind == Request::Kind::Print) out.push_back(std::move(r));
  }
  return out;
}

std::string TestDriver::LastClipboardWrite() const {
  std::lock_guard l(mutex_);
  return clipboard_write_;
}

std::string TestDriver::LastClipboardRtfWrite() const {
  std::lock_guard l(mutex_);
  return clipboard_rtf_write_;
}

DriverTray TestDriver::WaitTray() {
  std::unique_lock l(mutex_);
  const DriverTray* found = nullptr;
  WaitFor(
      l,
      [&] {
        // Reset on every look, since the loop that sets it keeps the last shown tray it meets in
        // `trays_`.
        found = nullptr;
        for (const auto& [id, t] : trays_) {
          if (t.shown) found = &t;
        }
        return found != nullptr;
      },
      "a tray icon");
  // A copy is returned, so the test reads the tray as it stood when it was found.
  return *found;
}

void TestDriver::ClickTray(TrayClick click) {
  const DriverTray tray = WaitTray();
  // The events are indexed by TrayClick, as parsed from the tray's last report in Announce.
  const int event = tray.events[static_cast<int>(click)];
  // A click that the tray has no event for sends nothing.
  if (!event) return;
  Event e;
  e.number = event;
  SendInput(tray.thread, std::move(e));
}

DriverWindow TestDriver::WaitWindow(std::string_view title) {
  std::unique_lock l(mutex_);
  const MirrorWindow* found = nullptr;
  WaitFor(
      l,
      [&] {
        // Reset on every look. The loop keeps the last match it meets; a window counts only once
        // it is open, settled, no longer filling, and its title starts with `title`.
        found = nullptr;
        for (const auto& [id, w] : windows_) {
          auto it = w.props.find(Prop::Text);
          if (w.open && w.settled && !w.filling && it != w.props.end() &&
              it->second.starts_with(title))
            found = &w;
        }
        return found != nullptr;
      },
      "a window \"" + std::string(title) + "\"");
  // The handle holds only the window's id and thread; each of its getters reads the mirror afresh.
  return DriverWindow(*this, found->id, found->thread);
}

// Looks once without waiting, and unlike WaitWindow accepts a window that has not settled yet.
bool TestDriver::HasWindow(std::string_view title) const {
  std::lock_guard l(mutex_);
  return std::any_of(windows_.begin(), windows_.end(), [&](const auto& entry) {
    auto it = entry.second.props.find(Prop::Text);
    return entry.second.open && it != entry.second.props.end() && it->second.starts_with(title);
  });
}

void TestDriver::WaitClosed(const DriverWindow& window) {
  std::unique_lock l(mutex_);
  // `windows_[...]` makes an entry for an id not seen, so waiting on an unknown window waits for a
  // window that never opens.
  WaitFor(
      l, [&] { return !windows_[window.Id()].open; },
      "window " + std::to_string(window.Id()) + " to close");
}

void TestDriver::WaitThreadEnded(long thread) {
  std::unique_lock l(mutex_);
  WaitFor(
      l, [&] { return ended_.count(thread) > 0; }, "thread " + std::to_string(thread) + " to end");
}

// The condition is called without `mutex_` held, so it may use DriverWindow and DriverControl
// getters, which take that lock themselves.
void TestDriver::WaitUntil(const std::function<bool()>& condition, const std::string& what) {
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  for (;;) {
    if (condition()) return;
    if (std::chrono::steady_clock::now() > deadline)
      throw DriverTimeout("timed out waiting for " + what);
    // The condition reads the mirror under its own lock, so a change can slip in between the
    // check and the wait: the wait is kept short.
    std::unique_lock l(mutex_);
    changed_.wait_for(l, std::chrono::milliseconds(5));
  }
}

std::vector<std::string> TestDriver::OpenTitles() const {
  std::lock_guard l(mutex_);
  std::vector<std::string> out;
  for (const auto& [id, w] : windows_) {
    // A window without a title gives an empty string, so the count of titles still matches the
    // number of open windows.
    if (w.open) out.push_back(w.props.count(Prop::Text) ? w.props.at(Prop::Text) : std::string());
  }
  return out;
}

// Text typed with TypeKeys waits in `typing_` until something leaves the field. This sends it as
// the field's Accepted event.
void TestDriver::LeaveTypedField(int window) {
  Typing typed;
  {
    std::lock_guard l(mutex_);
    auto it = typing_.find(window);
    if (it == typing_.end()) return;
    typed = std::move(it->second);
    // Taken out under the lock before sending, so the text is sent once even if LeaveTypedField is
    // called again while that send waits.
    typing_.erase(it);
  }
  Event e;
  e.number = EVENT_Accepted;
  e.control = typed.control;
  e.window = window;
  e.text = std::move(typed.text);
  // Sent without the lock held, since SendInput takes it and then waits for the thread.
  SendInput(typed.thread, std::move(e));
}

// Tags the event with a number that goes up with every input, posts it as user input, then blocks
// until the thread reports idle at that tag or later, waits on a question, or has ended.
void TestDriver::SendInput(long thread, Event event) {
  long tag = 0;
  {
    std::lock_guard l(mutex_);
    tag = ++next_tag_;
  }
  event.tag = tag;
  event.from_user = true;
  if (!PostEvent(thread, std::move(event)))
    throw std::logic_error("thread " + std::to_string(thread) + " has ended");
  std::unique_lock l(mutex_);
  WaitFor(
      l,
      [&] {
        const bool asking = std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) {
          return p.request->thread == thread;
        });
        // A thread showing a modal question does not report idle until the question is answered,
        // so a pending question of that thread also counts as the input taken.
        return idle_tag_[thread] >= tag || asking || ended_.count(thread) > 0;
      },
      "thread " + std::to_string(thread) + " to take the input");
}

// The caller must hold `mutex_`. An unknown window id throws std::logic_error.
const TestDriver::MirrorWindow& TestDriver::WindowLocked(int id) const {
  auto it = windows_.find(id);
  if (it == windows_.end()) throw std::logic_error("no window " + std::to_string(id));
  return it->second;
}

const TestDriver::MirrorControl& TestDriver::ControlLocked(int window, int control) const {
  const MirrorWindow& w = WindowLocked(window);
  auto it = w.controls.find(control);
  if (it == w.controls.end()) throw std::logic_error("no control " + std::to_string(control));
  return it->second;
}

// Whether the control or one of its containers has the flag set.
bool TestDriver::FlagOnPathLocked(const MirrorWindow& w, int control, Prop flag) const {
  // Walks up from the control through its parents until the parent is 0, the window itself.
  // Example: control 12 inside region 5, with Hide set to "1" on region 5 only, counts as hidden.
  // A control missing from the mirror ends the walk with false.
  for (int c = control; c != 0;) {
    auto it = w.controls.find(c);
    if (it == w.controls.end()) return false;
    auto set = it->second.snapshot.props.find(flag);
    if (set != it->second.snapshot.props.end() && set->second == "1") return true;
    c = it->second.snapshot.parent;
  }
  return false;
}

bool TestDriver::ControlHiddenLocked(const MirrorWindow& w, int control) const {
  return FlagOnPathLocked(w, control, Prop::Hide);
}

bool TestDriver::ControlDisabledLocked(const MirrorWindow& w, int control) const {
  return FlagOnPathLocked(w, control, Prop::Disable);
}

// --- DriverWindow -------------------------------------------------------------------------

std::string DriverWindow::Title() const { return Get(Prop::Text); }

std::string DriverWindow::Get(Prop prop) const {
  std::lock_guard l(driver_->mutex_);
  // A property never reported reads as an empty string, the same as one set to "".
  const auto& props = driver_->WindowLocked(id_).props;
  auto it = props.find(prop);
  return it == props.end() ? std::string() : it->second;
}

int DriverWindow::PicturesCopied() const {
  std::lock_guard l(driver_->mutex_);
  return driver_->WindowLocked(id_).pictures_copied;
}

int DriverWindow::Changes() const {
  std::lock_guard l(driver_->mutex_);
  return driver_->WindowLocked(id_).changes;
}

int DriverWindow::TimesBroughtToFront() const {
  std::lock_guard l(driver_->mutex_);
  return driver_->WindowLocked(id_).brought_to_front;
}

// Settles a window once. The time and the properties it stood with at that point are kept, for
// SettledAt and FirstShownWith.
bool TestDriver::Settle(MirrorWindow& w) {
  if (w.settled) return false;
  w.settled_at = std::chrono::steady_clock::now();
  w.settled = true;
  w.first_shown_props = w.props;
  // The hook runs with `mutex_` held, so it must not call driver methods that take that lock.
  if (when_settled_) when_settled_();
  return true;
}

// Replaces any earlier hook; the hook is called from the announcing thread, under the lock.
void TestDriver::WhenSettled(std::function<void()> hook) {
  std::lock_guard l(mutex_);
  when_settled_ = std::move(hook);
}

std::string DriverWindow::FirstShownWith(Prop prop) const {
  std::lock_guard l(driver_->mutex_);
  const auto& props = driver_->WindowLocked(id_).first_shown_props;
  auto it = props.find(prop);
  return it == props.end() ? std::string() : it->second;
}

std::chrono::steady_clock::time_point DriverWindow::SettledAt() const {
  std::lock_guard l(driver_->mutex_);
  return driver_->WindowLocked(id_).settled_at;
}

bool DriverWindow::Open() const {
  std::lock_guard l(driver_->mutex_);
  return driver_->WindowLocked(id_).open;
}

DriverControl DriverWindow::Control(std::string_view text) const {
  std::lock_guard l(driver_->mutex_);
  // Both sides are compared through Plain, so "&Name:" finds a control labelled "Name".
  const std::string wanted = Plain(text);
  const auto& controls = driver_->WindowLocked(id_).controls;
  for (const auto& [number, c] : controls) {
    auto it = c.snapshot.props.find(Prop::Text);
    if (it == c.snapshot.props.end() || Plain(it->second) != wanted) continue;
    // A prompt names the field after it, or the first field of the row or block beside it.
    if (c.snapshot.type == ControlType::Prompt) {
      // The field is looked for at the next number after the prompt. Regions that carry a Layout
      // (rows, blocks) are skipped by moving on in control order. Example: prompt 7, region 8 with
      // a Layout, entry 9 gives control 9.
      auto next = controls.find(number + 1);
      while (next != controls.end() && next->second.snapshot.type == ControlType::Region &&
             next->second.snapshot.props.count(Prop::Layout)) {
        ++next;
      }
      // When nothing after the prompt is a field, the prompt itself is returned.
      if (next != controls.end() &&
          Takes(next->second.snapshot.type,
                {ControlType::Entry, ControlType::Text, ControlType::Spin, ControlType::Combo,
                 ControlType::DropList, ControlType::List, ControlType::String})) {
        return DriverControl(*driver_, id_, thread_, next->first);
      }
    }
    return DriverControl(*driver_, id_, thread_, number);
  }
  throw std::logic_error("window " + std::to_string(id_) + " has no control \"" +
                         std::string(text) + "\"");
}

// Matches the address of the variable the control is bound to; the first control in iteration
// order that uses it is returned.
DriverControl DriverWindow::ControlByUse(std::uintptr_t use) const {
  std::lock_guard l(driver_->mutex_);
  for (const auto& [number, c] : driver_->WindowLocked(id_).controls) {
    if (c.snapshot.use == use) return DriverControl(*driver_, id_, thread_, number);
  }
  throw std::logic_error("no control uses that variable");
}

DriverControl DriverWindow::ControlNumber(int control) const {
  return DriverControl(*driver_, id_, thread_, control);
}

// Status zones are counted from 1 in control order. A zone that is missing, or has no text, reads
// as an empty string.
std::string DriverWindow::Status(int zone) const {
  std::lock_guard l(driver_->mutex_);
  const auto& controls = driver_->WindowLocked(id_).controls;
  int seen = 0;
  for (const auto& [number, c] : controls) {
    if (c.snapshot.type != ControlType::StatusZone) continue;
    if (++seen == zone) {
      auto it = c.snapshot.props.find(Prop::Text);
      return it == c.snapshot.props.end() ? std::string() : it->second;
    }
  }
  return {};
}

// Counts zones as Status does, but throws std::logic_error for a zone that does not exist.
DriverControl DriverWindow::StatusZone(int zone) const {
  std::lock_guard l(driver_->mutex_);
  int seen = 0;
  for (const auto& [number, c] : driver_->WindowLocked(id_).controls) {
    if (c.snapshot.type == ControlType::StatusZone && ++seen == zone)
      return DriverControl(*driver_, id_, thread_, number);
  }
  throw std::logic_error("no status zone " + std::to_string(zone));
}

void DriverWindow::Pick(std::vector<std::string_view> path) {
  int parent = 0;
  int found = 0;
  {
    std::lock_guard l(driver_->mutex_);
    const auto& controls = driver_->WindowLocked(id_).controls;
    for (const auto& c : controls) {
      // The menus start from the last menubar in control order, or from the window itself (parent
      // 0) when there is none.
      if (c.second.snapshot.type == ControlType::Menubar) parent = c.first;
    }
    // Each step must name a child of the entry found by the step before, compared through Plain;
    // the first matching child is taken.
    for (std::string_view step : path) {
      found = 0;
      for (const auto& [number, c] : controls) {
        auto it = c.snapshot.props.find(Prop::Text);
        if (c.snapshot.parent == parent && it != c.snapshot.props.end() &&
            Plain(it->second) == Plain(step)) {
          found = number;
          break;
        }
      }
      if (!found) throw std::logic_error("no menu entry \"" + std::string(step) + "\"");
      parent = found;
    }
  }
  // Pressed after the lock is released, since Press takes the lock itself and then waits for the
  // thread.
  DriverControl(*driver_, id_, thread_, found).Press();
}

void DriverWindow::PressKey(int keycode) {
  int focused = 0;
  {
    std::lock_guard l(driver_->mutex_);
    auto typing = driver_->typing_.find(id_);
    if (typing != driver_->typing_.end()) {
      // A field with text typed and not yet sent holds the focus ahead of the Focus the window
      // last reported.
      focused = typing->second.control;
    } else {
      const auto& props = driver_->WindowLocked(id_).props;
      auto it = props.find(Prop::Focus);
      if (it != props.end()) focused = std::atoi(it->second.c_str());
    }
  }
  if (focused != 0) {
    // A focused control gets the key through DriverControl::PressKey, which first leaves any typed
    // field, unless the key is Esc.
    DriverControl(*driver_, id_, thread_, focused).PressKey(keycode);
    return;
  }
  // With no focused control, the key goes to the window itself with control 0.
  Event e;
  e.number = EVENT_AlertKey;
  e.window = id_;
  e.keycode = keycode;
  driver_->SendInput(thread_, std::move(e));
}

DriverControl DriverWindow::ControlWithKey(
    const std::function<bool(const std::string& text, const std::string& key)>& matches,
    const std::string& what) const {
  std::lock_guard l(driver_->mutex_);
  const TestDriver::MirrorWindow& w = driver_->WindowLocked(id_);
  for (const auto& [number, c] : w.controls) {
    // Only buttons, check boxes and menu items answer a hot letter or shortcut. Hidden or disabled
    // ones are passed over, and the first match in control order wins.
    if (!Takes(c.snapshot.type, {ControlType::Button, ControlType::Check, ControlType::Item}))
      continue;
    if (driver_->ControlHiddenLocked(w, number) || driver_->ControlDisabledLocked(w, number))
      continue;
    auto text = c.snapshot.props.find(Prop::Text);
    auto key = c.snapshot.props.find(Prop::Key);
    if (matches(text == c.snapshot.props.end() ? std::string() : text->second,
                key == c.snapshot.props.end() ? std::string() : key->second)) {
      return DriverControl(*driver_, id_, thread_, number);
    }
  }
  throw std::logic_error("window " + std::to_string(id_) + " has nothing pressed by " + what);
}

void DriverWindow::PressHotLetter(char letter) {
  // Upper-cases only ASCII letters, so letters are matched without regard to case.
  const auto upper = [](char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  };
  DriverControl target = ControlWithKey(
      [&](const std::string& text, const std::string&) {
        // Only the letter after the first "&" of the text counts.
        const std::size_t at = text.find('&');
        return at != std::string::npos && at + 1 < text.size() &&
               upper(text[at + 1]) == upper(letter);
      },
      std::string("Alt+") + letter);
  if (target.Kind() == ControlType::Check) {
    // A check box is ticked when its value is not "1", and otherwise unticked.
    target.Tick(target.Value() != "1");
  } else {
    target.Press();
  }
}

void DriverWindow::PressShortcut(std::string_view key) {
  // A control without a Key never matches; keys are compared through Plain.
  ControlWithKey([&](const std::string&,
                     const std::string& k) { return !k.empty() && Plain(k) == Plain(key); },
                 std::string(key))
      .Press();
}

void DriverWindow::Close() { Post(EVENT_CloseWindow); }

void DriverWindow::Move(long x, long y, long width, long height) {
  Event e;
  e.number = EVENT_Moved;
  e.window = id_;
  // The new place and size are sent as blank-separated text: "x y width height".
  e.text = std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
           std::to_string(height);
  driver_->SendInput(thread_, std::move(e));
}

void DriverWindow::Iconize() { Post(EVENT_Iconized); }
void DriverWindow::Restore() { Post(EVENT_Restored); }

// With no control given, the event goes to the window itself.
void DriverWindow::Post(int event, int control) {
  Event e;
  e.number = event;
  e.control = control;
  e.window = id_;
  driver_->SendInput(thread_, std::move(e));
}

// --- DriverControl ------------------------------------------------------------------------

ControlType DriverControl::Kind() const {
  std::lock_guard l(driver_->mutex_);
  // Throws std::logic_error when the window or the control is not in the mirror.
  return driver_->ControlLocked(window_, control_).snapshot.type;
}

std::string DriverControl::Get(Prop prop) const {
  std::lock_guard l(driver_->mutex_);
  const auto& props = driver_->ControlLocked(window_, control_).snapshot.props;
  auto it = props.find(prop);
  return it == props.end() ? std::string() : it->second;
}

std::string DriverControl::Text() const { return Get(Prop::Text); }
std::string DriverControl::Value() const {
  {
    std::lock_guard l(driver_->mutex_);
    auto typing = driver_->typing_.find(window_);
    // Text typed into this field but not yet sent is what the field holds for the test.
    if (typing != driver_->typing_.end() && typing->second.control == control_) {
      return std::string(ClipView(typing->second.text));
    }
  }
  return std::string(ClipView(Get(Prop::Value)));
}

int DriverControl::Container() const {
  std::lock_guard l(driver_->mutex_);
  return driver_->ControlLocked(window_, control_).snapshot.parent;
}

std::string DriverControl::ContainerLayout() const {
  // 0 means the control sits directly in the window, so the window's layout applies.
  const int container = Container();
  std::string layout = container
                           ? DriverControl(*driver_, window_, thread_, container).Get(Prop::Layout)
                           : DriverWindow(*driver_, window_, thread_).Get(Prop::Layout);
  // No layout reported reads as "form".
  return layout.empty() ? "form" : layout;
}

// A property never reported reads as 0, as atoi gives for an empty string.
int DriverControl::Row() const { return std::atoi(Get(Prop::Row).c_str()); }
int DriverControl::Column() const { return std::atoi(Get(Prop::Column).c_str()); }
long DriverControl::Choice() const { return std::atol(Get(Prop::Selected).c_str()); }

bool DriverControl::Hidden() const {
  std::lock_guard l(driver_->mutex_);
  return driver_->ControlHiddenLocked(driver_->WindowLocked(window_), control_);
}

bool DriverControl::Disabled() const {
  std::lock_guard l(driver_->mutex_);
  return driver_->ControlDisabledLocked(driver_->WindowLocked(window_), control_);
}

std::size_t DriverControl::Rows() const {
  std::lock_guard l(driver_->mutex_);
  // Expects list rows to have arrived for this control through a ListRows message.
  return driver_->ControlLocked(window_, control_).rows->size();
}

ListCell DriverControl::CellDetail(long row, int column) const {
  std::lock_guard l(driver_->mutex_);
  const auto& rows = *driver_->ControlLocked(window_, control_).rows;
  // Rows and columns are numbered from 1; anything outside the mirrored rows throws
  // std::out_of_range.
  if (row < 1 || row > static_cast<long>(rows.size()))
    throw std::out_of_range("no row " + std::to_string(row));
  const ListRow& r = rows[row - 1];
  if (column < 1 || column > static_cast<int>(r.size()))
    throw std::out_of_range("no column " + std::to_string(column));
  return r[column - 1];
}

std::string DriverControl::Cell(long row, int column) const {
  return std::string(ClipView(CellDetail(row, column).text));
}

void DriverControl::Send(int event, std::string text, long choice, int keycode) const {
  // Any other action leaves the field typed into first, so the program takes its text first;
  // Esc leaves it untaken, as a cancelled dialog does.
  if (!(event == EVENT_AlertKey && keycode == EscKey)) driver_->LeaveTypedField(window_);
  {
    std::lock_guard l(driver_->mutex_);
    const auto& w = driver_->WindowLocked(window_);
    // Input to a control that is hidden or disabled, itself or through a container, throws instead
    // of being sent.
    if (driver_->ControlHiddenLocked(w, control_) || driver_->ControlDisabledLocked(w, control_)) {
      throw std::logic_error("control " + std::to_string(control_) + " is hidden or disabled");
    }
  }
  Event e;
  e.number = event;
  e.control = control_;
  e.window = window_;
  e.text = std::move(text);
  e.choice = choice;
  e.keycode = keycode;
  driver_->SendInput(thread_, std::move(e));
}

void DriverControl::Type(std::string_view text) {
  // RichEdit is accepted here but not by TypeKeys, so rich text is always sent at once.
  const ControlType type = Kind();
  // A rich edit takes the text its front end sends (runtime/window/rich_edit_input.h).
  if (!Takes(type, {ControlType::Entry, ControlType::Text, ControlType::Spin, ControlType::Combo,
                    ControlType::RichEdit})) {
    throw std::logic_error("control " + std::to_string(control_) + " takes no typing");
  }
  {
    std::lock_guard l(driver_->mutex_);
    // This field's own unsent text is dropped first, so Send does not deliver the old text ahead
    // of the new.
    auto typing = driver_->typing_.find(window_);
    if (typing != driver_->typing_.end() && typing->second.control == control_)
      driver_->typing_.erase(typing);
  }
  Send(EVENT_Accepted, std::string(text), 0);
}

void DriverControl::TypeKeys(std::string_view text) {
  const ControlType type = Kind();
  if (!Takes(type,
             {ControlType::Entry, ControlType::Text, ControlType::Spin, ControlType::Combo})) {
    throw std::logic_error("control " + std::to_string(control_) + " takes no typing");
  }
  {
    std::lock_guard l(driver_->mutex_);
    auto typing = driver_->typing_.find(window_);
    // Typing again into the same field only replaces the held text; nothing is sent yet.
    if (typing != driver_->typing_.end() && typing->second.control == control_) {
      typing->second.text = std::string(text);
      return;
    }
  }
  // Typing into a different field first sends the text held for the field typed into before.
  driver_->LeaveTypedField(window_);  // typing into another field leaves this one
  std::lock_guard l(driver_->mutex_);
  // The lock was released in between, since LeaveTypedField takes it and waits for the thread.
  driver_->typing_[window_] = TestDriver::Typing{thread_, control_, std::string(text)};
}

void DriverControl::TypeKeystrokes(std::string_view keys) {
  if (Kind() != ControlType::Entry) {
    throw std::logic_error("control " + std::to_string(control_) + " is not an entry");
  }
  // Each key is sent as its own keystroke, and the next key reads the value and selection the
  // program has reported back since.
  for (const char key : keys) {
    std::string text(ClipView(Get(Prop::Value)));
    const auto number = [&](Prop prop, long fallback) {
      const std::string value = Get(prop);
      return value.empty() ? fallback : std::stol(value);
    };
    // The caret and selection in characters from 1; none given: the caret after the text.
    const std::size_t caret = static_cast<std::size_t>(
        std::clamp<long>(number(Prop::SelStart, static_cast<long>(text.size()) + 1), 1,
                         static_cast<long>(text.size()) + 1));
    // SelStart and SelEnd are 1-based. Example: "abcd" with SelStart 2 and SelEnd 3 selects "bc"
    // (from 1, to 3); typing 'x' gives "axd" with the caret sent as 3.
    const long last = std::min<long>(number(Prop::SelEnd, 0), static_cast<long>(text.size()));
    std::size_t from = caret - 1;
    // An end before the caret means no selection, so `to` equals `from`.
    std::size_t to = last >= static_cast<long>(caret) ? static_cast<std::size_t>(last) : from;
    int keycode = 0;
    if (key == '\b') {
      // Backspace without a selection deletes the character before the caret. Example: "abcd" with
      // the caret at 3 loses the "b".
      if (from == to && from > 0) --from;
      keycode = 8;
      text.erase(from, to - from);
    } else {
      text.replace(from, to - from, 1, key);
      ++from;
      const unsigned char c = static_cast<unsigned char>(key);
      // A letter goes as its upper-case code, plus 256 when it was typed upper-case: 'a' gives 65
      // and 'A' gives 321. Any other character goes as its own code.
      keycode = std::isalpha(c) ? (std::toupper(c) | (std::isupper(c) ? 256 : 0)) : c;
    }
    // The caret is sent 1-based, just after the inserted character or at the place of the
    // deletion.
    Keystroke(text, static_cast<long>(from) + 1, keycode);
  }
}

void DriverControl::Keystroke(std::string text, long caret, int keycode) {
  Send(EVENT_NewSelection, std::move(text), caret, keycode);
}

void DriverControl::Press() {
  const ControlType type = Kind();
  // A radio button or tab is pressed by choosing its text on its parent, since the parent is what
  // reports the choice.
  if (type == ControlType::Radio || type == ControlType::Tab) {
    int parent = 0;
    {
      std::lock_guard l(driver_->mutex_);
      parent = driver_->ControlLocked(window_, control_).snapshot.parent;
    }
    DriverControl(*driver_, window_, thread_, parent).Choose(Text());
    return;
  }
  Send(EVENT_Accepted, {}, 0);
}

// The tick is carried in the choice: 1 on, 0 off.
void DriverControl::Tick(bool on) { Send(EVENT_Accepted, {}, on ? 1 : 0); }

void DriverControl::Choose(std::string_view text) {
  const ControlType type = Kind();
  long choice = 0;
  {
    std::lock_guard l(driver_->mutex_);
    const auto& w = driver_->WindowLocked(window_);
    if (type == ControlType::DropList || type == ControlType::Combo) {
      const auto& rows = *driver_->ControlLocked(window_, control_).rows;
      // Drop lists and combos match the first cell of each row, and the choice is the row's
      // 1-based number.
      for (std::size_t i = 0; i < rows.size() && !choice; ++i) {
        if (!rows[i].empty() && Plain(rows[i][0].text) == Plain(text))
          choice = static_cast<long>(i + 1);
      }
    } else {
      long index = 0;
      for (const auto& [number, c] : w.controls) {
        // For other controls the choice is the 1-based position of the child among the control's
        // children, in control order.
        if (c.snapshot.parent != control_) continue;
        ++index;
        auto it = c.snapshot.props.find(Prop::Text);
        if (it != c.snapshot.props.end() && Plain(it->second) == Plain(text)) {
          // A hidden or greyed radio or tab cannot be chosen.
          if (!driver_->ControlHiddenLocked(w, number) &&
              !driver_->ControlDisabledLocked(w, number))
            choice = index;
          // The first child with the text ends the search, so a matching child that is hidden or
          // disabled leaves the choice at 0.
          break;
        }
      }
    }
  }
  // A choice of 0 means nothing was found or could be chosen, and throws std::logic_error.
  if (!choice)
    throw std::logic_error("control " + std::to_string(control_) + " offers no \"" +
                           std::string(text) + "\"");
  // A sheet takes its page as a new selection; every other control takes its choice as Accepted.
  Send(type == ControlType::Sheet ? EVENT_NewSelection : EVENT_Accepted, {}, choice);
}

void DriverControl::ChooseRow(long row) { Send(EVENT_NewSelection, {}, row); }

void DriverControl::ChooseCell(long row, int column) {
  // The row travels in the choice and the column as text.
  Send(EVENT_NewSelection, std::to_string(column), row);
}

void DriverControl::Expand(long row) { Send(EVENT_Expanded, {}, row); }
void DriverControl::Contract(long row) { Send(EVENT_Contracted, {}, row); }

namespace {
// The pointer position as blank-separated text, "x y".
std::string MouseAt(long x, long y) { return std::to_string(x) + " " + std::to_string(y); }
}  // namespace

void DriverControl::RightClickAt(long x, long y) {
  Send(EVENT_AlertKey, MouseAt(x, y), 0, MouseRight);
}

void DriverControl::BeginDrag(long x, long y) { Send(EVENT_Dragging, MouseAt(x, y), 0); }
void DriverControl::MoveMouse(long x, long y) { Send(EVENT_MouseMove, MouseAt(x, y), 0); }
void DriverControl::EndDrag(long x, long y, int over) { Send(EVENT_Drag, MouseAt(x, y), over); }

void DriverControl::DragOnto(const DriverControl& target) {
  BeginDrag(0, 0);
  // The drop names the target control in the choice, and both ends are sent at 0, 0.
  EndDrag(0, 0, target.Number());
}

// A double left click on the row.
void DriverControl::ActivateRow(long row) { Send(EVENT_Accepted, {}, row, MouseLeft2); }

void DriverControl::RightClick() { Send(EVENT_AlertKey, {}, 0, MouseRight); }

void DriverControl::DropDown() {
  const ControlType type = Kind();
  if (type != ControlType::DropList && type != ControlType::Combo) {
    throw std::logic_error("control " + std::to_string(control_) + " has no list to drop down");
  }
  Send(EVENT_DroppingDown, {}, 0);
}

void DriverControl::PressKey(int keycode) { Send(EVENT_AlertKey, {}, 0, keycode); }

void DriverControl::ClickRuler(long twips) {
  if (Kind() != ControlType::Ruler) throw std::logic_error("not a ruler");
  Send(EVENT_Accepted, {}, twips);
}

void DriverControl::SizeArea(long width, long height) {
  // The area's new size, at 0 0, as blank-separated text "0 0 width height".
  Send(EVENT_Sized, "0 0 " + std::to_string(width) + " " + std::to_string(height), 0);
}

namespace {
// A place in a list as blank-separated text "row column zone"; row 0 is the header.
std::string MousePlace(int row, int column, int zone) {
  return std::to_string(row) + " " + std::to_string(column) + " " + std::to_string(zone);
}
}  // namespace

void DriverControl::ActivateCell(long row, int column) {
  // The row is sent both in the place text and in the choice.
  Send(EVENT_Accepted, MousePlace(static_cast<int>(row), column, ListZone_Cell), row, MouseLeft2);
}

void DriverControl::ActivateMarker(long row) {
  Send(EVENT_Accepted, MousePlace(static_cast<int>(row), 1, ListZone_ExpandBox), row, MouseLeft2);
}

void DriverControl::RightClickCell(long row, int column) {
  Send(EVENT_AlertKey, std::to_string(row) + " " + std::to_string(column) + " 0", 0, MouseRight);
}

void DriverControl::ClickHeader(int column) {
  // A header click is a press followed by a release on the same column.
  PressHeader(column);
  ReleaseHeader(column);
}

void DriverControl::PressHeader(int column) {
  Send(EVENT_ListLeftDown, MousePlace(0, column, ListZone_Cell), 0, MouseLeft);
}

void DriverControl::ReleaseHeader(int column) {
  Send(EVENT_ListLeftUp, MousePlace(0, column, ListZone_Cell), 0, MouseLeft);
}

void DriverControl::DragHeader(int column, int to_column) {
  // A drag is a press, a drag start at `column`, and a release at `to_column`.
  Send(EVENT_ListLeftDown, MousePlace(0, column, ListZone_Cell), 0, MouseLeft);
  Send(EVENT_ListDragBegun, MousePlace(0, column, ListZone_Cell), 0, MouseLeft);
  Send(EVENT_ListLeftUp, MousePlace(0, to_column, ListZone_Cell), 0, MouseLeft);
}

void DriverControl::RightClickHeader(int column) {
  Send(EVENT_ListRightDown, MousePlace(0, column, ListZone_Cell), 0, MouseRight);
  Send(EVENT_ListRightUp, MousePlace(0, column, ListZone_Cell), 0, MouseRight);
}

void DriverControl::DoubleClickBorder(int column) {
  // A double click on the right border of the column's header.
  Send(EVENT_AlertKey, MousePlace(0, column, ListZone_RightBorder), 0, MouseLeft2);
}

void DriverControl::ResizeColumn(int column, int width) {
  Send(EVENT_ColumnResize, std::to_string(column) + " " + std::to_string(width), 0);
}

void DriverControl::ShowRows(long first, long rows) {
  Send(EVENT_ListScrolled, std::to_string(first) + " " + std::to_string(rows), 0);
}

// The columns are counted from the Format the control last reported.
std::size_t DriverControl::Columns() const { return ParseListFormat(Get(Prop::Format)).size(); }

std::string DriverControl::Header(int column) const {
  const std::vector<ListColumn> columns = ParseListFormat(Get(Prop::Format));
  // Columns are numbered from 1; one outside the format gives an empty header.
  return column >= 1 && column <= static_cast<int>(columns.size()) ? columns[column - 1].header
                                                                   : std::string();
}

bool DriverControl::HeaderUnderlined(int column) const {
  const std::vector<ListColumn> columns = ParseListFormat(Get(Prop::Format));
  return column >= 1 && column <= static_cast<int>(columns.size()) && columns[column - 1].underline;
}

}  // namespace vx
