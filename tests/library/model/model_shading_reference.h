#pragma once
// The colour of one model pixel worked out in doubles, for the shader
// families of the Direct3D 11 renderer, from the renderer's documented
// shading (not from the shader code): per pixel fixed-function lighting by
// directional, point and spot lights, the toon types' gradations and
// brightness, the sphere map, the normal map, the second layer, the
// specular map, the special types' unlit picture, a shadow over the first
// light and fog. Textures are sampled as the device does: texel centres at
// half steps, bilinear, the coordinates clamped or wrapped.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/library/model/model_pixel_reference.h"

namespace model_test {

// A colour of 0-1 channels as 0xRRGGBB, each channel rounded.
inline std::uint32_t Packed(double r, double g, double b) {
  std::uint32_t rgb = 0;
  for (const double v : {r, g, b})
    rgb = rgb << 8 | static_cast<std::uint32_t>(std::floor(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5));
  return rgb;
}

// `rgb` (0xRRGGBB) with the fog colour mixed in by linear fog from `start`
// to `end` at view depth `depth`.
inline std::uint32_t Fogged(std::uint32_t rgb, std::uint32_t fog, double start, double end, double depth) {
  const double f = std::clamp((end - depth) / (end - start), 0.0, 1.0);
  auto channel = [&](int shift) {
    return (f * (rgb >> shift & 0xFF) + (1 - f) * (fog >> shift & 0xFF)) / 255.0;
  };
  return Packed(channel(16), channel(8), channel(0));
}

struct Vec3 {
  double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Normalised(Vec3 a) { return (1.0 / std::sqrt(Dot(a, a))) * a; }
inline Vec3 Clamped(Vec3 a) {
  return {std::clamp(a.x, 0.0, 1.0), std::clamp(a.y, 0.0, 1.0), std::clamp(a.z, 0.0, 1.0)};
}
inline double Largest(Vec3 a) { return std::max({a.x, a.y, a.z}); }

struct Texel {
  Vec3 rgb;
  double a = 1;
};

inline Vec3 OverByAlpha(const Texel& over, Vec3 under) { return (1.0 - over.a) * under + over.a * over.rgb; }

// A small texture of 0xAARRGGBB texels, sampled bilinearly; `wrap` repeats
// it, else the coordinates are clamped to its edge texels.
struct ReferenceTexture {
  int width = 1, height = 1;
  std::vector<std::uint32_t> argb{0xFFFFFFFF};
  bool wrap = false;

