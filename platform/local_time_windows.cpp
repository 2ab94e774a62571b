/*
 * Turns the current time into a local date, or 1970-01-01 when conversion fails.
 */
#include "platform/local_time.h"

#include <ctime>

namespace zib::platform {

LocalDate LocalDateNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_s(&local, &now) != 0)
    return {};
  // tm counts years from 1900 and months from 0.
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

} // namespace zib::platform
