#pragma once
// The interface language: a table of texts by term and language, the languages enabled, the
// current one, and the translation of a term into it. Knows nothing of the game's terms:
// they come from the translation files.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hp {

class Log;

class Localization {
 public:
  // Texts of one language by term.
  using Texts = std::map<std::string, std::string, std::less<>>;
  // The language whose texts stand in for missing ones, and the current one until another
  // is set.
  static constexpr std::string_view kFallbackLanguage = "en";

  // `changed` runs whenever what Translate gives may have changed (a redraw is due).
  Localization(Log& log, std::function<void()> changed);

  // Enables the languages `dir`/LINGUAS lists (codes separated by blanks, # comments), each
  // from `dir`/<code>.po, in that order. A file that is missing or malformed is reported
  // with its file and line and its language stays off; the others load. Replaces what was
  // loaded before.
  void LoadDirectory(const std::filesystem::path& dir);
  // Enables a language with these texts (after the others), or replaces its texts. Texts
  // that are empty count as missing.
  void AddLanguage(std::string code, Texts texts);

  // Codes of the enabled languages, in order.
  const std::vector<std::string>& enabledLanguages() const { return codes_; }
  bool IsEnabled(std::string_view code) const;
  const std::string& currentLanguage() const { return current_; }
  // Refused with a warning (the current language stays) for a language not enabled.
  bool SetCurrentLanguage(std::string_view code);

  // The term's text in the current language; else in kFallbackLanguage; else the term
  // itself. Each term missing from a language is logged once. The text stays valid until
  // the next load.
  const std::string& Translate(std::string_view term);
  // The term's own text in `language`, none (nullptr) when it has none: no fallback.
  const std::string* Find(std::string_view language, std::string_view term) const;
  // Every term of a language, in order; empty for one not enabled.
  std::vector<std::string> Terms(std::string_view language) const;

  // Grows whenever the current language or the texts change: a label that shows a
  // translation compares it with the one it last saw.
  std::uint64_t revision() const { return revision_; }

  // A language fixed by whoever started the program (the command line). It becomes the
  // current language at once; the language selection keeps it over its own choice.
  void SetPinnedLanguage(std::string code);
  const std::string& pinnedLanguage() const { return pinned_; }

 private:
  const Texts* TextsOf(std::string_view code) const;
  void Changed();

  Log& log_;
  std::function<void()> changed_;
  std::vector<std::string> codes_;
  std::vector<Texts> texts_;  // parallel to codes_
  std::string current_{kFallbackLanguage};
  std::string pinned_;
  // Terms already reported missing, as language + '\n' + term; the ones with no text
  // anywhere also keep the term itself for Translate to hand out.
  std::set<std::string, std::less<>> reported_;
  std::set<std::string, std::less<>> bareTerms_;
  std::uint64_t revision_ = 1;
};

}  // namespace hp
