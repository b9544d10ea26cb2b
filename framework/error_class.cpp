/*
 * Keeps a shared table of numbered messages and, per thread id, the details of the latest failure,
 * all under one mutex, and fills those details into a message's caption and text when it is shown.
 * Throw finds the message, or builds a Program-level one naming the unknown number, skips Benign
 * and Cancel ones, shows the rest and turns the answer into a level, halting on Fatal. Show puts a
 * box into the calling thread's innermost KeptErrorMessages scope, or hands it to the reporter
 * read under the lock and called after the lock is released. Halt copies its handler out of the
 * lock in the same way.
 */
#include "framework/error_class.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/fixed_string.h"

namespace vx {
namespace {

// The framework's own messages; the program and the data library add theirs.
const ErrorMessage kStandardMessages[] = {
    {kMsgRangeError,
     ErrorLevel::Notify,
     "Range Error",
     "The value of %Field must be between %Message.",
     MessageIcon::Exclamation,
     BUTTON_OK,
     BUTTON_OK,
     {}},
    {kMsgNotAvailable,
     ErrorLevel::Notify,
     "Not Available",
     "%Message is not available in this version.",
     MessageIcon::Information,
     BUTTON_OK,
     BUTTON_OK,
     {}},
};

// Only A–Z are folded to lower case; every other byte must match exactly. A text shorter than the
// prefix never matches, so a '%' near the end of a template is copied as it is.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

// The halt comes on a thread of the program while others run (a front end's GUI thread draws,
// message threads wait): exit() would destroy static objects under them. The process ends at
// once instead; what is written to standard streams is flushed first, and every data file is
// as safe as after a kill, since each write is committed when it returns.
void DefaultHalt(int code, std::string_view text) {
  // "%.*s" prints exactly text.size() bytes, because a string_view need not end in a null.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(nullptr);
  // _Exit runs no atexit handlers and no static destructors. A code of 0 becomes EXIT_FAILURE, so
  // a halt never ends the process with success.
  std::_Exit(code != 0 ? code : EXIT_FAILURE);
}

}  // namespace

ErrorClass::ErrorClass() { Init(); }

void ErrorClass::Init() {
  std::lock_guard lock(mutex_);
  messages_.clear();
  for (const ErrorMessage& m : kStandardMessages) messages_[m.id] = m;
  details_.clear();
}

void ErrorClass::Kill() {
  std::lock_guard lock(mutex_);
  details_.clear();
}

void ErrorClass::SetReporter(MessageReporter* reporter) {
  std::lock_guard lock(mutex_);
  reporter_ = reporter;
}

void ErrorClass::SetHaltHandler(HaltHandler handler) {
  std::lock_guard lock(mutex_);
  halt_ = std::move(handler);
}

void ErrorClass::AddMessage(ErrorMessage message) {
  std::lock_guard lock(mutex_);
  messages_[message.id] = std::move(message);
}

void ErrorClass::AddMessages(std::span<const ErrorMessage> messages) {
  std::lock_guard lock(mutex_);
  for (const ErrorMessage& m : messages) messages_[m.id] = m;
}

void ErrorClass::RemoveMessage(int id) {
  std::lock_guard lock(mutex_);
  messages_.erase(id);
}

std::optional<ErrorMessage> ErrorClass::FindMessage(int id) const {
  std::lock_guard lock(mutex_);
  const auto it = messages_.find(id);
  if (it == messages_.end()) return std::nullopt;
  return it->second;
}

// operator[] inserts an empty Details for a thread that has none; the map is shared, so every
// caller holds mutex_.
ErrorClass::Details& ErrorClass::Mine() { return details_[std::this_thread::get_id()]; }

// Returns a copy so substitution can run without the lock. A thread with no entry gets empty
// strings and code 0.
ErrorClass::Details ErrorClass::MineCopy() const {
  std::lock_guard lock(mutex_);
  const auto it = details_.find(std::this_thread::get_id());
  return it == details_.end() ? Details{} : it->second;
}

void ErrorClass::SetProcedureName(std::string_view name) {
  std::lock_guard lock(mutex_);
  // A name that clips to nothing erases the thread's whole entry, so its file, field, key and
  // error go with the procedure.
  if (ClipView(name).empty()) {
    details_.erase(std::this_thread::get_id());
  } else {
    Mine().procedure = std::string(ClipView(name));
  }
}

std::string ErrorClass::GetProcedureName() const { return MineCopy().procedure; }

void ErrorClass::SetFile(std::string_view name) { SetDetail(&Details::file, name); }

void ErrorClass::SetField(std::string_view name) { SetDetail(&Details::field, name); }

void ErrorClass::SetKey(std::string_view name) { SetDetail(&Details::key, name); }

void ErrorClass::SetMessageText(std::string_view text) { SetDetail(&Details::message, text); }

// The pointer to member lets the four detail setters share one locked write.
void ErrorClass::SetDetail(std::string Details::*member, std::string_view text) {
  std::lock_guard lock(mutex_);
  Mine().*member = std::string(ClipView(text));
}

void ErrorClass::SetErrors(long code, std::string_view text) {
  std::lock_guard lock(mutex_);
  Details& d = Mine();
  d.error_code = code;
  d.error_text = std::string(ClipView(text));
}

// Each name's value is appended and the scan goes on after the name, so a value holding "%File" is
// never expanded. At each '%' the names are tried in array order and the first match wins. For
// example, with code 47, "%errorcode" gives "47", while "%Errors" matches only "%Error" and gives
// the error text, " (47)", then "s".
std::string ErrorClass::SubsString(std::string_view text, int id) const {
  const Details d = MineCopy();
  const std::string code = std::to_string(d.error_code);
  // Longer names first, so "%ErrorCode" is not read as "%Error" followed by "Code".
  const std::pair<std::string_view, std::string> names[] = {
      {"%Procedure", d.procedure},
      {"%ErrorCode", code},
      {"%ErrorText", d.error_text},
      {"%Message", d.message},
      {"%Number", std::to_string(id)},
      {"%Error", d.error_text + " (" + code + ")"},
      {"%Field", d.field},
      {"%File", d.file},
      {"%Key", d.key},
  };
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    if (text[i] == '%') {
      for (const auto& [name, value] : names) {
        if (StartsWithNoCase(text.substr(i), name)) {
          out += value;
          i += name.size();
          replaced = true;
          break;
        }
      }
    }
    // A '%' that starts no known name is copied literally.
    if (!replaced) out += text[i++];
  }
  return out;
}

