#pragma once
// What a vertex shader drawn without a pixel shader hands the
// fixed-function pixel stage. As on Windows, its colour, fog and texture
// coordinate outputs feed the texture stages; in this GLSL they are the
// names the fixed-function vertex stage writes for a pixel shader:
//   out vec4 ff_diffuse;    (oD0)   out vec4 ff_specular;  (oD1)
//   out float ff_fog;       (oFog)  out vec4 ff_tex0..7;   (oT0..oT7, stage i's)
// An output it leaves out reads as the fixed-function stage reads a vertex
// without it: diffuse opaque white, specular 0 with alpha 1, fog 1 (none),
// coordinates (0, 0, 0, 1). Each output keeps the interpolation the shader
// declares (`flat out` or not), since GLSL links only when both sides agree.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace d3d9 {

inline constexpr int kVertexShaderFeedCount = 11;
// ff_diffuse, ff_specular, ff_fog, then ff_tex0 to ff_tex7.
extern const char* const kVertexShaderFeedNames[kVertexShaderFeedCount];

enum class Feed : std::uint8_t { None, Smooth, Flat };

struct VertexShaderFeeds {
  std::array<Feed, kVertexShaderFeedCount> outputs{};
  bool operator==(const VertexShaderFeeds&) const = default;
  Feed Of(int index) const { return outputs[static_cast<std::size_t>(index)]; }
  // One character an output, for cache keys.
  std::string Text() const;
};

// The outputs a vertex shader's GLSL declares, by name: a declaration
// statement holding `out` (and `flat` for flat interpolation).
VertexShaderFeeds FeedsOf(std::string_view source);

}  // namespace d3d9
