// modGeneral: the four in-place quicksorts and the documentation rows' sort key.
#include <string>
#include <utility>

#include "core/modGeneral.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Math.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modGeneral";

// One quicksort for every variant; keyOf gives the text an element is compared by. The pivot is
// drawn at random with the run time's generator, as the ported sorts do. The partition is three
// way (smaller, equal, larger), so a range of many equal keys (the blank lines of a selection)
// costs one pass instead of one pass per element; and only the smaller side recurses, so no list
// is long enough to run the stack out. Comparison is VB's binary one.
template <class KeyOf>
void SortRange(std::vector<std::string>& a, long low, long high, KeyOf keyOf) {
  while (low < high) {
    long pick = low + static_cast<long>(static_cast<double>(high - low + 1) * vb::Rnd());
    if (pick > high) pick = high;
    std::swap(a[low], a[pick]);
    const std::string pivot(keyOf(a[low]));
    long lt = low, i = low + 1, gt = high;
    while (i <= gt) {
      const int order = vb::StrComp(keyOf(a[i]), pivot);
      if (order < 0) std::swap(a[lt++], a[i++]);
      else if (order > 0) std::swap(a[i], a[gt--]);
      else ++i;
    }
    if (lt - low < high - gt) {
      SortRange(a, low, lt - 1, keyOf);
      low = gt + 1;
    } else {
      SortRange(a, gt + 1, high, keyOf);
      high = lt - 1;
    }
  }
}

template <class KeyOf>
void Sort(std::string_view procedure, std::vector<std::string>& a, long low, long high, KeyOf keyOf) {
  vb::Guard(kModule, procedure, [&] {
    if (low >= high) return;
    if (low < 0 || high >= static_cast<long>(a.size())) vb::Raise(vb::vbErrSubscriptOutOfRange);
    SortRange(a, low, high, keyOf);
  });
}

std::string_view MarkerOf(std::string_view rowKind) {
  if (rowKind == "Procedure") return ") Procedure (";
  if (rowKind == "Property") return ") Property (";
  if (rowKind == "Module") return ") Module Variable (";
  return {};
}

}  // namespace

void QuickSort(std::vector<std::string>& array, long low, long high) {
  Sort("QuickSort", array, low, high, [](const std::string& e) -> std::string_view { return e; });
}

void QuickInsensitiveSort(std::vector<std::string>& array, long low, long high) {
  Sort("QuickInsensitiveSort", array, low, high, [](const std::string& e) { return vb::UCase(e); });
}

void QuickTrimmedSort(std::vector<std::string>& array, long low, long high) {
  // Without its leading blanks, an empty or blank line is the empty text, below every other.
  Sort("QuickTrimmedSort", array, low, high, [](const std::string& e) -> std::string_view {
    const size_t first = e.find_first_not_of(' ');
    return first == std::string::npos ? std::string_view() : std::string_view(e).substr(first);
  });
}

void QuickSort_Table(std::vector<std::string>& array, long low, long high, std::string_view rowKind) {
  Sort("QuickSort_Table", array, low, high,
       [rowKind](const std::string& e) { return vb::UCase(ExtractValue(e, rowKind)); });
}

std::string ExtractValue(std::string_view row, std::string_view rowKind) {
  return vb::Guard(kModule, "ExtractValue", std::string(), [&] {
    const std::string_view marker = MarkerOf(rowKind);
    if (marker.empty()) return std::string(row);
    // A row without the marker or the ".html" after it keeps what is there: the whole row, or
    // everything after the marker.
    const size_t at = row.find(marker);
    if (at == std::string_view::npos) return std::string(row);
    const std::string_view rest = row.substr(at + marker.size());
    return std::string(rest.substr(0, rest.find(").html")));
  });
}

}  // namespace qv