// An unknown number is still shown: a Program-level message with the Hand icon names the number
// and the procedure.
ErrorMessage ErrorClass::MessageOrUnknown(int id) const {
  if (auto m = FindMessage(id)) return *m;
  return {id,
          ErrorLevel::Program,
          "Program Error",
          "Message %Number is not defined (procedure %Procedure).",
          MessageIcon::Hand,
          BUTTON_OK,
          BUTTON_OK,
          {}};
}

// The message's id is passed so that %Number expands to it in both caption and text.
MessageBoxRequest ErrorClass::Prepare(const ErrorMessage& m) const {
  return {SubsString(m.caption, m.id), SubsString(m.text, m.id), m.icon, m.buttons,
          m.default_button};
}

namespace {
// Top of this thread's stack of keep scopes; each scope remembers the one it covered in outer_.
thread_local KeptErrorMessages* t_kept = nullptr;
}  // namespace

// Constructing a scope pushes it and destroying it pops it. Scopes therefore have to end in
// reverse order on the thread that made them, which automatic storage gives.
KeptErrorMessages::KeptErrorMessages() : outer_(t_kept) { t_kept = this; }
KeptErrorMessages::~KeptErrorMessages() { t_kept = outer_; }

unsigned ErrorClass::Show(MessageBoxRequest box) {
  // A kept box reaches no reporter and is answered with its default button.
  if (t_kept) {
    t_kept->kept_.push_back(box);
    return ValidAnswer(box, box.default_button);
  }
  MessageReporter* reporter;
  {
    std::lock_guard lock(mutex_);
    reporter = reporter_;
  }
  // Built on first use and shared by every thread that has no reporter set.
  static ConsoleMessageReporter console;
  if (!reporter) reporter = &console;
  return ValidAnswer(box, reporter->Show(box));
}

unsigned ErrorClass::Message(int id) { return Show(Prepare(MessageOrUnknown(id))); }

ErrorLevel ErrorClass::Throw(int id) {
  const ErrorMessage m = MessageOrUnknown(id);
  // These levels return before any substitution or display.
  if (m.level == ErrorLevel::Benign || m.level == ErrorLevel::Cancel) return m.level;
  const MessageBoxRequest box = Prepare(m);
  const unsigned answer = Show(box);
  switch (m.level) {
    case ErrorLevel::User:
      // Any of the OK, Yes, Retry or Ignore bits in the answer gives Benign; No, Cancel or any
      // other button gives Cancel.
      return answer & (BUTTON_OK | BUTTON_YES | BUTTON_RETRY | BUTTON_IGNORE) ? ErrorLevel::Benign
                                                                              : ErrorLevel::Cancel;
    case ErrorLevel::Fatal:
      // The halt text is halt_text with the details filled in, or else the box text already shown.
      // The code 0 ends up as EXIT_FAILURE under the default handler. The return is reached only
      // when a handler comes back.
      Halt(0, m.halt_text.empty() ? box.text : SubsString(m.halt_text, m.id));
      return ErrorLevel::Fatal;
    default:
      return m.level;
  }
}

// The file stays in this thread's details for later messages until it is set again or the
// procedure name is cleared.
ErrorLevel ErrorClass::ThrowFile(int id, std::string_view file) {
  SetFile(file);
  return Throw(id);
}

ErrorLevel ErrorClass::ThrowMessage(int id, std::string_view message) {
  SetMessageText(message);
  return Throw(id);
}

void ErrorClass::Halt(int code, std::string_view text) {
  HaltHandler handler;
  {
    std::lock_guard lock(mutex_);
    handler = halt_;
  }
  // The handler runs outside the lock, so it may call back into this object without deadlocking.
  if (handler) {
    handler(code, text);
  } else {
    DefaultHalt(code, text);
  }
}

}  // namespace vx
