#pragma once
// The part of the gettext .po format our translation files use: comment lines ("#…"),
// entries of `msgid "…"` then `msgstr "…"`, each string possibly continued on the lines
// after it by further quoted strings (joined), and the escapes \" \\ \n. The entry with
// the empty msgid is the file's header; it is checked (a charset, if named, is UTF-8) and
// not returned. Anything else (contexts, plurals, other escapes, text past a string,
// invalid UTF-8, a term given twice) is refused with the file and line.

#include <string>
#include <string_view>
#include <vector>

namespace hp {

struct PoEntry {
  std::string id;    // msgid: the term
  std::string text;  // msgstr: empty when not translated yet
  int line = 0;      // of the msgid
};

struct PoRead {
  std::vector<PoEntry> entries;  // in file order; empty on error
  std::string error;             // "de.po, line 7: …"; empty when the file read cleanly
};

PoRead ParsePo(std::string_view text, const std::string& fileName);

}  // namespace hp
