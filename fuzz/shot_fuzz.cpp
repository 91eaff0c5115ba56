// Feeds arbitrary bytes to the shot-script parser; its promises are checked below.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_checks.h"
#include "headless_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hp;
  // Copied with its length, so zero bytes inside the input reach the parser too.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ScriptParse parsed = ParseShotScript(text, "shots.txt");
  if (!parsed.error.empty()) {
    fuzz::Require(parsed.actions.empty(), "a refused script has no actions");
    fuzz::Require(parsed.error.rfind("shots.txt, line ", 0) == 0, "a refusal names the file and line");
    fuzz::Require(fuzz::PlainText(parsed.error), "a refusal shows no raw bytes");
    return 0;
  }
  int line = 0;
  for (const ScriptAction& a : parsed.actions) {
    fuzz::Require(a.line > line, "actions come in line order");
    line = a.line;
    fuzz::Require(std::isfinite(a.x) && std::isfinite(a.y), "finite numbers");
    fuzz::Require(fuzz::PlainText(a.text), "a tap path or boost name shows no raw bytes");
    // For a wait, x is the time in seconds, and both ends of the range are allowed.
    if (a.kind == ScriptAction::Kind::kWait) fuzz::Require(a.x >= 0 && a.x <= 3600, "a wait of 0 to 3600 s");
  }
  return 0;
}
