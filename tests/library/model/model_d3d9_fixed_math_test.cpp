// The fixed-function path's CPU work on hand-made lists: the vertex image
// layout, skinning (the single-bone shortcut, bone-list entries, free-bone
// pairs ended by -1), the normalising test, the brightness scaling and the
// software toon lighting against a reference written out here in doubles.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <cmath>
#include <cstring>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/model/d3d9/RzModelD3D9_FixedFunction.h"
#include "library/model/d3d9/RzModelD3D9_FixedSkinning.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/model/model_free_bone_record.h"

namespace model_test {
namespace {

using namespace RuZiv;

// A row's output is its input divided by the largest channel, so 0.2, 0.4, 0.8 becomes 0.25, 0.5,
// 1, and values above one come down the same way: 1.5, 3, 0 gives 0.5, 1, 0. Black has no largest
// channel to divide by and is expected white. The row with 0.000003 and 0.000004 sums to 7e-6 and
// counts as black too.
TEST(ModelD3D9Fixed, ScaleToMaxBrightness) {
  struct Row {
    float in[3], out[3];
  } rows[] = {{{0.2f, 0.4f, 0.8f}, {0.25f, 0.5f, 1.0f}}, {{0.3f, 0.3f, 0.3f}, {1, 1, 1}},
              {{0, 0, 0}, {1, 1, 1}},                   {{0.000003f, 0, 0.000004f}, {1, 1, 1}},
              {{1.5f, 3.0f, 0.0f}, {0.5f, 1.0f, 0.0f}},
              // Nearly grey (spread below 1e-5): white, not 0.99999.
              {{0.5f, 0.500004f, 0.5f}, {1, 1, 1}}};
  for (const Row& row : rows) {
    // No row expects -1, so an output the function leaves unwritten fails the comparison.
    float r = -1, g = -1, b = -1;
    MDL_D3D9_ScaleToMaxBrightness(row.in[0], row.in[1], row.in[2], &r, &g, &b);
    EXPECT_FLOAT_EQ(r, row.out[0]) << row.in[0] << " " << row.in[1] << " " << row.in[2];
    EXPECT_FLOAT_EQ(g, row.out[1]);
    EXPECT_FLOAT_EQ(b, row.out[2]);
  }
}

TEST(ModelD3D9Fixed, ImageStrideAndVertexFormat) {
  // Position, normal, diffuse, specular; n + 2 sets of four floats, of
  // which the format code declares eight at most.
  constexpr std::uint32_t kFourFloats[8] = {2u << 16, 2u << 18, 2u << 20, 2u << 22,
                                            2u << 24, 2u << 26, 2u << 28, 2u << 30};
  // Builds the coordinate-set part of the format code: the number of sets starts at bit 8, and
  // each set has a two-bit size field starting at bit 16. For two sets that is 0x200 | 0x20000 |
  // 0x80000 = 0xA0200. The count must not pass eight, the length of the table it reads.
  auto sets = [&](int count) {
    std::uint32_t code = static_cast<std::uint32_t>(count) << 8;
    for (int i = 0; i < count; ++i) code |= kFourFloats[i];
    return code;
  };
  // The stride is 32 bytes for position, normal and two colours plus 16 for each of the n + 2
  // sets: one mesh set gives 32 + 3 * 16 = 80. From six mesh sets on the format code stays at
  // eight sets while the stride keeps growing, so the two must be tested separately.
  struct Row {
    int meshSets, stride;
    std::uint32_t fvf;
  } rows[] = {{0, 64, 0xD2u | sets(2)},  {1, 80, 0xD2u | sets(3)},  {6, 160, 0xD2u | sets(8)},
              {7, 176, 0xD2u | sets(8)}, {8, 192, 0xD2u | sets(8)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.meshSets);
    EXPECT_EQ(ModelD3D9_FixedStride(row.meshSets), row.stride);
    EXPECT_EQ(ModelD3D9_FixedFvf(row.meshSets), row.fvf);
  }
}

// Builds a rotation about z with a uniform scale and a translation in the fourth column, for
// column vectors. Each of the first three columns has the squared length scale * scale, which is
// the quantity the normalising test below depends on.
Matrix3x4 Bone(float scale, float angle, float x, float y, float z) {
  Matrix3x4 m{};
  m.m[0][0] = scale * std::cos(angle);
  m.m[0][1] = -scale * std::sin(angle);
  m.m[1][0] = scale * std::sin(angle);
  m.m[1][1] = scale * std::cos(angle);
  m.m[2][2] = scale;
  m.m[0][3] = x;
  m.m[1][3] = y;
  m.m[2][3] = z;
  return m;
}

// Adds the weighted result to out instead of storing it, so one call per bone builds up a blend;
// the caller must start with zeros. With point false the translation is left out, as a normal
// needs.
void Apply(const Matrix3x4& m, const double in[3], double w, bool point, double out[3]) {
  for (int r = 0; r < 3; ++r)
    out[r] += w * (m.m[r][0] * in[0] + m.m[r][1] * in[1] + m.m[r][2] * in[2] + (point ? m.m[r][3] : 0.0));
}

// A list with its own system image, outside any model.
struct LooseList {
  ModelBaseMesh mesh{};
  ModelBaseTriangleList list{};
  std::vector<std::uint8_t> image;
  // The image starts zeroed. Its 80 bytes per vertex are the stride for a mesh with one coordinate
  // set. The list points at this object's own mesh and image, so a copied LooseList would still
  // refer to the original.
  explicit LooseList(int vertices) : image(static_cast<std::size_t>(vertices) * 80) {
    mesh.texCoordSetCount = 1;
    list.mesh = &mesh;
    list.vertexCount = vertices;
    list.d3d9SystemVertices = image.data();
    list.d3d9SystemVertexStride = 80;
  }
  // Copies the bytes out with memcpy because the image is raw storage: the position is at byte 0
  // of a vertex and the normal at byte 12.
  void At(int i, float position[3], float normal[3]) const {
    std::memcpy(position, image.data() + 80 * i, 12);
    std::memcpy(normal, image.data() + 80 * i + 12, 12);
  }
};

TEST(ModelD3D9Fixed, FreeBonePairsBlendUntilMinusOne) {
  Matrix3x4 bones[6];
  Matrix3x4* table[6];
  for (int b = 0; b < 6; ++b) {
    // Each bone differs in scale, angle and offset, so blending with the wrong matrix moves the
    // result well beyond the tolerance. Bone 4, for example, scales by 3 and bone 2 by 2.
    bones[b] = Bone(1.0f + 0.5f * static_cast<float>(b), 0.2f * static_cast<float>(b), 10.0f * static_cast<float>(b),
                    -3.0f * static_cast<float>(b), 1.0f);
    table[b] = &bones[b];
  }
  ModelBaseFrame baseFrame{};
  baseFrame.boneCount = 6;
  ModelFrame frame{};
  frame.base = &baseFrame;
  frame.boneMatrices = table;
  // Record: position, normal, then (bone, weight) pairs; stride 64, four
  // pairs at most. Vertex 0: (4, 0.7), (2, 0.3), (-1), then a pair that
  // must not be read. Vertex 1: (5, 1.0) alone, then a pair that must not
  // count. Vertex 2: (1, 0.5), (3, 0), (0, 0.5).
  FreeBoneRecord records[3] = {{{1, 2, 3}, {0, 0, 1}, {{4, 0.7f}, {2, 0.3f}, {-1, 0}, {3, 0.5f}}, {}},
                               {{-1, 0.5f, 2}, {0, 1, 0}, {{5, 1.0f}, {0, 0.0f}, {-1, 0}, {0, 0}}, {}},
                               {{0.5f, -2, 1}, {1, 0, 0}, {{1, 0.5f}, {3, 0.0f}, {0, 0.5f}, {-1, 0}}, {}}};
  LooseList loose(3);
  loose.list.vertexType = 3;
  loose.list.positions = records;
  loose.list.positionStride = sizeof(FreeBoneRecord);
  loose.list.maxBonesPerVertex = 4;
  // No handle data is passed: free-bone records carry their own normals, unlike the four-bone list
  // in the next test, which takes them from a frame.
  ModelD3D9_SkinIntoImage(&frame, nullptr, &loose.list, nullptr);
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    const double p[3] = {records[v].position[0], records[v].position[1], records[v].position[2]};
    const double n[3] = {records[v].normal[0], records[v].normal[1], records[v].normal[2]};
    double wantP[3] = {}, wantN[3] = {};
    for (const auto& pair : records[v].pairs) {
      // Only -1 ends the list. A weight of zero does not, which vertex 2 checks with a zero pair
      // between its two real ones. For vertex 0 the expected z is 0.7 * (3 * 3 + 1) + 0.3 * (2 * 3
      // + 1) = 9.1.
      if (pair.bone == -1) break;
      Apply(bones[pair.bone], p, pair.weight, true, wantP);
      // The blended normal is expected as it comes, not brought back to unit length: vertex 0 gets
      // z = 0.7 * 3 + 0.3 * 2 = 2.7. Normalising is left to the lighting.
      Apply(bones[pair.bone], n, pair.weight, false, wantN);
    }
    float gotP[3], gotN[3];
    loose.At(v, gotP, gotN);
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(gotP[a], wantP[a], 1e-4);
      EXPECT_NEAR(gotN[a], wantN[a], 1e-4);
    }
  }
}

