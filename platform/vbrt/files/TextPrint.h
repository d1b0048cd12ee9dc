// A text told from another without keeping it: what a save compares to know whether a file on
// disk is still the one a session read or wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vbrt/edge/NamesOnDisk.h"

namespace vb {

// The print of a text: its size, and a 64-bit hash of its whole blocks chained one after the
// other, with the bytes after the last whole block kept as they are. The print of a text followed
// by more bytes is its print extended by them, so that a file written by adding to its end is
// known again without reading it; a text made of pieces, read at once or through a file's holes,
// has one print.
struct TextPrint {
  static constexpr std::size_t kBlock = 1024;
  std::uint64_t Size = 0;
  std::uint64_t Hash = 0;  // of the whole blocks
  std::string Tail;        // the bytes after them, fewer than a block
  bool operator==(const TextPrint&) const = default;
};
TextPrint PrintOf(std::string_view bytes, TextPrint before = {});
// The print of what the file holds (after following links), read in pieces and never past
// `most` bytes; none when it cannot be read, is no regular file or holds more than that.
std::optional<TextPrint> PrintOfFile(const std::filesystem::path& path, std::uint64_t most);
void PrintOfFile(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
// The same of the file open as `fd`, read from its start whatever its offset.
std::optional<TextPrint> PrintOfOpenFile(int fd, std::uint64_t most);

}  // namespace vb
