// VbError: the run-time error object of the VB run time, thrown as a C++ exception.
// Err.Number / Err.Source / Err.Description keep VB's numbers and standard descriptions, so
// ported handlers that test "If Err.Number = 5" read the same as they do in VB.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace vb {

// Err.Number is a VB Long: a signed 32-bit value, whatever the width of the platform's long, so a
// number built from a hex constant (&H80040005) reads negative, as VB shows it.
using ErrNumber = std::int32_t;

// The base of the numbers that components raise for their own errors (&H80040000).
inline constexpr ErrNumber vbObjectError = INT32_C(-2147221504);

// The error numbers the add-in meets, with VB's names.
enum ErrorNumber : ErrNumber {
  vbErrReturnWithoutGoSub = 3,
  vbErrInvalidProcedureCall = 5,
  vbErrOverflow = 6,
  vbErrOutOfMemory = 7,
  vbErrSubscriptOutOfRange = 9,
  vbErrDuplicateDefinition = 10,
  vbErrDivisionByZero = 11,
  vbErrTypeMismatch = 13,
  vbErrOutOfStringSpace = 14,
  vbErrInternal = 51,
  vbErrBadFileNameOrNumber = 52,
  vbErrFileNotFound = 53,
  vbErrBadFileMode = 54,
  vbErrFileAlreadyOpen = 55,
  vbErrDeviceIO = 57,
  vbErrFileAlreadyExists = 58,
  vbErrDiskFull = 61,
  vbErrInputPastEndOfFile = 62,
  vbErrPermissionDenied = 70,
  vbErrPathFileAccess = 75,
  vbErrPathNotFound = 76,
  vbErrObjectNotSet = 91,
  vbErrInvalidPatternString = 93,
  vbErrInvalidPropertyValue = 380,
  vbErrPropertyNotFound = 422,
  vbErrObjectRequired = 424,
  vbErrMethodNotSupported = 438,
  vbErrKeyAlreadyAssociated = 457,
  vbErrCantOpenClipboard = 521,
  vbErrElementNotFound = 35601,
  vbErrKeyNotUnique = 35602,
  vbErrUnexpected = 40002,
  vbErrReadOnlyComponent = 40198,
};

// VB's standard description of an error number ("Application-defined or object-defined error"
// for numbers VB has no text for).
std::string ErrorDescription(ErrNumber number);

// What a caller decides on beyond the number, carried apart from the message, so that a hint
// added to the text later changes no decision.
enum class ErrorFact {
  None,
  NothingWritten,  // a write refused before a byte of its file changed (WroteNothing)
  Hidden,          // a command clicked while it, or a popup above it, is hidden
};

class VbError : public std::exception {
 public:
  VbError(ErrNumber number, std::string source = {}, std::string description = {});

  ErrNumber Number;
  std::string Source;
  std::string Description;
  ErrorFact Fact = ErrorFact::None;

  const char* what() const noexcept override { return Description.c_str(); }
};

// Thrown when the person (or the script standing in for one) can't go on: a script with no answer
// for a prompt, a console closed. It is not a VB error: handlers never catch or report it; it ends
// the run.
class DriverStop : public std::runtime_error {
 public:
  explicit DriverStop(const std::string& message) : std::runtime_error(message), Message(message) {}
  // The whole message: what() ends at a NUL a person typed into it.
  std::string Message;
};

// Err.Raise: throws VbError; an empty description takes VB's standard one.
[[noreturn]] void Raise(ErrNumber number, const std::string& source = {}, const std::string& description = {});

// The error in flight turned into a VbError: a VbError as it is, anything else as VB would
// surface it (out of memory 7, other library failures 51 with their text).
VbError CurrentError(std::exception_ptr error);

}  // namespace vb
