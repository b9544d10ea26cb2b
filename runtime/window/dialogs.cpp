/*
 * Turns message boxes, popups, file and folder dialogs and print jobs into Request objects that
 * AskFrontEnd hands to the current front end, blocking only the asking thread, without the runtime
 * lock, until an answer or a fallback arrives. Each open request sits in g_open with its fallback,
 * so AnswerOpenQuestions can answer them all when the session ends or the run closes;
 * Request::Answer keeps only the first answer. HeldMessages forms a per-thread chain of holds that
 * WindowMessageReporter::Show fills instead of asking. The clipboard text is cached under
 * g_clipboard_mutex, and a serial number lets CLIPBOARDRTF drop a slowly read RTF once the
 * clipboard has changed.
 */
#include "runtime/window/dialogs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/awaited_once.h"
#include "runtime/threads.h"
#include "runtime/window/front_end.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

// Guards g_clipboard, g_clipboard_rtf, g_clipboard_rtf_reader and g_clipboard_serial, which change
// together.
std::mutex g_clipboard_mutex;
std::string g_clipboard;
std::string g_clipboard_rtf;
// Set while the clipboard's formatted text is still to be read (ClipboardChangedLater).
std::function<std::string()> g_clipboard_rtf_reader;
// Counts the clipboard's changes: formatted text read for an older content is not kept.
std::uint64_t g_clipboard_serial = 0;
// A front end's first read of the desktop's clipboard.
AwaitedOnce g_clipboard_first_read;

// Questions waiting for a front end, each with the answer it takes when the session ends.
std::mutex g_open_mutex;
// Entries are added and removed only by AskFrontEnd; AnswerOpenQuestions reads them to answer with
// the paired fallback.
std::vector<std::pair<std::shared_ptr<Request>, long>> g_open;

// Hands a request to the front end and waits for its answer without the runtime lock.
// With no front end, while closing down or when the session is ending, answers `fallback` at
// once.
long AskFrontEnd(const std::shared_ptr<Request>& request, long fallback, std::string* text) {
  // Tells the front end which thread, and which window if any, is asking.
  request->thread = THREAD();
  if (Window* w = CurrentWindow()) request->window = w->Id();
  FrontEnd* front_end = CurrentFrontEnd();
  {
    // Checked and registered under one lock, so a session ending in between cannot miss it.
    std::lock_guard l(g_open_mutex);
    // The check shares g_open_mutex with MarkSessionEnding in AnswerQuestionsWithDefaults: a
    // request either sees the ending here or is already in g_open when AnswerOpenQuestions copies
    // it.
    if (!front_end || ClosingDown() || SessionEnding()) {
      // With no front end, `text` gets the request's own text back, e.g. FILEDIALOG's starting
      // file, though its fallback 0 still reports a cancel.
      if (text) *text = request->text;
      return fallback;
    }
    g_open.emplace_back(request, fallback);
  }
  long answer = 0;
  {
    // A front end may answer inside Ask itself; Wait then returns at once because answered_ is
    // already set.
    RuntimeUnlocked unlocked;
    front_end->Ask(request);
    answer = request->Wait(text);
  }
  std::lock_guard l(g_open_mutex);
  // The entry goes only after the answer, so until then an ending session can still answer it.
  std::erase_if(g_open, [&](const auto& open) { return open.first == request; });
  return answer;
}

}  // namespace

void AnswerQuestionsWithDefaults() {
  {
    std::lock_guard l(g_open_mutex);
    // Marked under g_open_mutex so it cannot fall between AskFrontEnd's check and its
    // registration.
    MarkSessionEnding();
  }
  AnswerOpenQuestions();
}

void AnswerOpenQuestions() {
  std::vector<std::pair<std::shared_ptr<Request>, long>> open;
  {
    std::lock_guard l(g_open_mutex);
    // Copied so that Answer, whose waiters then lock g_open_mutex to erase their entry, runs
    // without the lock.
    open = g_open;
  }
  for (auto& [request, fallback] : open) request->Answer(fallback, request->text);
}

namespace {
thread_local HeldMessages* t_held = nullptr;
}  // namespace

HeldMessages::HeldMessages() : outer_(t_held) { t_held = this; }

HeldMessages::~HeldMessages() { ShowHeld(); }

// A second call, or the destructor after ShowHeld or Discard, returns here because holding_ is
// already false.
void HeldMessages::ShowHeld() {
  if (!holding_) return;
  holding_ = false;
  // t_held goes back to the outer hold before showing, so these boxes reach the front end, or the
  // outer hold if one is active, instead of being kept again by this one.
  t_held = outer_;
  std::vector<MessageBoxRequest> boxes;
  // Swapped out first, so boxes_ is empty while the boxes are shown.
  boxes.swap(boxes_);
  WindowMessageReporter reporter;
  for (const MessageBoxRequest& box : boxes) reporter.Show(box);
}

void HeldMessages::Discard() {
  if (!holding_) return;
  holding_ = false;
  t_held = outer_;
  boxes_.clear();
}

unsigned WindowMessageReporter::Show(const MessageBoxRequest& box) {
  // Inside a hold the box is queued and answered with its checked default at once; the person's
  // later choice never reaches this caller.
  if (t_held) {
    t_held->boxes_.push_back(box);
    return ValidAnswer(box, box.default_button);
  }
  auto request = std::make_shared<Request>();
  request->kind = Request::Kind::Message;
  request->text = box.text;
  request->caption = box.caption;
  request->icon = box.icon;
  request->buttons = box.buttons;
  request->button_texts = box.button_texts;
  request->default_button = ValidAnswer(box, box.default_button);
  const long answer = AskFrontEnd(request, request->default_button, nullptr);
  // The front end's answer is checked by ValidAnswer just as the default was, so an unexpected
  // number comes back as ValidAnswer makes it.
  return ValidAnswer(box, static_cast<unsigned>(answer));
}

