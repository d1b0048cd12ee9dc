// Loads the add-in's shared library and creates its connection object, as the IDE loads an
// in-process add-in by its ProgID.
#pragma once

#include <memory>
#include <string>

#include "vbide/AddinInstance.h"

namespace qvide {

class AddinLibrary {
 public:
  // Throws std::runtime_error naming the library when it can't be loaded or has no factory.
  explicit AddinLibrary(const std::string& path);
  ~AddinLibrary();
  AddinLibrary(const AddinLibrary&) = delete;
  AddinLibrary& operator=(const AddinLibrary&) = delete;

  // The connection object for the ProgID; throws when the library doesn't serve it.
  std::unique_ptr<vbide::AddinInstance> Create(const std::string& progId);

 private:
  void* handle_ = nullptr;
  vbide::AddinInstance* (*factory_)(const char*) = nullptr;
};

}  // namespace qvide
