// The task store and the resource list. A project's tasks live in a key of their own, one value
// per task: "<position>_<Priority>" = Status, ObjectName, Resource and Description joined by the
// byte 0x88. The resources, shared by every project, are the value names of one key.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "project/clsTask.h"

namespace qv {

// The choices the task boxes offer, in order, and a new task's defaults.
inline constexpr std::array<std::string_view, 6> TaskStatuses = {
    "On Hold", "Needs to be Started", "In Progress", "Ready for Testing", "Passed Testing", "OK to Delete"};
inline constexpr std::array<std::string_view, 3> TaskPriorities = {"High", "Medium", "Low"};
inline constexpr std::string_view Unassigned = "Unassigned";

// The byte between a stored task's fields.
inline constexpr char TaskFieldSeparator = '\x88';

// The project's tasks in the store's order. A value with fewer than four fields reads the missing
// ones as empty. Raises error 5 for a project name that can't be a key name.
std::vector<clsTask> ReadTasks(std::string_view projectName);
// Replaces the project's tasks with these, numbered from 1; no task leaves no key. A separator
// byte typed into a field is stored as "^", so that it can't split the task.
void WriteTasks(std::string_view projectName, const std::vector<clsTask>& tasks);

// The resource names in the store's order.
std::vector<std::string> ReadResources();
// Replaces the resource list; names equal but for case are one value. No name leaves no key.
void WriteResources(const std::vector<std::string>& names);

}  // namespace qv
