// The one draw every Direct3D 11 filter pass makes: the run's handles
// resolved to textures and views, the filter constants bound, and one
// textured quad through the transfer pass with the kind's pixel shader.

#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/filter/RzImageFilterDeviceConstants.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"

namespace RuZiv {

namespace {

// The screen: the sub back buffer when there is one, else the main swap
// chain's buffer.
bool ResolveScreen(d3d11::ID3D11Texture2D** texture, d3d11::ID3D11RenderTargetView** target) {
  const D3D11ScreenState& s = g_D3D11Screen;
  // The sub back buffer wins even when the main swap chain has a buffer too.
  if (s.subTexture != nullptr) {
    *texture = s.subTexture;
    *target = s.subTargetView;
    return true;
  }
  const D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow();
  if (main == nullptr || main->bufferTexture == nullptr) return false;
  *texture = main->bufferTexture;
  *target = main->bufferTargetView;
  return true;
}

d3d11::ID3D11PixelShader* PixelShaderOf(ObjectHandle handle) {
  // The type is tested before the lookup because the cast to ShaderHandleEntry is only right for a
  // shader handle.
  if ((handle & kHandleTypeMask) >> kHandleTypeShift != kHandleType_Shader) return nullptr;
  auto* shader = reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(handle));
  // A shader of another kind is refused too, since its deviceShader would be cast to the wrong
  // interface.
  if (shader == nullptr || shader->kind != kShaderKindPixel) return nullptr;
  return static_cast<d3d11::ID3D11PixelShader*>(shader->deviceShader);
}

bool ResolveGraphOnly(ObjectHandle handle, D3D11FilterSurface* out) {
  // A shadow map resolves as well but leaves graph null, so this test turns it away.
  return ImageFilter_D3D11_Resolve(handle, out) && out->graph != nullptr;
}

}  // namespace

// Resolves the source, destination, shader and extra textures first and answers -1 as soon as one
// fails, so the buffer is bound and the quad drawn only when all are there.
int ImageFilter_D3D11_DrawPass(const ImageFilterRun* run, ObjectHandle shader, int bilinear, int divisor,
                               ObjectHandle extraGraph, int extraUsesDepth, const float* vertices,
                               ObjectHandle thirdGraph, int thirdWraps) {
  D3D11FilterSurface source{};
  if (!ImageFilter_D3D11_Resolve(run->source, &source)) return -1;
  d3d11::ID3D11Texture2D* targetTexture = nullptr;
  d3d11::ID3D11RenderTargetView* targetView = nullptr;
  if (run->destination == kImageFilterScreen) {
    if (!ResolveScreen(&targetTexture, &targetView)) return -1;
  } else {
    D3D11FilterSurface target{};
    // A graph that is not drawable resolves with a null target view and cannot be a destination.
    if (!ImageFilter_D3D11_Resolve(run->destination, &target) || target.target == nullptr) return -1;
    targetTexture = target.texture;
    targetView = target.target;
  }
  d3d11::ID3D11PixelShader* pixelShader = PixelShaderOf(shader);
  if (pixelShader == nullptr) return -1;

  int read[4];
  ImageFilter_PassReadRect(run, read);
  const int w = read[2] - read[0];
  const int h = read[3] - read[1];
  const win32::RECT sourceRect{read[0], read[1], read[2], read[3]};
  // Integer division drops the remainder: 101 wide with divisor 2 draws 50. A divisor of 1 or less
  // keeps the size. The source rectangle stays whole, so the draw does the shrinking.
  const int shrunkW = divisor > 1 ? w / divisor : w;
  const int shrunkH = divisor > 1 ? h / divisor : h;
  const win32::RECT targetRect{run->destPos[0], run->destPos[1], run->destPos[0] + shrunkW,
                               run->destPos[1] + shrunkH};

  D3D11FilterSurface second{};
  bool hasSecond = false;
  // A blend run uses the second texture for its blend source, so an extraGraph passed along with
  // it is ignored.
  if (run->isBlend != 0) {
    if (!ResolveGraphOnly(run->blendSource, &second)) return -1;
    hasSecond = true;
  } else if (extraGraph >= 0) {
    if (!ResolveGraphOnly(extraGraph, &second)) return -1;
    if (extraUsesDepth != 0) {
      // Only the texture and view are swapped; the rectangle below still comes from the graph's
      // first division.
      second.texture = second.depthTexture;
      second.view = second.depthView;
    }
    hasSecond = true;
  }
  win32::RECT secondRect{};
  if (hasSecond) {
    const int tx = second.texX;
    const int ty = second.texY;
    // Without a blend position the whole second image is stretched over the quad. With position
    // (10, 20) and a 100 x 50 read area it gives (10, 20)-(110, 70), pixel for pixel. With a
    // second position (60, 45) as well it gives (10, 20)-(60, 45), stretched to fit. The
    // division's place in its texture is added each time.
    if (run->useBlendPos == 0) {
      secondRect = {tx, ty, tx + second.width, ty + second.height};
    } else if (run->useBlendPos2 == 0) {
      secondRect = {tx + run->blendPos[0], ty + run->blendPos[1], tx + run->blendPos[0] + w,
                    ty + run->blendPos[1] + h};
    } else {
      secondRect = {tx + run->blendPos[0], ty + run->blendPos[1], tx + run->blendPos2[0], ty + run->blendPos2[1]};
    }
  }
  D3D11FilterSurface third{};
  // A negative handle leaves third zeroed, so its view goes to the draw as null.
  if (thirdGraph >= 0 && !ResolveGraphOnly(thirdGraph, &third)) return -1;

  D3D11ConstBufferInfo* const buffers[1] = {g_D3D11CBFilter};
  // Bound for each pass, including kinds that wrote no constants of their own.
  Graphics_D3D11_ConstBufferInfo_SetPS(3, 1, buffers);
  // Blending onto the target is on only when blendOntoTarget is exactly 1; other values draw
  // without it.
  Graphics_D3D11_StretchTextureRect(source.texture, source.view, &sourceRect, targetTexture, targetView, &targetRect,
                                    bilinear, run->blendOntoTarget == 1 ? 1 : 0, nullptr, pixelShader,
                                    hasSecond ? second.texture : nullptr, hasSecond ? second.view : nullptr,
                                    hasSecond ? &secondRect : nullptr, vertices, thirdGraph >= 0 ? 1 : 0,
                                    third.view, static_cast<unsigned char>(thirdWraps != 0 ? 1 : 0));
  return 0;
}

}  // namespace RuZiv
