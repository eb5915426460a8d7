#include "library/model/d3d9/RzModelD3D9_FixedFunction.h"

namespace RuZiv {

void MDL_D3D9_LightFixedVertices(ModelBaseTriangleList*, int, const Matrix4*) {}
void MDL_D3D9_ScaleToMaxBrightness(float, float, float, float* outR, float* outG, float* outB) {
  *outR = *outG = *outB = 1.0f;
}

}  // namespace RuZiv
