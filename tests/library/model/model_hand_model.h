#pragma once
// A small model base built by hand for both model renderers' tests:
// one frame holding four positions and normal records, and three
// meshes of one triangle list each over them — a rigid quad (two
// coordinate sets, a main and an outline index group; material 0), a
// four-bone skinned triangle on a material with a normal map (one set;
// material 1) and an eight-bone skinned triangle without coordinates
// (material 0). The geometry lives in this object; the base's records
// point into it.

#include <cstdint>
#include <vector>

#include "library/model/RzModelRecords.h"
#include "tests/library/model/model_fixture.h"

namespace model_test {

struct HandModelGeometry {
  // Frame data.
  float positions[4][4];  // records of 16 bytes, position first
  RuZiv::ModelBaseNormalRecord normals[4];
  // Mesh vertex records, one table per mesh.
  RuZiv::ModelBaseVertexRecord vertices[3][4];
  std::uint32_t vertexIndices[3][4];
  alignas(16) RuZiv::ModelPositionRigid rigid[4];
  alignas(16) RuZiv::ModelPositionSkin4 skin4[3];
  alignas(16) RuZiv::ModelPositionSkin8 skin8[3];
  std::uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
  std::uint16_t quadOutline[3] = {0, 1, 2};
  std::uint16_t triangleIndices[3] = {0, 1, 2};
  std::int32_t boneTable[8] = {0, 1, 2, 3, 4, 5, 6, 7};

  HandModelGeometry();
  // Points the base's frame 0, meshes 0-2, materials and lists at the
  // geometry. The base must have been made with HandModelLayout().
  void Attach(RuZiv::ModelBaseHandleData* base);
};

// The layout the geometry fits: meshes 0 and 2 on material 0, mesh 1 on
// material 1, all in frame 0.
BaseLayout HandModelLayout(int copyDrawMode = 0, int textureCount = 0);

// The layer's fixture with the hand-built geometry at hand.
class HandModelLayerTest : public ModelLayerTest {
 protected:
  explicit HandModelLayerTest(int api = 2) : ModelLayerTest(api) {}

  // The hand-built base: meshes 0 (rigid quad, two coordinate sets), 1
  // (four-bone triangle, normal-mapped material 1, one set) and 2
  // (eight-bone triangle, no sets).
  RuZiv::ObjectHandle MakeHandBase(int copyDrawMode = 0) {
    const RuZiv::ObjectHandle base = MakeBase(HandModelLayout(copyDrawMode));
    geometry_.Attach(Base(base));
    return base;
  }

  HandModelGeometry geometry_;
};

// One shape on the quad's mesh (mesh 0 of the hand-built base): it moves
// record 2 by (4e6, 0, 0) times its weight (large, so that even a weight
// below the cut-off would show). Made on the base before its model; once
// attached, the model's one animation slot blends the shape at 0.5. The
// tables are the test's own and come off the model again, whatever way
// the test ends.
struct QuadShape {
  explicit QuadShape(RuZiv::ModelBaseHandleData* base);
  ~QuadShape();
  QuadShape(const QuadShape&) = delete;
  QuadShape& operator=(const QuadShape&) = delete;
  void Attach(RuZiv::ModelHandleData* model);
  // Where vertex `vertex` of the quad's list is with record 2 moved by
  // `moved` on x.
  static void ExpectedPosition(const HandModelGeometry& geometry, int vertex, float moved, float out[3]);

  const RuZiv::ModelShapeDelta delta{2, {4e6f, 0, 0}, {0, 0, 0}};
  const RuZiv::ModelShapeMeshEntry entry{0, 1, &delta};
  RuZiv::ModelFrameShape shape{1, 0.5f, 1, &entry};
  float working[4 * 6] = {};
  // A position copy a test may give the list in place of its buffer.
  alignas(16) RuZiv::ModelPositionRigid copy[5] = {};
  float shapeWeights[1] = {0.5f};
  RuZiv::ModelAnimSlot slot{1, nullptr};
  RuZiv::ModelBlendRecord blend{1, 0.5f, shapeWeights};
  RuZiv::ModelHandleData* model = nullptr;
};

}  // namespace model_test
