// The procedure recoder's place in Connect: the code window's "Pr&oc. Re-Coder" popup, the click
// handlers of its items, and the entries through which the host's menu and toolbar handlers run the
// recoder commands and Auto Declare.
#pragma once

#include "host/Connect.h"

namespace qv {

// Builds the popup in the code window's context menu (bar 15) from the Proc. Recoder options,
// with a separator above it when beginGroup is set, and binds every item's click.
void AddProcRecoderToCodeMenu(Connect& connect, bool beginGroup);

// Fills the host's entries for the popup, the recoder commands and Auto Declare. Runs when the
// add-in's library loads; calling it again changes nothing.
void InstallRecoder();

}  // namespace qv
