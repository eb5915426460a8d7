/*
 * Fills one small set of geometry with values that differ from entry to entry, and hangs it on a
 * base made from the matching layout. The base gets pointers into the geometry object, not copies,
 * so that object has to outlive every use of the base. The shape works the same way on top: its
 * constructor changes the base, its Attach the model, and its destructor takes the model's
 * pointers off again.
 */
#include "tests/library/model/model_hand_model.h"

namespace model_test {

using namespace RuZiv;

HandModelGeometry::HandModelGeometry() : positions{}, normals{}, vertices{}, vertexIndices{}, rigid{}, skin4{}, skin8{} {
  const float corners[4][3] = {{-1, -1, 0.5f}, {1, -1, 0.5f}, {1, 1, 0.25f}, {-1, 1, 0.25f}};
  for (int i = 0; i < 4; ++i) {
    for (int a = 0; a < 3; ++a) positions[i][a] = corners[i][a];
    positions[i][3] = 99.0f;  // beyond the position: not read
    normals[i] = {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}};
    // One component of each vector carries the record's number: record 3 has 0.375, 3.5 and -5.
    // The vectors are markers to compare, not unit vectors.
    normals[i].normal[0] = 0.125f * static_cast<float>(i);
    normals[i].tangent[1] = 0.5f + static_cast<float>(i);
    normals[i].binormal[2] = -2.0f - static_cast<float>(i);
  }
  for (int m = 0; m < 3; ++m) {
    for (int v = 0; v < 4; ++v) {
      ModelBaseVertexRecord& r = vertices[m][v];
      // Vertex v of each mesh uses position and normal 3 - v, so a mix-up
      // of the two tables shows.
      r.positionIndex = 3 - v;
      r.normalIndex = 3 - v;
      const auto b = static_cast<std::uint8_t>(16 * m + 4 * v);
      // The first byte differs in all twelve records, from 0 (mesh 0, vertex 0) to 44 (mesh 2,
      // vertex 3).
      r.diffuse[0] = b, r.diffuse[1] = 0x40, r.diffuse[2] = static_cast<std::uint8_t>(0xC0 + v), r.diffuse[3] = 0xFF;
      r.specular[0] = 1, r.specular[1] = 2, r.specular[2] = 3, r.specular[3] = static_cast<std::uint8_t>(4 + m);
      r.uv[0][0] = 0.25f * static_cast<float>(v), r.uv[0][1] = 1.0f - 0.25f * static_cast<float>(v);
      r.uv[1][0] = 10.0f + static_cast<float>(v), r.uv[1][1] = 20.0f + static_cast<float>(m);
      // The list's vertex i reads record 3 - i.
      vertexIndices[m][v] = static_cast<std::uint32_t>(3 - v);
    }
  }
  for (int i = 0; i < 4; ++i) {
    // Twice the frame's corners, so a reader that takes the wrong position table gives different
    // numbers.
    for (int a = 0; a < 3; ++a) rigid[i].position[a] = corners[i][a] * 2.0f;
    rigid[i].reserved = 77.0f;
  }
  for (int i = 0; i < 3; ++i) {
    for (int a = 0; a < 3; ++a) skin4[i].position[a] = corners[i][a] + 0.5f;
    for (int w = 0; w < 4; ++w) {
      skin4[i].weights[w] = 0.1f * static_cast<float>(w + 1);
      skin4[i].bones[w] = static_cast<std::uint8_t>((w + i) % 4);  // the list has 4 bones
    }
    for (int a = 0; a < 3; ++a) skin8[i].position[a] = corners[i][a] - 0.5f;
    // These weights run from 0.05 to 0.4 and add up to 1.8, while the four above add up to 1.
    for (int w = 0; w < 8; ++w) skin8[i].weights[w] = 0.05f * static_cast<float>(w + 1);
    for (int w = 0; w < 4; ++w) {
      skin8[i].bones[w] = static_cast<std::uint8_t>(w);
      skin8[i].bones2[w] = static_cast<std::uint8_t>(4 + (w + i) % 4);
    }
  }
}

