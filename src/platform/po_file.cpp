/*
 * Turns the text of a translation file into a list of entries, or into one message naming the file
 * and line. ParsePo walks the text line by line with three states: between entries, after a msgid,
 * after a msgstr. Each line is checked as UTF-8, trimmed, and its strings go through Unquote,
 * which puts its reason in `why` when it refuses. An entry is stored only once something ends it:
 * a blank or comment line, the next msgid or the end of the text. The first error ends the parse
 * and drops the entries gathered so far.
 */
#include "platform/po_file.h"

#include <map>
#include <optional>

#include "platform/text_input.h"

namespace hp {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// A carriage return is dropped at the end only, which lets files with CRLF line ends read like the
// others.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsSpace(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The length of the UTF-8 sequence at the start of s, 0 when it is not one (overlong forms,
// surrogates and code points past U+10FFFF included).
std::size_t Utf8Length(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // Read before any size check, so s must not be empty; the loop in ValidUtf8 sees to that.
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  // The smallest code point that needs n bytes. The bytes C0 80 decode to 0, below 0x80, and are
  // refused as overlong.
  unsigned min = 0;
  unsigned cp = 0;
  if ((c & 0xe0) == 0xc0) {
    n = 2, min = 0x80, cp = c & 0x1fu;
  } else if ((c & 0xf0) == 0xe0) {
    n = 3, min = 0x800, cp = c & 0x0fu;
  } else if ((c & 0xf8) == 0xf0) {
    n = 4, min = 0x10000, cp = c & 0x07u;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xc0) != 0x80) return 0;
    // Each further byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (b(i) & 0x3fu);
  }
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return n;
}

