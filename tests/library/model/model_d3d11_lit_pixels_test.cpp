// The hand-built model lit by the front end's lights on the Direct3D 11
// renderer (the OpenGL device, llvmpipe), against a per-pixel reference
// worked out here in doubles from the fixed-function lighting the back end
// emulates: the view-space position and the normal (each vertex's normal
// through the world rows) interpolated across each triangle at the pixel
// centre, the normal normalised; every light's ambient, diffuse and
// specular share, weakened by distance and cone; the ambient term plus the
// shares times the colour source, clamped, on the white texture, with the
// specular sum added. The lights go to the device only through the model
// draw's start. Each picture is reported as equal / within 2 / beyond.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "tests/library/model/model_d3d11_pixel_fixture.h"

namespace model_test {
namespace {

using namespace RuZiv;

struct Vec {
  double x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Normalised(Vec a) { return (1.0 / std::sqrt(Dot(a, a))) * a; }

struct Rgb {
  double r, g, b;
};

LightRecord Light(int kind, Rgb diffuse, Rgb ambient, Rgb specular) {
  LightRecord l{};
  l.kind = kind;
  const Rgb colours[3] = {diffuse, ambient, specular};
  float* fields[3] = {l.diffuse, l.ambient, l.specular};
  for (int c = 0; c < 3; ++c) {
    fields[c][0] = static_cast<float>(colours[c].r);
    fields[c][1] = static_cast<float>(colours[c].g);
    fields[c][2] = static_cast<float>(colours[c].b);
    fields[c][3] = 1.0f;
  }
  l.range = 500.0f;
  l.attenuation0 = 1.0f;
  return l;
}

LightRecord Directional(Vec direction) {
  LightRecord l = Light(kLightKindDirectional, {0.6, 0.5, 0.4}, {0.1, 0.15, 0.2}, {0.5, 0.5, 0.5});
  l.direction[0] = static_cast<float>(direction.x);
  l.direction[1] = static_cast<float>(direction.y);
  l.direction[2] = static_cast<float>(direction.z);
  return l;
}

LightRecord Placed(LightRecord l, Vec at, float a0, float a1, float a2, float range) {
  l.position[0] = static_cast<float>(at.x);
  l.position[1] = static_cast<float>(at.y);
  l.position[2] = static_cast<float>(at.z);
  l.attenuation0 = a0;
  l.attenuation1 = a1;
  l.attenuation2 = a2;
  l.range = range;
  return l;
}

struct Shares {
  Rgb ambient{0, 0, 0}, diffuse{0, 0, 0}, specular{0, 0, 0};
};

void Add(Rgb& sum, double weight, const float colour[4]) {
  sum.r += weight * colour[0];
  sum.g += weight * colour[1];
  sum.b += weight * colour[2];
}

// One light at view-space point p with unit normal n (the view is the
// identity here, so the light's own position and direction count).
void AddShare(const LightRecord& l, Vec p, Vec n, double power, Shares& s) {
  const Vec position{l.position[0], l.position[1], l.position[2]};
  const Vec direction{l.direction[0], l.direction[1], l.direction[2]};
  Vec toLight;
  double strength = 1.0;
  if (l.kind == kLightKindDirectional) {
    toLight = -1.0 * Normalised(direction);
  } else {
    const Vec offset = position - p;
    const double distanceSquared = Dot(offset, offset);
    if (distanceSquared > static_cast<double>(l.range) * l.range) return;
    const double d = std::sqrt(distanceSquared);
    toLight = (1.0 / d) * offset;
    strength = 1.0 / (l.attenuation0 + l.attenuation1 * d + l.attenuation2 * distanceSquared);
    if (l.kind == kLightKindSpot) {
      const double rho = Dot(-1.0 * toLight, Normalised(direction));
      const double cosInner = std::cos(l.theta / 2.0), cosOuter = std::cos(l.phi / 2.0);
      const double cone = std::clamp((rho - cosOuter) / (cosInner - cosOuter), 0.0, 1.0);
      strength *= rho <= cosOuter ? 0.0 : std::pow(cone, l.falloff);
    }
  }
  Add(s.ambient, strength, l.ambient);
  Add(s.diffuse, strength * std::max(Dot(n, toLight), 0.0), l.diffuse);
  const Vec halfway = Normalised(toLight - Normalised(p));
  Add(s.specular, strength * std::pow(std::max(Dot(n, halfway), 0.0), power), l.specular);
}

struct LitCase {
  const char* name;
  std::vector<LightRecord> lights;
};

TEST_F(ModelD3D11LitPixels, EachPixelIsLitByTheFrontEndsLights) {
  const LitCase cases[] = {
      // Two lights: the second pair, slots 0-2 by their classes.
      {"directional and point (second pair)",
       {Directional({0.3, -0.4, 0.8}),
        Placed(Light(kLightKindPoint, {0.5, 0.7, 0.9}, {0.05, 0.05, 0.05}, {0.3, 0.3, 0.3}), {70, 20, -15}, 0.6f,
               0.004f, 0.00002f, 500.0f)}},
      // Four: the first pair, the first four slots, one of them a spot and
      // one reaching only part of the quad.
      {"four lights with a spot (first pair)",
       {Directional({0.3, -0.4, 0.8}),
        Placed(Light(kLightKindPoint, {0.5, 0.7, 0.9}, {0.05, 0.05, 0.05}, {0.3, 0.3, 0.3}), {70, 20, -15}, 0.6f,
               0.004f, 0.00002f, 500.0f),
        [] {
          LightRecord l = Placed(Light(kLightKindSpot, {0.4, 0.3, 0.2}, {0, 0, 0}, {0.2, 0.2, 0.2}), {30, 60, -25},
                                 1.0f, 0.0f, 0.0f, 500.0f);
          l.direction[0] = 0.4f, l.direction[1] = -0.5f, l.direction[2] = 1.0f;
          l.theta = 0.6f, l.phi = 1.2f, l.falloff = 1.0f;
          return l;
        }(),
        Placed(Light(kLightKindPoint, {0.2, 0.1, 0.3}, {0.1, 0, 0}, {0, 0, 0}), {40, 30, 0}, 1.0f, 0.01f, 0.0f,
               12.0f)}},
  };
  ModelHandleData* model = MakeHandModel();
  ASSERT_FALSE(HasFailure());
  ModelMesh& quad = model->meshes[0];
  ModelMaterial& material = *quad.material;
  const LitColours colours{{0.7f, 0.6f, 0.8f, 1.0f}, {0.3f, 0.4f, 0.5f, 1.0f}, {0.25f, 0.2f, 0.15f, 1.0f},
                           {0.05f, 0.02f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f, 1.0f}, 6.0f};
  colours.ApplyTo(&material);
  const float(&diffuse)[4] = colours.diffuse;
  const float(&ambient)[4] = colours.ambient;
  const float(&specular)[4] = colours.specular;
  const float(&emissive)[4] = colours.emissive;
  const float(&global)[4] = colours.globalAmbient;
  material.blendMode = 0;
  quad.base->usesVertexDiffuse = 0;
  quad.base->usesVertexSpecular = 0;
  quad.effective.opacity = 1.0f;
  // Turned and scaled alike on every axis (so the normals keep their
  // angles), off the pixel grid; depth kept inside the clip range.
  const double turn = 0.4, scale = 9.0;
  const double world[3][4] = {{scale * std::cos(turn), -scale * std::sin(turn), 0, 48.37},
                              {scale * std::sin(turn), scale * std::cos(turn), 0, 40.21},
                              {0, 0, scale, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) model->frames[0].world.m[r][c] = static_cast<float>(world[r][c]);
  ASSERT_EQ(SendPixelProjection(0.05f), 0);

  // The list's vertices in view space (the view is the identity), their
  // normals through the world rows, and where they land in pixels.
  std::vector<Vec> at, normals;
  std::vector<Point> screen;
  for (int i = 0; i < 4; ++i) {
    const float* p = geometry_.rigid[i].position;
    const int record = static_cast<int>(geometry_.vertexIndices[0][i]);
    const float* n = geometry_.normals[geometry_.vertices[0][record].normalIndex].normal;
    Vec v{}, m{};
    double* out[3] = {&v.x, &v.y, &v.z};
    double* outN[3] = {&m.x, &m.y, &m.z};
    for (int r = 0; r < 3; ++r) {
      *out[r] = world[r][0] * p[0] + world[r][1] * p[1] + world[r][2] * p[2] + world[r][3];
      *outN[r] = world[r][0] * n[0] + world[r][1] * n[1] + world[r][2] * n[2];
    }
    at.push_back(v);
    normals.push_back(m);
    screen.push_back({v.x, v.y});
  }
  const double term[3] = {global[0] * ambient[0] + emissive[0], global[1] * ambient[1] + emissive[1],
                          global[2] * ambient[2] + emissive[2]};

  for (const LitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const graphics_test::Picture drawn = DrawLit(model, &quad, c.lights, true);
    ASSERT_EQ(drawn.width, kWidth);

    std::vector<std::uint32_t> expected(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
    int covered = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Point centre{x + 0.5, y + 0.5};
        for (int t = 0; t < 2; ++t) {
          const std::uint16_t* k = geometry_.quadIndices + 3 * t;
          const Point &a = screen[k[0]], &b = screen[k[1]], &cc = screen[k[2]];
          if (!Inside(a, b, cc, centre)) continue;
          const double area = Edge(a, b, cc);
          const double w[3] = {Edge(b, cc, centre) / area, Edge(cc, a, centre) / area, Edge(a, b, centre) / area};
          Vec p{0, 0, 0}, n{0, 0, 0};
          for (int j = 0; j < 3; ++j) {
            p = p + w[j] * at[k[j]];
            n = n + w[j] * normals[k[j]];
          }
          Shares s;
          for (const LightRecord& l : c.lights) AddShare(l, p, Normalised(n), material.power, s);
          const double lit[3] = {term[0] + s.ambient.r * ambient[0] + s.diffuse.r * diffuse[0],
                                 term[1] + s.ambient.g * ambient[1] + s.diffuse.g * diffuse[1],
                                 term[2] + s.ambient.b * ambient[2] + s.diffuse.b * diffuse[2]};
          const double shine[3] = {s.specular.r * specular[0], s.specular.g * specular[1], s.specular.b * specular[2]};
          std::uint32_t rgb = 0;
          for (int ch = 0; ch < 3; ++ch) {
            const double v = std::min(std::clamp(lit[ch], 0.0, 1.0) + std::clamp(shine[ch], 0.0, 1.0), 1.0);
            rgb = rgb << 8 | static_cast<std::uint32_t>(std::floor(v * 255.0 + 0.5));
          }
          expected[static_cast<std::size_t>(y) * kWidth + x] = rgb;
          ++covered;
          break;
        }
      }
    }
    const Tally tally = Compare(drawn, expected);
    std::printf("%s, %d pixels covered: %d equal, %d within 2, %d beyond\n", c.name, covered, tally.equal, tally.near,
                tally.beyond);
    EXPECT_GT(covered, 500);
    EXPECT_EQ(tally.beyond, 0);
  }
}

// The back end's light slots outlive a run of the device: a start begins
// with every slot off, so that its first hand-over lights only the slots
// the front end fills (a run that lit four must not leave three lit for a
// front end that has one).
TEST_F(ModelD3D11LitPixels, AStartLeavesNoLightSlotOfTheRunBeforeLit) {
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Graphics_D3D11_EnableLight(i, 1), 0);
  ASSERT_EQ(g_D3D11StateCache.highestLight, 3);
  Graphics_Hardware_Terminate();
  ASSERT_EQ(Graphics_Hardware_Start(), 0);
  ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
  for (int i = 0; i < kD3D11LightCount; ++i) EXPECT_EQ(g_D3D11StateCache.lightEnabled[i], 0) << "slot " << i;
  EXPECT_EQ(g_D3D11StateCache.highestLight, 0);
}

}  // namespace
}  // namespace model_test
