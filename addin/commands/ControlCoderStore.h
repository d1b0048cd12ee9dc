// The Control Coder's store: per project (or "Any Project") and per control type (its ProgID),
// the code of each event with its three option values, kept in the registry below the
// settings key as
//   Control Coder\<project>\<ProgID>: <event> = code, <event>_CreateHeader = "1"/"0",
//                                      <event>_ErrorHandler = kind, <event>_ConfirmCode = "1"/"0"
// The four values of an event stand together in that order; readers rely on the order in which
// the key enumerates them. The Control Coder window writes the store, the control-added hook and
// the window read it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// One stored event of a control type.
struct ControlCoderEvent {
  std::string Event;  // "Click()", "KeyDown(KeyCode As Integer, Shift As Integer)"
  std::string Code;   // as typed, CR LF between lines
  bool CreateHeader = false;
  std::string ErrorHandler;  // "", "Show", "Raise", "Next", "Blank" or a custom handler's name
  bool ConfirmCode = false;
};

// Name and data of each value of a key, in the key's order, up to the first whose data reads
// "Not Found".
using StoredValues = std::vector<std::pair<std::string, std::string>>;

std::string ControlCoderStoreKey(std::string_view project);
std::string ControlCoderStoreKey(std::string_view project, std::string_view controlType);

// The projects that have code, and the control types of one, in enumeration order.
std::vector<std::string> ControlCoderProjects();
std::vector<std::string> ControlCoderTypes(std::string_view project);
// Whether the project's key holds a control-type key of exactly that name (case counts).
bool ControlCoderHasType(std::string_view project, std::string_view controlType);
// Every value of a control type, the option values included.
StoredValues ReadControlCoderValues(std::string_view project, std::string_view controlType);

bool ControlCoderHasEvent(std::string_view project, std::string_view controlType, std::string_view event);
// The event's code and option values; a missing option value reads as the option's default.
ControlCoderEvent ReadControlCoderEvent(std::string_view project, std::string_view controlType,
                                        std::string_view event);
// Writes the four values, in place when the event exists, appended after the others when not.
// All four or none: a failure leaves the store as it was.
void SaveControlCoderEvent(std::string_view project, std::string_view controlType, const ControlCoderEvent& event);
// Deletes the event's four values, and the control-type key once it holds no value.
void ClearControlCoderEvent(std::string_view project, std::string_view controlType, std::string_view event);
void ClearControlCoderType(std::string_view project, std::string_view controlType);
void ClearControlCoderProject(std::string_view project);
// Makes project `to` hold exactly what project `from` holds, in `from`'s order; one transaction.
void CopyControlCoderProject(std::string_view to, std::string_view from);

// The options dialog's defaults for new event code (setting::ControlCoderErrorHandler, ...).
std::string ControlCoderDefaultErrorHandler();
bool ControlCoderDefaultCreateHeader();
bool ControlCoderDefaultConfirmCode();

}  // namespace qv
