#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hp {

// Far above any real level file or shot script; keeps a file linked to a device, or a
// runaway generator's output, from exhausting memory.
inline constexpr std::size_t kMaxTextInputBytes = std::size_t(1) << 20;

struct TextRead {
  std::optional<std::string> text;
  std::string error;  // set when text is empty: "is a directory, not a file"
};

// The whole of a regular file of at most maxBytes. A directory, FIFO or device is refused
// before anything is read, so the call never blocks and never reads without end.
TextRead ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxTextInputBytes);

// The text without a UTF-8 byte-order mark at its start; editors on some systems add one.
std::string_view SkipByteOrderMark(std::string_view text);

// Input bytes as a message may show them: control bytes and bytes past ASCII as \xNN, a
// byte-order mark by name, at most maxBytes of the input and "..." when cut.
std::string Printable(std::string_view bytes, std::size_t maxBytes = 40);

}  // namespace hp
