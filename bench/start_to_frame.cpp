// The built VX started on a data folder of many tasks: the time from starting the process until
// its frame stands on the screen, on a folder it has opened before (BM_StartToFrame, with the
// process's resident memory once it has settled into its idle tick) and on one it has never
// opened (BM_FirstStartToFrame). Each figure is reported beside the aim it is held to
// (start_goal_ms, rss_goal_MB), the time to the frame also as the median of the starts
// (median_ms) beside their mean. BM_StartBesideQtTwin times both kinds of start beside a minimal
// Qt Widgets program's (bench_frame_twin). Argument: tasks in the table.
//
// Runs on the display in $DISPLAY (bench/desktop_session.sh makes one with a window manager and
// a tray host) and starts the VX beside this program, or the one $VX_PROGRAM names. With
// VX_BENCH_PAIRS set, BM_StartBesideQtTwin prints each start: its time to the frame, the
// processor time its running threads had by then and their time queued for a processor, the
// GUI thread's time waiting (neither running nor queued: for the display server, a lock or a
// file), the process's page faults, and each running thread's share. Run under
// `taskset -c 0-1`, the whole session on two processors, it shows a start on a small machine,
// where the program's own threads take their processor time from the frame's making.
//
// `bench_start_to_frame --task-folder FOLDER TASKS` only makes FOLDER a data folder holding
// TASKS tasks, for bench/idle_cpu.sh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

#include "bench/task_folder.h"
#include "datadll/dictionary/schedule_table.h"
#include "runtime/dates.h"
#include "tests/desktop/x_windows.h"

namespace {

using namespace vx;

namespace fs = std::filesystem;

constexpr double kStartGoalMs = 100;
constexpr double kRssGoalMb = 40;
// How long the program runs after its frame stands before its memory is read: a few ticks, the
// first task check among them.
constexpr auto kSettle = std::chrono::seconds(6);

std::string Program() {
  if (const char* named = std::getenv("VX_PROGRAM"); named && *named) return named;
  return (fs::read_symlink("/proc/self/exe").parent_path() / "VX").string();
}

// The minimal Qt Widgets program built beside this one (bench/frame_twin).
std::string Twin() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "bench_frame_twin").string();
}

// Makes `folder` a data folder of `tasks` tasks from today on, as the program keeps them.
void MakeTaskFolder(const fs::path& folder, int tasks) {
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  const fs::path target = fs::absolute(folder) / "VX97.TPS";
  bench::TaskFolder made(tasks, TODAY());
  ACCESS_SCHEDULE->Close();
  fs::copy_file(fs::path(made.path) / "VX97.TPS", target, fs::copy_options::overwrite_existing);
  ACCESS_SCHEDULE->Open();
}

// A new data folder `name` under `base` with a copy of the tasks of `base`/made, which the
// program has never opened.
fs::path FreshCopy(const fs::path& base, const std::string& name) {
  const fs::path folder = base / name;
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  fs::copy_file(base / "made" / "VX97.TPS", folder / "VX97.TPS");
  return folder;
}

// The resident memory of a process in megabytes (VmRSS).
double ResidentMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// The middle of the figures in milliseconds: one start that a busy machine held up moves the
// mean (the benchmark's time) but not this.
double MedianMs(std::vector<double> seconds) {
  if (seconds.empty()) return 0;
  std::sort(seconds.begin(), seconds.end());
  const std::size_t middle = seconds.size() / 2;
  const double median =
      seconds.size() % 2 != 0 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
  return median * 1000;
}

struct Started {
  pid_t pid = 0;
  double seconds_to_frame = 0;
  double cpu_ms = 0, wait_ms = 0;          // once the frame was found: ReadSchedStat
  double gui_cpu_ms = 0, gui_wait_ms = 0;  // the main (GUI) thread's share of those
  int threads = 0;
  long minor_faults = 0, major_faults = 0;  // the whole process's, once the frame was found
  std::string per_thread;                   // each running thread: "name cpu/runqueue" in ms
};

// The processor time the process's threads that still run have had so far, and their time
// waiting for a processor (from each thread's schedstat, in nanoseconds).
void ReadSchedStat(Started& s) {
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(s.pid) + "/task")) {
    std::ifstream in(task.path() / "schedstat");
    double run = 0, wait = 0;
    if (in >> run >> wait) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      std::getline(comm, name);
      char figures[48];
      std::snprintf(figures, sizeof figures, " %.1f/%.1f", run / 1e6, wait / 1e6);
      s.per_thread += (s.per_thread.empty() ? "" : ", ") + name + figures;
      if (task.path().filename() == std::to_string(s.pid)) {
        s.gui_cpu_ms = run / 1e6;
        s.gui_wait_ms = wait / 1e6;
      }
      s.cpu_ms += run / 1e6;
      s.wait_ms += wait / 1e6;
      ++s.threads;
    }
  }
  // Fields 10 and 12 of the process's stat, counted after the name in parentheses (which may
  // hold spaces): its page faults that needed no read and those that did.
  std::ifstream stat("/proc/" + std::to_string(s.pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int index = 3; fields >> field; ++index) {
    if (index == 10) s.minor_faults = std::stol(field);
    if (index == 12) s.major_faults = std::stol(field);
  }
}

