// Names on disk are std::filesystem::path, and only that. VB text is the code page's bytes and
// the disk names its files in UTF-8: text becomes a name on disk through HostPath (Paths.h), the
// one crossing, never through the path's own conversion from a string, which would take the code
// page's bytes for the disk's. So each call that reaches the disk refuses text where it takes a
// path, with a deleted overload the compiler picks for any text before it would convert it:
//   void ReadFileBytes(const TextNotPath auto&, auto&&...) = delete;
#pragma once

#include <concepts>
#include <string_view>

namespace vb {

// Text of any kind (std::string, std::string_view, a literal, const char*); never a path.
template <typename T>
concept TextNotPath = std::convertible_to<const T&, std::string_view>;

}  // namespace vb
