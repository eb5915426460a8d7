// Software lighting of toon materials on the fixed-function path: the
// vertex colours and the toon coordinates the combiner stages look up.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "library/core/numeric/RzMath.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/model/d3d9/RzModelD3D9_FixedFunction.h"
#include "library/model/d3d9/RzModelD3D9_FixedParts.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

// Computes toon lighting in software for a list's vertices, replacing the colours in the fixed
// image and writing the coordinates for toon lookup. Enabled lights are first gathered from the
// state cache with their cone cosines, then each vertex sums their contributions. Diffuse is
// worked out in world space and specular in view space, so positions and normals must already be
// in the image, and the cached lights, material and view matrix must be current. Material types 1
// and 2 share the light loop but split the sums differently between colour and coordinate; other
// types leave the image untouched.
constexpr float kNarrowestCone = 1e-7f;

struct Rgb {
  float r = 0, g = 0, b = 0;
  Rgb& operator+=(const Rgb& o) {
    r += o.r;
    g += o.g;
    b += o.b;
    return *this;
  }
  float Max() const { return std::max(r, std::max(g, b)); }
};
Rgb operator*(const Rgb& a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb RgbOf(const d3d9::D3DCOLORVALUE& c) { return {c.r, c.g, c.b}; }
Rgb Times(const d3d9::D3DCOLORVALUE& a, const d3d9::D3DCOLORVALUE& b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Scale(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vector3 VecOf(const d3d9::D3DVECTOR& v) { return {v.x, v.y, v.z}; }

// One enabled light as the lighting reads it.
struct Light {
  // Points into the state cache, so it is good only while the cached lights stay unchanged, here
  // for one call.
  const d3d9::D3DLIGHT9* record;
  Rgb diffuse, specular, ambient;
  float cosHalfTheta, cosHalfPhi;
};

// A colour component in 0-1 as a byte, truncated and clamped.
int ByteOf(float v) {
  const float scaled = v * 255.0f;
  return scaled <= 0.0f ? 0 : scaled >= 255.0f ? 255 : static_cast<int>(scaled);
}

// Channel c (0 red, 1 green, 2 blue) of an ARGB word, as a byte.
int Channel(std::uint32_t argb, int c) { return static_cast<int>((argb >> (16 - 8 * c)) & 0xFF); }

// The parts are not masked: each must already be 0 to 255, or its high bits would spill into the
// neighbouring channel.
std::uint32_t Argb(int alpha, int r, int g, int b) {
  return static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(r) << 16 |
         static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// The upper bound lies just under 255, so truncation gives 254 at most: 300 becomes 254, and -3
// becomes 0.
int Clamped(float v) { return static_cast<int>(std::clamp(v, 0.0f, 254.9999f)); }

float SpotFactor(const Light& light, float cosAngle) {
  if (cosAngle < light.cosHalfPhi) return 0.0f;
  if (cosAngle > light.cosHalfTheta) return 1.0f;
  float band = light.cosHalfTheta - light.cosHalfPhi;
  // Equal cone angles make the band zero, and a cosAngle equal to both cosines passes both tests
  // above; the floor turns 0 / 0 into 0.
  if (std::fabs(band) < kNarrowestCone) band = kNarrowestCone;
  return (cosAngle - light.cosHalfPhi) / band;
}

// h . N raised to the power; a value with no real power (a negative base
// and a fractional power) lights nothing, as does a negative result.
float SpecularTerm(float dot, float power) {
  const float k = Math_PowF(dot, power);
  return std::isnan(k) || k < 0.0f ? 0.0f : k;
}

// u and v of coordinate set `set` of a vertex of the fixed image (which
// has room for sets 1 and 2 whatever the mesh's sets); a set past the
// vertex's stride would be left out rather than written over the next.
void PutToonSet(std::uint8_t* vertex, int stride, int set, float u, float v) {
  const int at = kModelD3D9FixedFirstSetOffset + 16 * set;
  // Only u and v are written, 8 bytes; the set's last two floats keep their values. For a one-set
  // mesh the stride is 80 and set 2 starts at 64, so it fits.
  if (at + 8 > stride) return;
  const float uv[2] = {u, v};
  std::memcpy(vertex + at, uv, sizeof uv);
}

}  // namespace

// Keeps the hue and drops the brightness: (2, 1, 0.5) gives (1, 0.5, 0.25).
void MDL_D3D9_ScaleToMaxBrightness(float r, float g, float b, float* outR, float* outG, float* outB) {
  *outR = *outG = *outB = 1.0f;
  if (r + g + b < 1e-5f) return;
  const float m = std::max(r, std::max(g, b));
  const float s = std::min(r, std::min(g, b));
  if (m - s < 1e-5f) return;
  *outR = r / m;
  *outG = g / m;
  *outB = b / m;
}

// Can be run again on the same image: the base colours come from the mesh records or the material,
// not from the image's earlier result, so lighting does not build up from draw to draw.
void MDL_D3D9_LightFixedVertices(const ModelMesh* mesh, ModelBaseTriangleList* list, int normalise,
                                 const Matrix4* world) {
  const D3D9StateCache& cache = g_D3D9StateCache;
  const d3d9::D3DMATERIAL9& material = cache.material;
  const int type = mesh->material->base->type;
  // Only the toon materials are lit here; the others use the device's.
  if (type != 1 && type != 2) return;
  const bool sphere = type == 2 && mesh->material->sphereMapTexture >= 0;
  const Matrix4& view = g_GraphicsState.viewF;

  const int diffuseBytes[3] = {ByteOf(material.Diffuse.r), ByteOf(material.Diffuse.g), ByteOf(material.Diffuse.b)};
  const int specularBytes[3] = {ByteOf(material.Specular.r), ByteOf(material.Specular.g),
                                ByteOf(material.Specular.b)};
  // Device ambient and emissive do not depend on any light, so they are added once per vertex
  // after the light loop, even when no light is enabled.
  const Rgb global{cache.ambient[0] * material.Ambient.r + material.Emissive.r,
                   cache.ambient[1] * material.Ambient.g + material.Emissive.g,
                   cache.ambient[2] * material.Ambient.b + material.Emissive.b};
  Light lights[kD3D9Lights];
  int lightCount = 0;
  // highestLight is an inclusive index. Enabled lights are packed to the front of the array, so
  // the vertex loop needs no enabled test.
  for (int i = 0; i <= cache.highestLight && i < kD3D9Lights; ++i) {
    if (!cache.lightEnabled[i]) continue;
    const d3d9::D3DLIGHT9& record = cache.lights[i];
    Light& light = lights[lightCount++];
    light.record = &record;
    light.diffuse = RgbOf(record.Diffuse);
    light.specular = RgbOf(record.Specular);
    // Ambient takes the material's colour here. Diffuse and specular do not: theirs comes in later
    // through the byte colours, which may be the vertex's own.
    light.ambient = Times(record.Ambient, material.Ambient);
    float sine = 0.0f;
    // Theta and Phi are full cone angles, hence the halves: a Phi of 120 degrees gives a cosine of
    // 0.5. The sine is not used.
    Math_SinCosF(record.Theta / 2.0f, &sine, &light.cosHalfTheta);
    Math_SinCosF(record.Phi / 2.0f, &sine, &light.cosHalfPhi);
  }

  const bool vertexDiffuse = list->mesh->usesVertexDiffuse != 0;
  const bool vertexSpecular = list->mesh->usesVertexSpecular != 0;
  const int stride = list->d3d9SystemVertexStride;
  for (int v = 0; v < list->vertexCount; ++v) {
    std::uint8_t* vertex = ModelD3D9_FixedVertex(list, v);
    Vector3 p, n;
    std::memcpy(&p, vertex + kModelD3D9FixedPositionOffset, sizeof p);
    std::memcpy(&n, vertex + kModelD3D9FixedNormalOffset, sizeof n);
    // Rigid lists hold rest positions in the image. The transformed values stay in locals, so the
    // image can be lit again under another matrix.
    if (world != nullptr) {
      Vector3 moved, turned;
      ModelMath_Vec3TransformPoint(&moved, &p, world);
      ModelMath_Vec3TransformDirection(&turned, &n, world);
      p = moved;
      n = ModelMath_Vec3Normalize(turned);
    }
    if (normalise != 0) {
      const float length = Math_SqrtF(Dot(n, n));
      // A zero normal has no direction: it stays zero.
      if (length > 0.0f) n = Scale(n, 1.0f / length);
    }
    Vector3 viewPosition, viewNormal;
    ModelMath_Vec3TransformPoint(&viewPosition, &p, &view);
    ModelMath_Vec3TransformDirection(&viewNormal, &n, &view);
    // The eye is the origin of view space, so the negated position points towards it.
    const Vector3 toEye = ModelMath_Vec3Normalize(Scale(viewPosition, -1.0f));

    Rgb colourSum, litSum, ambientSum, specularSum;
    float intensity = 0.0f;
    for (int i = 0; i < lightCount; ++i) {
      const Light& light = lights[i];
      const d3d9::D3DLIGHT9& r = *light.record;
      float t = 0.0f;
      float f = 1.0f;
      Vector3 lightDirectionView;
      if (r.Type == d3d9::D3DLIGHT_DIRECTIONAL) {
        const Vector3 direction = VecOf(r.Direction);
        // Direction runs from the light to the surface, so it is negated; surfaces facing away are
        // held at 0.
        t = std::max(0.0f, -Dot(direction, n));
        ModelMath_Vec3TransformDirection(&lightDirectionView, &direction, &view);
      } else {
        const Vector3 toLight = Sub(VecOf(r.Position), p);
        const float d = ModelMath_Vec3Length(toLight);
        const Vector3 l = Scale(toLight, 1.0f / d);
        // With attenuation factors 1, 0 and 0.25, a light at distance 2 gives 1 / (1 + 0 + 1) =
        // 0.5.
        const float attenuation = 1.0f / (r.Attenuation0 + r.Attenuation1 * d + r.Attenuation2 * d * d);
        t = std::max(0.0f, Dot(l, n));
        const float spot = r.Type == d3d9::D3DLIGHT_SPOT ? SpotFactor(light, -Dot(l, VecOf(r.Direction))) : 1.0f;
        f = attenuation * spot;
        // Turned to run from light to surface, as a directional light's does, so that the half
        // vector below is formed the same way for both kinds.
        const Vector3 away = Scale(l, -1.0f);
        ModelMath_Vec3TransformDirection(&lightDirectionView, &away, &view);
      }
      // Type 2 puts angle and attenuation into the intensity alone, which becomes the lookup
      // coordinate; its colour sums take the lights at full strength.
      if (type == 2) {
        intensity += t * f;
        colourSum += light.diffuse;
        ambientSum += light.ambient;
      } else {
        // litSum leaves out ambient and only supplies the hue, while colourSum includes it and
        // supplies the brightness.
        litSum += light.diffuse * (t * f);
        colourSum += Rgb{light.diffuse.r * t + light.ambient.r, light.diffuse.g * t + light.ambient.g,
                         light.diffuse.b * t + light.ambient.b} *
                     f;
      }
      // Subtracting the light's travel direction adds the direction to the light, giving the half
      // vector in view space; it must therefore meet viewNormal, not n.
      const Vector3 h = ModelMath_Vec3Normalize(Sub(toEye, lightDirectionView));
      specularSum += light.specular * (SpecularTerm(Dot(h, viewNormal), material.Power) * f);
    }

    const ModelBaseVertexRecord* source = ModelD3D9_MeshVertex(list, v);
    std::uint32_t sourceDiffuse = 0, sourceSpecular = 0;
    std::memcpy(&sourceDiffuse, source->diffuse, 4);
    std::memcpy(&sourceSpecular, source->specular, 4);
    int dBytes[3], sBytes[3];
    for (int c = 0; c < 3; ++c) {
      // The mesh's switches choose, separately for diffuse and specular, between the vertex's own
      // colour and the material's.
      dBytes[c] = vertexDiffuse ? Channel(sourceDiffuse, c) : diffuseBytes[c];
      sBytes[c] = vertexSpecular ? Channel(sourceSpecular, c) : specularBytes[c];
    }
    // Only the alpha bytes of the old colours survive; the other three channels are rebuilt.
    std::uint32_t oldDiffuse = 0, oldSpecular = 0;
    std::memcpy(&oldDiffuse, vertex + kModelD3D9FixedDiffuseOffset, 4);
    std::memcpy(&oldSpecular, vertex + kModelD3D9FixedSpecularOffset, 4);
    std::uint32_t newDiffuse = 0, newSpecular = 0;
    float set1 = 0.0f;
    if (type == 1) {
      float t[3], q[3];
      MDL_D3D9_ScaleToMaxBrightness(litSum.r, litSum.g, litSum.b, &t[0], &t[1], &t[2]);
      MDL_D3D9_ScaleToMaxBrightness(specularSum.r, specularSum.g, specularSum.b, &q[0], &q[1], &q[2]);
      // The largest factor is 1, so a product cannot pass 255 and needs no upper clamp: byte 200
      // with factor 0.5 gives 100.
      newDiffuse = Argb(static_cast<int>(oldDiffuse >> 24), static_cast<int>(dBytes[0] * t[0]),
                        static_cast<int>(dBytes[1] * t[1]), static_cast<int>(dBytes[2] * t[2]));
      newSpecular = Argb(static_cast<int>(oldSpecular >> 24), static_cast<int>(sBytes[0] * q[0]),
                         static_cast<int>(sBytes[1] * q[1]), static_cast<int>(sBytes[2] * q[2]));
      // Added after the hue was taken from litSum, so ambient and emissive raise the lookup
      // coordinate without tinting the vertex colour.
      colourSum += global;
      set1 = colourSum.Max();
      PutToonSet(vertex, stride, 2, specularSum.Max(), specularSum.Max());
    } else {
      ambientSum += global;
      const float c[3] = {colourSum.r, colourSum.g, colourSum.b};
      const float m[3] = {ambientSum.r, ambientSum.g, ambientSum.b};
      const float q[3] = {specularSum.r, specularSum.g, specularSum.b};
      int d[3], s[3];
      for (int k = 0; k < 3; ++k) {
        // The ambient part is added on its own, not multiplied by the base colour: byte 100, light
        // 1.5 and ambient 0.1 give 150 + 25.5, stored as 175.
        d[k] = Clamped(static_cast<float>(dBytes[k]) * c[k] + 255.0f * m[k]);
        s[k] = Clamped(static_cast<float>(sBytes[k]) * q[k]);
      }
      newDiffuse = Argb(static_cast<int>(oldDiffuse >> 24), d[0], d[1], d[2]);
      newSpecular = Argb(static_cast<int>(oldSpecular >> 24), s[0], s[1], s[2]);
      set1 = intensity;
      // Maps the view normal from -1..1 to 0..1, with v flipped because it grows downwards: a
      // normal straight up gives (0.5, 0), one facing the eye (0.5, 0.5).
      if (sphere) PutToonSet(vertex, stride, 2, 0.5f + 0.5f * viewNormal.x, 0.5f - 0.5f * viewNormal.y);
    }
    std::memcpy(vertex + kModelD3D9FixedDiffuseOffset, &newDiffuse, 4);
    std::memcpy(vertex + kModelD3D9FixedSpecularOffset, &newSpecular, 4);
    PutToonSet(vertex, stride, 1, set1, set1);
  }
}

}  // namespace RuZiv