TEST(ModelD3D9Fixed, FourBoneListsReadTheirBoneEntriesAndTheScaleTest) {
  Matrix3x4 bones[8];
  Matrix3x4* table[8];
  for (int b = 0; b < 8; ++b) {
    bones[b] = Bone(1.0f, 0.1f * static_cast<float>(b), static_cast<float>(b), 0, 0);
    table[b] = &bones[b];
  }
  ModelBaseFrame baseFrame{};
  baseFrame.boneCount = 8;
  ModelFrame frame{};
  frame.base = &baseFrame;
  frame.boneMatrices = table;
  // The list's bone entries 0-3 name the frame's bones 7, 5, 3, 1.
  const std::int32_t entries[4] = {7, 5, 3, 1};
  alignas(16) ModelPositionSkin4 records[1] = {};
  records[0].weights[0] = 0.25f;
  records[0].weights[1] = 0.75f;
  // These are positions in the list's bone entries, not frame bones: 2 leads to bone 3 and 0 to
  // bone 7. Using them directly as frame bones would pick matrices with other angles and offsets,
  // and the position check would fail.
  records[0].bones[0] = 2;
  records[0].bones[1] = 0;
  records[0].position[0] = 1;
  records[0].position[1] = 2;
  records[0].position[2] = 3;
  // The rest normal comes from the frame's normal records.
  ModelBaseNormalRecord normals[1] = {{{0, 0, 1}, {}, {}}};
  ModelBaseVertexRecord vertex{};
  const std::uint32_t vertexIndices[1] = {0};
  ModelBaseFrame frames[1] = {};
  frames[0].normals = normals;
  ModelBaseHandleData base{};
  base.frames = frames;
  LooseList loose(1);
  loose.mesh.vertexRecords = &vertex;
  loose.mesh.vertexRecordSize = sizeof vertex;
  loose.list.vertexType = 1;
  loose.list.positions = records;
  loose.list.vertexIndices = vertexIndices;
  loose.list.boneTable = entries;
  loose.list.boneCount = 4;
  ModelD3D9_SkinIntoImage(&frame, &base, &loose.list, nullptr);
  const double p[3] = {1, 2, 3};
  double want[3] = {};
  Apply(bones[3], p, 0.25, true, want);
  Apply(bones[7], p, 0.75, true, want);
  float gotP[3], gotN[3];
  loose.At(0, gotP, gotN);
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(gotP[a], want[a], 1e-5);

  // A bone byte beyond the list's four entries names no matrix: its weight
  // is dropped, nothing is read beyond the bone list.
  records[0].bones[1] = 9;
  // The image still holds the first result, so this also shows that skinning overwrites the vertex
  // and does not add to it.
  ModelD3D9_SkinIntoImage(&frame, &base, &loose.list, nullptr);
  double dropped[3] = {};
  // The remaining weight is not scaled back up to one: z is expected as 0.25 * 3 = 0.75, not 3.
  Apply(bones[3], p, 0.25, true, dropped);
  loose.At(0, gotP, gotN);
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(gotP[a], dropped[a], 1e-5);
  records[0].bones[1] = 0;

  // Lit with normalised normals when a bone the list uses scales: by 2
  // (squared column length 4) yes; by 1.0004 (squared 1.0008) no; bones
  // outside the list's entries do not count.
  EXPECT_EQ(ModelD3D9_BonesNeedNormalising(&frame, &loose.list), 0);
  // Bone 5 is in the list's entries, but the one vertex is weighted to bones 3 and 7 only. The
  // answer therefore depends on the entries and not on which bones the vertices really use.
  bones[5] = Bone(2.0f, 0.3f, 0, 0, 0);
  EXPECT_EQ(ModelD3D9_BonesNeedNormalising(&frame, &loose.list), 1);
  bones[5] = Bone(1.0004f, 0.3f, 0, 0, 0);
  EXPECT_EQ(ModelD3D9_BonesNeedNormalising(&frame, &loose.list), 0);
  // Bone 6 is not among 7, 5, 3 and 1. It stays scaled for the last check, where the same matrices
  // must give the opposite answer once the list type changes.
  bones[6] = Bone(2.0f, 0, 0, 0, 0);
  EXPECT_EQ(ModelD3D9_BonesNeedNormalising(&frame, &loose.list), 0);
  // A free-bone list tests every bone of the frame.
  loose.list.vertexType = 3;
  // Bone 6 still scales by 2, and it is the only one that does, so the result of 1 can come from
  // no other bone.
  EXPECT_EQ(ModelD3D9_BonesNeedNormalising(&frame, &loose.list), 1);
}

