/*
 * A date picker built as a modal window. Calendar picks the caption, and CalendarWindow builds the
 * window: year and month stepping around a heading, a seven-column grid of 42 day buttons, and
 * Today and Cancel. Run then waits until a handler calls Close, and Result answers the chosen
 * date. month_ and year_ hold the month on show, and ShowMonth rebuilds dates_ from them after
 * every step. Each day button's handler reads dates_ at its own index, so Build must run before
 * Run to set the control numbers that Wire and ShowMonth use.
 */
#include "program/common/calendar.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "datadll/dictionary/schedule_table.h"
#include "framework/window_manager.h"
#include "program/recurrence/recurrence.h"
#include "program/windows/format_date.h"
#include "program/windows/window_procedure_scope.h"
#include "runtime/dates.h"
#include "runtime/pictures.h"
#include "runtime/text_functions.h"
#include "runtime/window/dialogs.h"

namespace vx {
namespace {

// Six rows hold the worst case: a 31-day month whose 1st falls in the last column (6) needs cells
// 6 to 36.
constexpr int kDays = 42;  // six weeks of seven days, Sunday first
// The years the grid pages through; paging past either end wraps to the other.
constexpr int kFirstYear = 1801;
constexpr int kLastYear = 2099;

class CalendarWindow final : public WindowManager {
 public:
  CalendarWindow(Window& window, std::int32_t date, bool follow_task)
      : WindowManager(window),
        scope_("Calendar", *this),
        passed_(date),
        result_(date),
        follow_task_(follow_task) {
    // A date of 0 shows today's month, but passed_ and result_ stay 0, so Cancel, or a close
    // without a choice, answers 0.
    const std::int32_t shown = date ? date : TODAY();
    month_ = MONTH(shown);
    year_ = YEAR(shown);
    focus_day_ = DAY(shown);
  }

  void Build();
  std::int32_t Result() const { return result_; }

  Level Init() override;

 private:
  void Wire();
  void Close(std::int32_t result, long response);
  void ShowMonth();
  void StepMonths(int months);
  void StepYear(int years);

