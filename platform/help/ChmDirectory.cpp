#include "ChmDirectory.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace qvhhc {

namespace {

// The file's header: "ITSF", and at 0x48 the directory's offset and length (64-bit, little-endian).
// The directory: the "ITSP" header, then its blocks, each of the block size the header gives.
constexpr size_t kDirectoryOffsetAt = 0x48;
constexpr size_t kBlockSizeAt = 0x10;
constexpr size_t kFirstListingAt = 0x20;
constexpr size_t kLastListingAt = 0x24;
constexpr size_t kBlockCountAt = 0x2C;
constexpr size_t kHeaderLengthAt = 0x08;
// A listing block: "PMGL", then at 0x0C the previous block's number and at 0x10 the next one's
// (-1 at either end of the chain).
constexpr size_t kPreviousAt = 0x0C;
constexpr size_t kNextAt = 0x10;
constexpr uint32_t kNone = 0xFFFFFFFFu;

uint32_t U32(const std::vector<char>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

uint64_t U64(const std::vector<char>& b, size_t at) {
  return static_cast<uint64_t>(U32(b, at)) | (static_cast<uint64_t>(U32(b, at + 4)) << 32);
}

void PutU32(std::vector<char>& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool RepairDirectoryHeader(const std::filesystem::path& file) {
  std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
  if (!io) return false;
  std::vector<char> head(0x60);
  if (!io.read(head.data(), static_cast<std::streamsize>(head.size())) || std::memcmp(head.data(), "ITSF", 4) != 0)
    return false;
  const uint64_t directory = U64(head, kDirectoryOffsetAt);
  const uint64_t directoryLength = U64(head, kDirectoryOffsetAt + 8);
  std::vector<char> dir(static_cast<size_t>(directoryLength));
  io.seekg(static_cast<std::streamoff>(directory));
  if (directoryLength < 0x54 || !io.read(dir.data(), static_cast<std::streamsize>(dir.size())) ||
      std::memcmp(dir.data(), "ITSP", 4) != 0)
    return false;
  const size_t headerLength = U32(dir, kHeaderLengthAt);
  const size_t blockSize = U32(dir, kBlockSizeAt);
  const uint32_t blocks = U32(dir, kBlockCountAt);
  if (blockSize < 0x14 || headerLength + static_cast<uint64_t>(blocks) * blockSize > dir.size()) return false;
  uint32_t first = kNone, last = kNone;
  for (uint32_t n = 0; n < blocks; ++n) {
    const size_t at = headerLength + static_cast<size_t>(n) * blockSize;
    if (std::memcmp(dir.data() + at, "PMGL", 4) != 0) continue;
    if (U32(dir, at + kPreviousAt) == kNone && first == kNone) first = n;
    if (U32(dir, at + kNextAt) == kNone && last == kNone) last = n;
  }
  if (first == kNone || last == kNone) return false;
  if (U32(dir, kFirstListingAt) == first && U32(dir, kLastListingAt) == last) return true;
  PutU32(dir, kFirstListingAt, first);
  PutU32(dir, kLastListingAt, last);
  io.seekp(static_cast<std::streamoff>(directory + kFirstListingAt));
  io.write(dir.data() + kFirstListingAt, 8);
  io.flush();
  return static_cast<bool>(io);
}

}  // namespace qvhhc
