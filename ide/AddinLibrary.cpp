/*
 * Loads a shared library and makes objects through its QvCreateAddin function. The constructor
 * sets both handle and function or throws, so Create calls the function unchecked.
 */
#include "AddinLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"

namespace qvide {

AddinLibrary::AddinLibrary(const std::string& path) {
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = ::dlerror();
    throw std::runtime_error("can't load the add-in " + vb::ShownHostText(path) + ": " + vb::ShownHostText(why ? why : "unknown error"));
  }
  factory_ = reinterpret_cast<vbide::AddinInstance* (*)(const char*)>(::dlsym(handle_, "QvCreateAddin"));
  // A constructor that throws gets no destructor call, so the handle is closed here.
  if (!factory_) {
    ::dlclose(handle_);
    handle_ = nullptr;
    throw std::runtime_error("the library " + vb::ShownHostText(path) + " is not an add-in (no QvCreateAddin)");
  }
}

AddinLibrary::~AddinLibrary() {
  // Instances run the library's code, so they must be destroyed before this unloads it.
  if (handle_) ::dlclose(handle_);
}

std::unique_ptr<vbide::AddinInstance> AddinLibrary::Create(const std::string& progId) {
  std::unique_ptr<vbide::AddinInstance> instance(factory_(progId.c_str()));
  if (!instance) throw std::runtime_error("the add-in library does not serve " + progId);
  return instance;
}

}  // namespace qvide
