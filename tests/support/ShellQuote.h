// A word of a shell command line that the shell reads back as it stands, whatever it holds: a
// checkout or temporary folder may be named with blanks, accents or quotes ("Projets d'été").
#pragma once

#include <filesystem>
#include <string>

namespace shell {

inline std::string Quote(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string Quote(const std::filesystem::path& path) { return Quote(path.string()); }

inline std::string Quote(const char* word) { return Quote(std::string(word)); }

}  // namespace shell
