#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "vbrt/files/TempFolder.h"
#include "vbrt/files/TextPrint.h"

namespace {

namespace fs = std::filesystem;
using vb::PrintOf;
using vb::PrintOfFile;
using vb::TextPrint;

// Bytes of no pattern a block would repeat.
std::string Noise(std::size_t size, unsigned seed) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    text[i] = static_cast<char>(seed >> 16);
  }
  return text;
}

class TextPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = vb::TempFolder() / ("qv-print-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { fs::remove(file); }
  // The file made of `pieces` at their offsets, `size` bytes long: what lies between them is
  // never written, so the system keeps it as holes.
  void WriteSparse(const std::vector<std::pair<off_t, std::string>>& pieces, off_t size) {
    fs::remove(file);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    for (const auto& [at, bytes] : pieces)
      ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
  }
  fs::path file;
};

// A save compares prints made in every way: of the text at once, of what was read in pieces, of
// a file's text extended by what a save added to its end, of a sparse file through its holes.
TEST_F(TextPrintTest, PiecesHolesAndTheWholeTextAgree) {
  const std::string head = Noise(5000, 1), middle = Noise(3333, 2), end = Noise(77, 3);
  const off_t middleAt = 3 << 20, endAt = 5 << 20, size = endAt + 77 + (2 << 20) + 555;
  std::string whole(static_cast<std::size_t>(size), '\0');
  whole.replace(0, head.size(), head);
  whole.replace(middleAt, middle.size(), middle);
  whole.replace(endAt, end.size(), end);
  const TextPrint once = PrintOf(whole);

  for (const std::size_t piece : {1ul, 7ul, 1023ul, 1024ul, 1025ul, 4096ul, 65537ul}) {
    TextPrint pieces;
    for (std::size_t at = 0; at < whole.size(); at += piece)
      pieces = PrintOf(std::string_view(whole).substr(at, piece), std::move(pieces));
    EXPECT_EQ(pieces, once) << "read " << piece << " bytes at a time";
  }

  WriteSparse({{0, head}, {middleAt, middle}, {endAt, end}}, size);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_LT(st.st_blocks * 512, size / 4) << "the file holds holes";
  EXPECT_EQ(PrintOfFile(file, static_cast<std::uint64_t>(size)), once);
  EXPECT_EQ(PrintOfFile(file, static_cast<std::uint64_t>(size) - 1), std::nullopt) << "more than it may read";
}

TEST_F(TextPrintTest, ABytePutAnywhereIsTold) {
  const std::string text = Noise(3 * TextPrint::kBlock + 500, 4);
  const TextPrint print = PrintOf(text);
  for (std::size_t at = 0; at < text.size(); ++at)
    for (const char other : {static_cast<char>(text[at] ^ 1), static_cast<char>(text[at] ^ 0x80)}) {
      std::string changed = text;
      changed[at] = other;
      ASSERT_NE(PrintOf(changed), print) << "a byte changed at " << at;
    }
  EXPECT_NE(PrintOf(text + '\0'), print);
  EXPECT_NE(PrintOf(text.substr(1)), print);

  // A byte landing in a hole, or where the file ends, of a file of whole zero blocks.
  const off_t size = 4 << 20;
  WriteSparse({}, size);
  const auto holes = PrintOfFile(file, size);
  ASSERT_TRUE(holes);
  EXPECT_EQ(*holes, PrintOf(std::string(size, '\0')));
  for (const off_t at : {off_t{0}, off_t{1234567}, size - 1}) {
    WriteSparse({{at, "x"}}, size);
    EXPECT_NE(PrintOfFile(file, size), holes) << "a byte written at " << at;
  }
}

}  // namespace
