#include "platform/local_time.h"

namespace zib::platform {

int64_t DaysSinceEpoch(const LocalDate& date) {
  // Counts in 400-year eras of 146097 days, with years starting in March so that the leap day
  // falls at the end of a year.
  int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
  int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

} // namespace zib::platform
