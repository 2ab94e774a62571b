#pragma once
// The local calendar date. Thread: any.
#include <cstdint>

namespace zib::platform {

struct LocalDate {
  int year = 1970;
  int month = 1; // 1..12
  int day = 1;   // 1..31
};

// Today in the local time zone (localtime_r, on Windows localtime_s, of the current time).
LocalDate LocalDateNow();

// Days from 1970-01-01 to the given date in the proleptic Gregorian calendar; negative before.
int64_t DaysSinceEpoch(const LocalDate& date);

} // namespace zib::platform
