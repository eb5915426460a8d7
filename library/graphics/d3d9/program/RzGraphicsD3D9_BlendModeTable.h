#pragma once
// The Direct3D 9 blend render states of each DrawBlendMode, and the colour
// function (stage kind) its draws take.

#include <cstdint>

namespace RuZiv {

// The colour function shared by the texture-stage programs and the
// standard 2D pixel shaders.
enum D3D9StageKind : int {
  kD3D9StagePlain = 0,              // texture times diffuse
  kD3D9StagePlainToFactor = 1,      // plain, then toward the texture factor by the current alpha
  kD3D9StageInverted = 2,           // inverted texture colour
  kD3D9StageTimesFour = 3,          // texture times diffuse times four
  kD3D9StagePremultiplied = 4,      // plain, colour times the diffuse alpha
  kD3D9StageInvertedPremultiplied = 5,
  kD3D9StageTimesFourPremultiplied = 6,
};
inline constexpr int kD3D9StageKindCount = 7;

// A blend factor or operation that leaves the device's value as it is.
inline constexpr int kD3D9BlendKeep = -1;

struct D3D9BlendModeRow {
  std::int8_t source;  // D3DBLEND_*
  std::int8_t destination;
  std::int8_t operation;  // D3DBLENDOP_*
  std::int8_t sourceAlpha;
  std::int8_t destinationAlpha;
  std::int8_t alphaOperation;
  std::int8_t stageKind;  // D3D9StageKind
  std::int8_t blending;
  std::int8_t separateAlpha;
  // With a texture, no blend texture and blending on, the draw tests
  // alpha > 0 so that fully clear texels leave no trace in the Z buffer.
  std::int8_t alphaTestOnBlend;
};

inline constexpr int kD3D9BlendModeRows = 32;
// Row 14 (copy) stands in for mode 0 on a target with alpha, row 16
// (reverse subtract) for mode 3 where the device has blend operations.
inline constexpr int kD3D9BlendRowCopy = 14;
inline constexpr int kD3D9BlendRowReverseSubtract = 16;
extern const D3D9BlendModeRow g_D3D9BlendModeTable[kD3D9BlendModeRows];

}  // namespace RuZiv
