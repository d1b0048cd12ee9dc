// A file written as the first bytes of a file followed by new ones: the system copies the kept
// bytes, so a file of gigabytes costs neither memory nor reads of its holes, and the write is as
// safe as any other.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/BytesRead.h"
#include "support/ErrorOf.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using qvtest::ErrorOf;

class CopyingWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    root = vb::TempFolder() / ("qv-copyingwrite-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  static void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  fs::path root;
};

// A small record, then a gap of 1.5 GB the file system keeps as a hole: only the record is read,
// the gap stays a hole, and the new bytes land after it.
TEST_F(CopyingWrite, ASparseFileGainsItsTailWithoutItsHolesBeingRead) {
  const fs::path file = root / "Form1.frx";
  Put(file, "record");
  const std::uintmax_t size = std::uintmax_t{3} << 29;
  fs::resize_file(file, size);
  const unsigned long long before = qvtest::BytesRead();
  vb::WriteFileAtomic(file, file, size, "tail");
  EXPECT_LT(qvtest::BytesRead() - before, 1u << 20);
  EXPECT_EQ(fs::file_size(file), size + 4);
  EXPECT_EQ(vb::ReadFileRange(file, 0, 6), "record");
  EXPECT_EQ(vb::ReadFileRange(file, size - 2, 10), std::string(2, '\0') + "tail");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_LT(st.st_blocks * 512, 1 << 20);
  EXPECT_EQ(fs::directory_iterator(root)->path(), file);  // nothing left beside it
}

TEST_F(CopyingWrite, KeepsThePartAskedForFromTheFileOrAnotherAndRefusesOneShorter) {
  const fs::path file = root / "Form1.frx", other = root / "Old.frx", second = root / "Second.frx";
  Put(other, "0123456789");
  // A copy under a new name.
  vb::WriteFileAtomic(file, other, 4, "abc");
  EXPECT_EQ(vb::ReadFileBytes(file), "0123abc");
  // A file with two names is written in place, so both show the tail.
  fs::create_hard_link(file, second);
  vb::WriteFileAtomic(file, file, 7, "de");
  EXPECT_EQ(vb::ReadFileBytes(second), "0123abcde");
  // A file shorter than the part to keep has changed since it was read: nothing is written.
  EXPECT_EQ(ErrorOf([&] { vb::WriteFileAtomic(other, other, 11, "x"); }), 75);
  EXPECT_EQ(vb::ReadFileBytes(other), "0123456789");
}

}  // namespace
