#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

namespace hp {

// Keeps a loop to a frame rate where nothing else does (no vsync, or a frame that presents
// nothing): it sleeps once a frame, until that frame is due. Each frame is due one period
// after the one before was due, not one period after it ended, so neither the frame's own
// time nor a sleep's overshoot slows the rate down. A loop that fell more than a frame
// behind (a stall, a debugger) starts afresh from now rather than running a burst of frames.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // When the frame after the one due at `due` is due, at `fps` frames a second (60 when
  // not positive), seen at `now`; adds to *skipped the frames left out by starting afresh.
  static Clock::time_point NextDue(Clock::time_point due, Clock::time_point now, int fps,
                                   std::uint64_t* skipped = nullptr);

  // Sleeps until the next frame is due; at once when it already is. `sleepUntil`, when
  // given, does the sleeping (and whatever else the wait is good for).
  using SleepFunction = std::function<void(Clock::time_point)>;
  void WaitForNextFrame(int fps, const SleepFunction& sleepUntil = {});

  // How late frames began after they were due, for checking the loop on a real screen.
  struct Lateness {
    static constexpr double kBucketMs = 0.1;
    std::array<std::uint32_t, 200> buckets{};  // by kBucketMs; the last holds all later ones
    std::uint64_t count = 0;
    double maxMs = 0;
    void Add(double ms);
    // The lateness that the given share (0 to 1) of frames kept within, to a bucket.
    double PercentileMs(double share) const;
  };
  const Lateness& lateness() const { return lateness_; }
  // Frames left out after stalls.
  std::uint64_t skipped() const { return skipped_; }

 private:
  Clock::time_point due_{};
  bool started_ = false;
  Lateness lateness_;
  std::uint64_t skipped_ = 0;
};

}  // namespace hp
