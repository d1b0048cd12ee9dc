#include "HelpProjectText.h"

#include <algorithm>
#include <sstream>

#include "vbrt/Text.h"

namespace help {

namespace {

std::string_view Trimmed(std::string_view s) {
  const std::size_t from = s.find_first_not_of(" \t\r\n"), to = s.find_last_not_of(" \t\r\n");
  return from == std::string_view::npos ? std::string_view() : s.substr(from, to - from + 1);
}

}  // namespace

std::vector<std::string> ProjectOptions(const std::string& hhp, std::string_view key) {
  std::vector<std::string> values;
  std::istringstream in(hhp);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t equals = line.find('=');
    // By character in the project's code page: a second byte that looks like a capital is no letter.
    if (equals != std::string::npos && vb::LCase(Trimmed(std::string_view(line).substr(0, equals))) == vb::LCase(key))
      values.emplace_back(Trimmed(std::string_view(line).substr(equals + 1)));
  }
  return values;
}

bool LeavesProjectFolder(std::string_view name) {
  if (name.empty()) return false;
  if (name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':')) return true;
  int depth = 0;
  for (std::size_t at = 0; at <= name.size();) {
    // By byte on purpose: chmcmd takes every "\" for a folder step, the second byte of 表 too.
    const std::size_t end = std::min(name.find_first_of("\\/", at), name.size());
    const std::string_view step = name.substr(at, end - at);
    if (step == "..") {
      if (--depth < 0) return true;
    } else if (!step.empty() && step != ".") {
      ++depth;
    }
    at = end + 1;
  }
  return false;
}

}  // namespace help