// The software toon lighting's inputs: the back end's lights and material
// and the front end's view, put back afterwards.
class ModelD3D9ToonLighting : public ::testing::Test {
 protected:
  // Copies the two globals before touching them, then fills in lights, material, view, mesh and a
  // three-vertex image. The tests change the globals and the image further, so each one depends on
  // this running afresh.
  void SetUp() override {
    savedCache_ = std::make_unique<D3D9StateCache>(g_D3D9StateCache);
    savedState_ = std::make_unique<GraphicsState>(g_GraphicsState);
    D3D9StateCache& c = g_D3D9StateCache;
    c.material = {};
    c.material.Diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
    c.material.Ambient = {0.5f, 0.25f, 1.0f, 1.0f};
    c.material.Specular = {0.9f, 0.7f, 0.3f, 1.0f};
    c.material.Emissive = {0.05f, 0.02f, 0.0f, 0.0f};
    c.material.Power = 4.0f;
    c.ambient[0] = 0.2f, c.ambient[1] = 0.1f, c.ambient[2] = 0.3f, c.ambient[3] = 1.0f;
    // Clears flags that may be set from before, so that only the lights enabled below take part in
    // the sums.
    for (bool& on : c.lightEnabled) on = false;
    d3d9::D3DLIGHT9 sun{};
    sun.Type = d3d9::D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.6f, 0.5f, 0.4f, 1};
    sun.Specular = {0.3f, 0.3f, 0.2f, 1};
    sun.Ambient = {0.1f, 0.2f, 0.1f, 1};
    sun.Direction = {0.0f, -0.6f, 0.8f};
    d3d9::D3DLIGHT9 lamp{};
    lamp.Type = d3d9::D3DLIGHT_POINT;
    lamp.Diffuse = {0.2f, 0.4f, 0.7f, 1};
    lamp.Specular = {0.5f, 0.1f, 0.1f, 1};
    lamp.Ambient = {0.05f, 0.0f, 0.1f, 1};
    lamp.Position = {3.0f, 4.0f, -5.0f};
    lamp.Attenuation0 = 0.5f;
    lamp.Attenuation1 = 0.1f;
    lamp.Attenuation2 = 0.01f;
    d3d9::D3DLIGHT9 spot = lamp;
    spot.Type = d3d9::D3DLIGHT_SPOT;
    spot.Position = {-2.0f, 1.0f, -6.0f};
    // This direction is slightly shorter than one, about 0.996, and the reference uses it without
    // normalising, so the lighting must do the same to agree within the tolerance.
    spot.Direction = {0.3f, 0.0f, 0.95f};
    spot.Theta = 0.6f;
    spot.Phi = 1.2f;
    c.lights[0] = sun;
    c.lights[2] = lamp;
    c.lights[3] = spot;
    // Slot 1 stays off between lights that are on, so code that stops at the first disabled slot
    // would miss the lamp and the spot. The highest light is an index, not a count, and slot 3
    // itself must be included.
    c.lightEnabled[0] = c.lightEnabled[2] = c.lightEnabled[3] = true;
    c.highestLight = 3;
    // A view turned about y and moved back.
    Matrix4 view{};
    const float a = 0.3f;
    view.m[0] = std::cos(a), view.m[2] = -std::sin(a);
    view.m[5] = 1.0f;
    view.m[8] = std::sin(a), view.m[10] = std::cos(a);
    // The matrix is for row vectors, with the translation in elements 12 to 14. It puts the world
    // origin at (0.5, -0.25, 8) in view space, away from the eye, so the direction to the eye can
    // be normalised.
    view.m[12] = 0.5f, view.m[13] = -0.25f, view.m[14] = 8.0f, view.m[15] = 1.0f;
    g_GraphicsState.viewF = view;

