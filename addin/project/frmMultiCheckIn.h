// Multi Check In: saves and checks in every file of the projects under source control that the
// user has checked out, or with Update SourceSafe checks each in and out again, and reports it.
#pragma once

#include "project/SourceSafeWindow.h"

namespace qv {

class frmMultiCheckIn : public SourceSafeWindow {
 public:
  frmMultiCheckIn();

  void HandleMultiCheckIns();

 private:
  void PerformMultiCheckin(vss::VSSDatabase& database, SourceSafeWindow& report, colFiles& files,
                           vbide::VBProject& project);
};

}  // namespace qv
