// The error-reporting convention and VB's "On Error Resume Next" forms, each in one place.
//
// Every procedure that reports through the error window is one call of Guard around its body:
//   return vb::Guard("modGeneral", "SortArray", false, [&] { ...; return true; });
// On an error the handler appends "." + module + "." + procedure to Err.Source, hands the error
// to the reporter (the error window, once it exists) and leaves the procedure with its default.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>

#include "vbrt/errors/VbError.h"

namespace vb {

using ErrorReporter = std::function<void(const VbError&)>;

// Installs the reporter every handler hands its error to; returns the one it replaces.
// Until one is installed, reports go to the transcript (see UserDriver.h).
ErrorReporter SetErrorReporter(ErrorReporter reporter);

// The error as one transcript line ("error 5 X.modGeneral.GetCurrentUser: Invalid procedure call
// or argument"): what every error window writes, so a script's transcript shows each report.
void TranscriptError(const VbError& error);

// The convention itself: extend the source, then report.
void ReportError(VbError error, std::string_view module, std::string_view procedure);

// Guard(module, procedure, fallback, body): runs body; on a VB error (or any library failure)
// reports it and returns fallback. A DriverStop passes through untouched.
template <class T, class Body>
T Guard(std::string_view module, std::string_view procedure, T fallback, Body&& body) {
  try {
    return body();
  } catch (const DriverStop&) {
    throw;
  } catch (...) {
    ReportError(CurrentError(std::current_exception()), module, procedure);
    return fallback;
  }
}

// Guard for a Sub: no value to return.
template <class Body>
void Guard(std::string_view module, std::string_view procedure, Body&& body) {
  try {
    body();
  } catch (const DriverStop&) {
    throw;
  } catch (...) {
    ReportError(CurrentError(std::current_exception()), module, procedure);
  }
}

// The handler that passes an error up instead of reporting it: Err.Source grows by "." + module +
// "." + procedure and the error is raised again for the caller's handler to report.
template <class Body>
auto Rethrow(std::string_view module, std::string_view procedure, Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const DriverStop&) {
    throw;
  } catch (...) {
    VbError error = CurrentError(std::current_exception());
    error.Source.append(".").append(module).append(".").append(procedure);
    throw error;
  }
}

// "On Error Resume Next" around one statement: runs body and returns the error it raised, if any
// (what the ported code would read from Err afterwards).
template <class Body>
std::optional<VbError> Try(Body&& body) {
  try {
    body();
    return std::nullopt;
  } catch (const DriverStop&) {
    throw;
  } catch (...) {
    return CurrentError(std::current_exception());
  }
}

// Ignores the listed error numbers only; any other error propagates. Returns the number ignored,
// or 0 when the body ran clean.
template <class Body>
ErrNumber IgnoreErrors(std::initializer_list<ErrNumber> numbers, Body&& body) {
  try {
    body();
    return 0;
  } catch (const VbError& e) {
    for (ErrNumber n : numbers)
      if (n == e.Number) return n;
    throw;
  }
}

}  // namespace vb
