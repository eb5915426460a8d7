/*
 * Fills the vertex shader's matrix registers for one draw, from the frame's world matrix, its bone
 * matrices or the model's copy blocks. Put turns a slot into a register, so slot 2 starts at c100.
 */
#include "library/model/d3d9/RzModelD3D9_Matrices.h"

#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/model/RzModelCopyBlocks.h"
#include "library/model/d3d9/RzModelD3D9_Draw.h"

namespace RuZiv {

namespace {

constexpr int kVertexFloats = 0;

// Matrix `slot` of the draw into c94 + 3 x slot, in area 0, unclaimed.
void Put(int slot, const Matrix3x4& matrix) {
  Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, kVertexFloats, 0,
                                   kModelD3D9FirstMatrixRegister + 3 * slot, matrix.m, 3, 0);
}

}  // namespace

void ModelD3D9_LoadListMatrices(const ModelFrame* frame, const ModelBaseTriangleList& list) {
  if (list.vertexType == 0) {
    Put(0, frame->world);
    return;
  }
  // Slots follow the list's bone table, not the frame's numbering.
  for (int j = 0; j < list.boneCount; ++j) Put(j, *frame->boneMatrices[list.boneTable[j]]);
}

void ModelD3D9_LoadCopyMatrices(const ModelFrame* frame, const ModelBaseTriangleList& list, int first, int count) {
  const ModelHandleData* model = frame->model;
  const int perCopy = Model_MatricesPerCopy(list);
  const int blockSize = model->base->matricesPerCopy;
  for (int c = 0; c < count; ++c) {
    const Matrix3x4* block = model->copyMatrices + static_cast<std::ptrdiff_t>(first + c) * blockSize;
    // Slots start at 0 for the batch, whatever `first` is. With four matrices per copy, entry 2 of
    // the second copy lands in slot 6, c112.
    for (int j = 0; j < perCopy; ++j) Put(c * perCopy + j, block[Model_CopyBlockEntry(frame, list, j)]);
  }
}

}  // namespace RuZiv
