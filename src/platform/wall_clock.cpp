/*
 * Converts between a count of seconds and ISO 8601 text with plain integer date arithmetic; only
 * the clock reading and the UTC offset come from the system. Formatting adds the offset, splits
 * the sum into a day and a second of that day, and turns the day into a date. Parsing checks the
 * layout, then the ranges, and runs the same steps backwards.
 */
#include "platform/wall_clock.h"

#include <time.h>

#include <cstdio>
#include <ctime>

namespace hp {
namespace {

constexpr std::int64_t kDay = 86400;

bool IsLeap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table unchecked.
int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar. Counted in
// 400-year eras from 1 March of year 0, so that the leap day ends a year and needs no case.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  const std::int64_t y = month <= 2 ? year - 1 : year;
  // Division truncates towards zero, so negative years are shifted first: year -1 gives era -1 and
  // year 399 of it.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;                        // 0 … 399
  // The fraction yields the days before each month counted from March: April is month 1, and (153
  // + 2) / 5 = 31.
  const std::int64_t dayOfYear = (153 * ((month + 9) % 12) + 2) / 5 + day - 1;  // from 1 March
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;  // 719468: days from 0000-03-01 to 1970-01-01
}

struct Civil {
  std::int64_t year;
  int month, day;
};

// The inverse of DaysFromCivil.
Civil CivilFromDays(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  // Leap days are taken out before dividing by 365. The era's last day, 146096, becomes 146096 -
  // 100 + 4 - 1 = 145999, which is still year 399.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;  // month from March, 0 … 11
  const int day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = int(mp < 10 ? mp + 3 : mp - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Rounds down, so an instant before 1970 keeps a second of day from 0 up: -1 is day -1, second
// 86399.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads exactly `width` decimal digits at text[at].
bool Digits(std::string_view text, std::size_t at, std::size_t width, int& out) {
  if (at + width > text.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

WallTime SystemWallClock::Now() const { return WallTime(std::time(nullptr)); }

int SystemWallClock::UtcOffset(WallTime t) const {
  // The local calendar fields read as if they were UTC, minus the instant.
  const std::time_t at = std::time_t(t);
  std::tm local{};
  if (!localtime_r(&at, &local)) return 0;
  // One hour ahead of UTC, instant 0 reads as 01:00, which gives 3600.
  const std::int64_t asUtc = DaysFromCivil(std::int64_t(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday) * kDay +
                             local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return int(asUtc - t);
}

std::string FormatWallTime(WallTime t, int utcOffset) {
  if (utcOffset <= -kDay || utcOffset >= kDay) return {};
  // The same cut offset shifts the time and is printed, so the text still names t exactly: 3659
  // becomes 3600, and -90 becomes -60.
  const int offset = utcOffset - utcOffset % 60;  // towards zero: the minutes the text can say
  const std::int64_t local = t + offset;
  const std::int64_t days = FloorDiv(local, kDay);
  const std::int64_t secondOfDay = local - days * kDay;
  const Civil date = CivilFromDays(days);
  if (date.year < 1 || date.year > 9999) return {};
  const int away = offset < 0 ? -offset : offset;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", int(date.year), date.month, date.day,
                int(secondOfDay / 3600), int(secondOfDay / 60 % 60), int(secondOfDay % 60), offset < 0 ? '-' : '+',
                away / 3600, away / 60 % 60);
  return text;
}

std::string WallTimeText(const WallClock& clock) {
  // Read once, so that the offset belongs to the very instant written.
  const WallTime now = clock.Now();
  return FormatWallTime(now, clock.UtcOffset(now));
}

std::optional<WallTime> ParseWallTime(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS then Z or ±HH:MM
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The length test comes before the fixed positions are read, as they reach index 18.
  if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, month) ||
      text[7] != '-' || !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour) ||
      text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
    return std::nullopt;
  int offset = 0;
  if (text.size() == 20 && text[19] == 'Z') {
    offset = 0;
  } else if (text.size() == 25 && (text[19] == '+' || text[19] == '-') && text[22] == ':') {
    int offHours = 0, offMinutes = 0;
    if (!Digits(text, 20, 2, offHours) || !Digits(text, 23, 2, offMinutes) || offHours > 23 || offMinutes > 59)
      return std::nullopt;
    // The sign covers the minutes too: -05:30 is -19800.
    offset = (offHours * 3600 + offMinutes * 60) * (text[19] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  // The month is tested before DaysInMonth uses it.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59)
    return std::nullopt;
  const std::int64_t local = DaysFromCivil(year, month, day) * kDay + hour * 3600 + minute * 60 + second;
  // 05:37:05+01:00 loses 3600 seconds and becomes 04:37:05 UTC.
  return local - offset;
}

}  // namespace hp
