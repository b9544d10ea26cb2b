// A task falls due in a frame on the window runtime: its message window opens on a thread of
// its own, the frame comes back from the tray, the status bar and tray tip name the task, and
// the open task list is told to refresh. The box of a run that cannot be stored leaves the tick
// going.
#include "program/shell/frame_task_road.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/window_manager.h"
#include "runtime/threads.h"
#include "runtime/window/dialogs.h"
#include "support/test_driver.h"
#include "tests/program/due_task_fixture.h"

namespace vx {
namespace {

class FrameTaskRoadTest : public test::DueTaskTest {
 protected:
  // Runs a frame whose EVENT_User is one tick of phase 3; `opened` runs once it has opened.
  void StartMain(TestDriver& ui, std::function<void(Window&, SYSTRAYCLASS&)> opened = {}) {
    ui.Start([this, opened] {
      Window window("Main");
      SYSTRAYCLASS tray;
      FrameTaskRoad road(window, tray);
      WindowManager manager(window);
      if (opened) manager.On(EVENT_OpenWindow, [&] { opened(window, tray); });
      manager.On(EVENT_User, [&] { CheckNextTask(state, table, road); });
      manager.Run();
    });
  }

  // Task 1 falls due first and shows a box; task 2 runs "two" a minute later. One tick shows
  // the box, the next, while it waits to be read, runs task 2. Answers the box, shown aside.
  SeenRequest BoxThatLeavesTheTickGoing() {
    AddTask(2, "Run Program", kDay, kNoon).Command = "two";
    TestDriver ui;
    StartMain(ui);
    auto main = ui.WaitWindow("Main");
    main.Post(EVENT_User);
    ui.WaitUntil([&] { return !ui.Messages().empty(); }, "the box");
    main.Post(EVENT_User);
    EXPECT_EQ(Programs(), std::vector<std::string>{"two"});
    const SeenRequest box = ui.WaitMessage(BUTTON_OK);
    EXPECT_NE(box.thread, main.Thread());
    main.Close();
    ui.Finish();
    return box;
  }
};

// A task list that counts the refresh requests it receives.
void TaskList() {
  Window window("Task List");
  auto& refreshed = window.String("0");
  BROWSESCHEDULETHREADQUEUE.buffer.BROWSESCHEDULETHREAD = static_cast<std::int32_t>(THREAD());
  BROWSESCHEDULETHREADQUEUE.Add();
  WindowManager manager(window);
  manager.On(EVENT_RefreshSchedule, [&] {
    refreshed.SetText(std::to_string(std::stol(std::string(refreshed.TextValue())) + 1));
  });
  manager.Run();
}

TEST_F(FrameTaskRoadTest, DueMessageTaskOpensItsWindowAndRefreshesTheList) {
  AddTask(1, "Display Message", kDay, kNoon).Message = "Time for the backup";
  TestDriver ui;
  StartMain(ui, [](Window& window, SYSTRAYCLASS& tray) {
    tray.INIT(99, "Varnodex", "tray.ico", 1, 1);
    window.Set(Prop::Iconize, true);  // sitting in the tray
    tray.HIDE();
    START(TaskList, 25000);
  });
  auto main = ui.WaitWindow("Main");
  auto list = ui.WaitWindow("Task List");
  main.Post(EVENT_User);  // one tick of phase 3

  auto message = ui.WaitWindow("Task 1");
  EXPECT_NE(message.Thread(), main.Thread());
  EXPECT_NE(message.Thread(), list.Thread());
  EXPECT_EQ(message.ControlNumber(2).Value(), "Time for the backup");
  EXPECT_EQ(main.Status(2), test::NextTaskStatus("Task 1", kDay, kNoon));
  EXPECT_EQ(main.Get(Prop::Iconize), "0");
  EXPECT_EQ(main.Get(Prop::Hide), "0");
  EXPECT_EQ(ui.WaitTray().tip.substr(0, 17), "Varnodex - Task 1");
  ui.WaitUntil([&] { return list.ControlNumber(1).Text() == "2"; }, "the list refreshed");

  message.Control("Close").Press();
  list.Close();
  main.Close();
  ui.Finish();
  EXPECT_EQ(schedule.tasks[1].Date, kDay + 1);
}

// While the box saying that a run could not be stored waits to be read, the next tick runs the
// task behind it.
TEST_F(FrameTaskRoadTest, BoxOfARunNotStoredLeavesTheTickGoing) {
  AddTask(1, "Run Program", kDay, kNoon - 6000).Command = "one";
  table.fail_ids = {1};
  EXPECT_EQ(BoxThatLeavesTheTickGoing().caption, "Task Not Started");
}

// With sixty message windows open already, a due message shows in a plain box aside: while it
// waits to be read, the next tick runs the task behind it.
TEST_F(FrameTaskRoadTest, APlainMessageBoxLeavesTheTickGoing) {
  THREADCOUNT = 60;
  AddTask(1, "Display Message", kDay, kNoon - 6000).Message = "First";
  const SeenRequest box = BoxThatLeavesTheTickGoing();
  EXPECT_EQ(box.caption, "Task 1");
  EXPECT_EQ(box.text, "First");
  THREADCOUNT = 0;
}

// A task due every minute whose program is missing, its box left unread as on a machine nobody
// watches: the tasks due in the following minutes run in their minute, each once, the failure
// is logged every minute, and no second box of it opens until the first has been answered.
TEST_F(FrameTaskRoadTest, AnUnreadBoxOfAMissingProgramLeavesTheNextTasksRunning) {
  WindowMessageReporter boxes;  // boxes as the program shows them, aside on threads of their own
  services.messages = &boxes;
  services.show_notice = nullptr;
  SCHEDULE_RECORD& every = schedule.tasks[1] = test::EveryTask(1, "Minutes", kDay, kNoon);
  every.ID = 1;
  every.TaskType = "Run Program";
  every.Description = "Every minute";
  every.Command = "gone";
  processes.SetOutcome("gone", {ENOENT, 0, false});
  for (int probe = 2; probe <= 5; ++probe) {
    AddTask(probe, "Run Program", kDay, kNoon + (probe - 1) * 6000).Command =
        "probe-" + std::to_string(probe);
  }
  TestDriver ui;
  StartMain(ui);
  auto main = ui.WaitWindow("Main");
  const auto minute = [&](int m) {
    clock.Set(kDay, kNoon + m * 6000);
    for (int tick = 0; tick < 3; ++tick) main.Post(EVENT_User);  // the task and a probe are due
  };
  const auto count = [](const std::vector<std::string>& lines, std::string_view start) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.starts_with(start); });
  };
  for (int m = 0; m <= 4; ++m) {
    minute(m);
    if (m > 0) {
      EXPECT_EQ(count(Programs(), "probe-" + std::to_string(m + 1)), 1) << m;
    }
  }
  EXPECT_EQ(count(Programs(), "probe-"), 4);
  EXPECT_EQ(count(Programs(), "gone"), 5);
  EXPECT_EQ(count(log, "Program Not Started: "), 5);
  ASSERT_EQ(ui.Messages().size(), 1u);
  const SeenRequest box = ui.WaitMessage(BUTTON_OK);
  EXPECT_EQ(box.caption, "Error Code 2");
  EXPECT_TRUE(box.text.starts_with("Could not start gone.")) << box.text;
  EXPECT_NE(box.thread, main.Thread());

  // Read and answered: the next failure shows its box again.
  ui.WaitThreadEnded(box.thread);
  minute(5);
  ui.WaitUntil([&] { return ui.Messages().size() == 2; }, "the second box");
  ui.WaitMessage(BUTTON_OK);
  main.Close();
  ui.Finish();
}

}  // namespace
}  // namespace vx
