// Date-times as the settings and the filters hold them: local time, 100-nanosecond steps since
// 1601-01-01 00:00:00, never converted to universal time.
#pragma once

#include <cstdint>
#include <ctime>

namespace qm {

using FileTime = int64_t;

struct LocalDateTime {
  int year = 1601;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t hundredNanoseconds = 0;  // 0 .. 9 999 999
};

constexpr int64_t kFileTimeTicksPerSecond = 10'000'000;

// Plain calendar arithmetic, no time zone.
FileTime FileTimeFromLocal(const LocalDateTime& when);
LocalDateTime LocalFromFileTime(FileTime time);

// A POSIX instant (UTC seconds and nanoseconds) as local file time.
FileTime LocalFileTimeFromUnix(time_t seconds, long nanoseconds);

// The current local date and time.
FileTime LocalNow();

// Call first thing in main, before any thread: names the local time zone in TZ when nothing does.
// Without a TZ, the C library reads the status of /etc/localtime again at every local-time
// conversion, under one lock for all threads (a search converts the time of each zip member).
void SettleLocalTimeZone();

}  // namespace qm
