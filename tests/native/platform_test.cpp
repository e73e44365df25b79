// The platform interface's own helper: a system-clock time as milliseconds since the Unix epoch.

#include "shell/platform.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using std::chrono::system_clock;
using namespace std::chrono_literals;

TEST(UnixMs, CountsFromTheEpochAndAnswersZeroBeforeIt) {
  struct Case {
    const char* name;
    // The literals in the cases convert to the clock's own tick implicitly, which compiles only
    // where no precision is lost.
    system_clock::duration since_epoch;
    std::uint64_t ms;
  };
  // Negative times are the risky ones: -1 ms cast straight to an unsigned 64-bit number would wrap
  // to 18446744073709551615. 1999 us and -999 us pin the rounding, to 1 and 0.
  const std::vector<Case> cases = {
      {"the epoch", 0ms, 0},
      {"a millisecond after", 1ms, 1},
      {"part of a millisecond is dropped", 1999us, 1},
      {"a date in 2023", 1'700'000'000'000ms, 1'700'000'000'000},
      {"part of a millisecond before", -999us, 0},
      {"a millisecond before", -1ms, 0},
      {"a clock set to 1969", -86'400'000ms, 0},
      {"the earliest time the clock holds", system_clock::duration::min(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shell::unix_ms(system_clock::time_point(c.since_epoch)), c.ms);
  }
}

}  // namespace
