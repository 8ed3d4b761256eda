// File times given explicitly, so that a test need not sleep until the clock has moved on.
#pragma once

#include <time.h>

#include <string>

namespace qm::test {

// The file's modification time (and access time) become when; throws std::runtime_error on failure.
void SetModifiedTime(const std::string& path, const timespec& when);
// Moves the file's modification time seconds later than it is: a rewrite in the same clock tick as
// the state a program remembers still differs from it.
void MoveModifiedTimeLater(const std::string& path, int seconds = 2);
// The status change time cannot be given: it is the file clock's when the status changes. Waits
// (touching a probe file in folder) until that clock has passed after, so that the next change of
// any file falls after it. The file clock is coarser than CLOCK_REALTIME: a tick or two, unless
// after asks for a later second.
void WaitForFileClockPast(const std::string& folder, const timespec& after);

// Waits until time() has passed second: for code that names or compares by whole seconds.
void WaitForSecondPast(time_t second);

}  // namespace qm::test
