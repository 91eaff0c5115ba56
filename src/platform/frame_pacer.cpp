/*
 * Paces a loop by giving each frame a due time on a steady clock, sleeping until then and
 * recording how late the wait ended. NextDue works out the time from values alone, while
 * WaitForNextFrame keeps the last due time between calls and feeds Lateness, whose histogram
 * answers percentile queries.
 */
#include "platform/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace hp {

FramePacer::Clock::time_point FramePacer::NextDue(Clock::time_point due, Clock::time_point now, int fps,
                                                 std::uint64_t* skipped) {
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60)));
  const Clock::time_point next = due + period;
  if (next + period >= now) return next;
  // At 50 fps with due at 0 ms, now at 35 still returns 20, but now at 70 counts (70 - 20) / 20 =
  // 2 skipped.
  if (skipped) *skipped += std::uint64_t((now - next) / period);
  return now;
}

void FramePacer::WaitForNextFrame(int fps, const SleepFunction& sleepUntil) {
  const Clock::time_point now = Clock::now();
  due_ = NextDue(started_ ? due_ : now, now, fps, &skipped_);
  started_ = true;
  if (due_ > now) {
    if (sleepUntil)
      sleepUntil(due_);
    else
      std::this_thread::sleep_until(due_);
  }
  lateness_.Add(std::chrono::duration<double, std::milli>(Clock::now() - due_).count());
}

void FramePacer::Lateness::Add(double ms) {
  ms = std::max(ms, 0.0);
  const auto bucket = std::min(std::size_t(ms / kBucketMs), buckets.size() - 1);
  ++buckets[bucket];
  ++count;
  maxMs = std::max(maxMs, ms);
}

double FramePacer::Lateness::PercentileMs(double share) const {
  if (count == 0) return 0;
  // At least one frame is wanted, or a tiny share would stop at an empty first bucket.
  const auto wanted = std::max<std::uint64_t>(std::uint64_t(std::clamp(share, 0.0, 1.0) * double(count)), 1);
  std::uint64_t seen = 0;
  std::size_t i = 0;
  while ((seen += buckets[i]) < wanted && i + 1 < buckets.size()) ++i;
  // The last bucket has no upper edge but the latest frame.
  return i + 1 < buckets.size() ? std::min(double(i + 1) * kBucketMs, maxMs) : maxMs;
}

}  // namespace hp
