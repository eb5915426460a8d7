#pragma once
// The part of the front end's draw state that the device's default state
// reads and writes: the texture address modes the game may set before
// start-up. (The rest of the draw state joins it with the drawing code.)

namespace RuZiv {

inline constexpr int kTextureStageCount = 16;
// Direct3D numbering: 1 wrap, 2 mirror, 3 clamp, 4 border; 0 unset.
inline constexpr int kTextureAddressClamp = 3;

struct GraphicsState {
  // U, V and W of each texture stage.
  int textureAddressModes[kTextureStageCount][3];
};

extern GraphicsState g_GraphicsState;

// Every unset (0) address mode becomes clamp; modes the game set stay.
void Graphics_State_ClampUnsetAddressModes();

}  // namespace RuZiv
