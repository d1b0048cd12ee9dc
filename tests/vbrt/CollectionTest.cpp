#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vbrt/runtime/Collection.h"
#include "support/ErrorOf.h"

namespace {

using vb::Collection;

using qvtest::ErrorOf;

std::string Items(const Collection<std::string>& c) {
  std::string out;
  for (const auto& s : c) out += s;
  return out;
}

TEST(Collection, KeysIndexesAndPositions) {
  Collection<std::string> c;
  c.Add("a", "KeyA");
  c.Add("c");
  c.Add("b", "keyB", 2);                          // before index 2
  c.Add("d", std::nullopt, std::nullopt, "KEYA");  // after a key, any case
  EXPECT_EQ(Items(c), "adbc");
  EXPECT_EQ(c.Count(), 4);
  EXPECT_EQ(c.Item(1), "a");
  EXPECT_EQ(c("keya"), "a");
  EXPECT_EQ(c("KEYB"), "b");
  c.Remove("kEyA");
  EXPECT_EQ(Items(c), "dbc");
  EXPECT_EQ(c("keyb"), "b");  // keys follow their items after the shift
  c.Remove(1);
  EXPECT_EQ(Items(c), "bc");
  c.Add("a", "KeyA");  // a removed key is free again
  EXPECT_EQ(c(3), "a");
}

TEST(Collection, ErrorsAsVbRaisesThem) {
  Collection<int> c;
  c.Add(1, "one");
  EXPECT_EQ(ErrorOf([&] { c.Add(2, "ONE"); }), 457);
  EXPECT_EQ(c.Count(), 1);  // the failed Add left nothing behind
  EXPECT_EQ(ErrorOf([&] { c.Item("two"); }), 5);
  EXPECT_EQ(ErrorOf([&] { c.Remove("two"); }), 5);
  EXPECT_EQ(ErrorOf([&] { c.Item(0); }), 9);
  EXPECT_EQ(ErrorOf([&] { c.Item(2); }), 9);
  EXPECT_EQ(ErrorOf([&] { c.Add(3, std::nullopt, 1, 1); }), 5);
  EXPECT_EQ(ErrorOf([&] { c.Add(3, std::nullopt, 5); }), 9);
}

}  // namespace
