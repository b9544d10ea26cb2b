// A clock that reads a moment of world time in the time zone a test names, as the system clock
// reads it in local time: with it a test walks across the changes of summer time. The moment
// moves only when told; an offset puts the clock shown ahead or behind, as a user who sets the
// clock does, while the moment itself goes on.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/dates.h"

namespace vx::test {

// Sets TZ for the life of a scope and puts the previous one back after.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* previous = getenv("TZ")) previous_ = previous;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Hundredths of a second since 1970 of a date and time of world time (UTC).
inline std::int64_t WorldMoment(int year, int month, int day, int hour, int minute,
                                int second = 0) {
  tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  return std::int64_t{timegm(&parts)} * 100;
}

class ZonedClock final : public ClockSource {
 public:
  explicit ZonedClock(std::int64_t moment) : moment_(moment) {}
  std::int32_t Today() const override {
    const tm parts = Local();
    return DATE(parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900);
  }
  std::int32_t Clock() const override {
    const tm parts = Local();
    return MakeTime(parts.tm_hour, parts.tm_min, parts.tm_sec > 59 ? 59 : parts.tm_sec,
                    static_cast<int>(Shown() % 100));
  }
  std::int64_t Moment() const { return moment_; }
  void Advance(std::int64_t hundredths) { moment_ += hundredths; }
  // The clock shown this many hundredths ahead of the moment (behind when negative).
  void SetOffset(std::int64_t hundredths) { offset_ = hundredths; }

 private:
  std::int64_t Shown() const { return moment_ + offset_; }
  tm Local() const {
    const time_t seconds = static_cast<time_t>(Shown() / 100);
    tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
  }
  std::int64_t moment_;
  std::int64_t offset_ = 0;
};

}  // namespace vx::test