    material_.base = &baseMaterial_;
    material_.sphereMapTexture = -1;
    mesh_.material = &material_;
    for (int v = 0; v < 3; ++v) {
      ModelBaseVertexRecord& r = vertices_[v];
      // The record alphas start at 200 and 100, unlike the 0xAB (171) and 0xCD (205) put into the
      // image below. Alpha taken from the records would show up as a mismatch.
      r.diffuse[0] = 10, r.diffuse[1] = 20, r.diffuse[2] = 30, r.diffuse[3] = static_cast<std::uint8_t>(200 + v);
      r.specular[0] = 40, r.specular[1] = 50, r.specular[2] = 60, r.specular[3] = static_cast<std::uint8_t>(100 + v);
    }
    baseMesh_.texCoordSetCount = 1;
    baseMesh_.vertexRecords = vertices_;
    baseMesh_.vertexRecordSize = sizeof(ModelBaseVertexRecord);
    list_.mesh = &baseMesh_;
    list_.vertexCount = 3;
    list_.vertexIndices = indices_;
    list_.d3d9SystemVertices = image_;
    list_.d3d9SystemVertexStride = 80;
    const float positions[3][3] = {{0, 0, 0}, {1.5f, -0.5f, 0.25f}, {-1, 2, -0.5f}};
    const float normals[3][3] = {{0, 0, -1}, {0.6f, 0.0f, -0.8f}, {0.0f, 0.8f, -0.6f}};
    for (int v = 0; v < 3; ++v) {
      std::memcpy(image_ + 80 * v, positions[v], 12);
      std::memcpy(image_ + 80 * v + 12, normals[v], 12);
      // The colours the image was made with: alpha must survive.
      const std::uint32_t diffuse = 0xAB000000u | v, specular = 0xCD000000u | v;
      std::memcpy(image_ + 80 * v + 24, &diffuse, 4);
      std::memcpy(image_ + 80 * v + 28, &specular, 4);
    }
  }
  // Puts both globals back as whole copies, which also undoes whatever a single test changed in
  // the lights or flags.
  void TearDown() override {
    g_D3D9StateCache = *savedCache_;
    g_GraphicsState = *savedState_;
  }

  // One value serves for both coordinates of set 1, because the lighting writes the same number to
  // each; set 2 has separate values, which differ when a sphere map is in use.
  struct Expected {
    std::uint32_t diffuse, specular;
    double set1, set2u, set2v;
  };

  // Toon type 1, and type 2 with a sphere map: each writes its own sets.
  struct ToonCase {
    int type;
    bool sphere;
  };
  static constexpr ToonCase kToonCases[] = {{1, false}, {2, true}};
  // Writes both fields each time, so the sphere map of one case does not carry over into the next.
  // An index of -1 means no sphere map; 0 stands here for a present one.
  void UseToonCase(const ToonCase& c) {
    baseMaterial_.type = c.type;
    material_.sphereMapTexture = c.sphere ? 0 : -1;
  }

  // The lighting written out from its definition, in doubles.
  Expected Reference(int v, const Matrix4* world, int type, bool sphere) const {
    const D3D9StateCache& c = g_D3D9StateCache;
    const d3d9::D3DMATERIAL9& m = c.material;
    auto vec = [](const std::uint8_t* at) {
      float f[3];
      std::memcpy(f, at, 12);
      return std::array<double, 3>{f[0], f[1], f[2]};
    };
    auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
      return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    auto normalised = [&](std::array<double, 3> a) {
      const double l = std::sqrt(dot(a, a));
      return std::array<double, 3>{a[0] / l, a[1] / l, a[2] / l};
    };
    // Multiplies a row vector by a 4x4 matrix, the opposite convention to the bone matrices above;
    // here the translation is in elements 12 to 14 and is dropped for directions.
    auto through = [](const float* mm, const std::array<double, 3>& a, bool point) {
      std::array<double, 3> out{};
      for (int col = 0; col < 3; ++col)
        out[col] = a[0] * mm[col] + a[1] * mm[4 + col] + a[2] * mm[8 + col] + (point ? mm[12 + col] : 0.0);
      return out;
    };
    std::array<double, 3> p = vec(image_ + 80 * v), n = vec(image_ + 80 * v + 12);
    // A null world means the image is already in world space, as after skinning. Otherwise the
    // normal goes through the same matrix as the position, not its inverse transpose, and is
    // normalised afterwards because the matrix may scale it.
    if (world != nullptr) {
      p = through(world->m, p, true);
      n = through(world->m, n, false);
    }
    n = normalised(n);
    const float* view = g_GraphicsState.viewF.m;
    const std::array<double, 3> pv = through(view, p, true), nv = through(view, n, false);
    // The eye is the origin of view space, so the negated position points from the vertex to the
    // eye. The view only rotates and moves, so its normal needs no second normalising.
    const std::array<double, 3> e = normalised({-pv[0], -pv[1], -pv[2]});
    double C[3] = {}, T[3] = {}, M[3] = {}, Q[3] = {}, I = 0;
    const double ma[3] = {m.Ambient.r, m.Ambient.g, m.Ambient.b};
    for (int i = 0; i <= 3; ++i) {
      if (!c.lightEnabled[i]) continue;
      const d3d9::D3DLIGHT9& L = c.lights[i];
      const double D[3] = {L.Diffuse.r, L.Diffuse.g, L.Diffuse.b}, S[3] = {L.Specular.r, L.Specular.g, L.Specular.b};
      const double A[3] = {L.Ambient.r * ma[0], L.Ambient.g * ma[1], L.Ambient.b * ma[2]};
      double t = 0, f = 1;
      std::array<double, 3> V{};
      const std::array<double, 3> dir{L.Direction.x, L.Direction.y, L.Direction.z};
      if (L.Type == d3d9::D3DLIGHT_DIRECTIONAL) {
        t = std::max(0.0, -dot(dir, n));
        // V runs the way the light travels, from light to vertex. The point and spot branch
        // negates its vector to the light to keep the same sense, so that subtracting V from the
        // eye direction gives the half vector in both branches.
        V = through(view, dir, false);
      } else {
        const std::array<double, 3> toLight{L.Position.x - p[0], L.Position.y - p[1], L.Position.z - p[2]};
        const double d = std::sqrt(dot(toLight, toLight));
        const std::array<double, 3> l{toLight[0] / d, toLight[1] / d, toLight[2] / d};
        t = std::max(0.0, dot(l, n));
        double spot = 1.0;
        if (L.Type == d3d9::D3DLIGHT_SPOT) {
          // Theta and Phi are full cone angles, hence the halves. With 0.6 and 1.2 the cosines are
          // about 0.955 and 0.825, and a vertex at 0.89, midway between them, gets half the light.
          const double cosA = -dot(l, dir), inner = std::cos(L.Theta / 2.0), outer = std::cos(L.Phi / 2.0);
          spot = cosA < outer ? 0.0 : cosA > inner ? 1.0 : (cosA - outer) / (inner - outer);
        }
        // For the lamp and the vertex at the origin, d is the square root of 50, about 7.07, so
        // the divisor is 0.5 + 0.707 + 0.5 and f is about 0.586. A directional light keeps f at 1.
        f = spot / (L.Attenuation0 + L.Attenuation1 * d + L.Attenuation2 * d * d);
        V = through(view, {-l[0], -l[1], -l[2]}, false);
      }
      const std::array<double, 3> h = normalised({e[0] - V[0], e[1] - V[1], e[2] - V[2]});
      // The limit at zero is applied after the power, not to the dot product. With the even power
      // of 4 a dot product of -0.5 still yields 0.0625, so moving the limit inside would change
      // the expected highlight. The diffuse angle t plays no part here.
      const double k = std::max(0.0, std::pow(dot(h, nv), static_cast<double>(m.Power)));
      for (int ch = 0; ch < 3; ++ch) {
        if (type == 2) {
          // Type 2 adds the light colour without angle or distance, because its shading goes into
          // the intensity coordinate; weighting it here as well would darken the surface twice.
          C[ch] += D[ch];
          M[ch] += A[ch];
        } else {
          T[ch] += D[ch] * t * f;
          C[ch] += (D[ch] * t + A[ch]) * f;
        }
        Q[ch] += S[ch] * k * f;
      }
      if (type == 2) I += t * f;
    }
    // The part that no light affects: global ambient times material ambient, plus emissive. For
    // red that is 0.2 * 0.5 + 0.05 = 0.15.
    const double G[3] = {c.ambient[0] * ma[0] + m.Emissive.r, c.ambient[1] * ma[1] + m.Emissive.g,
                         c.ambient[2] * ma[2] + m.Emissive.b};
    // The material is cut to whole bytes before the light is multiplied in, so the order matters:
    // a specular red of 0.9 becomes 229, not 229.5, and the later product is cut once more.
    const int dBytes[3] = {static_cast<int>(m.Diffuse.r * 255), static_cast<int>(m.Diffuse.g * 255),
                           static_cast<int>(m.Diffuse.b * 255)};
    const int sBytes[3] = {static_cast<int>(m.Specular.r * 255), static_cast<int>(m.Specular.g * 255),
                           static_cast<int>(m.Specular.b * 255)};
    auto argb = [](std::uint32_t alpha, const int rgb[3]) {
      return alpha << 24 | static_cast<std::uint32_t>(rgb[0]) << 16 | static_cast<std::uint32_t>(rgb[1]) << 8 |
             static_cast<std::uint32_t>(rgb[2]);
    };
    Expected out{};
    int d[3], s[3];
    if (type == 1) {
      // Follows the same rule as the brightness scaling tested at the top, in doubles: a sum or
      // spread below 1e-5 gives white, which also keeps a zero maximum out of the division.
      auto scaled = [](const double x[3], double y[3]) {
        const double hi = std::max({x[0], x[1], x[2]}), lo = std::min({x[0], x[1], x[2]});
        for (int ch = 0; ch < 3; ++ch) y[ch] = x[0] + x[1] + x[2] < 1e-5 || hi - lo < 1e-5 ? 1.0 : x[ch] / hi;
      };
      double t2[3], q2[3];
      scaled(T, t2);
      scaled(Q, q2);
      for (int ch = 0; ch < 3; ++ch) {
        // For type 1 the vertex colour carries only the tint of the light, since its largest
        // channel is scaled to one. The brightness removed here goes into the coordinates set
        // below.
        d[ch] = static_cast<int>(dBytes[ch] * t2[ch]);
        s[ch] = static_cast<int>(sBytes[ch] * q2[ch]);
      }
      out.set1 = std::max({C[0] + G[0], C[1] + G[1], C[2] + G[2]});
      out.set2u = out.set2v = std::max({Q[0], Q[1], Q[2]});
    } else {
      for (int ch = 0; ch < 3; ++ch) {
        // The upper limit just under 255 keeps the cast in one byte, so that no channel spills
        // into its neighbour when packed. A saturated channel becomes 254 here, and the
        // comparison's tolerance of 1 accepts 255 as well.
        d[ch] = static_cast<int>(std::clamp(dBytes[ch] * C[ch] + 255.0 * (M[ch] + G[ch]), 0.0, 254.9999));
        s[ch] = static_cast<int>(std::clamp(sBytes[ch] * Q[ch], 0.0, 254.9999));
      }
      out.set1 = I;
      // Maps a view-space normal from -1..1 to 0..1, with v reversed: a normal pointing straight
      // up in view space gives u = 0.5 and v = 0. Without a sphere map both are expected to be
      // zero.
      out.set2u = sphere ? 0.5 + 0.5 * nv[0] : 0.0;
      out.set2v = sphere ? 0.5 - 0.5 * nv[1] : 0.0;
    }
    out.diffuse = argb(0xAB, d);
    out.specular = argb(0xCD, s);
    return out;
  }

  // Computes all expected values from the image before lighting it, then compares every vertex by
  // colour bytes and coordinates. The world, type and sphere arguments must match what the test
  // has set in the material, since the lighting reads the material and the reference reads the
  // arguments.
  void Check(const Matrix4* world, int type, bool sphere) {
    std::uint8_t before[3 * 80];
    std::memcpy(before, image_, sizeof before);
    Expected want[3];
    for (int v = 0; v < 3; ++v) want[v] = Reference(v, world, type, sphere);
    MDL_D3D9_LightFixedVertices(&mesh_, &list_, 1, world);
    for (int v = 0; v < 3; ++v) {
      SCOPED_TRACE("vertex " + std::to_string(v));
      const std::uint8_t* at = image_ + 80 * v;
      // Position and normal stay as they were.
      EXPECT_EQ(std::memcmp(at, before + 80 * v, 24), 0);
      std::uint32_t diffuse, specular;
      std::memcpy(&diffuse, at + 24, 4);
      std::memcpy(&specular, at + 28, 4);
      for (int shift = 0; shift < 32; shift += 8) {
        // Compares byte by byte, alpha included. A tolerance of 1 is needed because both sides cut
        // fractions off, and a tiny rounding difference near a whole number can move a channel by
        // one step.
        EXPECT_NEAR(static_cast<int>(diffuse >> shift & 0xFF), static_cast<int>(want[v].diffuse >> shift & 0xFF), 1)
            << "diffuse " << std::hex << diffuse << " want " << want[v].diffuse;
        EXPECT_NEAR(static_cast<int>(specular >> shift & 0xFF), static_cast<int>(want[v].specular >> shift & 0xFF), 1)
            << "specular " << std::hex << specular << " want " << want[v].specular;
      }
      float set1[2], set2[2];
      // Coordinate set i starts at byte 32 + 16 * i, so set 1 is at 48 and set 2 at 64. Of the
      // four floats in each set only the first two are checked.
      std::memcpy(set1, at + 48, 8);
      std::memcpy(set2, at + 64, 8);
      EXPECT_NEAR(set1[0], want[v].set1, 1e-4);
      EXPECT_NEAR(set1[1], want[v].set1, 1e-4);
      EXPECT_NEAR(set2[0], want[v].set2u, 1e-4);
      EXPECT_NEAR(set2[1], want[v].set2v, 1e-4);
    }
  }

  std::unique_ptr<D3D9StateCache> savedCache_;
  std::unique_ptr<GraphicsState> savedState_;
  ModelBaseMaterial baseMaterial_{};
  ModelMaterial material_{};
  ModelMesh mesh_{};
  ModelBaseVertexRecord vertices_[3]{};
  const std::uint32_t indices_[3] = {0, 1, 2};
  ModelBaseMesh baseMesh_{};
  ModelBaseTriangleList list_{};
  alignas(16) std::uint8_t image_[3 * 80]{};
};

