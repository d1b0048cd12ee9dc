// What the tables' checks ask of their rows as the code compiles (static_assert): a field held by
// one row only, a rule every row keeps, places numbered without a gap, a row found by a field.
#pragma once

#include <cstddef>
#include <iterator>

namespace qv {

// No two rows give the field the same value.
template <class Rows, class Field>
constexpr bool EachOnce(const Rows& rows, Field field) {
  const std::size_t count = std::size(rows);
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t j = i + 1; j < count; ++j)
      if (field(rows[i]) == field(rows[j])) return false;
  return true;
}

// Every row keeps the rule.
template <class Rows, class Holds>
constexpr bool EachRow(const Rows& rows, Holds holds) {
  for (const auto& row : rows)
    if (!holds(row)) return false;
  return true;
}

// Some row keeps the rule.
template <class Rows, class Holds>
constexpr bool AnyRow(const Rows& rows, Holds holds) {
  for (const auto& row : rows)
    if (holds(row)) return true;
  return false;
}

// The places above 0 are 1, 2 ... n, each held once.
template <class Rows, class Place>
constexpr bool PlacesWithoutGap(const Rows& rows, Place place) {
  int count = 0;
  for (const auto& row : rows) count += place(row) > 0 ? 1 : 0;
  for (int wanted = 1; wanted <= count; ++wanted) {
    int held = 0;
    for (const auto& row : rows) held += place(row) == wanted ? 1 : 0;
    if (held != 1) return false;
  }
  return true;
}

}  // namespace qv
