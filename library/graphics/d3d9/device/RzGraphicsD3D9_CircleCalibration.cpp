#include "library/graphics/d3d9/device/RzGraphicsD3D9_CircleCalibration.h"

#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/target/RzGraphicsD3D9_Targets.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/image/formats/RzColorFormat.h"

namespace RuZiv {

namespace {

constexpr int kProbeCentre = 16;
constexpr int kProbeRadius = 10;
// The pixel just left of the circle and the circle's right-most pixel,
// both on the centre row.
constexpr int kProbeOutsideLeft = kProbeCentre - kProbeRadius - 1;
constexpr int kProbeRightEdge = kProbeCentre + kProbeRadius;
// The square covered afterwards, and a corner of it the circle misses.
constexpr int kProbeEraseFrom = 5;
constexpr int kProbeEraseTo = 28;
constexpr int kProbeCorner = kProbeEraseFrom + 1;

constexpr float kProbedStartOffsets[] = {-0.5f, -0.1f};
constexpr float kLastStartOffset = 0.0f;

}  // namespace

D3D9CircleReading Graphics_D3D9_ProbeCircleEnds() {
  const GraphicsState& g = g_GraphicsState;
  if (g.targetWidth <= kProbeEraseTo || g.targetHeight <= kProbeEraseTo) return D3D9CircleReading::Unseen;
  // The background as the screen holds it (at 16 bits not exactly what
  // was asked for), read first: a screen that cannot be read is left
  // alone.
  unsigned int outside = 0;
  if (!Graphics_D3D9_ReadPixel(kProbeCorner, kProbeCorner, &outside)) return D3D9CircleReading::Unseen;
  Graphics_Prim_Circle(kProbeCentre, kProbeCentre, kProbeRadius, ColorFormat_ScreenColor(255, 255, 255), 1,
                       1);
  unsigned int inside = 0;
  unsigned int left = 0;
  unsigned int right = 0;
  const bool read = Graphics_D3D9_ReadPixel(kProbeCentre, kProbeCentre, &inside) &&
                    Graphics_D3D9_ReadPixel(kProbeOutsideLeft, kProbeCentre, &left) &&
                    Graphics_D3D9_ReadPixel(kProbeRightEdge, kProbeCentre, &right);
  const int* background = g_GraphicsScreen.clearColor;
  Graphics_Prim_Box(kProbeEraseFrom, kProbeEraseFrom, kProbeEraseTo, kProbeEraseTo,
                    ColorFormat_ScreenColor(background[0], background[1], background[2]), 1);
  if (!read || inside == outside) return D3D9CircleReading::Unseen;
  return left == outside && right == inside ? D3D9CircleReading::Fits : D3D9CircleReading::Misfits;
}

void Graphics_D3D9_CalibrateCircleSpans(D3D9CircleReading (*probe)()) {
  D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  info.circleSpanStartOffset = info.circleSpanEndOffset = kProbedStartOffsets[0];
  for (const float start : kProbedStartOffsets) {
    info.circleSpanStartOffset = start;
    switch (probe()) {
      case D3D9CircleReading::Fits:
        return;
      case D3D9CircleReading::Unseen:
        info.circleSpanStartOffset = kProbedStartOffsets[0];
        return;
      case D3D9CircleReading::Misfits:
        break;
    }
  }
  info.circleSpanStartOffset = kLastStartOffset;
}

}  // namespace RuZiv
