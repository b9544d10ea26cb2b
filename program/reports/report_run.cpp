#include "program/reports/report_run.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "framework/report/print_preview.h"
#include "framework/report/report_manager.h"
#include "framework/request_globals.h"
#include "framework/window_position.h"
#include "runtime/event_queue.h"
#include "runtime/events.h"
#include "runtime/ini_file.h"
#include "runtime/threads.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

constexpr std::string_view kPositionFile = ".\\POSITION.INI";
// The progress window's timer (hundredths); a tick's work runs longer, so ticks follow each
// other with the thread's wait for events in between.
constexpr long kTimer = 1;
// The previewer opens a report run's pages at their real size.
constexpr short kPreviewZoom = 100;

// The blank band after the last record: a run without records still makes its one page.
report::ReportLayout& WithClosingBlank(report::ReportLayout& layout) {
  layout.closing = report::Band(10);
  layout.closing.Text(" ", 0, 0);
  return layout;
}

// Cancel, Esc, the close box or a press in the previewer waiting: a tick's work stops at the end
// of its batch, so the window answers within a batch.
bool InputWaiting() {
  const EventQueue* queue = CurrentEventQueue();
  const Window* window = CurrentWindow();
  if (!queue) return false;
  for (int event : {EVENT_Accepted, EVENT_CloseWindow, EVENT_CloseDown}) {
    if (queue->Pending(event, 0) || (window && queue->Pending(event, window->Id()))) return true;
  }
  return false;
}

}  // namespace

ReportRun::ReportRun(std::string_view procedure, report::ReportLayout& layout)
    : procedure_(procedure),
      title_(layout.title),
      strings_(LoadReportDisplayStrings()),
      writer_(WithClosingBlank(layout)) {}

// Finished pages go to the spool as they come; the previewer reads them back one at a time.
class ReportRun::MorePages final : public PreviewPages {
 public:
  MorePages(ReportRun& run, bool complete) : run_(run), spool_(run.title_), complete_(complete) {
    Keep(run_.writer_.TakeFinished());
    if (complete_) Keep(run_.writer_.End().pages);
  }
  std::size_t Made() const override { return spool_.size(); }
  bool Complete() const override { return complete_; }
  report::PageImage Page(std::size_t index) const override { return spool_.Page(index); }
  void MakeMore() override {
    const auto until = std::chrono::steady_clock::now() + kTickWork;
    run_.PrintBatches(until, [] { return InputWaiting(); });
    std::vector<report::PageImage> finished = run_.writer_.TakeFinished();
    if (!run_.more_) {
      std::vector<report::PageImage> last = run_.writer_.End().pages;
      std::move(last.begin(), last.end(), std::back_inserter(finished));
      complete_ = true;
    }
    // The pages are this thread's alone: the other threads run while they go to disk.
    RuntimeUnlocked unlocked;
    Keep(finished);
  }
  const report::PageSpool& Spool() const { return spool_; }

 private:
  void Keep(const std::vector<report::PageImage>& pages) {
    for (const report::PageImage& page : pages) spool_.Add(page);
  }
  ReportRun& run_;
  report::PageSpool spool_;
  bool complete_;
};

long ReportRun::Run(BrowseView& view, int order, std::size_t records,
                    const std::function<bool()>& take, const std::function<void()>& prepare) {
  long response = RequestCancelled;
  if (go_on_ ? *go_on_ : AskPreview()) {
    view_ = &view;
    take_ = take;
    prepare_ = prepare;
    const Outcome outcome = Generate(order, records);
    if (outcome == Outcome::Cancelled) {
      writer_.End();
    } else if (preview_) {
      response = Preview(outcome);
    } else {
      report::PageImageQueue pages = writer_.End();
      HANDLECOPIES(pages, Copies);
      pages.collate = Collate;
      response = FinishReport(pages, false);
    }
    view_ = nullptr;
  }
  SetCurrentResponse(response);
  return response;
}

long ReportRun::Preview(Outcome outcome) {
  // A run stopped for a partial preview previews the pages made so far, all of them made.
  MorePages pages(*this, outcome != Outcome::FirstPage);
  first_shown_ = true;
  if (PRINTPREVIEW(pages, kPreviewZoom) != 1) {
    if (!pages.Complete()) writer_.End();  // closed early: the rest is never made
    return RequestCancelled;
  }
  report::PageImageQueue queue = pages.Spool().Queue();
  HANDLECOPIES(queue, Copies);
  queue.collate = Collate;
  return FinishReport(queue, false);
}

