#include "program/common/task_failure_notice.h"

#include <mutex>
#include <set>
#include <utility>

#include "program/common/task_log.h"
#include "program/common/task_road_services.h"
#include "runtime/threads.h"

namespace vx {
namespace {

using NoticeKey = std::pair<std::int32_t, std::string>;

// The boxes open now, by task and cause. A box is answered on its own thread (or, in tests, on
// any), so the set has a lock of its own.
std::mutex open_mutex;
std::set<NoticeKey> open_notices;

void Closed(const NoticeKey& key) {
  std::lock_guard lock(open_mutex);
  open_notices.erase(key);
}

}  // namespace

bool TellTaskFailure(const TaskFailure& failure) {
  TaskLog(failure.log_text, failure.log_label);
  NoticeKey key{failure.task_id, failure.cause};
  {
    std::lock_guard lock(open_mutex);
    if (!open_notices.insert(key).second) return false;
  }
  TaskRoadServices& services = CurrentTaskRoadServices();
  std::function<void()> closed = [key] { Closed(key); };
  if (services.show_notice) {
    services.show_notice(failure.box, std::move(closed));
  } else {
    START([messages = services.messages, box = failure.box, closed = std::move(closed)] {
      messages->Show(box);
      closed();
    });
  }
  return true;
}

}  // namespace vx
