// Reading the sample designers for the tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "vbide/designer/VBForm.h"

namespace designer_test {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The designer block of a component file: everything before its first "Attribute VB_Name" line.
inline std::string DesignerBlock(const std::string& fileText) {
  auto at = fileText.find("Attribute VB_Name");
  return fileText.substr(0, at);
}

inline std::string SampleBlock(const std::string& relative) {
  return DesignerBlock(ReadFile(std::string(QV_SHARED_FIXTURES) + "/vb6/" + relative));
}

}  // namespace designer_test