bool ReportRun::AskPreview() {
  const unsigned asked =
      MESSAGE(ReportBoxText(strings_.AskPrvwDialogText), strings_.AskPrvwDialogTitle,
              MessageIcon::Question, BUTTON_YES | BUTTON_NO | BUTTON_CANCEL, BUTTON_YES);
  preview_ = asked == BUTTON_YES;
  go_on_ = asked != BUTTON_CANCEL;
  if (!*go_on_) SetCurrentResponse(RequestCancelled);
  return *go_on_;
}

bool ReportRun::NextRecord() {
  while (view_->Next()) {
    if (!take_ || take_()) return true;
  }
  return false;
}

void ReportRun::PrintBatches(std::chrono::steady_clock::time_point until,
                             const std::function<bool()>& stop) {
  const bool to_first_page = preview_ && !first_shown_;
  do {
    for (long i = 0; i < batch_ && more_; ++i) {
      if (prepare_) prepare_();
      writer_.PrintDetail();
      ++done_;
      more_ = NextRecord();
      if (to_first_page && writer_.PagesFinished() > 0) return;
    }
  } while (more_ && std::chrono::steady_clock::now() < until && !stop());
}

ReportRun::Outcome ReportRun::Generate(int order, std::size_t records) {
  Window window(preview_ ? strings_.ProgWinTitlePrvw : strings_.ProgWinTitlePrnt);
  if (!strings_.ProgWinUsrText.empty()) window.String(strings_.ProgWinUsrText);
  Control& bar = window.Progress(0, 100);
  bar.Value("0");
  Control& percent = window.String("0" + strings_.ProgWinPctText);
  const int cancel = window.Button("Cancel").Icon("cancel.ico").Number();
  window.SetCancelButton(cancel);
  window.Timer(kTimer);
  // The thread prints between its looks at the window: a wait there is not the end of an input.
  window.Working(true);
  FetchWindowPlace(IniFile(kPositionFile), procedure_, window);
  window.Open();

  long shown = 0;
  done_ = 0;
  first_shown_ = false;
  view_->Reset(order);
  more_ = NextRecord();
  batch_ = std::max(RecordsPerTick, 1L);
  bool cancel_requested = false;
  Outcome outcome = more_ ? Outcome::GoOn : Outcome::Completed;
  while (outcome == Outcome::GoOn) {
    YIELD();
    if (!window.Accept()) {
      outcome = Outcome::Cancelled;  // closed down
      break;
    }
    const int event = EVENT();
    if (event == EVENT_Timer) {
      // Batches until the tick's time is spent; after a cancel that was taken back, one
      // record a tick, so the user sees the report slow down and may cancel again.
      PrintBatches(std::chrono::steady_clock::now() + kTickWork,
                   [&] { return cancel_requested || InputWaiting(); });
      const long now_percent =
          records == 0 ? 100 : static_cast<long>(std::min(done_, records) * 100 / records);
      if (now_percent != shown) {
        shown = now_percent;
        bar.Value(std::to_string(shown));
        percent.SetText(std::to_string(shown) + strings_.ProgWinPctText);
      }
      if (!more_) {
        outcome = Outcome::Completed;
      } else if (preview_ && writer_.PagesFinished() > 0 && !cancel_requested) {
        outcome = Outcome::FirstPage;
      }
    } else if (event == EVENT_CloseDown) {
      outcome = Outcome::Cancelled;
    } else if ((event == EVENT_Accepted && FIELD() == cancel) || event == EVENT_CloseWindow) {
      if (event == EVENT_CloseWindow) window.Cycle();
      outcome = AskCancel(batch_);
      cancel_requested = batch_ == 1;
    }
  }
  if (window.IsOpen()) {
    IniFile positions(kPositionFile);
    SaveWindowPlace(positions, procedure_, window);
    window.Close();
  }
  return outcome;
}

ReportRun::Outcome ReportRun::AskCancel(long& batch) {
  if (MESSAGE(ReportBoxText(strings_.CancelAreYouSureText), strings_.CancelAreYouSureTitle,
              MessageIcon::Question, BUTTON_YES | BUTTON_NO, BUTTON_NO) != BUTTON_YES) {
    return Outcome::GoOn;
  }
  batch = 1;
  if (!preview_ || writer_.Records() == 0) return Outcome::Cancelled;
  switch (MESSAGE(ReportBoxText(strings_.CancelPrvwPartialText), strings_.CancelPrvwPartialTitle,
                  MessageIcon::Question, BUTTON_YES | BUTTON_NO | BUTTON_IGNORE, BUTTON_YES)) {
    case BUTTON_YES:
      return Outcome::Partial;
    case BUTTON_IGNORE:
      return Outcome::GoOn;
    default:
      return Outcome::Cancelled;
  }
}

}  // namespace vx