// Starts VX on `folder` and waits for its frame (a shown window of the process titled
// "Varnodex"). The wait is told of every window put on the screen and reads only those: reading
// the whole window tree over and over instead would keep the X server busy answering while the
// program starts, and slow the very start it measures.
//
// The frame stands on the screen once the window manager has mapped the window it put the
// program's window in, and that is the time taken: when the X server's word of that map came,
// not when the benchmark had read the window tree far enough to know whose window it was. That
// read is a few round trips, each waiting behind the server's drawing of the new window, and
// took 2-5 ms (once 14), a tenth of a start and as uneven as the starts themselves.
Started StartVx(Display* display, const std::string& folder,
                const std::string& program = Program()) {
  using Clock = std::chrono::steady_clock;
  const ::Window root = DefaultRootWindow(display);
  // A window mapped on the root may be gone by the time it is listened to or read (another
  // program's menu or tooltip): that error must not end the benchmark.
  auto* const previous_handler = XSetErrorHandler(test::IgnoreXError);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);  // listening before the program starts, so that no map is missed
  Started started;
  const auto begin = Clock::now();
  started.pid = test::StartWithoutSessionBus(program, {"Data=" + folder});
  if (started.pid == 0) throw std::runtime_error("cannot start " + program);
  // Windows mapped on the root since the start (a window manager's frames), each with when it,
  // or a window inside it, was last mapped. A frame may be mapped a moment before the program's
  // window inside it, so each is listened to for maps inside it and read again on every later
  // event and every two milliseconds until the program's frame is found. A frame that a read
  // found without the program's window shown in it, and whose next map the benchmark was not
  // told of, counts from the read that finds it.
  struct Mapped {
    ::Window window = 0;
    Clock::time_point last_map;
    bool read_since_map = false;
  };
  std::vector<Mapped> mapped;
  const auto end_wait = [&] {
    XSelectInput(display, root, NoEventMask);
    for (const Mapped& frame : mapped) XSelectInput(display, frame.window, NoEventMask);
    XSync(display, False);
    while (XPending(display) > 0) {
      XEvent rest;
      XNextEvent(display, &rest);
    }
    XSetErrorHandler(previous_handler);
  };
  const auto until = begin + std::chrono::seconds(30);
  while (Clock::now() < until) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify) continue;
      const Clock::time_point at = Clock::now();
      if (event.xmap.event == root) {
        XSelectInput(display, event.xmap.window, SubstructureNotifyMask);
        mapped.push_back({event.xmap.window, at, false});
      } else {
        for (Mapped& frame : mapped) {
          if (frame.window == event.xmap.event) frame = {frame.window, at, false};
        }
      }
    }
    for (Mapped& candidate : mapped) {
      const ::Window frame = test::FindWindowTitled(display, candidate.window, "Varnodex", true);
      if (frame && test::WindowProcess(display, frame) == started.pid) {
        const Clock::time_point shown =
            candidate.read_since_map ? Clock::now() : candidate.last_map;
        started.seconds_to_frame = std::chrono::duration<double>(shown - begin).count();
        ReadSchedStat(started);
        end_wait();
        return started;
      }
      candidate.read_since_map = true;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, 2);
  }
  end_wait();
  int status = 0;
  test::EndWithin(started.pid, std::chrono::seconds(5), status);
  throw std::runtime_error("the frame did not appear within 30 s");
}