  WindowProcedureScope scope_;
  std::int32_t passed_;
  std::int32_t result_;
  bool follow_task_;
  int month_ = 1;
  int year_ = kFirstYear;
  int focus_day_ = 1;
  std::array<std::int32_t, kDays> dates_{};  // the date on each day button; 0 for none
  int heading_ = 0;
  // The day buttons are addressed as first_day_ + i, for i from 0 to 41, both here and in
  // ShowMonth and Wire.
  int first_day_ = 0;  // control number of day button 1
  int today_ = 0, cancel_ = 0, prev_year_ = 0, prev_month_ = 0, next_month_ = 0, next_year_ = 0;
};

void CalendarWindow::Build() {
  Window& w = window();
  w.Arrange(Arrangement::Stacked);
  // Year and month stepping on either side of the month's name, the days below, one weekday
  // to a column, and the window's own buttons at the bottom.
  Control& stepping = w.Row();
  prev_year_ = stepping.Button("Previous Year");
  prev_month_ = stepping.Button("Previous month");
  heading_ = stepping.String("");
  next_month_ = stepping.Button("Next month");
  next_year_ = stepping.Button("Next year");
  Control& days = w.Grid(7);
  for (const char* name : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}) days.String(name);
  for (int i = 0; i < kDays; ++i) {
    const int button = days.Button("");
    if (i == 0) first_day_ = button;
  }
  Control& buttons = w.Row();
  today_ = buttons.Button("&Today");
  cancel_ = buttons.Button("Cancel");
  w.SetCancelButton(cancel_);
  Wire();
}

void CalendarWindow::ShowMonth() {
  Window& w = window();
  const std::int32_t first = DATE(month_, 1, year_);
  // The heading keeps the text before the first blank of the "@d4" picture and appends the year.
  // If there is no blank, find gives npos and the whole text is kept.
  const std::string long_date = FORMAT(first, "@d4");
  const std::size_t blank = long_date.find(' ');
  w[heading_].SetText(long_date.substr(0, blank) + " " + std::to_string(year_));

  dates_.fill(0);
  // Day d goes in cell start + d - 1. For example, start 3 with a 30-day month fills cells 3 to
  // 32. Every other cell keeps 0 and its button is hidden.
  const int start = first % 7;  // the column of the 1st: its weekday
  const int days = DaysInMonth(month_, year_);
  for (int day = 1; day <= days; ++day)
    dates_[static_cast<std::size_t>(start + day - 1)] = first + day - 1;
  for (int i = 0; i < kDays; ++i) {
    Control& button = w[first_day_ + i];
    const std::int32_t date = dates_[static_cast<std::size_t>(i)];
    if (date == 0) {
      button.SetText("").Tip("").Hide();
      continue;
    }
    button.SetText(std::to_string(DAY(date))).Tip(FormatDate(date)).Unhide();
    // When following the task's schedule, days that DateFitsSchedule rejects stay visible but are
    // disabled.
    button.Enable(!follow_task_ || DateFitsSchedule(date) != 0);
  }
  // focus_day_ is set only in the constructor, so it is clamped for shorter months: a focus of 31
  // selects the 30th of a 30-day month.
  const int focus_day = std::min(focus_day_, days);
  w.Select(first_day_ + start + focus_day - 1);
}

void CalendarWindow::StepMonths(int months) {
  // The index counts months from year 0. For example, January 2024 stepped by -1 gives 2024*12 + 0
  // - 1, which is year 2023 and month 12. An index before January 1801 wraps to December 2099.
  int index = year_ * 12 + (month_ - 1) + months;
  if (index < kFirstYear * 12) index = kLastYear * 12 + 11;
  if (index > 9999 * 12 + 11) index = kFirstYear * 12;
  year_ = index / 12;
  month_ = index % 12 + 1;
  ShowMonth();
}

void CalendarWindow::StepYear(int years) {
  if (years < 0) {
    // Stepping back from 1801 gives 2099, and stepping forward from 2099 gives 1801. The month and
    // focus day are kept.
    year_ = year_ <= kFirstYear ? kLastYear : year_ - 1;
  } else {
    year_ = year_ == kLastYear || year_ >= 9999 ? kFirstYear : year_ + 1;
  }
  ShowMonth();
}

Level CalendarWindow::Init() {
  WindowManager::Init();
  Open();
  // The first month is drawn here, after Open, without any step.
  ShowMonth();
  return Level_Benign;
}

void CalendarWindow::Wire() {
  // A day button chooses its date; one earlier than today is asked about first.
  for (int i = 0; i < kDays; ++i) {
    // The handler captures the cell index, not a date, so it uses whatever date ShowMonth last put
    // in that cell. Hidden cells hold 0 and do nothing.
    OnAccepted(first_day_ + i, [this, i] {
      const std::int32_t date = dates_[static_cast<std::size_t>(i)];
      if (date == 0) return Level_Notify;
      // Only a date before today needs a Yes. Any other answer leaves the window open for another
      // choice.
      if (date < TODAY() &&
          MESSAGE("You have selected a date earlier than today.  Do you wish to use this date?",
                  "Confirm", MessageIcon::Question, BUTTON_YES | BUTTON_NO) != BUTTON_YES) {
        return Level_Notify;
      }
      Close(date, RequestCompleted);
      return Level_Notify;
    });
  }
  // Wraps a plain job in a handler that answers Level_Notify, as the day handlers do.
  const auto on = [this](int control, std::function<void()> job) {
    OnAccepted(control, [job] {
      job();
      return Level_Notify;
    });
  };
  on(today_, [this] { Close(TODAY(), RequestCompleted); });
  // Cancel answers the date that was passed in, so the caller's value comes back unchanged.
  on(cancel_, [this] { Close(passed_, RequestCancelled); });
  on(prev_month_, [this] { StepMonths(-1); });
  on(next_month_, [this] { StepMonths(1); });
  on(prev_year_, [this] { StepYear(-1); });
  on(next_year_, [this] { StepYear(1); });
}

void CalendarWindow::Close(std::int32_t result, long response) {
  // The result and Response are stored before PostClose, so Result() holds them once Run returns.
  result_ = result;
  Response = response;
  PostClose();
}

}  // namespace

std::int32_t Calendar(std::int32_t date, std::string_view mode, std::string_view title) {
  // Any mode other than "None", after clipping, follows the schedule. Without a title, the caption
  // is the schedule type when following and that type is not blank, otherwise "Select Date".
  const bool follow_task = CLIP(mode) != "None";
  std::string caption = CLIP(title);
  if (caption.empty()) {
    caption = follow_task && !SCH.ScheduleType.blank() ? std::string(SCH.ScheduleType.clipped())
                                                       : "Select Date";
  }
  Window window(caption);
  CalendarWindow calendar(window, date, follow_task);
  calendar.Build();
  calendar.Run();
  return calendar.Result();
}

}  // namespace vx
