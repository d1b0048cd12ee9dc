/*
 * Holds the process's one App and one Screen, each built on first use, and looks up the resource
 * folder.
 */
#include "vbrt/edge/App.h"

#include <cstdlib>

namespace vb {

#ifndef QV_RESOURCES_DIR
#define QV_RESOURCES_DIR "resources"
#endif

std::string AppObject::Path() const {
  // A folder given to SetPath wins; setting it empty brings the lookup back.
  if (!path_.empty()) return path_;
  // Set but empty counts as unset.
  if (const char* env = std::getenv("QORVANETTE_RESOURCES"); env && *env) return env;
  return QV_RESOURCES_DIR;
}

AppObject& App() {
  static AppObject app;
  return app;
}

ScreenObject& Screen() {
  static ScreenObject screen;
  return screen;
}

}  // namespace vb
