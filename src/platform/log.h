#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hp {

// Plain lines and warning lines. Goes to stderr unless captured (tests read it back).
class Log {
 public:
  struct Line {
    bool warning = false;
    std::string text;
  };

  void Info(std::string_view text);
  void Warning(std::string_view text);

  // Runs f; anything it throws becomes the warning "<label()> failed: <reason>" and goes
  // no further. The label is only built on failure. True when f returned normally.
  template <class Label, class F>
  bool Guard(Label&& label, F&& f);

  // While capturing, lines are kept instead of printed.
  void SetCapture(bool capture) { capture_ = capture; }
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // Sees every line as it is written, captured or not (a report can collect some).
  void SetWatcher(std::function<void(const Line&)> watcher) { watcher_ = std::move(watcher); }
  const std::vector<Line>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  void Write(bool warning, std::string_view text);
  bool capture_ = false;
  bool quiet_ = false;
  std::vector<Line> lines_;
  std::function<void(const Line&)> watcher_;
};

template <class Label, class F>
bool Log::Guard(Label&& label, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    Warning(std::string(label()) + " failed: " + e.what());
  } catch (...) {
    Warning(std::string(label()) + " failed");
  }
  return false;
}

}  // namespace hp
