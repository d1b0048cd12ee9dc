/*
 * Builds the run time's error objects and turns other C++ exceptions into them. The constructor
 * fills in a missing description from the table, so Raise and CurrentError can pass a number
 * alone. Numbers outside the table get one general text.
 */
#include "vbrt/errors/VbError.h"

#include <new>
#include <stdexcept>

namespace vb {

namespace {

struct Description {
  ErrNumber number;
  const char* text;
};

// VB6's own texts for the numbers above.
constexpr Description kDescriptions[] = {
    {3, "Return without GoSub"},
    {5, "Invalid procedure call or argument"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "This array is fixed or temporarily locked"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {70, "Permission denied"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {91, "Object variable or With block variable not set"},
    {93, "Invalid pattern string"},
    {380, "Invalid property value"},
    {422, "Property not found"},
    {424, "Object required"},
    {438, "Object doesn't support this property or method"},
    {457, "This key is already associated with an element of this collection"},
    {521, "Can't open Clipboard"},
    {35601, "Element not found"},
    {35602, "Key is not unique in collection"},
    {40002, "Unexpected error"},
    {40198, "Can't edit module"},
};

}  // namespace

std::string ErrorDescription(ErrNumber number) {
  for (const auto& d : kDescriptions)
    if (d.number == number) return d.text;
  return "Application-defined or object-defined error";
}

VbError::VbError(ErrNumber number, std::string source, std::string description)
    : Number(number), Source(std::move(source)), Description(std::move(description)) {
  // An empty description therefore cannot be stored: VbError(11) reads "Division by zero".
  if (Description.empty()) Description = ErrorDescription(number);
}

void Raise(ErrNumber number, const std::string& source, const std::string& description) {
  throw VbError(number, source, description);
}

// The pointer must hold an exception, as rethrowing a null one is undefined. DriverStop gets no
// handler of its own here and would become error 51 through std::exception, so callers that must
// let it end the run catch it first, as RunModal does.
VbError CurrentError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const VbError& e) {
    // Copied whole, so Source and Fact survive along with the number.
    return e;
  } catch (const std::bad_alloc&) {
    return VbError(vbErrOutOfMemory);
  } catch (const std::out_of_range& e) {
    // Must precede the std::exception handler, its base class, or the number would be 51 instead
    // of 9.
    return VbError(vbErrSubscriptOutOfRange, {}, e.what());
  } catch (const std::exception& e) {
    return VbError(vbErrInternal, {}, e.what());
  } catch (...) {
    return VbError(vbErrInternal);
  }
}

}  // namespace vb