TEST_F(ModelD3D9ToonLighting, Type1SkinnedInWorldSpace) {
  baseMaterial_.type = 1;
  Check(nullptr, 1, false);
}

TEST_F(ModelD3D9ToonLighting, Type1RigidThroughItsFrameMatrix) {
  baseMaterial_.type = 1;
  Matrix4 world{};
  // The unequal scales and the shear make normalising matter: the normal (0.6, 0, -0.8) becomes
  // (1.2, 0.3, -0.8), whose length is about 1.47.
  world.m[0] = 2.0f, world.m[1] = 0.5f, world.m[5] = 1.5f, world.m[10] = 1.0f;
  world.m[12] = 0.25f, world.m[13] = -1.0f, world.m[14] = 0.5f, world.m[15] = 1.0f;
  Check(&world, 1, false);
}

TEST_F(ModelD3D9ToonLighting, Type2WithAndWithoutTheSphereMap) {
  baseMaterial_.type = 2;
  Check(nullptr, 2, false);
  material_.sphereMapTexture = 0;
  // Runs on the image the first check has already lit. That works because position, normal and
  // alpha survive, and the coordinates must be replaced: set 2 goes from zero to the sphere-map
  // values.
  Check(nullptr, 2, true);
}

// A mesh without coordinate sets has a 64-byte image: sets 0 and 1, no
// room for set 2. The toon coordinates that fit are the same as in a
// wider image; nothing lands on the next vertex or past the last.
TEST_F(ModelD3D9ToonLighting, AnImageWithoutCoordinateSetsGetsOnlyTheToonSetsItHasRoomFor) {
  for (const ToonCase& c : kToonCases) {
    SCOPED_TRACE(c.type);
    UseToonCase(c);
    std::vector<std::uint8_t> narrow(3 * 64);
    // The 32 bytes are position, normal and both colours. In this packed image byte 64 of one
    // vertex is byte 0 of the next, so a set 2 written regardless of the stride would overwrite
    // the next position, which the comparison with the saved copy detects.
    for (int v = 0; v < 3; ++v) std::memcpy(narrow.data() + 64 * v, image_ + 80 * v, 32);
    const std::vector<std::uint8_t> before = narrow;
    Expected want[3];
    for (int v = 0; v < 3; ++v) want[v] = Reference(v, nullptr, c.type, c.sphere);
    baseMesh_.texCoordSetCount = 0;
    list_.d3d9SystemVertices = narrow.data();
    list_.d3d9SystemVertexStride = 64;
    MDL_D3D9_LightFixedVertices(&mesh_, &list_, 1, nullptr);
    // The list must point back at image_ before the loop body ends, because the narrow buffer is
    // destroyed there and the next case and its reference use the fixture's image again.
    list_.d3d9SystemVertices = image_;
    list_.d3d9SystemVertexStride = 80;
    baseMesh_.texCoordSetCount = 1;
    for (int v = 0; v < 3; ++v) {
      SCOPED_TRACE("vertex " + std::to_string(v));
      const std::uint8_t* at = narrow.data() + 64 * v;
      EXPECT_EQ(std::memcmp(at, before.data() + 64 * v, 24), 0) << "position and normal";
      float set1[2];
      std::memcpy(set1, at + 48, 8);
      EXPECT_NEAR(set1[0], want[v].set1, 1e-4);
      EXPECT_NEAR(set1[1], want[v].set1, 1e-4);
    }
  }
}

