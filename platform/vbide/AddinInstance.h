// What the IDE calls on an add-in: the add-in designer's events. The IDE creates the add-in's
// connection object through the library's exported factory and drives it through these, in this
// order: Initialize, OnConnection, OnStartupComplete (only when connected at the IDE's start-up),
// ... OnBeginShutdown (only when the IDE closes), OnDisconnection, Terminate.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vbide {

class VBE;

enum ext_ConnectMode : int {
  ext_cm_AfterStartup = 0,  // loaded from the Add-In Manager while the IDE runs
  ext_cm_Startup = 1,       // loaded as the IDE starts
  ext_cm_External = 2,
  ext_cm_CommandLine = 3,
};

enum ext_DisconnectMode : int {
  ext_dm_HostShutdown = 0,
  ext_dm_UserClosed = 1,
};

// The custom() array the IDE passes along; nothing puts anything in it.
using CustomArray = std::vector<std::string>;

class AddinInstance {
 public:
  virtual ~AddinInstance() = default;

  // Set by the add-in (shown by the Add-In Manager): the name it lists the add-in by, and the
  // text below the list.
  std::string DisplayName;
  std::string Description;

  virtual void Initialize() {}
  virtual void OnConnection(VBE& application, ext_ConnectMode connectMode, AddinInstance& addInInst,
                            CustomArray& custom) = 0;
  virtual void OnAddInsUpdate(CustomArray& custom) {}
  virtual void OnStartupComplete(CustomArray& custom) {}
  virtual void OnBeginShutdown(CustomArray& custom) {}
  virtual void OnDisconnection(ext_DisconnectMode removeMode, CustomArray& custom) = 0;
  virtual void Terminate() {}
};

}  // namespace vbide

// The add-in library's one exported entry: creates its connection object for a ProgID
// ("Qorvanette.Connect"), or returns null for a ProgID it does not serve. The caller owns it.
extern "C" vbide::AddinInstance* QvCreateAddin(const char* progId);
