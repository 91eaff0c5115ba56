#include "platform/local_time.h"

#include <gtest/gtest.h>
#include <time.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The functions read the process's LC_TIME and time zone; each test puts them back.
class LocalTime : public ::testing::Test {
 protected:
  void SetUp() override {
    locale_ = std::setlocale(LC_TIME, nullptr);
    const char* tz = std::getenv("TZ");
    if (tz) tz_ = tz;
  }
  void TearDown() override {
    std::setlocale(LC_TIME, locale_.c_str());
    if (tz_)
      ::setenv("TZ", tz_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  static void UseZone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }

  std::string locale_;
  std::optional<std::string> tz_;
};

TEST_F(LocalTime, FormattedTextParsesBackToTheSameSecond) {
  // Written as POSIX rules so no zone files are needed; the second zone has summer time,
  // which the parse must work out by itself.
  const char* zones[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"};
  const std::time_t times[] = {
      1700000000,  // November
      1720000000,  // July: summer time
      946684799,   // the last second of 1999 in UTC
      std::time(nullptr),
  };
  // Locales missing on this machine are passed over; "C" is always there.
  const char* locales[] = {"C",           "C.UTF-8",     "en_US.UTF-8",
                           "de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8"};
  for (const char* locale : locales) {
    if (!std::setlocale(LC_TIME, locale)) continue;
    for (const char* zone : zones) {
      UseZone(zone);
      for (const std::time_t t : times) {
        const std::string text = hp::FormatLocalTime(t);
        SCOPED_TRACE(std::string(locale) + " / " + zone + " / " + text);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(hp::ParseLocalTime(text), std::optional<std::time_t>(t));
        EXPECT_EQ(hp::ParseLocalTime(text + "  "), std::optional<std::time_t>(t));
      }
    }
  }
}

TEST_F(LocalTime, TextThatIsNotADateGivesNothing) {
  std::setlocale(LC_TIME, "C");
  const std::string good = hp::FormatLocalTime(1700000000);
  const std::string bad[] = {
      "",
      "   ",
      "garbage",
      "Tue Nov 14 22:13:20",
      good + " and more",
      "x" + good,
      good + std::string(1, '\0') + "hidden",
  };
  for (const std::string& text : bad) EXPECT_EQ(hp::ParseLocalTime(text), std::nullopt) << text;
}

TEST_F(LocalTime, EarliestDateIsWrittenLikeAnyOtherDate) {
  std::setlocale(LC_TIME, "C");
  EXPECT_EQ(hp::EarliestDateText(), "Mon Jan  1 00:00:00 1");
  EXPECT_NE(hp::EarliestDateText(), hp::FormatLocalNow());
  hp::ParseLocalTime(hp::EarliestDateText());  // whatever it gives, it must not fail hard

  for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8"}) {
    if (!std::setlocale(LC_TIME, locale)) continue;
    EXPECT_FALSE(hp::EarliestDateText().empty()) << locale;
  }
}

}  // namespace
