// Files that players and level makers hand the program: each broken one is refused with a
// message that names it, shows no raw bytes and never hangs or exhausts memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e/hexpop_process.h"
#include "level/level_keys.h"
#include "platform/settings_store.h"

namespace hp {
namespace {

using testing::Hexpop;
using testing::HexpopWindowFor;
using testing::RunCommand;
using testing::RunResult;
using testing::TempDir;
using testing::TempFile;

// Constants in one source file are initialised from top to bottom, and kBadLevels is built from
// kFixtures, so this one has to stay first.
const std::string kFixtures = HEXPOP_TEST_FIXTURES;
const std::string kBadLevels = kFixtures + "/bad-levels";

// Files that only make sense made at run time: a FIFO, a link to an endless device, and a
// file past the size cap (50 MB of one-character rows once took 874 MB to read).
std::string SpecialFiles() {
  // The folder is made once per test process and shared by the tests that ask for it. The early
  // return matters, because a second mkfifo on the same path would fail.
  const std::filesystem::path dir = TempDir() / "special";
  if (std::filesystem::exists(dir)) return dir.string();
  std::filesystem::create_directories(dir);
  EXPECT_EQ(::mkfifo((dir / "2.txt").c_str(), 0600), 0);
  // Reading through this link would never reach an end, so the program has to refuse it by its
  // file type and not by how much it has read.
  std::filesystem::create_symlink("/dev/zero", dir / "3.txt");
  // Each row adds 2 bytes and the loop stops at the first size above 1048576, so the file ends at
  // 1048578 bytes, just past the cap.
  std::string rows;
  while (rows.size() <= (std::size_t(1) << 20)) rows += "1\n";
  TempFile("special/4.txt", rows);
  // The same size, but made of empty lines only, so the script holds no bad action that could be
  // reported instead of its size.
  TempFile("special/shots-large.txt", std::string(rows.size(), '\n'));
  return dir.string();
}

// Nothing a terminal would act on: only printable ASCII and line ends.
bool PlainText(const std::string& out) {
  for (const char c : out) {
    // Converted so the byte is compared as 0 to 255 whether or not char is signed: 0xEF counts as
    // 239 and fails the upper bound. Tabs, carriage returns and DEL are refused as well.
    const auto u = static_cast<unsigned char>(c);
    if (c != '\n' && (u < 0x20 || u >= 0x7F)) return false;
  }
  return true;
}

// Each call overwrites the same shots.txt, so a path returned earlier then leads to the new text.
// Use one script at a time, or write it once and reuse it as the tests here do.
std::string Shots(const std::string& text) { return TempFile("shots.txt", text).string(); }

struct Case {
  std::string dir;
  int level;
  std::string message;  // "" for a level that reads
};

TEST(BadInput, BrokenLevelFilesAreRefusedWithFileAndLine) {
  const std::string special = SpecialFiles();
  // Messages are given without the "hexpop: " prefix and the line end, which the check adds. A
  // doubled backslash stands for one backslash in the output: the escape byte has to come out as
  // the four visible characters \x1B, not as the byte itself.
  const Case cases[] = {
      {kBadLevels, 2, "level 2, line 4: COLOR LIMIT -2147483647 is not a colour count (0 to 5)"},
      {kBadLevels, 3, "level 3: the file has no map row (a level needs at least one)"},
      {kBadLevels, 4, "level 4: the file has no map row (a level needs at least one)"},
      {kBadLevels, 5, "level 5: " + kBadLevels + "/5.txt: is a directory, not a file"},
      {kBadLevels, 6, "level 6, line 3: LIMIT of 2147483647 moves is above 9999"},
      {kBadLevels, 7, "level 7, line 6: map token '<byte-order mark>1' is not a cell (a digit, or A, L, C or H)"},
      {kBadLevels, 8, "level 8, line 5: map token 'x\\x0Dlevel' is not a cell (a digit, or A, L, C or H)"},
      {kBadLevels, 9, "level 9, line 4: map token '\\x00\\x01\\x02\\x7FELF\\x1B[2J' is not a cell (a digit, or A, L, C or H)"},
      {kBadLevels, 10, ""},  // a byte-order mark at the start is skipped
      {special, 2, "level 2: " + special + "/2.txt: is not a regular file"},
      {special, 3, "level 3: " + special + "/3.txt: is not a regular file"},
      {special, 4, "level 4: " + special + "/4.txt: is larger than 1 MB"},
  };
  // A short valid script, so a refusal can only come from the level, and the one level that reads
  // finishes quickly.
  const std::string wait = Shots("wait 0.5\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir + " level " + std::to_string(c.level));
    // Opening a FIFO that nobody writes to blocks. The 30 s limit then kills the run and Hexpop
    // reports -1, which fails the check for code 2 instead of stalling the suite.
    const RunResult r =
        Hexpop("simulate --level " + std::to_string(c.level) + " --levels " + c.dir + " --shots " + wait, 30);
    if (c.message.empty()) {
      EXPECT_EQ(r.code, 0) << r.out;
      // The level number in the JSON report shows that the run got through to its end, not merely
      // that it exited with 0.
      EXPECT_NE(r.out.find("\"level\": " + std::to_string(c.level)), std::string::npos) << r.out;
      continue;
    }
    EXPECT_EQ(r.code, 2) << r.out;
    // Compared whole, and the output holds stdout and stderr together, so a partial report or a
    // second message would fail here too.
    EXPECT_EQ(r.out, "hexpop: " + c.message + "\n");
    EXPECT_TRUE(PlainText(r.out)) << r.out;
  }
}

TEST(BadInput, ShotScriptsMustBeSmallRegularFiles) {
  const std::string special = SpecialFiles();
  const std::string shots = kFixtures + "/shots";
  const struct {
    std::string script;
    std::string message;  // "" for a script that runs
  } cases[] = {
      {shots, "cannot read shot script " + shots + ": is a directory, not a file"},
      {special + "/2.txt", "cannot read shot script " + special + "/2.txt: is not a regular file"},
      {special + "/3.txt", "cannot read shot script " + special + "/3.txt: is not a regular file"},
      {special + "/shots-large.txt", "cannot read shot script " + special + "/shots-large.txt: is larger than 1 MB"},
      {shots + "/control-bytes.txt", shots + "/control-bytes.txt, line 2: unknown action '\\x1B[2Jboom'"},
      {shots + "/control-tap.txt", shots + "/control-tap.txt, line 2: tap path 'Canvas/\\x1B[2JPause' is not plain text"},
      {shots + "/waits-past-a-day.txt",
       shots + "/waits-past-a-day.txt, line 26: the waits add up to more than 24 hours of game time"},
      {shots + "/bom.txt", ""},
  };
  // These levels are the good ones, so what is refused below is the script.
  const std::string levels = " --levels " + kFixtures + "/levels";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const RunResult r = Hexpop("simulate --level 1" + levels + " --shots " + c.script, 30);
    if (c.message.empty()) {
      EXPECT_EQ(r.code, 0) << r.out;
      // The script that starts with a byte-order mark has to run through to a report, with the
      // level still in play.
      EXPECT_NE(r.out.find("\"state\": \"Playing\""), std::string::npos) << r.out;
      continue;
    }
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_EQ(r.out, "hexpop: " + c.message + "\n");
    EXPECT_TRUE(PlainText(r.out)) << r.out;
  }
}

TEST(BadInput, FontIsCheckedByEveryModeAndDrawsTheScreenshot) {
  const std::string levels = " --levels " + kFixtures + "/levels";
  const std::string simulate = "simulate --level 1" + levels + " --shots " + Shots("wait 0.1\n");
  const std::string screenshot = "screenshot --level 1" + levels + " --out " + (TempDir() / "font.png").string();
  // A level file exists and is a regular file, so it passes the check that the font is a file and
  // fails only when it is loaded. That is why its message differs from the others.
  const std::string notFont = kFixtures + "/levels/1.txt";
  const struct {
    std::string run;
    std::string message;
  } cases[] = {
      {simulate + " --font /no/such.ttf", "font /no/such.ttf is not a file"},
      {screenshot + " --font /no/such.ttf", "font /no/such.ttf is not a file"},
      {screenshot + " --font " + kFixtures, "font " + kFixtures + " is not a file"},
      {simulate + " --font " + notFont, "cannot load font " + notFont},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    const RunResult r = Hexpop(c.run);
    EXPECT_EQ(r.code, 2) << r.out;
    // rfind with position 0 can match only at the very start, so this tests for a prefix. Whatever
    // follows the message, such as a reason for the failed load, is left open.
    EXPECT_EQ(r.out.rfind("hexpop: " + c.message, 0), 0u) << r.out;
  }

  // The given font is the one drawn: another face gives another picture.
  auto picture = [&](const std::string& font, const std::string& name) {
    // Each picture gets its own name, so a run that wrote nothing cannot be mistaken for an
    // earlier one's result. The font argument brings its own leading space, or is empty for the
    // default font.
    const std::filesystem::path png = TempDir() / name;
    const RunResult r = Hexpop("screenshot --level 1" + levels + " --out " + png.string() + font);
    EXPECT_EQ(r.code, 0) << r.out;
    // cksum reads from standard input so that its output holds the checksum and size but no file
    // name; otherwise two equal pictures under different names would compare as different.
    return RunCommand("cksum < " + png.string()).out;
  };
  const std::string plain = picture("", "default.png");
  const std::string mono = picture(" --font /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "mono.png");
  EXPECT_NE(plain, mono);
  // The same font drawn twice gives the same picture, so the difference above comes from the font
  // and not from variation between runs.
  EXPECT_EQ(mono, picture(" --font /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "mono2.png"));
}

TEST(BadInput, WindowRunOpensTheFirstLevelThatReadsWhenTheStoredOneDoesNot) {
  // Three ways for a stored level to fail: the file is missing, the path is a directory, or the
  // file can be opened but holds no map row.
  const struct {
    int stored;
    std::string why;
  } cases[] = {{99, "99.txt: no such file"}, {5, "5.txt: is a directory, not a file"},
               {3, "the file has no map row (a level needs at least one)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each case has its own data folder, so the level stored by one does not reach the next.
    const std::filesystem::path data = TempDir() / ("window-" + std::to_string(c.stored));
    std::filesystem::create_directories(data);
    {
      // The inner block lets go of the store before the program opens the same settings file.
      auto store = SettingsStore::Open(data / "settings.db", [](const std::string&) {});
      store->SetInt("OpenLevel", c.stored);
      store->Save();
    }
    // No --level is given, so the stored number decides. The window is interrupted after 2 s and
    // the code is the program's own, so 0 means that it took the interrupt as a normal end.
    const RunResult r = HexpopWindowFor("--data-dir " + data.string() + " --levels " + kBadLevels, 2);
    EXPECT_EQ(r.code, 0) << r.out;
    // The start and the end of the warning are checked apart, since for some cases the file's full
    // path stands between them.
    EXPECT_NE(r.out.find("warning: level " + std::to_string(c.stored) + ": "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.why + "; opening level 1 instead\n"), std::string::npos) << r.out;
    auto store = SettingsStore::Open(data / "settings.db", [](const std::string&) {});
    // The fallback is written back to the settings: OpenLevel now holds the level that was really
    // opened.
    EXPECT_EQ(store->GetInt("OpenLevel"), 1);
    // The level that could not be read must leave no stars and no score behind.
    EXPECT_FALSE(store->HasKey(StarsKey(c.stored)));
    EXPECT_FALSE(store->HasKey(ScoreKey(c.stored)));
  }

  // A level asked for by number is not swapped for another: it is refused.
  const RunResult asked = HexpopWindowFor("--level 5 --data-dir " + (TempDir() / "window-asked").string() +
                                              " --levels " + kBadLevels, 5);
  // The refusal comes as an error with code 2, where a stored level that fails gives only a
  // warning and a run that ends with 0.
  EXPECT_EQ(asked.code, 2) << asked.out;
  EXPECT_NE(asked.out.find("hexpop: level 5: " + kBadLevels + "/5.txt: is a directory, not a file\n"),
            std::string::npos)
      << asked.out;

  // With no level that reads, no board opens at all.
  const std::filesystem::path empty = TempDir() / "no-levels";
  // The folder exists but holds no files, so the fallback finds nothing to open either.
  std::filesystem::create_directories(empty);
  const RunResult none = HexpopWindowFor("--data-dir " + (TempDir() / "window-none").string() + " --levels " +
                                             empty.string(), 2);
  EXPECT_EQ(none.code, 2) << none.out;
  EXPECT_NE(none.out.find("no other level can be read"), std::string::npos) << none.out;
}

}  // namespace
}  // namespace hp
