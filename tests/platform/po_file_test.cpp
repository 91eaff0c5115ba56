/*
 * Runs PO translation text through hp::ParsePo, which takes the text and a file name and gives
 * back entries and an error. The tables hand each case to a call of its own, so nothing carries
 * over from one to the next. Accepted text must leave the error empty and give the expected pairs
 * in file order. Refused text must name the file and line and give no entries at all.
 */
#include "platform/po_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Leaves out the line numbers and keeps the order read, so that a whole result compares with one
// ==.
Pairs Entries(const hp::PoRead& read) {
  Pairs out;
  for (const auto& e : read.entries) out.emplace_back(e.id, e.text);
  return out;
}

// In the ordinary literals \n ends a line of the PO text, while \\n puts a backslash and an n
// there for the reader to decode. The raw literal needs no doubling: its \\n\n is an escaped
// backslash, the letter n, then an escaped line break.
TEST(PoFile, ReadsTheFormWeWrite) {
  const struct {
    const char* name;
    const char* text;
    Pairs want;
  } cases[] = {
      {"empty file", "", {}},
      {"header only, not returned",
       "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n",
       {}},
      {"comments of every kind and blank lines",
       "# translator\n#. extracted\n#: file.cpp:3\n#, fuzzy\n\n  msgid \"a\"\nmsgstr \"A\"\n\n\n#| old\nmsgid \"b\"\nmsgstr \"B\"",
       {{"a", "A"}, {"b", "B"}}},
      {"continued strings are joined", "msgid \"\"\n\"long\"\n\"_term\"\nmsgstr \"one \"\n\"two\"\n\n",
       {{"long_term", "one two"}}},
      {"the three escapes", R"(msgid "q"
msgstr "say \"hi\"\\n\nnext")",
       {{"q", "say \"hi\"\\n\nnext"}}},
      {"UTF-8 kept as is, CRLF line ends, a byte-order mark", "\xEF\xBB\xBFmsgid \"moves\"\r\nmsgstr \"Z\xC3\xBCge\"\r\n",
       {{"moves", "Z\xC3\xBC" "ge"}}},
      {"an empty msgstr is read (it means: not translated)", "msgid \"x\"\nmsgstr \"\"\n", {{"x", ""}}},
      {"tabs around keywords", "msgid\t\"t\"  \nmsgstr\t\"T\"\t\n", {{"t", "T"}}},
  };
  for (const auto& c : cases) {
    const hp::PoRead read = hp::ParsePo(c.text, "x.po");
    EXPECT_EQ(read.error, "") << c.name;
    EXPECT_EQ(Entries(read), c.want) << c.name;
  }
}

// Lines count from 1. A msgid left alone is reported at the msgid, even if the trouble is a
// comment or blank line after it. A repeated term is reported at its second msgid, and a wrong
// charset where the header starts.
TEST(PoFile, RefusesWhatItDoesNotReadWithFileAndLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"msgid \"a\"\n", "de.po, line 1: msgid without a msgstr"},
      {"msgid \"a\"\nmsgid \"b\"\nmsgstr \"B\"\n", "de.po, line 1: msgid without a msgstr"},
      {"msgid \"a\"\n# note\nmsgstr \"A\"\n", "de.po, line 1: msgid without a msgstr"},
      {"msgid \"a\"\n\nmsgstr \"A\"\n", "de.po, line 1: msgid without a msgstr"},
      {"# x\nmsgstr \"A\"\n", "de.po, line 2: msgstr without a msgid"},
      {"msgid \"a\"\nmsgstr \"A\"\nmsgstr \"B\"\n", "de.po, line 3: msgstr without a msgid"},
      {"\"stray\"\n", "de.po, line 1: a quoted string outside an entry"},
      {"msgid \"a\nmsgstr \"A\"\n", "de.po, line 1: msgid: the string has no closing quote"},
      {"msgid \"a\"\nmsgstr \"A\\\"\n", "de.po, line 2: msgstr: the string has no closing quote"},
      {"msgid \"a\"\nmsgstr \"A\\t\"\n", "de.po, line 2: msgstr: unknown escape \\t"},
      {"msgid \"a\"\nmsgstr \"A\" x\n", "de.po, line 2: msgstr: text after the closing quote"},
      {"msgid a\nmsgstr \"A\"\n", "de.po, line 1: msgid: expected a quoted string"},
      {"msgid \"a\"\nmsgstr \"A\"\n\"more\" \"more\"\n", "de.po, line 3: text after the closing quote"},
      {"msgid \"a\"\nmsgstr \"A\tB\"\n", "de.po, line 2: msgstr: a control byte in a string (write a line break as \\n)"},
      {"msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"a\"\nmsgstr \"B\"\n", "de.po, line 4: term 'a' given twice (first on line 1)"},
      {"msgctxt \"menu\"\nmsgid \"a\"\nmsgstr \"A\"\n", "de.po, line 1: msgctxt (contexts) is not used in our files"},
      {"msgid \"a\"\nmsgid_plural \"as\"\n", "de.po, line 2: plural forms are not used in our files"},
      {"msgid \"a\"\nmsgstr[0] \"A\"\n", "de.po, line 2: plural forms are not used in our files"},
      {"msgid \"a\"\nmsgtxt \"A\"\n", "de.po, line 2: expected msgid, msgstr, a quoted string or a # comment, not 'msgtxt'"},
      {"msgid \"a\"\nmsgstr \"Z\xFC" "ge\"\n", "de.po, line 2: bytes that are not UTF-8: msgstr \"Z\\xFCge\""},
      {"msgid \"a\"\nmsgstr \"\xC0\xAF\"\n", "de.po, line 2: bytes that are not UTF-8: msgstr \"\\xC0\\xAF\""},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
       "de.po, line 1: the header names charset 'ISO-8859-1'; only UTF-8 is read"},
      {"msgid \"\"\nmsgstr \"\"\n\nmsgid \"\"\nmsgstr \"\"\n", "de.po, line 4: a second header (empty msgid)"},
  };
  for (const auto& c : cases) {
    const hp::PoRead read = hp::ParsePo(c.text, "de.po");
    EXPECT_EQ(read.error, c.error) << c.text;
    EXPECT_TRUE(read.entries.empty()) << c.text;
  }
}

TEST(PoFile, EntriesKeepTheLineOfTheirMsgid) {
  const hp::PoRead read = hp::ParsePo("msgid \"\"\nmsgstr \"\"\n\n# c\nmsgid \"a\"\nmsgstr \"A\"\n", "x.po");
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0].line, 5);
}

}  // namespace
