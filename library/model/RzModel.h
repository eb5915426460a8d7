#pragma once
// Models and Live2D, as far as the layer's life cycle calls them. For now
// every call only records itself (RzCallTrace); the model subsystem fills
// them in.

namespace RuZiv {

int Model_InitializeSystem();
int Model_TerminateSystem();
int Live2D_InitializeSystem();
int Live2D_TerminateSystem();

}  // namespace RuZiv
