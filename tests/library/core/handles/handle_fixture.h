#pragma once
// A fixture for the handle manager: registers a test type (a number no
// owner uses) from a fresh record, so check numbers start at 1, and
// unregisters it afterwards. It can start the loader too.

#include "library/core/handles/RzHandle.h"
#include "tests/library/core/threads/loader_fixture.h"

namespace core_test {

struct TestEntry {
  RuZiv::HandleEntryHeader header;
  int payload[4];
};

class HandleTest : public LoaderTest {
 protected:
  static constexpr int kType = 21;

  HandleTest() {
    for (int type : {kType, kType + 1}) RuZiv::g_HandleTypeTable[type] = RuZiv::HandleTypeRecord{};
  }
  ~HandleTest() override {
    // A job still in the table may use the type being unregistered.
    FinishLoader();
    for (int type : {kType, kType + 1}) RuZiv::HandleType_Unregister(type);
  }

  static void Register(int maximum, RuZiv::HandleCreateCallback create = nullptr,
                       RuZiv::HandleDeleteCallback remove = nullptr) {
    ASSERT_EQ(RuZiv::HandleType_Register(kType, sizeof(TestEntry), maximum, create, remove, u"Test"), 0);
  }

  static RuZiv::HandleTypeRecord& Record() { return RuZiv::g_HandleTypeTable[kType]; }
};

}  // namespace core_test
