// The projects of the corpus as the check reads their project files: the code base's folder that
// is copied for each run, and the components to check.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corpus {

namespace fs = std::filesystem;

struct Component {
  std::string name;  // VB_Name
  fs::path rel;      // relative to the copied folder
  std::string id;    // relative to the corpus folder: the module's name in the report
  std::vector<std::string> pane;  // the code window's lines, as qvide printed them
};

struct Project {
  fs::path base;      // the code base's folder inside the corpus, copied whole for every run
  fs::path vbp;       // relative to base
  std::string id;     // the .vbp relative to the corpus
  std::string name;   // the project's Name, which its forms write in front of its own classes
  std::vector<Component> components;
  long lines = 0;        // the lines of its components' files: what opening and a whole-project command read
  bool skipped = false;  // not checked (named in the notes)
  std::vector<std::string> missingEntries;  // the .vbp's lines that list a file its folder lacks
};

// The project file `vbp` of the folder `corpusDir`; what is not checked, and why, goes to `notes`.
Project ReadProject(const fs::path& corpusDir, const fs::path& vbp, std::vector<std::string>& notes);

}  // namespace corpus
