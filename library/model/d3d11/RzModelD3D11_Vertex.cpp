/*
 * Packs model vertices into a byte stream through a cursor that each small writer moves on by what
 * it wrote, so the order of the calls is the vertex layout. The stride function has to add up to
 * the same bytes as the parts handed to the writer. Apart from these, one shared scratch block is
 * replaced by a larger one on demand.
 */
#include "library/model/d3d11/RzModelD3D11_Vertex.h"

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/model/RzModelRendererD3D11.h"

namespace RuZiv {

namespace {

void Put(std::uint8_t** cursor, const void* data, std::size_t bytes) {
  std::memcpy(*cursor, data, bytes);
  *cursor += bytes;
}

void PutFloats(std::uint8_t** cursor, const float* values, int count) {
  Put(cursor, values, sizeof(float) * static_cast<std::size_t>(count));
}

// Model bytes 0, 1, 2, 3 go to vertex bytes 2, 1, 0, 3.
void PutColour(std::uint8_t** cursor, const std::uint8_t colour[4]) {
  const std::uint8_t swapped[4] = {colour[2], colour[1], colour[0], colour[3]};
  Put(cursor, swapped, 4);
}

void PutCoordinates(std::uint8_t** cursor, const float* uv) {
  const float set[4] = {uv != nullptr ? uv[0] : 0.0f, uv != nullptr ? uv[1] : 0.0f, 1.0f, 1.0f};
  PutFloats(cursor, set, 4);
}

void PutBones(std::uint8_t** cursor, const std::uint8_t bones[4]) {
  std::uint8_t rows[4];
  // The product must fit a byte, so bone numbers may go up to 85: 85 * 3 is 255, while 86 * 3
  // would wrap to 2.
  for (int i = 0; i < 4; ++i) rows[i] = static_cast<std::uint8_t>(bones[i] * 3);
  Put(cursor, rows, 4);
}

}  // namespace

void MDL_D3D11_WriteVertex(std::uint8_t** cursor, const float position[3], const float normal[3],
                           const std::uint8_t diffuse[4], const std::uint8_t specular[4], const float* uv0,
                           const float* uv1, const float* tangent, const float* binormal,
                           const ModelVertexBones& bones) {
  PutFloats(cursor, position, 3);
  PutFloats(cursor, normal, 3);
  PutColour(cursor, diffuse);
  PutColour(cursor, specular);
  PutCoordinates(cursor, uv0);
  PutCoordinates(cursor, uv1 != nullptr ? uv1 : uv0);
  if (tangent != nullptr) PutFloats(cursor, tangent, 3);
  if (binormal != nullptr) PutFloats(cursor, binormal, 3);
  if (bones.bones0 != nullptr) PutBones(cursor, bones.bones0);
  if (bones.weights0 != nullptr) PutFloats(cursor, bones.weights0, 4);
  if (bones.bones1 != nullptr) PutBones(cursor, bones.bones1);
  if (bones.weights1 != nullptr) PutFloats(cursor, bones.weights1, 4);
}

int MDL_D3D11_GetVertexStride(int skinClass, int tangentFrame) {
  // Position and normal take 24 bytes, the colours 8 and the two coordinate sets 32, which makes
  // 64; tangent and binormal add 24. One bone set is 4 index bytes plus 16 weight bytes.
  const int base = tangentFrame != 0 ? 88 : 64;
  return base + (skinClass == 1 ? 20 : skinClass == 2 ? 40 : 0);
}

int MDL_D3D11_SetupGenericBuffer(int size) {
  if (size <= static_cast<int>(g_ModelD3D11WorkBuffer.size)) return 0;
  // The old block goes before the new one is requested, so a growth keeps no contents and ends the
  // life of pointers into it.
  Memory_Free(g_ModelD3D11WorkBuffer.data);
  g_ModelD3D11WorkBuffer = {};
  // 16399 is 16384 + 15: a size of 100 gives 16499, cut down to 16496.
  const int rounded = (size + 16399) / 16 * 16;
  void* block = Memory_Alloc(static_cast<std::size_t>(rounded), __FILE__, __LINE__);
  if (block == nullptr) {
    Log_Printf(u"モデル処理用の汎用バッファの作成に失敗しました( サイズ %d byte )\n", rounded);
    return -1;
  }
  g_ModelD3D11WorkBuffer = {block, static_cast<std::size_t>(rounded)};
  return 0;
}

}  // namespace RuZiv