  Texel At(int x, int y) const {
    auto fold = [this](int i, int n) { return wrap ? ((i % n) + n) % n : std::clamp(i, 0, n - 1); };
    const std::uint32_t c = argb[static_cast<std::size_t>(fold(y, height)) * width + fold(x, width)];
    auto unit = [c](int shift) { return static_cast<double>(c >> shift & 0xFF) / 255.0; };
    return {{unit(16), unit(8), unit(0)}, unit(24)};
  }
  Texel Sample(double u, double v) const {
    const double fx = u * width - 0.5, fy = v * height - 0.5;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const double wx = fx - x0, wy = fy - y0;
    Texel sum{{0, 0, 0}, 0};
    for (int dy = 0; dy < 2; ++dy) {
      for (int dx = 0; dx < 2; ++dx) {
        const double w = (dx != 0 ? wx : 1 - wx) * (dy != 0 ? wy : 1 - wy);
        const Texel t = At(x0 + dx, y0 + dy);
        sum.rgb = sum.rgb + w * t.rgb;
        sum.a += w * t.a;
      }
    }
    return sum;
  }
};

// The back end's colour-to-maximum-brightness volume as the device reads
// it: 128 texels a channel, texel i standing for the input 2i / 255,
// `table(r, g, b)` giving the 8-bit answer for one lattice point, read
// trilinearly at the colour clamped to 0-1.
template <typename Table>
Vec3 FullBrightness(Vec3 colour, Table table) {
  const Vec3 c = Clamped(colour);
  const double at[3] = {c.x * 127.5, c.y * 127.5, c.z * 127.5};
  int low[3];
  double w[3];
  for (int i = 0; i < 3; ++i) {
    low[i] = std::min(static_cast<int>(std::floor(at[i])), 126);
    w[i] = at[i] - low[i];
  }
  Vec3 sum;
  for (int corner = 0; corner < 8; ++corner) {
    int index[3];
    double weight = 1;
    for (int i = 0; i < 3; ++i) {
      const int up = corner >> i & 1;
      index[i] = low[i] + up;
      weight *= up != 0 ? w[i] : 1 - w[i];
    }
    sum = sum + weight * table(index[0], index[1], index[2]);
  }
  return sum;
}

// A light in view space: directional, or (with `positioned`) a point
// light, which ends at its range and weakens with distance by its three
// attenuation factors, or (with `spot` too) a spot light along
// `direction`, full inside the inner cone and fading to nothing at the
// outer one by the falloff power (the cones' half-angle cosines).
struct ReferenceLight {
  Vec3 direction, diffuse, ambient, specular;
  bool positioned = false;
  Vec3 position{};
  double range = 0;
  double attenuation[3] = {1, 0, 0};
  bool spot = false;
  double innerCosine = 1, outerCosine = 1, falloff = 1;
};

// Where light `l` comes from at view-space point `at` (the unit way to it)
// and how strongly it reaches it.
inline double ReferenceLightReach(const ReferenceLight& l, const Vec3& at, Vec3* toLight) {
  if (!l.positioned) {
    *toLight = -1.0 * Normalised(l.direction);
    return 1.0;
  }
  const Vec3 offset = l.position - at;
  const double distanceSquared = Dot(offset, offset);
  if (distanceSquared > l.range * l.range) {
    *toLight = Vec3{};
    return 0.0;
  }
  const double d = std::sqrt(distanceSquared);
  *toLight = (1.0 / d) * offset;
  double strength = 1.0 / (l.attenuation[0] + l.attenuation[1] * d + l.attenuation[2] * distanceSquared);
  if (l.spot) {
    const double rho = -Dot(*toLight, Normalised(l.direction));
    const double band = std::clamp((rho - l.outerCosine) / (l.innerCosine - l.outerCosine), 0.0, 1.0);
    strength *= rho <= l.outerCosine ? 0.0 : std::pow(band, l.falloff);
  }
  return strength;
}

// What the shading needs of the scene, the material and its textures.
struct ReferenceShading {
  // 0 standard, 1 and 2 toon, 3-8 special.
  int type = 0;
  bool lightingOn = false;
  std::vector<ReferenceLight> lights;
  Vec3 diffuse{1, 1, 1}, ambient, specular, emissive, globalAmbient;
  double diffuseAlpha = 1, power = 1;
  bool specularOn = false;
  // The colour factor's alpha (opacity x blend parameter / 255).
  double factorAlpha = 1;
  ReferenceTexture diffuseMap;  // white when the material has none
  const ReferenceTexture* normalMap = nullptr;
  ReferenceTexture specularMap;  // white when the material has none
  const ReferenceTexture* diffuseRamp = nullptr;
  const ReferenceTexture* specularRamp = nullptr;
  // Sphere map: 1 added, 2 multiplied (the material's mode), 0 none.
  const ReferenceTexture* sphereMap = nullptr;
  int sphereMode = 0;
  // Diffuse gradation blend 2 multiplies; specular gradation blend 1 adds.
  int diffuseRampBlend = 0, specularRampBlend = 0;
  // Second layer and its blend mode 0-3.
  const ReferenceTexture* secondLayer = nullptr;
  int secondBlend = 0;
  // Where (by view-space position) the first light is shadowed: there its
  // diffuse and specular shares are taken off, its ambient one stays.
  std::function<bool(const Vec3&)> inShadowOfFirstLight;
  // Linear fog from start to end in view depth; off when end <= start.
  double fogStart = 0, fogEnd = 0;
  Vec3 fogColour{1, 1, 1};
};

// The inputs of one pixel, interpolated from the vertices.
struct ReferencePixel {
  double u = 0, v = 0, u1 = 0, v1 = 0;
  Vec3 position, normal, tangent, binormal;
};

inline Vec3 ReferenceSurfaceNormal(const ReferenceShading& s, const ReferencePixel& p) {
  const Vec3 n = Normalised(p.normal);
  if (s.normalMap == nullptr) return n;
  const Vec3 m = 2.0 * s.normalMap->Sample(p.u, p.v).rgb - Vec3{1, 1, 1};
  return Normalised(m.x * Normalised(p.tangent) + m.y * Normalised(p.binormal) + m.z * n);
}

inline Vec3 SecondLayerOver(const ReferenceShading& s, const ReferencePixel& p, Vec3 c) {
  if (s.secondLayer == nullptr) return c;
  const Texel layer = s.secondLayer->Sample(p.u1, p.v1);
  switch (s.secondBlend) {
    case 1:
      return Clamped(c + layer.rgb);
    case 2:
      return c * layer.rgb;
    case 3:
      return Clamped(2.0 * (c * layer.rgb));
    default:
      return OverByAlpha(layer, c);
  }
}

// The pixel's colour and alpha before blending; `brightness` is the
// volume's lookup (FullBrightness with the back end's table).
template <typename Brightness>
Texel ReferenceShade(const ReferenceShading& s, const ReferencePixel& p, Brightness brightness) {
  const Texel texel = s.diffuseMap.Sample(p.u, p.v);
  const Vec3 source = s.diffuse;
  const double alpha = texel.a * s.diffuseAlpha;
  // The special types draw the unlit standard picture without fog.
  if (s.type >= 3 && s.type <= 8) return {texel.rgb * source, alpha * s.factorAlpha};
  const Vec3 term = s.globalAmbient * s.ambient + s.emissive;
  // The lights' shares: weighted ambient and diffuse, the specular sum,
  // and for toon type 2 the unweighted colours and the intensity.
  Vec3 ambientShare, diffuseShare, specularSum, diffuseColours, ambientColours;
  double intensity = 0;
  Vec3 n;
  if (s.lightingOn) {
    n = ReferenceSurfaceNormal(s, p);
    const bool shadowed = s.inShadowOfFirstLight && s.inShadowOfFirstLight(p.position);
    for (const ReferenceLight& l : s.lights) {
      Vec3 toLight;
      const double strength = ReferenceLightReach(l, p.position, &toLight);
      const double reaches = strength * (shadowed && &l == &s.lights.front() ? 0.0 : 1.0);
      const double cosine = reaches * std::max(Dot(n, toLight), 0.0);
      ambientShare = ambientShare + strength * (l.ambient * s.ambient);
      diffuseShare = diffuseShare + cosine * l.diffuse;
      diffuseColours = diffuseColours + l.diffuse;
      ambientColours = ambientColours + l.ambient * s.ambient;
      intensity += cosine;
      if (s.specularOn || s.type == 1) {
        const Vec3 halfway = Normalised(toLight - Normalised(p.position));
        specularSum = specularSum + reaches * std::pow(std::max(Dot(n, halfway), 0.0), s.power) * l.specular;
      }
    }
  }
  const Vec3 specularSource = s.specularOn ? s.specular : Vec3{};
  Vec3 c;
  if (s.type == 1) {
    c = texel.rgb * source * (s.lightingOn ? brightness(diffuseShare) : Vec3{1, 1, 1});
    const Texel ramp = s.diffuseRamp->Sample(
        std::clamp(s.lightingOn ? Largest(term + ambientShare + diffuseShare) : 1.0, 0.0, 1.0), 0.5);
    c = s.diffuseRampBlend == 2 ? c * ramp.rgb : OverByAlpha(ramp, c);
    if (s.lightingOn) {
      const Texel highlight = s.specularRamp->Sample(std::clamp(Largest(specularSum), 0.0, 1.0), 0.5);
      c = s.specularRampBlend == 1 ? Clamped(c + highlight.rgb) : OverByAlpha(highlight, c);
    }
  } else if (s.type == 2) {
    if (s.lightingOn) {
      c = texel.rgb * Clamped(source * diffuseColours + term + ambientColours);
      if (s.sphereMap != nullptr) {
        const Vec3 sphere = s.sphereMap->Sample(0.5 + 0.5 * n.x, 0.5 - 0.5 * n.y).rgb;
        c = s.sphereMode == 2 ? c * sphere : Clamped(c + sphere);
      }
      c = OverByAlpha(s.diffuseRamp->Sample(std::clamp(intensity, 0.0, 1.0), 0.5), c);
      c = Clamped(c + Clamped(specularSum * specularSource));
    } else {
      c = OverByAlpha(s.diffuseRamp->Sample(1.0, 0.5), texel.rgb * source);
    }
  } else {
    c = texel.rgb * (s.lightingOn ? Clamped(term + ambientShare + diffuseShare * source) : source);
    c = SecondLayerOver(s, p, c);
    if (s.lightingOn)
      c = Clamped(c + Clamped(specularSum * specularSource) * s.specularMap.Sample(p.u, p.v).rgb);
  }
  if (s.fogEnd > s.fogStart) {
    const double f = std::clamp((s.fogEnd - p.position.z) / (s.fogEnd - s.fogStart), 0.0, 1.0);
    c = f * c + (1 - f) * s.fogColour;
  }
  return {c, alpha * s.factorAlpha};
}

}  // namespace model_test
