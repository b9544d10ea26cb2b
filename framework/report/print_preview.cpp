#include "framework/report/print_preview.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "framework/window_manager.h"
#include "framework/window_position.h"
#include "runtime/events.h"
#include "runtime/ini_file.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

constexpr std::string_view kPositionFile = ".\\POSITION.INI";
constexpr std::string_view kProcedure = "PrintPreview";
// The zoom choices: "Whole Page" is 0, the others their percent.
constexpr std::string_view kZoomChoices = "Whole Page|50%|75%|100%|150%|200%";

std::string ZoomText(short zoom) {
  return zoom <= 0 ? std::string("Whole Page") : std::to_string(zoom) + "%";
}

short ZoomOf(const std::string& text) {
  const long percent = std::atol(text.c_str());
  return static_cast<short>(std::clamp(percent, 0L, 400L));
}

// A queue's pages: all made.
class QueuePages final : public PreviewPages {
 public:
  explicit QueuePages(const report::PageImageQueue& queue) : queue_(queue) {}
  std::size_t Made() const override { return queue_.size(); }
  bool Complete() const override { return true; }
  report::PageImage Page(std::size_t index) const override { return queue_.pages.at(index); }
  void MakeMore() override {}

 private:
  const report::PageImageQueue& queue_;
};

}  // namespace

std::uint8_t PRINTPREVIEW(const report::PageImageQueue& queue, short zoom) {
  QueuePages pages(queue);
  return PRINTPREVIEW(pages, zoom);
}

std::uint8_t PRINTPREVIEW(PreviewPages& pages, short zoom) {
  if (pages.Made() == 0) return 0;
  long made = static_cast<long>(pages.Made());
  bool complete = pages.Complete();
  long shown = 1;
  std::string zoom_text = ZoomText(zoom);

  Window window("Print Preview");
  Control& bar = window.Row();
  const int first = bar.Button("&First");
  const int previous = bar.Button("&Previous");
  Control& where = bar.String("");
  const int next = bar.Button("&Next");
  const int last = bar.Button("&Last");
  bar.Prompt("&Zoom:");
  const int zoom_list = bar.DropList(zoom_text, kZoomChoices);
  const int print = bar.Button("&Print");
  const int close = bar.Button("&Close");
  Control& page = window.PageImage();
  window.SetCancelButton(close);

  // The count and the buttons that depend on it; the page itself only when it is another.
  auto show_count = [&] {
    where.SetText("Page " + std::to_string(shown) + " of " + std::to_string(made) +
                  (complete ? "" : "..."));
    window[first].Enable(shown > 1);
    window[previous].Enable(shown > 1);
    window[next].Enable(shown < made);
    window[last].Enable(shown < made);
  };
  auto show = [&] {
    show_count();
    page.Value(report::PageImageText(pages.Page(static_cast<std::size_t>(shown - 1))));
    page.Set(Prop::Zoom, static_cast<long>(ZoomOf(zoom_text)));
  };
  auto turn = [&](long to) {
    shown = std::clamp(to, 1L, made);
    show();
  };

  std::uint8_t answer = 0;
  bool print_when_made = false;
  WindowManager manager(window);
  manager.CancelControl = close;
  manager.OnAccepted(first, [&] { turn(1); });
  manager.OnAccepted(previous, [&] { turn(shown - 1); });
  manager.OnAccepted(next, [&] { turn(shown + 1); });
  manager.OnAccepted(last, [&] { turn(made); });
  manager.OnAccepted(zoom_list, [&] { show(); });
  manager.OnAccepted(print, [&] {
    if (!complete) {
      print_when_made = true;  // the pages print once the last is made
      window[print].Enable(false);
      return;
    }
    answer = 1;
    manager.PostClose();
  });
  // Each tick makes more pages; the next comes an interval after, so that between ticks the
  // thread waits for its events and the other threads run.
  manager.On(EVENT_Timer, [&] {
    if (complete) return;
    pages.MakeMore();
    complete = pages.Complete();
    const long now_made = static_cast<long>(pages.Made());
    if (now_made != made || complete) {
      made = now_made;
      show_count();
    }
    if (complete) {
      window.Timer(0);
      if (print_when_made) {
        answer = 1;
        manager.PostClose();
      }
    }
    window.RestartTimer();
  });
  // The place is kept as the user moves or sizes the window, so every way of closing keeps it.
  auto keep_place = [&] {
    IniFile positions(kPositionFile);
    SaveWindowPlace(positions, kProcedure, window);
  };
  manager.On(EVENT_Moved, keep_place);
  manager.On(EVENT_Sized, keep_place);
  FetchWindowPlace(IniFile(kPositionFile), kProcedure, window);
  if (!complete) window.Timer(1);
  show();
  manager.Run();
  return answer;
}

void HANDLECOPIES(report::PageImageQueue& queue, long copies) {
  queue.copies = static_cast<int>(std::max(copies, 1L));
}

long SUPPORTED(long property) { return property == PROPPRINT_Copies ? 1 : 0; }

}  // namespace vx