void BM_StartToFrame(benchmark::State& state) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    state.SkipWithError("no X display");
    return;
  }
  char pattern[] = "/tmp/vx-bench-start-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  MakeTaskFolder(folder, static_cast<int>(state.range(0)));
  int status = 0;
  // The first start stores the new database's settings; the measured ones find them.
  test::EndWithin(StartVx(display, folder).pid, std::chrono::seconds(20), status);
  double rss_total = 0;
  std::vector<double> seconds;
  for (auto _ : state) {
    const Started started = StartVx(display, folder);
    state.SetIterationTime(started.seconds_to_frame);
    seconds.push_back(started.seconds_to_frame);
    state.PauseTiming();
    std::this_thread::sleep_for(kSettle);
    rss_total += ResidentMb(started.pid);
    test::EndWithin(started.pid, std::chrono::seconds(20), status);
    state.ResumeTiming();
  }
  state.counters["rss_MB"] = rss_total / static_cast<double>(state.iterations());
  state.counters["median_ms"] = MedianMs(seconds);
  state.counters["rss_goal_MB"] = kRssGoalMb;
  state.counters["start_goal_ms"] = kStartGoalMs;
  XCloseDisplay(display);
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_StartToFrame)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The first start on a data folder the program has never opened: a copy of the same tasks in
// a new folder each time, so the program finds no settings of its own there and stores them.
void BM_FirstStartToFrame(benchmark::State& state) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    state.SkipWithError("no X display");
    return;
  }
  char pattern[] = "/tmp/vx-bench-first-XXXXXX";
  const fs::path base = mkdtemp(pattern);
  MakeTaskFolder(base / "made", static_cast<int>(state.range(0)));
  int status = 0;
  int made = 0;
  std::vector<double> seconds;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = FreshCopy(base, "first" + std::to_string(++made));
    state.ResumeTiming();
    const Started started = StartVx(display, folder.string());
    state.SetIterationTime(started.seconds_to_frame);
    seconds.push_back(started.seconds_to_frame);
    state.PauseTiming();
    test::EndWithin(started.pid, std::chrono::seconds(20), status);
    state.ResumeTiming();
  }
  state.counters["median_ms"] = MedianMs(seconds);
  state.counters["start_goal_ms"] = kStartGoalMs;
  XCloseDisplay(display);
  std::error_code ec;
  fs::remove_all(base, ec);
}
BENCHMARK(BM_FirstStartToFrame)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Each round starts VX on a data folder it has never opened and on one it has (a restart),
// each start followed by one of the minimal Qt Widgets program (bench_frame_twin), so that each
// pair sees the same machine. The time is VX's; max_ratio is the largest of VX's start over
// the twin's start beside it, median_ratio their middle, twin_ms the twin's median and
// slowest_over_twin_median VX's slowest start over that median.
// Aim: every start within 1.3x of the twin's.
// Starts `ours` beside the twin, each round on a new folder and then again on it, and reports
// the ratios of each pair of starts.
void StartsBesideTheTwin(benchmark::State& state, const std::string& ours_program) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    state.SkipWithError("no X display");
    return;
  }
  char pattern[] = "/tmp/vx-bench-twin-XXXXXX";
  const fs::path base = mkdtemp(pattern);
  MakeTaskFolder(base / "made", static_cast<int>(state.range(0)));
  int status = 0;
  int made = 0;
  std::vector<double> ratios, ours_seconds, twin_seconds;
  // One start of each, unmeasured, so that the first figures do not pay for cold caches.
  test::EndWithin(StartVx(display, (base / "made").string(), ours_program).pid,
                  std::chrono::seconds(20), status);
  test::EndWithin(StartVx(display, (base / "made").string(), Twin()).pid, std::chrono::seconds(20),
                  status);
  auto start = [&](const fs::path& folder, const std::string& program, const char* who) {
    const Started started = StartVx(display, folder.string(), program);
    test::EndWithin(started.pid, std::chrono::seconds(20), status);
    if (std::getenv("VX_BENCH_PAIRS")) {
      const double ms = started.seconds_to_frame * 1000;
      std::fprintf(stderr,
                   "  %s %.1f ms: cpu %.1f ms, runqueue %.1f ms, %d threads; GUI thread cpu %.1f "
                   "ms, runqueue %.1f ms, waiting %.1f ms; %ld page faults (%ld read)\n    %s\n",
                   who, ms, started.cpu_ms, started.wait_ms, started.threads, started.gui_cpu_ms,
                   started.gui_wait_ms, ms - started.gui_cpu_ms - started.gui_wait_ms,
                   started.minor_faults + started.major_faults, started.major_faults,
                   started.per_thread.c_str());
    }
    return started.seconds_to_frame;
  };
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = FreshCopy(base, "round" + std::to_string(++made));
    state.ResumeTiming();
    double vx_seconds = 0;
    for (int pass = 0; pass < 2; ++pass) {  // the first start, then the restart
      const double ours = start(folder, ours_program, "ours");
      const double twin = start(folder, Twin(), "twin");
      vx_seconds += ours;
      ratios.push_back(ours / twin);
      ours_seconds.push_back(ours);
      twin_seconds.push_back(twin);
    }
    state.SetIterationTime(vx_seconds / 2);
  }
  state.counters["max_ratio"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["median_ratio"] = MedianMs(ratios) / 1000;
  state.counters["twin_ms"] = MedianMs(twin_seconds);
  // The slowest start over the twin's typical one: a ratio that a single quick start of the twin
  // does not raise, so that the two together tell a slow start of ours from a quick one of the
  // twin's.
  state.counters["slowest_over_twin_median"] =
      *std::max_element(ours_seconds.begin(), ours_seconds.end()) * 1000 / MedianMs(twin_seconds);
  XCloseDisplay(display);
  std::error_code ec;
  fs::remove_all(base, ec);
}
void BM_StartBesideQtTwin(benchmark::State& state) { StartsBesideTheTwin(state, Program()); }
BENCHMARK(BM_StartBesideQtTwin)
    ->Arg(100000)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same rounds with the twin beside itself: the ratios two starts of one program show on this
// machine at this moment, the floor under BM_StartBesideQtTwin's (a busy machine makes single
// starts late, whichever program they are).
void BM_TwinBesideTwin(benchmark::State& state) { StartsBesideTheTwin(state, Twin()); }
BENCHMARK(BM_TwinBesideTwin)
    ->Arg(100000)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--task-folder") {
    MakeTaskFolder(argv[2], std::atoi(argv[3]));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