// A mesh without coordinate sets gets the image of a mesh with one (80
// bytes, set 0 zero), so that the toon lighting's set 2 is written and
// the vertex format declares it: the highlight ramp (type 1) and the
// sphere map (type 2) read each vertex's own coordinates.
TEST_F(ModelD3D9ToonLighting, AMeshWithoutCoordinateSetsGetsRoomForTheToonSets) {
  for (const ToonCase& c : kToonCases) {
    SCOPED_TRACE(c.type);
    UseToonCase(c);
    baseMesh_.texCoordSetCount = 0;
    // Works on a copy of the list, so the image created for it does not replace image_, which
    // stays the source for the reference. The copy still shares the mesh, whose set count has just
    // been changed to zero.
    ModelBaseTriangleList list = list_;
    list.vertexType = 1;  // skinned: positions and normals come at each draw
    list.d3d9SystemVertices = nullptr;
    list.d3d9SystemVertexStride = 0;
    ASSERT_TRUE(MDL_D3D9_CreateFixedVertexImage(nullptr, &list));
    // Must hold before anything is written, since the copies and reads below step through the new
    // image in units of 80 bytes.
    ASSERT_EQ(list.d3d9SystemVertexStride, 80);
    EXPECT_EQ(ModelD3D9_FixedFvf(ModelD3D9_FixedImageSets(&list)), ModelD3D9_FixedFvf(1));
    auto* image = static_cast<std::uint8_t*>(list.d3d9SystemVertices);
    // Fills in only position and normal, as skinning would. The colours stay as the image was
    // created, which is why this test compares coordinates and no colours.
    for (int v = 0; v < 3; ++v) std::memcpy(image + 80 * v, image_ + 80 * v, 24);
    Expected want[3];
    for (int v = 0; v < 3; ++v) want[v] = Reference(v, nullptr, c.type, c.sphere);
    MDL_D3D9_LightFixedVertices(&mesh_, &list, 1, nullptr);
    for (int v = 0; v < 3; ++v) {
      SCOPED_TRACE("vertex " + std::to_string(v));
      float set0[2], set1[2], set2[2];
      std::memcpy(set0, image + 80 * v + 32, 8);
      std::memcpy(set1, image + 80 * v + 48, 8);
      std::memcpy(set2, image + 80 * v + 64, 8);
      EXPECT_EQ(set0[0], 0.0f);
      EXPECT_EQ(set0[1], 0.0f);
      EXPECT_NEAR(set1[0], want[v].set1, 1e-4);
      EXPECT_NEAR(set2[0], want[v].set2u, 1e-4);
      EXPECT_NEAR(set2[1], want[v].set2v, 1e-4);
    }
    // The new image belongs to the test, so it is released here, once in each case.
    Memory_Free(list.d3d9SystemVertices);
    baseMesh_.texCoordSetCount = 1;
  }
}

