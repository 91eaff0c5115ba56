#include "platform/text_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace hp {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Closes the descriptor on every way out of the read.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string SizeText(std::size_t bytes) {
  if (bytes % (std::size_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

TextRead ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // Non-blocking, so that opening a FIFO with no writer returns at once; the type check on
  // the open descriptor then refuses it, with no window for the file to be swapped.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {std::nullopt, "no such file"};
    return {std::nullopt, std::string("cannot be opened: ") + std::strerror(errno)};
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return {std::nullopt, std::string("cannot be read: ") + std::strerror(errno)};
  if (S_ISDIR(info.st_mode)) return {std::nullopt, "is a directory, not a file"};
  if (!S_ISREG(info.st_mode)) return {std::nullopt, "is not a regular file"};
  const std::string tooLarge = "is larger than " + SizeText(maxBytes);
  if (info.st_size < 0 || std::uintmax_t(info.st_size) > maxBytes) return {std::nullopt, tooLarge};

  // The size is only a hint (a file may grow while read, and some report 0): the cap is
  // enforced on what is actually read.
  std::string text;
  text.resize(std::size_t(info.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == text.size()) {
      if (text.size() > maxBytes) return {std::nullopt, tooLarge};
      text.resize(std::min(text.size() * 2 + 4096, maxBytes + 1));
    }
    const ssize_t n = ::read(file.fd, text.data() + used, text.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {std::nullopt, std::string("cannot be read: ") + std::strerror(errno)};
    }
    if (n == 0) break;
    used += std::size_t(n);
  }
  if (used > maxBytes) return {std::nullopt, tooLarge};
  text.resize(used);
  return {std::move(text), {}};
}

std::string_view SkipByteOrderMark(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string Printable(std::string_view bytes, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const bool cut = bytes.size() > maxBytes;
  if (cut) bytes = bytes.substr(0, maxBytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.substr(i, kByteOrderMark.size()) == kByteOrderMark) {
      out += "<byte-order mark>";
      i += kByteOrderMark.size() - 1;
      continue;
    }
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\') {
      out += "\\\\";  // so that an escape in the message is never the input's own text
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  if (cut) out += "...";
  return out;
}

}  // namespace hp
