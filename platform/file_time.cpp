/*
 * Converts between calendar fields, POSIX instants and a count of 100-nanosecond ticks since 1601.
 * Both directions pass through a day number relative to 1970, shifted by kDays1601To1970. Only the
 * conversion from a POSIX instant consults the time zone; its local fields then take the same
 * plain arithmetic as the rest.
 */
#include "platform/file_time.h"

#include <chrono>
#include <cstdlib>

namespace qm {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day comes last and January and February belong to
  // the year before.
  y -= m <= 2;
  // The calendar repeats every 400 years, or 146097 days; subtracting 399 makes the division round
  // down for negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days before the month, counted from March: April gives (153 * 1 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, using the same March-based years.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days so far, so that dividing by 365 gives the year within the era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

const int64_t kDays1601To1970 = -DaysFromCivil(1601, 1, 1);

// Rounds towards minus infinity, so times before 1601 keep remainders that are not negative:
// second -1 falls on day -1 with 86399 left, which is 23:59:59.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

FileTime FileTimeFromLocal(const LocalDateTime& when) {
  const int64_t days = DaysFromCivil(when.year, static_cast<unsigned>(when.month), static_cast<unsigned>(when.day)) +
                       kDays1601To1970;
  const int64_t seconds = days * 86400 + when.hour * 3600 + when.minute * 60 + when.second;
  return seconds * kFileTimeTicksPerSecond + when.hundredNanoseconds;
}

LocalDateTime LocalFromFileTime(FileTime time) {
  LocalDateTime out;
  const int64_t seconds = FloorDiv(time, kFileTimeTicksPerSecond);
  out.hundredNanoseconds = time - seconds * kFileTimeTicksPerSecond;
  const int64_t days = FloorDiv(seconds, 86400);
  int64_t rest = seconds - days * 86400;
  CivilFromDays(days - kDays1601To1970, out.year, out.month, out.day);
  out.hour = static_cast<int>(rest / 3600);
  rest %= 3600;
  out.minute = static_cast<int>(rest / 60);
  out.second = static_cast<int>(rest % 60);
  return out;
}

FileTime LocalFileTimeFromUnix(time_t seconds, long nanoseconds) {
  struct tm local {};
  localtime_r(&seconds, &local);
  LocalDateTime when;
  when.year = local.tm_year + 1900;
  when.month = local.tm_mon + 1;
  when.day = local.tm_mday;
  when.hour = local.tm_hour;
  when.minute = local.tm_min;
  // A leap second may arrive as 60; it is held at 59 to stay within its minute.
  when.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  when.hundredNanoseconds = nanoseconds / 100;
  return FileTimeFromLocal(when);
}

FileTime LocalNow() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return LocalFileTimeFromUnix(now.tv_sec, now.tv_nsec);
}

void SettleLocalTimeZone() {
  // The same zone the C library takes without TZ; a change of it during the run is not seen.
  if (std::getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
}

}  // namespace qm
