/*
 * Fills the parameter blocks that graph creation reads, and edits some of the global settings
 * behind them. Two initialisers zero a block and set fixed defaults without looking at the
 * settings; the third copies the settings in g_GraphicsState, and the load request is built on
 * that copy. The setters write to the same settings, so a change reaches blocks filled afterwards
 * and leaves earlier ones as they were.
 */
#include "library/graphics/graph/RzGraphParams.h"

#include <cstring>

#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphLoadRequest.h"

namespace RuZiv {

namespace {

constexpr std::uint32_t kMagenta = 0x00FF00FF;

// The fields Init and InitRenderTarget share.
void InitCommon(GraphCreateParams* params, int colorBits, int alphaChannel) {
  std::memset(params, 0, sizeof(*params));
  params->transparentColor = kMagenta;
  params->colorBits = colorBits;
  params->alphaChannel = alphaChannel;
  params->mipLevels = 1;
  params->reserved92 = 1;
  params->noAlphaFile = 1;
}

bool ScreenIs8Bit() { return Graphics_Screen_GetColorBits() == 8; }

}  // namespace

GraphCreateParams* Graphics_GraphCreateParams_FromSettings(GraphCreateParams* params) {
  const GraphCreateSettings& s = g_GraphicsState.graphCreate;
  // No setting feeds floatChannels, channelCount, movieTexture, keepOnDeleteAll or userPixels;
  // they stay zero or null from here, and a caller that needs them sets them after this call.
  std::memset(params, 0, sizeof(*params));
  params->transparentColor = s.transparentColor;
  params->colorBits = s.colorBits;
  params->channelBits = s.channelBits;
  params->alphaTest = s.alphaTest;
  params->alphaChannel = s.alphaChannel;
  params->cubeMap = s.cubeMap;
  params->blendGraph = s.blendGraph;
  // The setting is stored as a negative, as is noDepthBuffer below, so a zeroed settings block
  // means managed graphs with a depth buffer.
  params->managed = s.notManaged == 0 ? 1 : 0;
  params->option7 = s.option7;
  params->drawable = s.drawable;
  params->drawableAlpha = s.drawableAlpha;
  params->drawableFloat = s.drawableFloat;
  params->depthBuffer = s.noDepthBuffer == 0 ? 1 : 0;
  params->drawableMipLevels = s.drawableMipLevels;
  params->drawableChannelCount = s.drawableChannelCount;
  params->depthBits = s.depthBits;
  params->multisampleCount = s.multisampleCount;
  params->multisampleQuality = s.multisampleQuality;
  params->mipLevels = s.mipLevels;
  params->maxTileSize = s.maxTileSize;
  params->reserved92 = s.reserved92;
  params->noAlphaFile = s.noAlphaFile;
  params->noPaletteTexture = s.noPaletteTexture;
  params->keepUntilEnd = s.keepUntilEnd;
  return params;
}

int Graphics_GraphCreateParams_Init(GraphCreateParams* params, int colorBits, int alphaChannel, int alphaTest) {
  InitCommon(params, colorBits, alphaChannel);
  params->alphaTest = alphaTest;
  // Only this initialiser turns managed on; a render target block keeps the 0 from the zero fill.
  params->managed = 1;
  return 0;
}

int Graphics_GraphCreateParams_InitRenderTarget(GraphCreateParams* params, int colorBits, int alphaChannel) {
  InitCommon(params, colorBits, alphaChannel);
  params->drawable = 1;
  params->drawableAlpha = alphaChannel;
  return 0;
}

int Graphics_GraphLoadRequest_Init(GraphLoadRequest* request) {
  std::memset(request, 0, sizeof(*request));
  BaseImage_InitLoadSettings(&request->imageLoad, 0);
  Graphics_GraphCreateParams_FromSettings(&request->create);
  // These four options have no field in the creation block, so they travel in the request beside
  // it.
  const GraphCreateSettings& s = g_GraphicsState.graphCreate;
  request->noKeying = s.noKeying;
  request->bleedEdges = s.bleedEdges;
  request->keyFromTopLeft = s.keyFromTopLeft;
  request->noKeepSource = s.noKeepSource;
  Movie_GetOpenOptions(&request->movieOpenOptions);
  return 0;
}

int Graphics_SetTransparentColor(int red, int green, int blue) {
  if (ScreenIs8Bit()) return 0;
  // Packs 0x00RRGGBB: 255, 128, 0 becomes 0x00FF8000. Channels are expected in 0-255; the mask
  // keeps the top byte clear.
  g_GraphicsState.graphCreate.transparentColor =
      (static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(blue)) &
      0xFFFFFFu;
  return 0;
}

int Graphics_GetTransparentColor(int* red, int* green, int* blue) {
  // The outputs are left untouched on this path, so callers must check the result before reading
  // them.
  if (ScreenIs8Bit()) return -1;
  const std::uint32_t colour = g_GraphicsState.graphCreate.transparentColor;
  if (red != nullptr) *red = static_cast<int>((colour >> 16) & 0xFF);
  if (green != nullptr) *green = static_cast<int>((colour >> 8) & 0xFF);
  if (blue != nullptr) *blue = static_cast<int>(colour & 0xFF);
  return 0;
}

int Graphics_SetGraphCreateOptionA(int flag) {
  g_GraphicsState.graphCreate.noPaletteTexture = flag == 0 ? 1 : 0;
  return 0;
}

int Graphics_SetGraphCreateOptionB(int flag) {
  g_GraphicsState.graphCreate.noKeying = flag == 0 ? 1 : 0;
  return 0;
}

int Graphics_GetGraphCreateOptionB() { return g_GraphicsState.graphCreate.noKeying == 0 ? 1 : 0; }

}  // namespace RuZiv