bool ValidUtf8(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = Utf8Length(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

// A quoted string that makes up the whole of `s`, unescaped; the reason when it is not one.
std::optional<std::string> Unquote(std::string_view s, std::string* why) {
  if (s.empty() || s.front() != '"') {
    *why = "expected a quoted string";
    return std::nullopt;
  }
  std::string out;
  std::size_t i = 1;
  for (; i < s.size() && s[i] != '"'; ++i) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) < 0x20) {
      *why = "a control byte in a string (write a line break as \\n)";
      return std::nullopt;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash at the very end leaves the loop with i at s.size(), which is reported below as a
    // missing closing quote.
    if (++i == s.size()) break;
    switch (s[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      default:
        *why = "unknown escape \\" + Printable(s.substr(i, 1));
        return std::nullopt;
    }
  }
  if (i >= s.size()) {
    *why = "the string has no closing quote";
    return std::nullopt;
  }
  // Here i is the closing quote. Callers pass trimmed text, so blanks after the quote don't count
  // as text.
  if (i + 1 != s.size()) {
    *why = "text after the closing quote";
    return std::nullopt;
  }
  return out;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The charset the header names, empty when it names none.
std::string HeaderCharset(const std::string& header) {
  const std::string key = "charset=";
  const std::size_t at = header.find(key);
  if (at == std::string::npos) return {};
  // The name runs to a semicolon, blank, line break or the end: "charset=UTF-8\n" gives "UTF-8".
  std::size_t end = at + key.size();
  while (end < header.size() && header[end] != ';' && header[end] != '\n' && !IsSpace(header[end])) ++end;
  return header.substr(at + key.size(), end - at - key.size());
}

bool IsUtf8Name(const std::string& name) {
  std::string lower;
  for (char c : name) lower += Lower(c);
  return lower == "utf-8" || lower == "utf8";
}

}  // namespace

PoRead ParsePo(std::string_view text, const std::string& fileName) {
  enum class At { kBetween, kId, kText };
  At at = At::kBetween;
  PoRead out;
  PoEntry entry;
  // The header is entered too, under the empty id, which is how a second one is noticed.
  std::map<std::string, int, std::less<>> seen;  // term → line
  int number = 0;
  std::string why;
  auto fail = [&](int line, const std::string& reason) {
    out.entries.clear();
    out.error = fileName + ", line " + std::to_string(line) + ": " + reason;
    return out;
  };
  // Ends the entry being read, if any; false (with `why`) when it cannot be kept.
  int failLine = 0;
  auto finish = [&]() -> bool {
    if (at == At::kBetween) return true;
    if (at == At::kId) {
      why = "msgid without a msgstr";
      failLine = entry.line;
      return false;
    }
    at = At::kBetween;
    // The id is copied into the map, so the entry can still be moved out below. On a repeat, `it`
    // is the earlier entry and gives its line.
    if (auto [it, fresh] = seen.emplace(entry.id, entry.line); !fresh) {
      why = entry.id.empty() ? "a second header (empty msgid)"
                             : "term '" + Printable(entry.id) + "' given twice (first on line " +
                                   std::to_string(it->second) + ")";
      failLine = entry.line;
      return false;
    }
    if (entry.id.empty()) {
      const std::string charset = HeaderCharset(entry.text);
      if (!charset.empty() && !IsUtf8Name(charset)) {
        why = "the header names charset '" + Printable(charset) + "'; only UTF-8 is read";
        failLine = entry.line;
        return false;
      }
    } else {
      out.entries.push_back(std::move(entry));
    }
    entry = {};
    return true;
  };

  std::string_view rest = SkipByteOrderMark(text);
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    const std::string_view raw = rest.substr(0, nl);
    // The last line may lack a line break. Without the npos case, nl + 1 would wrap to 0 and the
    // loop would read the same line forever.
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    ++number;
    if (!ValidUtf8(raw)) return fail(number, "bytes that are not UTF-8: " + Printable(raw));
    const std::string_view line = Trimmed(raw);
    if (line.empty() || line.front() == '#') {
      // Comments and blank lines separate entries; inside one they would hide a mistake.
      if (at == At::kId) return fail(entry.line, "msgid without a msgstr");
      if (!finish()) return fail(failLine, why);
      continue;
    }
    // Continues whichever string was read last. A msgid "" followed by "abc" has the id "abc", so
    // whether an entry is the header is decided in finish, not at the msgid line.
    if (line.front() == '"') {
      if (at == At::kBetween) return fail(number, "a quoted string outside an entry");
      const auto s = Unquote(line, &why);
      if (!s) return fail(number, why);
      (at == At::kId ? entry.id : entry.text) += *s;
      continue;
    }
    // The keyword also stops at a quote, so a msgid written without a space before its string is
    // still read.
    std::size_t word = 0;
    while (word < line.size() && !IsSpace(line[word]) && line[word] != '"') ++word;
    const std::string_view keyword = line.substr(0, word);
    const std::string_view value = Trimmed(line.substr(word));
    if (keyword == "msgid") {
      // Stores the previous entry before its fields are overwritten. A msgid directly after
      // another fails here, with the line of the first.
      if (!finish()) return fail(failLine, why);
      const auto s = Unquote(value, &why);
      if (!s) return fail(number, "msgid: " + why);
      entry.id = *s;
      entry.line = number;
      at = At::kId;
    } else if (keyword == "msgstr") {
      // A second msgstr in one entry is refused here as well, since the state is then kText.
      if (at != At::kId) return fail(number, "msgstr without a msgid");
      const auto s = Unquote(value, &why);
      if (!s) return fail(number, "msgstr: " + why);
      entry.text = *s;
      at = At::kText;
    } else if (keyword == "msgctxt") {
      return fail(number, "msgctxt (contexts) is not used in our files");
    } else if (keyword == "msgid_plural" || keyword.substr(0, 7) == "msgstr[") {
      return fail(number, "plural forms are not used in our files");
    } else {
      return fail(number, "expected msgid, msgstr, a quoted string or a # comment, not '" +
                              Printable(keyword) + "'");
    }
  }
  // The end of the text closes the last entry, so no blank line is needed after it.
  if (!finish()) return fail(failLine, why);
  return out;
}

}  // namespace hp
