// clsTask: one task of a project's task list, alive for one add or edit. Any text is accepted.
#pragma once

#include <string>

namespace qv {

class clsTask {
 public:
  const std::string& Description() const { return mstrDescription; }
  void Description(std::string v) { mstrDescription = std::move(v); }
  const std::string& Resource() const { return mstrResource; }
  void Resource(std::string v) { mstrResource = std::move(v); }
  const std::string& ObjectName() const { return mstrObjectName; }
  void ObjectName(std::string v) { mstrObjectName = std::move(v); }
  const std::string& Status() const { return mstrStatus; }
  void Status(std::string v) { mstrStatus = std::move(v); }
  const std::string& Priority() const { return mstrPriority; }
  void Priority(std::string v) { mstrPriority = std::move(v); }

 private:
  std::string mstrPriority;
  std::string mstrStatus;
  std::string mstrObjectName;
  std::string mstrResource;
  std::string mstrDescription;
};

}  // namespace qv
