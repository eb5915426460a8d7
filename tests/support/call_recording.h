#pragma once
// Turns the layer's call record on, empty, for as long as the guard lives,
// and afterwards off and empty again as the player runs: a test that reads
// the record (or fails a module through it) holds one.

#include "library/core/system/RzCallTrace.h"

namespace test_support {

class CallRecording {
 public:
  CallRecording() {
    RuZiv::CallTrace_Clear();
    RuZiv::CallTrace_SetRecording(true);
  }
  ~CallRecording() {
    RuZiv::CallTrace_SetRecording(false);
    RuZiv::CallTrace_Clear();
  }
  CallRecording(const CallRecording&) = delete;
  CallRecording& operator=(const CallRecording&) = delete;
};

}  // namespace test_support
