// A pass that looks up the callers of one procedure after another (Code Maintenance's Called From
// update, the Auto Coder's headers) is one search to the person: its cancel window comes up with
// the pass's first lookup and goes when the pass ends, not once per procedure, and a Cancel ends
// every lookup still to come in the pass. A pass begun inside another is part of the outer one.
#pragma once

namespace qv {

class CallersPass {
 public:
  CallersPass();
  ~CallersPass();
  CallersPass(const CallersPass&) = delete;
  CallersPass& operator=(const CallersPass&) = delete;

  // Whether a pass is open: a lookup then leaves the cancel window up for the next one.
  static bool Open();

  // List My Callers lives in a later subsystem; it registers here what ends its part in a pass
  // (the cancel window closed), run when the outermost pass ends.
  using Ending = void (*)();
  static void SetEnding(Ending ending);
};

}  // namespace qv
