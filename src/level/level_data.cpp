#include "level/level_data.h"

#include "level/level_keys.h"
#include "platform/engine.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace hp {

std::array<int, 770> LevelData::map{};
ModeGame LevelData::mode = ModeGame::Vertical;
float LevelData::limitAmount = 40.0f;
std::map<int, BallColor> LevelData::colorsDict;
int LevelData::colors = 0;
int LevelData::star1 = 0;
int LevelData::star2 = 0;
int LevelData::star3 = 0;

float LevelData::LimitAmount() { return limitAmount; }

void LevelData::SetLimitAmount(float value) {
  limitAmount = value;
  if (limitAmount < 0) limitAmount = 0;
}

void LevelData::Reset() {
  map.fill(0);
  mode = ModeGame::Vertical;
  limitAmount = kInitialMoves;
  colorsDict.clear();
  colors = 0;
  star1 = star2 = star3 = 0;
}

namespace {

constexpr int kMapCells = static_cast<int>(std::tuple_size<decltype(LevelData::map)>::value);
// Far more moves than any level needs, and small enough that every count stays exact in the
// float that holds it.
constexpr int kMaxMoveLimit = 9999;
// The palette has five colours; the invented-palette draw needs the count in 0 .. 5.
constexpr int kMaxColorLimit = 5;

struct Line {
  std::string_view text;
  int number;  // 1-based physical line, so messages match what an editor shows
};

bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t\r") == std::string_view::npos; }

// Empty lines are dropped. Lines of only spaces, tabs or CRs are dropped too: read as map
// rows they would hold no digit and refuse a level whose only fault is stray white space.
std::vector<Line> SplitLines(std::string_view text) {
  text = SkipByteOrderMark(text);
  std::vector<Line> lines;
  int number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    std::string_view line = text.substr(start, end - start);
    // Files saved with CRLF: a CR right after the last value is harmless.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!IsBlank(line)) lines.push_back({line, number});
    start = end + 1;
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// Decimal with an optional sign and surrounding white space; anything else ("12x", "1.5",
// "") fails, as does a value that does not fit an int.
bool ParseInt(std::string_view s, int& out) {
  s = Trim(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  std::int64_t value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > std::int64_t(INT32_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return false;
  out = static_cast<int>(value);
  return true;
}

enum class Key { Mode, Size, Limit, ColorLimit, Stars, None };

struct KeyWord {
  Key key;
  std::string_view prefix;
  std::string_view word;
  std::size_t parts;
};

// Tested in this order; "COLOR LIMIT " does not begin with "LIMIT ", so the order is safe.
constexpr KeyWord kKeys[] = {
    {Key::Mode, "MODE ", "MODE", 1},        {Key::Size, "SIZE ", "SIZE", 2},
    {Key::Limit, "LIMIT ", "LIMIT", 2},     {Key::ColorLimit, "COLOR LIMIT ", "COLOR LIMIT", 1},
    {Key::Stars, "STARS ", "STARS", 3},
};

const KeyWord* Classify(std::string_view line) {
  for (const KeyWord& k : kKeys) {
    if (line.substr(0, k.prefix.size()) == k.prefix) return &k;
  }
  return nullptr;
}

// Fills values[0 .. parts) from a key line; returns what is wrong, or an empty text.
std::string ReadKeyValues(std::string_view line, const KeyWord& key, int* values) {
  std::string rest;
  for (std::size_t at = 0; at < line.size();) {
    if (line.substr(at, key.word.size()) == key.word) {
      at += key.word.size();
    } else {
      rest += line[at++];
    }
  }
  const std::string_view value = Trim(rest);
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start <= value.size();) {
    std::size_t end = value.find('/', start);
    if (end == std::string_view::npos) end = value.size();
    if (end > start) parts.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  const std::string name(key.word);
  if (parts.size() < key.parts) {
    return name + " needs " + std::to_string(key.parts) + (key.parts == 1 ? " value" : " values separated by '/'") +
           ", found " + std::to_string(parts.size());
  }
  // Parts past the ones the key uses are ignored, as they always were.
  for (std::size_t i = 0; i < key.parts; ++i) {
    if (!ParseInt(parts[i], values[i])) {
      return "'" + Printable(Trim(parts[i])) + "' in " + name + " is not a whole number";
    }
  }
  return {};
}

constexpr const char* kCellTokens = " (a digit, or A, L, C or H)";

bool IsSettingName(std::string_view token) {
  for (std::string_view name : {"MODE", "SIZE", "LIMIT", "COLOR", "STARS"})
    if (token == name) return true;
  return false;
}

std::string Where(int levelNumber, int lineNumber) {
  std::string where = "level " + std::to_string(levelNumber);
  if (lineNumber > 0) where += ", line " + std::to_string(lineNumber);
  return where + ": ";
}

bool InPalette(const std::map<int, BallColor>& palette, BallColor color) {
  for (const auto& entry : palette) {
    if (entry.second == color) return true;
  }
  return false;
}

// Everything a full read may change, so that a bad file changes nothing.
struct ReadLevel {
  std::array<int, 770> map{};
  ModeGame mode;
  std::optional<float> limitAmount;
  std::map<int, BallColor> palette;
  int colors;
  int stars[3];
  LevelFileFields fields;
};

}  // namespace

void LevelData::ProcesDataFromString(const std::string& text) {
  std::optional<ModeGame> newMode;
  for (const Line& line : SplitLines(text)) {
    const KeyWord* key = Classify(line.text);
    if (key == nullptr || key->key != Key::Mode) continue;
    int value = 0;
    if (!ReadKeyValues(line.text, *key, &value).empty() || value < 0 || value > 2) return;
    newMode = static_cast<ModeGame>(value);
  }
  colorsDict.clear();
  if (newMode) mode = *newMode;
}

Target LevelData::GetTargetFromText(const std::string& text) {
  ProcesDataFromString(text);
  return static_cast<Target>(static_cast<int>(mode));
}

std::optional<LevelReadError> ProcessGameDataFromString(const std::string& text, int levelNumber,
                                                        LevelFileFields& fields, Random& random) {
  // Every read starts from the initial settings and an empty map: a level plays the same
  // whatever was played before it in this process.
  ReadLevel read;
  read.mode = ModeGame::Vertical;
  read.limitAmount = kInitialMoves;
  read.colors = 0;
  read.stars[0] = read.stars[1] = read.stars[2] = 0;
  read.fields = LevelFileFields{kBoardColumns, kBoardRows, LIMIT::MOVES};
  int row = 0;

  for (const Line& line : SplitLines(text)) {
    const auto fail = [&](const std::string& what) {
      return LevelReadError{Where(levelNumber, line.number) + what};
    };
    if (const KeyWord* key = Classify(line.text)) {
      int v[3] = {0, 0, 0};
      const std::string wrong = ReadKeyValues(line.text, *key, v);
      if (!wrong.empty()) return fail(wrong);
      switch (key->key) {
        case Key::Mode:
          if (v[0] < 0 || v[0] > 2) return fail("MODE " + std::to_string(v[0]) + " is not a level mode (0, 1 or 2)");
          read.mode = static_cast<ModeGame>(v[0]);
          break;
        case Key::Size:
          read.fields.maxCols = v[0];
          read.fields.maxRows = v[1];
          break;
        case Key::Limit:
          if (v[1] > kMaxMoveLimit) {
            return fail("LIMIT of " + std::to_string(v[1]) + " moves is above " + std::to_string(kMaxMoveLimit));
          }
          read.fields.limitType = static_cast<LIMIT>(v[0]);
          read.limitAmount = static_cast<float>(v[1]);
          break;
        case Key::ColorLimit:
          if (v[0] < 0 || v[0] > kMaxColorLimit) {
            return fail("COLOR LIMIT " + std::to_string(v[0]) + " is not a colour count (0 to " +
                        std::to_string(kMaxColorLimit) + ")");
          }
          read.colors = v[0];
          break;
        case Key::Stars:
          for (int i = 0; i < 3; ++i) read.stars[i] = v[i];
          break;
        case Key::None:
          break;
      }
      continue;
    }

    // A map row; rows read before the SIZE line use the stride the builder already had.
    int column = 0;
    for (std::size_t start = 0; start < line.text.size();) {
      std::size_t end = line.text.find(' ', start);
      if (end == std::string_view::npos) end = line.text.size();
      const std::string_view token = line.text.substr(start, end - start);
      start = end + 1;
      // Runs of spaces give no cell; nor does a stray CR or tab standing alone.
      if (token.empty() || IsBlank(token)) continue;
      // A cell is read from its token's first character, as digits always were.
      int value = token[0];
      if (!SpecialTag(value)) {
        if (token[0] < '0' || token[0] > '9') return fail("map token '" + Printable(token) + "' is not a cell" + kCellTokens);
        value = token[0] - '0';
        if (value > 7) return fail("cell value " + std::to_string(value) + " names no bubble (0 to 7)");
      } else if (column == 0 && IsSettingName(token)) {
        // "COLOR LIMIT" with its number left out is no row of a cloud and a light.
        return fail("map token '" + Printable(token) + "' is a setting's name without its values");
      }
      const std::int64_t index = std::int64_t(row) * read.fields.maxCols + column;
      if (index < 0 || index >= kMapCells) {
        return fail("map index " + std::to_string(index) + " (row " + std::to_string(row) + ", column " +
                    std::to_string(column) + ") is outside the map of " + std::to_string(kMapCells) + " cells");
      }
      read.map[static_cast<std::size_t>(index)] = value;
      const BallColor color = static_cast<BallColor>(value);
      if (value >= 1 && value <= 5 && !InPalette(read.palette, color)) {
        read.palette.emplace(static_cast<int>(read.palette.size()), color);
      }
      ++column;
    }
    ++row;
  }

  if (row == 0) return LevelReadError{Where(levelNumber, 0) + "the file has no map row (a level needs at least one)"};

  if (read.palette.empty()) {
    // COLOR LIMIT is refused past five at its line, so the draw below always finds a colour.
    constexpr BallColor kExtra[] = {BallColor::blue, BallColor::green, BallColor::violet};
    read.palette = {{0, BallColor::yellow}, {1, BallColor::red}};
    for (int i = 0; i < read.colors - 2; ++i) {
      BallColor candidate = BallColor::yellow;
      while (InPalette(read.palette, candidate)) candidate = kExtra[random.Range(0, 3)];
      read.palette.emplace(i + 2, candidate);
    }
  }

  LevelData::map = read.map;
  LevelData::mode = read.mode;
  if (read.limitAmount) LevelData::SetLimitAmount(*read.limitAmount);
  LevelData::colorsDict = std::move(read.palette);
  LevelData::colors = read.colors;
  LevelData::star1 = read.stars[0];
  LevelData::star2 = read.stars[1];
  LevelData::star3 = read.stars[2];
  fields = read.fields;
  return std::nullopt;
}

bool LevelData::LoadLevel(Engine& engine, int level) {
  const TextRead file = ReadLevelFile(engine, level);
  if (!file.text) return false;
  ProcesDataFromString(*file.text);
  return true;
}

TextRead ReadLevelFile(const Engine& engine, int level) {
  const std::filesystem::path path = engine.TextPath(LevelResource(level));
  TextRead file = path.empty() ? TextRead{std::nullopt, "no such file"} : ReadTextFile(path);
  if (!file.text) {
    const std::string name = path.empty() ? LevelResource(level) : path.string();
    file.error = Where(level, 0) + Printable(name, 200) + ": " + file.error;
  }
  return file;
}

Target LevelData::GetTarget(Engine& engine, int level) {
  LoadLevel(engine, level);
  return Target(int(mode));
}

BallColor PickColor(const std::map<int, BallColor>& set, Random& random) {
  return set.at(random.Range(0, int(set.size())));
}

}  // namespace hp
