/*
 * Checks how each frame's due time follows from the last one, and how lateness is summed up in
 * percentiles. Times are passed in as values, so no test sleeps or reads a clock.
 */
#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

namespace hp {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;

TEST(FramePacer, EachFrameIsDueAPeriodAfterTheLastWasDue) {
  const Clock::time_point due{std::chrono::seconds(100)};
  const auto at60 = microseconds(16667);
  struct Case {
    const char* what;
    microseconds now;  // after `due`
    int fps;
    microseconds expected;  // after `due`
    int skipped;
  };
  // The limit is one period behind the new due time. At 33000 the frame due at 16667 is 16333 late
  // and keeps its place; at 34000 it is 17333 late, so the count restarts from now with one frame
  // skipped. After a full second it is 983333 late, which is 59 periods.
  const Case cases[] = {
      {"on time, the frame's own time does not count", microseconds(3000), 60, at60, 0},
      {"a frame that ran long is followed at once", microseconds(20000), 60, at60, 0},
      {"up to a frame behind is caught up", microseconds(33000), 60, at60, 0},
      {"further behind starts afresh", microseconds(34000), 60, microseconds(34000), 1},
      {"a long stall leaves out its frames", microseconds(1000000), 60, microseconds(1000000), 59},
      {"another rate", microseconds(1000), 30, microseconds(33333), 0},
      {"no rate set runs at 60", microseconds(1000), 0, at60, 0},
  };
  for (const Case& c : cases) {
    std::uint64_t skipped = 0;
    const auto next = FramePacer::NextDue(due, due + c.now, c.fps, &skipped);
    EXPECT_NEAR(double(std::chrono::duration_cast<microseconds>(next - due).count()), double(c.expected.count()), 1)
        << c.what;
    EXPECT_EQ(skipped, std::uint64_t(c.skipped)) << c.what;
  }
  // Sixty frames on time take one second, to within rounding.
  Clock::time_point t = due;
  for (int i = 0; i < 60; ++i) t = FramePacer::NextDue(t, t, 60);
  EXPECT_NEAR(std::chrono::duration<double>(t - due).count(), 1.0, 1e-6);
}

TEST(FramePacer, LatenessPercentilesComeFromTheBuckets) {
  FramePacer::Lateness late;
  EXPECT_EQ(late.PercentileMs(0.5), 0);
  // Of these 100 values, 1.25 is the 99th and 250 the last. A percentile gives the upper edge of a
  // 0.1 ms bucket, so 0.03 reads as 0.1 and 1.25 as 1.3; past the last bucket the maximum is
  // given.
  for (int i = 0; i < 98; ++i) late.Add(0.03);
  late.Add(1.25);
  late.Add(250);  // beyond the last bucket
  EXPECT_DOUBLE_EQ(late.PercentileMs(0.5), 0.1);
  EXPECT_DOUBLE_EQ(late.PercentileMs(0.99), 1.3);
  EXPECT_DOUBLE_EQ(late.PercentileMs(1), 250);
  EXPECT_DOUBLE_EQ(late.maxMs, 250);
}

}  // namespace
}  // namespace hp
