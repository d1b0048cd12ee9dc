// What the clipboards' popups in the code window's context menu share: the numbered steps of their
// installation (a failure is reported with the step's number), a button with its face, and the
// placement flag that decides whether the popup goes in at all.
#pragma once

#include <string>
#include <string_view>

#include "host/ConnectGlobals.h"
#include "office/CommandBars.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/ObjectRef.h"

namespace qv {

// The code window's context menu among the IDE's command bars.
inline constexpr std::string_view CodeWindowBar = "15";

class NumberedSteps {
 public:
  explicit NumberedSteps(std::string_view procedure) : procedure_(procedure) {}

  // Runs the installation; its failure goes to the error window as "Connect.<procedure> - Line n".
  template <class Body>
  void Run(Body&& body) {
    try {
      body();
    } catch (const vb::DriverStop&) {
      throw;
    } catch (...) {
      vb::ReportError(vb::CurrentError(std::current_exception()), "Connect",
                      procedure_ + " - Line " + std::to_string(line_));
    }
  }
  template <class Body>
  auto operator()(Body&& body) -> decltype(body()) {
    ++line_;
    return body();
  }

  // A button of type 1 on the popup's bar, with its face pasted.
  office::CommandBarControlRef Button(office::CommandBarControl& popup, std::string_view face) {
    auto button = (*this)([&] { return popup.CommandBar()->Controls().Add(office::msoControlButton); });
    (*this)([&] { PutImageIntoClipboard(std::string(face)); });
    (*this)([&] { button->PasteFace(); });
    return button;
  }

 private:
  std::string procedure_;
  int line_ = 0;
};

// A placement flag as the clipboards read it: only a text that converts to False keeps the popup
// out; a missing or unreadable one lets it in.
bool PlacedInCodeWindow(std::string_view toolKey);

}  // namespace qv
