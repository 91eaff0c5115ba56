#pragma once

// Wall-clock time, for what goes on while the game is closed (lives come back by it), and the
// text it is kept as: ISO 8601 local time with its offset from UTC, "2027-01-02T05:37:05+01:00".
// That text names one instant on any device, in any locale and time zone, unlike the
// locale's own date form, which another locale may not read back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hp {

// Whole seconds since 1970-01-01 00:00:00 UTC.
using WallTime = std::int64_t;

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual WallTime Now() const = 0;
  // How far local time at t is ahead of UTC, in seconds (negative west of Greenwich).
  virtual int UtcOffset(WallTime t) const = 0;
};

// The system's clock and time zone.
class SystemWallClock final : public WallClock {
 public:
  WallTime Now() const override;
  int UtcOffset(WallTime t) const override;
};

// Stands still until told to move: tests, and headless runs, which must give the same
// result on every run.
class FakeWallClock final : public WallClock {
 public:
  // 2027-01-02T04:37:05Z. Every headless run starts here, so that the exit time one run
  // stores is where the next one's clock starts (plus its offset).
  static constexpr WallTime kStart = 1798864625;

  explicit FakeWallClock(WallTime now = kStart, int utcOffset = 0) : now_(now), utcOffset_(utcOffset) {}
  WallTime Now() const override { return now_; }
  int UtcOffset(WallTime) const override { return utcOffset_; }
  void Set(WallTime now) { now_ = now; }
  void Advance(WallTime seconds) { now_ += seconds; }
  void SetUtcOffset(int seconds) { utcOffset_ = seconds; }

 private:
  WallTime now_;
  int utcOffset_;
};

// t as local time with the given offset (cut to whole minutes, as ISO 8601 writes it), to
// the second. Empty when the local year falls outside 1 to 9999 or the offset is a day or more.
std::string FormatWallTime(WallTime t, int utcOffset);
// The clock's now, as FormatWallTime writes it.
std::string WallTimeText(const WallClock& clock);
// The instant a text of exactly that form names ("Z" is read as +00:00); nullopt for any
// other text, and for dates and times that do not exist (30 February, 24:00).
std::optional<WallTime> ParseWallTime(std::string_view text);

}  // namespace hp
