// Get Latest Versions: brings the working copies of the projects under source control up to date,
// reloads what changed in the IDE and reports what it fetched.
#pragma once

#include "project/SourceSafeWindow.h"

namespace qv {

class frmGetLatestVersions : public SourceSafeWindow {
 public:
  frmGetLatestVersions();

  void Do_Get_Latest_Versions();

 private:
  void Do_Get(vss::VSSDatabase& database, colFiles& files, SourceSafeWindow& report, clsProject& project);
};

}  // namespace qv
