/*
 * Loads translation tables from a directory and answers term lookups in the current language, with
 * a fallback. Enabled codes and their tables sit in two parallel vectors, so an index found in one
 * is used in the other. Loading empties both and then adds languages one by one; new tables or a
 * new current language raise the revision and run the callback. Translate records the gaps it
 * meets, so the log hears of each once.
 */
#include "platform/localization.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "platform/log.h"
#include "platform/po_file.h"
#include "platform/text_input.h"

namespace hp {
namespace {

// Codes name files: letters, digits, '_', '-' and '@' only ("pt_BR", "sr@latin").
bool IsLanguageCode(std::string_view code) {
  // The code becomes a file name in LoadDirectory, so '/' and '.' must fail here: "../en" is
  // refused at its first character. Plain character ranges keep the result independent of the
  // locale.
  return !code.empty() && code.size() <= 32 && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '@';
  });
}

std::vector<std::string> ListedCodes(const std::string& linguas) {
  std::vector<std::string> codes;
  std::istringstream lines(linguas);
  for (std::string line; std::getline(lines, line);) {
    // Without a '#', find gives npos and substr keeps the whole line; "de fr # later" yields de
    // and fr.
    std::istringstream words(line.substr(0, line.find('#')));
    for (std::string w; words >> w;) codes.push_back(w);
  }
  return codes;
}

}  // namespace

Localization::Localization(Log& log, std::function<void()> changed) : log_(log), changed_(std::move(changed)) {}

void Localization::Changed() {
  // Raised first, so a callback that reads revision() sees the new number.
  ++revision_;
  if (changed_) changed_();
}

void Localization::LoadDirectory(const std::filesystem::path& dir) {
  codes_.clear();
  texts_.clear();
  reported_.clear();
  bareTerms_.clear();
  // Listeners hear of the emptied tables even if the list cannot be read and the load ends below.
  // The current and pinned languages stay as they are.
  Changed();
  const std::filesystem::path listFile = dir / "LINGUAS";
  const TextRead list = ReadTextFile(listFile);
  if (!list.text) {
    log_.Warning("localization: cannot read " + listFile.string() + ": " + list.error + "; texts show as their terms");
    return;
  }
  for (const std::string& code : ListedCodes(std::string(SkipByteOrderMark(*list.text)))) {
    if (!IsLanguageCode(code)) {
      log_.Warning("localization: " + listFile.string() + " lists '" + Printable(code) + "', not a language code");
      continue;
    }
    // A repeated code is skipped once loaded; if its first try failed, it is tried again.
    if (IsEnabled(code)) continue;
    const std::filesystem::path file = dir / (code + ".po");
    const TextRead read = ReadTextFile(file);
    if (!read.text) {
      log_.Warning("localization: cannot read " + file.string() + ": " + read.error + "; " + code + " is off");
      continue;
    }
    PoRead po = ParsePo(*read.text, file.string());
    if (!po.error.empty()) {
      log_.Warning("localization: " + po.error + "; " + code + " is off");
      continue;
    }
    Texts texts;
    // emplace keeps the first text when an id comes twice.
    for (PoEntry& e : po.entries) texts.emplace(std::move(e.id), std::move(e.text));
    AddLanguage(code, std::move(texts));
  }
}

void Localization::AddLanguage(std::string code, Texts texts) {
  // An empty msgstr is a text not written yet: as good as none.
  for (auto it = texts.begin(); it != texts.end();) it = it->second.empty() ? texts.erase(it) : std::next(it);
  const auto at = std::find(codes_.begin(), codes_.end(), code);
  if (at == codes_.end()) {
    codes_.push_back(std::move(code));
    texts_.push_back(std::move(texts));
  } else {
    texts_[std::size_t(at - codes_.begin())] = std::move(texts);
  }
  Changed();
}

bool Localization::IsEnabled(std::string_view code) const {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool Localization::SetCurrentLanguage(std::string_view code) {
  if (!IsEnabled(code)) {
    log_.Warning("localization: language '" + Printable(code) + "' is not enabled; staying with " + current_);
    return false;
  }
  if (current_ == code) return true;
  current_ = std::string(code);
  Changed();
  return true;
}

void Localization::SetPinnedLanguage(std::string code) {
  // The pin is kept even when the language is not enabled and the call below refuses it. An empty
  // code removes the pin and leaves the current language alone.
  pinned_ = std::move(code);
  if (!pinned_.empty()) SetCurrentLanguage(pinned_);
}

const Localization::Texts* Localization::TextsOf(std::string_view code) const {
  const auto at = std::find(codes_.begin(), codes_.end(), code);
  return at == codes_.end() ? nullptr : &texts_[std::size_t(at - codes_.begin())];
}

const std::string* Localization::Find(std::string_view language, std::string_view term) const {
  const Texts* texts = TextsOf(language);
  if (!texts) return nullptr;
  const auto it = texts->find(term);
  return it == texts->end() ? nullptr : &it->second;
}

std::vector<std::string> Localization::Terms(std::string_view language) const {
  std::vector<std::string> terms;
  if (const Texts* texts = TextsOf(language))
    for (const auto& entry : *texts) terms.push_back(entry.first);
  return terms;
}

const std::string& Localization::Translate(std::string_view term) {
  if (const std::string* own = Find(current_, term)) return *own;
  const std::string* fallback = Find(kFallbackLanguage, term);
  std::string key = current_;
  key += '\n';
  key += term;
  // insert reports true only the first time for this language and term, so a label translated on
  // every redraw warns once.
  if (reported_.insert(std::move(key)).second) {
    log_.Warning("localization: '" + Printable(term) + "' has no text in " + current_ +
                 (fallback ? "; the " + std::string(kFallbackLanguage) + " text is shown"
                           : current_ == kFallbackLanguage ? "; the term is shown"
                                                           : " nor in " + std::string(kFallbackLanguage) +
                                                                 "; the term is shown"));
  }
  if (fallback) return *fallback;
  // The caller's view may end before the returned reference does, so the term is copied into a
  // set, whose nodes stay put as it grows; asking again gives the same string.
  return *bareTerms_.emplace(term).first;
}

}  // namespace hp
