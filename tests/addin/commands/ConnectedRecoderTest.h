// A connected add-in whose recoder popup is installed, with the recoder's entries from the layers
// above it empty at the start and the end of each test.
#pragma once

#include "commands/RecoderPopup.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "host/HostTest.h"

namespace qv::test {

class ConnectedRecoderTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InstallRecoder();
    Recoder() = RecoderEntries{};
  }
  void TearDown() override {
    Recoder() = RecoderEntries{};
    HostTest::TearDown();
  }
};

}  // namespace qv::test
