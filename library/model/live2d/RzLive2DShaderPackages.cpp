/*
 * Picks the embedded package text for a hardware API, returning the array itself, so decoding in
 * place changes it for later callers.
 */
#include "library/model/live2d/RzLive2DShaderPackages.h"

#include "shader_packages/Live2DShadersD3D11.h"
#include "shader_packages/Live2DShadersD3D9.h"

namespace RuZiv {

char* Live2D_ShaderPackageText(GraphicsHardwareApi api) {
  switch (api) {
    case kGraphicsApiD3D9:
      return g_Live2DShadersD3D9Block0;
    case kGraphicsApiD3D11:
      return g_Live2DShadersD3D11Block0;
    default:
      return nullptr;
  }
}

}  // namespace RuZiv
