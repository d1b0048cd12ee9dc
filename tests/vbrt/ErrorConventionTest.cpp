/*
 * Checks how errors raised inside a procedure are turned into VbError values, reported, returned
 * or let through by Guard, Try and IgnoreErrors. The reporter and the transcript sink are shared
 * settings, so the tests swap in their own and restore the previous ones.
 */
#include <gtest/gtest.h>

#include "vbrt/edge/UserDriver.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace {

// Collects the reported errors while it lives. The reporter it installs captures this, so the
// object must stay where it was made; the destructor reinstates the earlier reporter before seen
// is destroyed.
struct ReporterScope {
  std::vector<vb::VbError> seen;
  vb::ErrorReporter previous;
  ReporterScope() {
    previous = vb::SetErrorReporter([this](const vb::VbError& e) { seen.push_back(e); });
  }
  ~ReporterScope() { vb::SetErrorReporter(previous); }
};

TEST(ErrorConvention, GuardExtendsSourceReportsAndReturnsDefault) {
  ReporterScope scope;
  // The body only throws, so its return type is spelled out to match the default of -1.
  int result = vb::Guard("modGeneral", "SortArray", -1, [&]() -> int { vb::Raise(9, "Qorvanette"); });
  EXPECT_EQ(result, -1);
  ASSERT_EQ(scope.seen.size(), 1u);
  EXPECT_EQ(scope.seen[0].Number, 9);
  EXPECT_EQ(scope.seen[0].Source, "Qorvanette.modGeneral.SortArray");
  EXPECT_EQ(scope.seen[0].Description, "Subscript out of range");
}

TEST(ErrorConvention, LibraryFailuresBecomeVbErrors) {
  ReporterScope scope;
  vb::Guard("clsX", "Run", [] { throw std::runtime_error("boom"); });
  ASSERT_EQ(scope.seen.size(), 1u);
  EXPECT_EQ(scope.seen[0].Number, 51);
  EXPECT_EQ(scope.seen[0].Description, "boom");
}

TEST(ErrorConvention, DriverStopIsNeverSwallowed) {
  ReporterScope scope;
  // A DriverStop must reach the caller through both wrappers, without being reported on the way.
  EXPECT_THROW(vb::Guard("m", "p", [] { throw vb::DriverStop("no answer"); }), vb::DriverStop);
  EXPECT_THROW(vb::Try([] { throw vb::DriverStop("no answer"); }), vb::DriverStop);
  EXPECT_TRUE(scope.seen.empty());
}

TEST(ErrorConvention, ObjectErrorsAreNegative32BitLongs) {
  // vbObjectError + 5 is &H80040005, a negative Long in VB; the report and the transcript say so.
  ReporterScope scope;
  vb::Guard("modVBIDEFunctions", "Procedure_Definition_End_Line", [] { vb::Raise(vb::vbObjectError + 5); });
  ASSERT_EQ(scope.seen.size(), 1u);
  // &H80040005 is 2147745797 unsigned; less 2^32 that is -2147221499.
  EXPECT_EQ(scope.seen[0].Number, -2147221499);
  EXPECT_EQ(vb::IgnoreErrors({vb::vbObjectError + 5}, [] { vb::Raise(vb::vbObjectError + 5); }), -2147221499);

  std::vector<std::string> lines;
  auto previous = vb::SetTranscriptSink([&](const std::string& line) { lines.push_back(line); });
  vb::TranscriptError(scope.seen[0]);
  // The sink refers to the local lines, so it is replaced before they go out of scope.
  vb::SetTranscriptSink(previous);
  EXPECT_EQ(lines, std::vector<std::string>{"error -2147221499 .modVBIDEFunctions.Procedure_Definition_End_Line: "
                                            "Application-defined or object-defined error"});
}

TEST(ErrorConvention, TryAndIgnoreErrors) {
  auto err = vb::Try([] { vb::Raise(5); });
  ASSERT_TRUE(err);
  EXPECT_EQ(err->Number, 5);
  EXPECT_FALSE(vb::Try([] {}));
  EXPECT_EQ(vb::IgnoreErrors({5, 9}, [] { vb::Raise(9); }), 9);
  // An error not in the list passes through.
  EXPECT_THROW(vb::IgnoreErrors({5}, [] { vb::Raise(13); }), vb::VbError);
}

}  // namespace
