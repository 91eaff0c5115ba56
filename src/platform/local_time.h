#pragma once

// Local wall-clock date and time as text, in the default date-and-time form ("%c") of the
// process's LC_TIME locale. These functions never change the locale: the app selects it
// once at start, so text written and read in one run uses the same form. A text written
// under another locale may not read back (ParseLocalTime then gives nullopt).
//
// POSIX only (Linux, Android, emscripten): relies on localtime_r and strptime.

#include <ctime>
#include <optional>
#include <string>

namespace hp {

std::string FormatLocalTime(std::time_t t);
std::string FormatLocalNow();

// nullopt unless the whole text (trailing whitespace aside) reads as a local date and
// time; daylight saving is worked out for the date read.
std::optional<std::time_t> ParseLocalTime(const std::string& text);

// 1 January of year 1, 00:00:00, written like FormatLocalTime: the text an unset stored
// date is compared against.
std::string EarliestDateText();

}  // namespace hp
