// clsReferences: a project reference (a public class of the library; the add-in itself fills none).
#pragma once

#include <string>

namespace qv {

struct clsReferences {
  std::string Name;
  std::string Version;
  std::string Description;
};

}  // namespace qv
