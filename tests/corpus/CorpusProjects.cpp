#include "CorpusProjects.h"

#include <algorithm>
#include <sstream>

#include "CheckText.h"
#include "QvideConsole.h"
#include "VbCode.h"
#include "vbrt/FileNames.h"
#include "vbrt/Text.h"

namespace corpus {

namespace {

// A path of the project file (backslashes, any case) found on disk, or empty.
fs::path Resolve(const fs::path& dir, const std::string& text) {
  fs::path at = dir;
  std::string rest = text;
  std::replace(rest.begin(), rest.end(), '\\', '/');
  std::stringstream parts(rest);
  for (std::string part; std::getline(parts, part, '/');) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at.parent_path();
      continue;
    }
    if (fs::exists(at / part)) {
      at /= part;
      continue;
    }
    fs::path found;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(at, ec))
      if (Lower(e.path().filename().string()) == Lower(part)) found = e.path();
    // As qvide finds it: a name written in the code page that is on disk in UTF-8 (a checkout on
    // Linux of names committed from Windows).
    const bool beyondAscii = std::any_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (found.empty() && beyondAscii && corpus::QvideReadsUtf8()) {
      if (fs::exists(at / vb::AnsiToUtf8(part), ec)) found = at / vb::AnsiToUtf8(part);
      for (auto& e : fs::directory_iterator(at, ec))
        if (found.empty() && vb::IEquals(vb::Utf8ToAnsi(e.path().filename().string()), part)) found = e.path();
    }
    if (found.empty()) return {};
    at = found;
  }
  return at;
}

std::string VbName(const std::string& text) {
  for (const std::string& line : corpus::SplitLines(text)) {
    if (Lower(line).rfind("attribute vb_name", 0) != 0) continue;
    std::size_t q = line.find('"'), e = line.rfind('"');
    if (q != std::string::npos && e > q) return line.substr(q + 1, e - q - 1);
  }
  return {};
}

}  // namespace

Project ReadProject(const fs::path& corpusDir, const fs::path& vbp, std::vector<std::string>& notes) {
  Project p;
  fs::path rel = fs::relative(vbp, corpusDir);
  p.base = corpusDir / *rel.begin();
  if (std::distance(rel.begin(), rel.end()) == 1) p.base = corpusDir;
  p.vbp = fs::relative(vbp, p.base);
  p.id = rel.generic_string();
  for (const std::string& raw : corpus::SplitLines(ReadAll(vbp))) {
    std::size_t eq = raw.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Lower(raw.substr(0, eq));
    std::string value = raw.substr(eq + 1);
    if (key == "name") {
      p.name = Trim(value);
      if (p.name.size() >= 2 && p.name.front() == '"' && p.name.back() == '"') p.name = p.name.substr(1, p.name.size() - 2);
      continue;
    }
    // A file from outside the code base's folder: the copy starts at the folder both lie in.
    const auto takeIn = [&p](const fs::path& file) {
      while (!p.base.empty() && p.base != p.base.root_path()) {
        fs::path inBase = fs::relative(file, p.base);
        if (!inBase.empty() && *inBase.begin() != "..") break;
        p.base = p.base.parent_path();
      }
    };
    if (key == "resfile32" || key == "relateddoc") {
      // No code to check, but the IDE opens the project only with it: the copy holds it too.
      std::string listed = Trim(value);
      if (listed.size() >= 2 && listed.front() == '"' && listed.back() == '"') listed = listed.substr(1, listed.size() - 2);
      if (fs::path file = Resolve(vbp.parent_path(), listed); !file.empty() && fs::exists(file))
        takeIn(fs::weakly_canonical(file));
      continue;
    }
    if (key == "module" || key == "class") {
      std::size_t semi = value.find(';');
      if (semi == std::string::npos) continue;
      value = value.substr(semi + 1);
    } else if (key != "form" && key != "usercontrol" && key != "propertypage" && key != "userdocument" &&
               key != "designer") {
      continue;
    }
    fs::path file = Resolve(vbp.parent_path(), Trim(value));
    if (file.empty() || !fs::is_regular_file(file)) {
      notes.push_back(p.id + ": " + Trim(value) + " not found, not checked");
      p.missingEntries.push_back(raw);
      continue;
    }
    file = fs::weakly_canonical(file);
    takeIn(file);
    Component c;
    const std::string text = ReadAll(file);
    c.name = VbName(text);
    p.lines += static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    c.rel = file;
    c.id = fs::relative(file, corpusDir).generic_string();
    if (c.name.empty()) {
      notes.push_back(c.id + ": no VB_Name, not checked");
      continue;
    }
    p.components.push_back(c);
  }
  // Files shared with projects outside the folder given: copying their common folder would copy
  // what is not ours to check.
  fs::path inCorpus = fs::relative(p.base, corpusDir);
  if (inCorpus.empty() || *inCorpus.begin() == "..") {
    notes.push_back(p.id + ": includes files from outside " + vb::ShownPath(corpusDir) + ", not checked");
    p.components.clear();
    p.skipped = true;
    return p;
  }
  p.vbp = fs::relative(vbp, p.base);
  for (Component& c : p.components) c.rel = fs::relative(c.rel, p.base);
  return p;
}

}  // namespace corpus
