// The wall clock's text: one instant, read back the same whatever the zone it was written in.
#include "platform/wall_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace hp {
namespace {

// The expected texts below are literals worked out from this instant, so a different start would
// invalidate the rows built on it.
constexpr WallTime kStart = FakeWallClock::kStart;  // 2027-01-02T04:37:05Z

// Each row is checked both ways: formatting with the offset must give the text, and parsing the
// text must give back the instant. In the row with offset 3659, the 59 seconds must be dropped
// before the local time is worked out. Keeping them would give 05:38:04+01:00, which reads back 59
// seconds late.
TEST(WallClockText, IsLocalTimeWithItsOffsetAndReadsBackToTheInstant) {
  const struct {
    WallTime t;
    int offset;
    const char* text;
  } cases[] = {
      {kStart, 0, "2027-01-02T04:37:05+00:00"},
      {kStart, 3600, "2027-01-02T05:37:05+01:00"},
      {kStart, 19800, "2027-01-02T10:07:05+05:30"},
      {kStart, -12600, "2027-01-02T01:07:05-03:30"},
      {kStart, -18000, "2027-01-01T23:37:05-05:00"},      // the day before, locally
      {kStart, 50400, "2027-01-02T18:37:05+14:00"},
      {0, 0, "1970-01-01T00:00:00+00:00"},
      {-1, 0, "1969-12-31T23:59:59+00:00"},
      {1835438400, 0, "2028-02-29T12:00:00+00:00"},       // a leap day
      {-62135596800, 0, "0001-01-01T00:00:00+00:00"},     // the first representable
      {253402300799, 0, "9999-12-31T23:59:59+00:00"},     // the last
      {kStart, 3600 + 59, "2027-01-02T05:37:05+01:00"},   // seconds of an offset are dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatWallTime(c.t, c.offset), c.text);
    EXPECT_EQ(ParseWallTime(c.text), std::optional<WallTime>(c.t));
  }
  // Z is read as a zero offset, although the writer spells that offset +00:00.
  EXPECT_EQ(ParseWallTime("2027-01-02T04:37:05Z"), std::optional<WallTime>(kStart));
  // One second before the first representable instant, and below it one second after the last:
  // both give an empty text.
  EXPECT_EQ(FormatWallTime(-62135596801, 0), "") << "year 0";
  EXPECT_EQ(FormatWallTime(253402300800, 0), "") << "year 10000";
  EXPECT_EQ(FormatWallTime(kStart, 86400), "") << "an offset of a day";
}

// Apart from the empty text and the locale's form, the entries are near misses of a valid text.
// The signed year is there because a general number parser would accept "+027".
TEST(WallClockText, AnyOtherTextIsRefused) {
  for (const char* text : {
           "",
           "2027-01-02T04:37:05",                // no offset
           "2027-01-02 04:37:05+00:00",          // no T
           "2027-01-02T04:37:05+0000",           // offset without its colon
           "2027-01-02T04:37:05+00:00 ",         // anything after it
           "2027-01-02T04:37:05.5+00:00",        // fractions are not written
           "Sat Jan  2 04:37:05 2027",           // a locale's own form
           "2027-02-29T00:00:00+00:00",          // not a leap year
           "2028-02-30T00:00:00+00:00",
           "2027-13-01T00:00:00+00:00",
           "2027-00-10T00:00:00+00:00",
           "2027-01-00T00:00:00+00:00",
           "2027-01-02T24:00:00+00:00",
           "2027-01-02T04:60:00+00:00",
           "2027-01-02T04:37:60+00:00",
           "2027-01-02T04:37:05+24:00",
           "2027-01-02T04:37:05+05:60",
           "0000-01-01T00:00:00+00:00",
           "+027-01-02T04:37:05+00:00",
           "2027-01-02T04:37:05z",
       }) {
    EXPECT_EQ(ParseWallTime(text), std::nullopt) << text;
  }
  // The valid text is 25 characters, so a length of 26 takes in the NUL. A plain char pointer
  // would end before it and hide the case.
  EXPECT_EQ(ParseWallTime(std::string_view("2027-01-02T04:37:05+00:00\0", 26)), std::nullopt) << "a NUL after it";
}

// The system's zone, set as a phone's would be; POSIX zone texts need no zone database.
class SystemZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied, because a later setenv may invalidate the pointer getenv returned.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    // An unset TZ differs from an empty one, so it is removed again rather than set to "".
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void Zone(const char* tz) {
    // POSIX zone texts count westward: "IST-5:30" is 5 h 30 min ahead of UTC, an offset of +19800.
    setenv("TZ", tz, 1);
    tzset();
  }
  std::optional<std::string> saved_;
};

TEST_F(SystemZone, TextWrittenInOneZoneNamesTheSameInstantInAnother) {
  const SystemWallClock clock;
  const WallTime july = kStart + 181 * 86400;  // 2027-07-02, summer time in the north
  const struct {
    const char* tz;
    WallTime t;
    int offset;
    const char* text;
  } cases[] = {
      {"UTC0", kStart, 0, "2027-01-02T04:37:05+00:00"},
      {"IST-5:30", kStart, 19800, "2027-01-02T10:07:05+05:30"},
      {"EST5EDT,M3.2.0,M11.1.0", kStart, -18000, "2027-01-01T23:37:05-05:00"},
      {"EST5EDT,M3.2.0,M11.1.0", july, -14400, "2027-07-02T00:37:05-04:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    // Set again for each case, since the inner loop leaves the last reading zone in force.
    Zone(c.tz);
    EXPECT_EQ(clock.UtcOffset(c.t), c.offset);
    const std::string text = FormatWallTime(c.t, clock.UtcOffset(c.t));
    EXPECT_EQ(text, c.text);
    // Parsing must rest on the offset in the text alone, so the process zone is changed between
    // writing and reading.
    for (const char* other : {"UTC0", "IST-5:30", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
      Zone(other);
      EXPECT_EQ(ParseWallTime(text), std::optional<WallTime>(c.t)) << "read in " << other;
    }
  }
  Zone("IST-5:30");
  // The clock reading is bracketed by two calls of std::time. Both bounds are inclusive because
  // the text holds whole seconds.
  const WallTime before = WallTime(std::time(nullptr));
  const std::optional<WallTime> now = ParseWallTime(WallTimeText(clock));
  ASSERT_TRUE(now);
  EXPECT_GE(*now, before);
  EXPECT_LE(*now, WallTime(std::time(nullptr)));
}

}  // namespace
}  // namespace hp
