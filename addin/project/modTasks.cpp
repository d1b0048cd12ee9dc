/*
 * Stores tasks and resource names as registry values under HKEY_CURRENT_USER. Both readers walk a
 * key's values by index from 0 until the end is reported. Both writers delete the key and then set
 * the values afresh, so a caller must pass the complete list: whatever it leaves out is gone.
 */
#include "project/modTasks.h"

#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/NameText.h"

namespace qv {

namespace {

std::string TasksKey(std::string_view projectName) {
  // An empty or odd name must never widen the delete to the whole task store.
  CheckKeyName(projectName);
  return SettingsSubkeyPath(SubtreeTasks, {projectName});
}

std::string StoredField(std::string_view text) {
  std::string field(text);
  for (char& c : field)
    if (c == TaskFieldSeparator) c = '^';
  return field;
}

}  // namespace

std::vector<clsTask> ReadTasks(std::string_view projectName) {
  const std::string key = TasksKey(projectName);
  std::vector<clsTask> tasks;
  for (long index = 0;; ++index) {
    auto value = EnumRegistryValue(reg::HKEY_CURRENT_USER, key, index);
    if (EndOfValues(value)) break;
    clsTask task;
    const std::string& name = value[1];
    // "2_High" gives the priority "High"; the position is dropped. A name with no underscore is
    // taken whole as the priority.
    const size_t underscore = vb::FindUnderscore(name);
    task.Priority(underscore == std::string::npos ? name : name.substr(underscore + 1));
    std::vector<std::string> fields = vb::Split(value[2], std::string(1, TaskFieldSeparator));
    // Guarantees that indexes 0 to 3 exist below; fields beyond the fourth are kept here but not
    // read.
    fields.resize(std::max<size_t>(fields.size(), 4));
    task.Status(fields[0]);
    task.ObjectName(fields[1]);
    task.Resource(fields[2]);
    task.Description(fields[3]);
    tasks.push_back(std::move(task));
  }
  return tasks;
}

void WriteTasks(std::string_view projectName, const std::vector<clsTask>& tasks) {
  const std::string key = TasksKey(projectName);
  // Without this, saving two tasks over three would leave the third one's value behind.
  DeleteRegistryTree(reg::HKEY_CURRENT_USER, key);
  const std::string separator(1, TaskFieldSeparator);
  long position = 0;
  // The position keeps value names apart when priorities repeat: two "High" tasks become "1_High"
  // and "2_High".
  for (const clsTask& task : tasks)
    SetRegistryValue(reg::HKEY_CURRENT_USER, key, std::to_string(++position) + "_" + StoredField(task.Priority()), 1,
                     StoredField(task.Status()) + separator + StoredField(task.ObjectName()) + separator +
                         StoredField(task.Resource()) + separator + StoredField(task.Description()));
}

std::vector<std::string> ReadResources() {
  const std::string key = SettingsSubkeyPath(SubtreeTaskResources);
  std::vector<std::string> names;
  for (long index = 0;; ++index) {
    auto value = EnumRegistryValue(reg::HKEY_CURRENT_USER, key, index);
    if (EndOfValues(value)) break;
    names.push_back(value[1]);
  }
  return names;
}

void WriteResources(const std::vector<std::string>& names) {
  const std::string key = SettingsSubkeyPath(SubtreeTaskResources);
  DeleteRegistryTree(reg::HKEY_CURRENT_USER, key);
  // The name itself is the value name, so its data stays empty.
  for (const std::string& name : names) SetRegistryValue(reg::HKEY_CURRENT_USER, key, name, 1, "");
}

}  // namespace qv