TEST_F(ModelD3D9ToonLighting, ASpotWhoseConesMeetLightsOnlyAboveTheirCosine) {
  // Only the spot, pointing straight at +z from the origin's front, with
  // inner and outer half-angles equal: cos = 0.8.
  D3D9StateCache& c = g_D3D9StateCache;
  c.lightEnabled[0] = c.lightEnabled[2] = false;
  d3d9::D3DLIGHT9& spot = c.lights[3];
  spot.Position = {0, 0, -10};
  spot.Direction = {0, 0, 1};
  spot.Attenuation0 = 1, spot.Attenuation1 = 0, spot.Attenuation2 = 0;
  // Both angles are full cone angles, so the half-angle's cosine is doubled back from acos(0.8).
  // Equal cones leave no range between inner and outer to interpolate over.
  spot.Theta = spot.Phi = 2.0f * std::acos(0.8f);
  baseMaterial_.type = 2;
  // Vertices at angles whose cosine is above, at and below 0.8, normals
  // facing the light.
  const float positions[3][3] = {{0, 0, 0}, {7.5f, 0, 0}, {10, 0, 0}};
  const float normals[3][3] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  for (int v = 0; v < 3; ++v) {
    std::memcpy(image_ + 80 * v, positions[v], 12);
    std::memcpy(image_ + 80 * v + 12, normals[v], 12);
  }
  MDL_D3D9_LightFixedVertices(&mesh_, &list_, 0, nullptr);
  float intensity[3];
  // With type 2 the first float of set 1 is the summed intensity, so the cone's effect can be read
  // directly; attenuation is constant at 1 and no other light is on.
  for (int v = 0; v < 3; ++v) std::memcpy(&intensity[v], image_ + 80 * v + 48, 4);
  EXPECT_GT(intensity[0], 0.5f);
  // At exactly 0.8, rounding decides which side of the edge the vertex falls on, so only a finite
  // value is required. An interpolation over the empty range would give 0 / 0 here.
  EXPECT_TRUE(std::isfinite(intensity[1]));
  EXPECT_EQ(intensity[2], 0.0f);
  // Both half-angles 0: the vertex straight ahead sits exactly at the
  // cosine (1) and gets nothing, without a division by zero.
  spot.Theta = spot.Phi = 0.0f;
  MDL_D3D9_LightFixedVertices(&mesh_, &list_, 0, nullptr);
  std::memcpy(&intensity[0], image_ + 48, 4);
  // The first run left more than 0.5 in this place, so a zero shows that the second run really
  // stored its result.
  EXPECT_EQ(intensity[0], 0.0f);
}

}  // namespace
}  // namespace model_test
