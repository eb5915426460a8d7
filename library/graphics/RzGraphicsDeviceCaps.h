#pragma once
// What the running hardware back end tells the front end about its device
// beyond the draw state's fields: limits, the adapter's name, the API in
// use, the display a full-screen screen covers, and the screen's
// multisampling as the device grants it.

#include "platform/win32/windows/window_types.h"

namespace RuZiv {

struct GraphicsDeviceCaps {
  int separateAlphaBlend;
  int squareTexturesOnly;
  int maxVertexIndex;
  // Vertex colours are packed B, G, R, A in memory (0x AARRGGBB).
  int vertexColourBgra;
  int maxTextureWidth;
  int maxTextureHeight;
  int maxTextureSide;
  int powerOfTwoRequired;
  int maxPrimitiveCount;
  // The adapter's name as the platform reports it, and the API in use.
  char16_t adapterName[128];
  char16_t apiName[32];
  // Full screen: the desktop rectangle of the display shown on.
  win32::RECT fullScreenDisplayRect;
  // Samples per screen pixel asked for (1 or less: none) and the quality;
  // the back end writes back what the device grants.
  int screenMultisampleCount;
  int screenMultisampleQuality;
  // The part of the screen a present shows; the whole screen while unset.
  int presentAreaSet;
  win32::RECT presentArea;
};

extern GraphicsDeviceCaps g_GraphicsDeviceCaps;

}  // namespace RuZiv