void HandModelGeometry::Attach(ModelBaseHandleData* base) {
  ModelBaseFrame& frame = base->frames[0];
  frame.positions = positions;
  frame.positionRecordSize = 16;
  frame.normals = normals;
  frame.boneCount = 8;
  base->materials[1].normalMapCount = 1;
  const int sets[3] = {2, 1, 0};
  for (int m = 0; m < 3; ++m) {
    ModelBaseMesh& mesh = base->meshes[m];
    mesh.texCoordSetCount = sets[m];
    mesh.vertexRecordSize = sizeof(ModelBaseVertexRecord);
    mesh.vertexRecords = vertices[m];
    ModelBaseTriangleList& list = base->triangleLists[m];
    list.mesh = &mesh;
    list.vertexType = static_cast<std::int16_t>(m);
    list.vertexCount = m == 0 ? 4 : 3;
    // The triangles skip the first entry, so their vertices 0, 1, 2 read records 2, 1, 0 and
    // through them positions 1, 2, 3. The quad's vertex i comes out at position i.
    list.vertexIndices = m == 0 ? vertexIndices[m] : vertexIndices[m] + 1;
    list.boneCount = m == 2 ? 8 : 4;
    list.boneTable = boneTable;
    list.repeatCount = 1;
  }
  base->triangleLists[0].positions = rigid;
  base->triangleLists[0].mainIndices = {6, quadIndices};
  base->triangleLists[0].outlineIndices = {3, quadOutline};
  base->triangleLists[1].positions = skin4;
  base->triangleLists[1].mainIndices = {3, triangleIndices};
  base->triangleLists[2].positions = skin8;
  base->triangleLists[2].mainIndices = {3, triangleIndices};
}

BaseLayout HandModelLayout(int copyDrawMode, int textureCount) {
  BaseLayout layout;
  layout.meshes = {MeshLayout{0, 0}, MeshLayout{0, 1}, MeshLayout{0, 0}};
  layout.materialCount = 2;
  layout.copyDrawMode = copyDrawMode;
  layout.textureCount = textureCount;
  return layout;
}

QuadShape::QuadShape(ModelBaseHandleData* base) {
  base->frames[0].shapeCount = 1;
  base->frames[0].shapes = &shape;
  base->meshes[0].hasShapes = 1;
  base->meshes[0].vertexRecordCount = 4;
}

void QuadShape::Attach(ModelHandleData* shaped) {
  model = shaped;
  model->meshes[0].workingVertices = working;
  model->animSlotCount = 1;
  model->animSlots = &slot;
  model->blendRecords = &blend;
}

// Runs while the model still exists, since it writes through it. The tables are members of this
// object, so the model must not keep them for its own release. The system copy is cleared only if
// it is this object's; another one stays with the model.
QuadShape::~QuadShape() {
  if (model == nullptr) return;
  model->animSlotCount = 0;
  model->animSlots = nullptr;
  model->blendRecords = nullptr;
  model->meshes[0].workingVertices = nullptr;
  if (model->triangleLists[0].systemCopy == copy) model->triangleLists[0].systemCopy = nullptr;
}

// Follows the quad's own indices: vertex 1 reads record 2, which uses position 1, so it alone is
// expected at (1 + moved, -1, 0.5). The rest position comes from the frame's table, not from the
// doubled rigid one.
void QuadShape::ExpectedPosition(const HandModelGeometry& geometry, int vertex, float moved, float out[3]) {
  const int record = static_cast<int>(geometry.vertexIndices[0][vertex]);
  const float* rest = geometry.positions[geometry.vertices[0][record].positionIndex];
  out[0] = rest[0] + (record == 2 ? moved : 0.0f);
  out[1] = rest[1];
  out[2] = rest[2];
}

}  // namespace model_test