unsigned MESSAGE(std::string_view text, std::string_view caption, MessageIcon icon,
                 unsigned buttons, unsigned default_button) {
  MessageBoxRequest box;
  box.text = std::string(text);
  box.caption = std::string(caption);
  box.icon = icon;
  // A buttons value of 0 becomes BUTTON_OK, so a box always offers at least one button.
  box.buttons = buttons ? buttons : BUTTON_OK;
  box.default_button = default_button;
  return WindowMessageReporter().Show(box);
}

void ShowMessageAside(const MessageBoxRequest& box) {
  // The lambda holds its own copy of `box`, so the started thread does not depend on the caller's
  // object.
  START([box] { WindowMessageReporter().Show(box); });
}

int POPUP(std::string_view menu) { return POPUP(menu, -1, -1); }

int POPUP(std::string_view menu, long x, long y, int control) {
  auto request = std::make_shared<Request>();
  request->kind = Request::Kind::Popup;
  request->text = std::string(menu);
  request->x = x;
  request->y = y;
  request->control = control;
  // Fallback 0 is "nothing chosen" when no front end answers.
  return static_cast<int>(AskFrontEnd(request, 0, nullptr));
}

bool FILEDIALOG(std::string_view title, std::string& file, std::string_view filter, int flags) {
  auto request = std::make_shared<Request>();
  request->kind =
      (flags & FILE_Directory) ? Request::Kind::FolderDialog : Request::Kind::FileDialog;
  request->caption = std::string(title);
  request->text = file;
  request->filter = std::string(filter);
  request->flags = flags;
  std::string chosen;
  // Only a nonzero answer counts as a choice; on cancel or with no front end `file` is left as it
  // was.
  if (AskFrontEnd(request, 0, &chosen) == 0) return false;
  file = chosen;
  return true;
}

long PRINTREQUEST(std::shared_ptr<const report::PageImageQueue> pages, std::string_view pdf_file,
                  std::string* why) {
  auto request = std::make_shared<Request>();
  request->kind = Request::Kind::Print;
  request->pages = std::move(pages);
  request->text = std::string(pdf_file);
  std::string answer;
  const long outcome = AskFrontEnd(request, 0, &answer);
  // `why` is cleared for outcome 0 and otherwise receives the front end's text.
  if (why) *why = outcome == 0 ? std::string() : answer;
  return outcome;
}

bool WaitForFirstClipboardRead(std::chrono::milliseconds limit) {
  return g_clipboard_first_read.Wait(limit);
}

void ClipboardFirstReadPending(bool pending) {
  if (pending) {
    g_clipboard_first_read.Expect();
  } else {
    g_clipboard_first_read.Done();
  }
}

std::string CLIPBOARD() {
  // Waits for a pending first read before taking the lock.
  WaitForFirstClipboardRead();
  std::lock_guard l(g_clipboard_mutex);
  return g_clipboard;
}

void SETCLIPBOARD(std::string_view text) { SETCLIPBOARD(text, {}); }

void SETCLIPBOARD(std::string_view text, std::string_view rtf) {
  ClipboardChanged(text, rtf);
  ModelMessage m;
  m.kind = ModelMessage::Kind::ClipboardWritten;
  m.thread = THREAD();
  m.value = std::string(text);
  m.rich = std::string(rtf);
  Announce(m);
}

std::string CLIPBOARDRTF() {
  WaitForFirstClipboardRead();
  std::function<std::string()> reader;
  std::uint64_t serial = 0;
  {
    std::lock_guard l(g_clipboard_mutex);
    if (!g_clipboard_rtf_reader) return g_clipboard_rtf;
    // The reader and serial are copied under the lock and the reader runs after the lock is
    // released, so ClipboardChanged is never held up by a slow read.
    reader = g_clipboard_rtf_reader;
    serial = g_clipboard_serial;
  }
  std::string rtf;
  {
    // The read waits for the desktop's clipboard owner: other threads go on meanwhile.
    const RuntimeUnlocked unlocked;
    rtf = reader();
  }
  std::lock_guard l(g_clipboard_mutex);
  // E.g. serial 5 is taken, ClipboardChanged makes it 6 during the read: this caller still gets
  // its text, but it is not cached over the newer content.
  if (serial == g_clipboard_serial) {
    g_clipboard_rtf = rtf;
    g_clipboard_rtf_reader = nullptr;
  }
  return rtf;
}

void ClipboardChanged(std::string_view text, std::string_view rtf) {
  std::lock_guard l(g_clipboard_mutex);
  g_clipboard = std::string(text);
  g_clipboard_rtf = std::string(rtf);
  g_clipboard_rtf_reader = nullptr;
  // Each change bumps the serial that CLIPBOARDRTF compares against.
  ++g_clipboard_serial;
  g_clipboard_first_read.Done();
}

void ClipboardChangedLater(std::string_view text, std::function<std::string()> read_rtf) {
  std::lock_guard l(g_clipboard_mutex);
  g_clipboard = std::string(text);
  g_clipboard_rtf.clear();
  g_clipboard_rtf_reader = std::move(read_rtf);
  ++g_clipboard_serial;
  g_clipboard_first_read.Done();
}

}  // namespace vx
