// Reading level files and shot scripts: what counts as a readable file, and how input bytes
// appear in messages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/text_input.h"

namespace hp {
namespace {

struct TempDir {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("hexpop-text-input-" + std::to_string(::getpid()));
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name, std::ios::binary) << text;
    return path / name;
  }
};

TEST(TextInput, OnlyRegularFilesUpToTheCapAreRead) {
  const TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path / "zero");
  std::filesystem::create_symlink(dir.path / "at-cap", dir.path / "link");
  const struct {
    std::filesystem::path path;
    std::string text;   // what is read, when it reads
    std::string error;  // why not, otherwise
  } cases[] = {
      {dir.Write("at-cap", "12345678"), "12345678", ""},
      {dir.path / "link", "12345678", ""},  // a link to a regular file is fine
      {dir.Write("empty", ""), "", ""},
      {dir.Write("over-cap", "123456789"), "", "is larger than 8 bytes"},
      {dir.path, "", "is a directory, not a file"},
      {dir.path / "fifo", "", "is not a regular file"},
      {dir.path / "zero", "", "is not a regular file"},
      {dir.path / "missing", "", "no such file"},
      {dir.path / "at-cap" / "below", "", "no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    const TextRead read = ReadTextFile(c.path, 8);
    if (c.error.empty()) {
      ASSERT_TRUE(read.text) << read.error;
      EXPECT_EQ(*read.text, c.text);
    } else {
      EXPECT_FALSE(read.text);
      EXPECT_EQ(read.error, c.error);
    }
  }
  EXPECT_EQ(ReadTextFile(dir.Write("mb", std::string(kMaxTextInputBytes + 1, '1'))).error, "is larger than 1 MB");
  EXPECT_EQ(ReadTextFile(dir.path / "mb", kMaxTextInputBytes + 1).text->size(), kMaxTextInputBytes + 1);
}

TEST(TextInput, ReportedSizeIsOnlyAHint) {
  // Files under /proc report a size of 0 and still hold text; the cap still applies.
  const TextRead status = ReadTextFile("/proc/self/status");
  ASSERT_TRUE(status.text) << status.error;
  EXPECT_NE(status.text->find("Name:"), std::string::npos);
  EXPECT_EQ(ReadTextFile("/proc/self/status", 16).error, "is larger than 16 bytes");
}

TEST(TextInput, MessagesShowInputBytesEscaped) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain text 123", "plain text 123"},
      {"a\rb\tc\n", "a\\x0Db\\x09c\\x0A"},
      {std::string("\0\x1B[2J\x7F", 6), "\\x00\\x1B[2J\\x7F"},
      {"caf\xC3\xA9", "caf\\xC3\\xA9"},
      {"\xEF\xBB\xBFMODE", "<byte-order mark>MODE"},
      {"\xEF\xBB", "\\xEF\\xBB"},  // only a whole mark is named
      {"back\\x41slash", "back\\\\x41slash"},  // the input's own backslash is not an escape
      {std::string(41, 'y'), std::string(40, 'y') + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.bytes), c.shown) << c.shown;
  EXPECT_EQ(SkipByteOrderMark("\xEF\xBB\xBFMODE 1"), "MODE 1");
  EXPECT_EQ(SkipByteOrderMark("MODE \xEF\xBB\xBF"), "MODE \xEF\xBB\xBF");
}

}  // namespace
}  // namespace hp
