#include "vbrt/files/TextPrint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include <xxhash.h>
#if defined(__x86_64__) || defined(__i386__)
// The library picks the widest vector unit the processor has (AVX2 hashes twice as fast as SSE2).
#include <xxh_x86dispatch.h>
#endif

namespace vb {

namespace {

constexpr std::size_t kBlock = TextPrint::kBlock;
// Each block's hash is added to the hash of those before it times an odd number: a block changed
// anywhere changes the whole, and a run of equal blocks (a file's hole) is added in a few steps.
constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ULL;

std::uint64_t BlockHash(const char* block) { return XXH3_64bits(block, kBlock); }

void AddBlock(TextPrint& print, const char* block) { print.Hash = print.Hash * kStep + BlockHash(block); }

// The print extended by `count` zero bytes: the tail filled up, then the whole zero blocks at once
// (each multiplies by the step and adds the zero block's hash, so k of them multiply by step^k and
// add the zero block's hash times 1 + step + ... + step^(k-1)), then the zeros left over.
void AddZeros(TextPrint& print, std::uint64_t count) {
  if (!print.Tail.empty()) {
    const auto fill = static_cast<std::size_t>(std::min<std::uint64_t>(count, kBlock - print.Tail.size()));
    print.Tail.append(fill, '\0');
    print.Size += fill;
    count -= fill;
    if (print.Tail.size() < kBlock) return;
    AddBlock(print, print.Tail.data());
    print.Tail.clear();
  }
  static const std::uint64_t zeroBlock = [] {
    const std::array<char, kBlock> zeros{};
    return BlockHash(zeros.data());
  }();
  std::uint64_t times = 1, sum = 0;            // what the blocks so far do: hash * times + zeroBlock * sum
  std::uint64_t powerTimes = kStep, powerSum = 1;  // what 2^i blocks do
  for (std::uint64_t blocks = count / kBlock; blocks > 0; blocks >>= 1) {
    if (blocks & 1) {
      times *= powerTimes;
      sum = sum * powerTimes + powerSum;
    }
    powerSum = powerSum * powerTimes + powerSum;
    powerTimes *= powerTimes;
  }
  print.Hash = print.Hash * times + zeroBlock * sum;
  const auto left = static_cast<std::size_t>(count % kBlock);
  print.Tail.append(left, '\0');
  print.Size += count;
}

}  // namespace

TextPrint PrintOf(std::string_view bytes, TextPrint before) {
  before.Size += bytes.size();
  if (!before.Tail.empty()) {
    const std::size_t fill = std::min(bytes.size(), kBlock - before.Tail.size());
    before.Tail.append(bytes.substr(0, fill));
    bytes.remove_prefix(fill);
    if (before.Tail.size() < kBlock) return before;
    AddBlock(before, before.Tail.data());
    before.Tail.clear();
  }
  for (; bytes.size() >= kBlock; bytes.remove_prefix(kBlock)) AddBlock(before, bytes.data());
  before.Tail.assign(bytes);
  return before;
}

std::optional<TextPrint> PrintOfFile(const std::filesystem::path& path, std::uint64_t most) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<TextPrint> print = PrintOfOpenFile(fd, most);
  ::close(fd);
  return print;
}

std::optional<TextPrint> PrintOfOpenFile(int fd, std::uint64_t most) {
  struct stat st {};
  std::optional<TextPrint> print;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= most) {
    print.emplace();
    const auto size = static_cast<std::uint64_t>(st.st_size);
    char buffer[64 * kBlock];
    // Only the data is read: the holes of a sparse file are zeros the system need not hand over.
    for (std::uint64_t at = 0; print && at < size;) {
      const off_t data = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
      const std::uint64_t from = data < 0 ? (errno == ENXIO ? size : at) : std::min<std::uint64_t>(data, size);
      AddZeros(*print, from - at);
      at = from;
      if (at >= size) break;
      const off_t hole = ::lseek(fd, static_cast<off_t>(at), SEEK_HOLE);
      const std::uint64_t to = hole < 0 ? size : std::min<std::uint64_t>(std::max<std::uint64_t>(hole, at + 1), size);
      while (at < to) {
        const ssize_t n = ::pread(fd, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, to - at)),
                                  static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {  // failed, or cut shorter meanwhile
          print.reset();
          break;
        }
        *print = PrintOf(std::string_view(buffer, static_cast<std::size_t>(n)), std::move(*print));
        at += static_cast<std::uint64_t>(n);
      }
    }
    // Grown meanwhile: what was read is not the whole file.
    char more = 0;
    if (print && ::pread(fd, &more, 1, static_cast<off_t>(size)) != 0) print.reset();
  }
  return print;
}

}  // namespace vb
