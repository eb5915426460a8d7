/*
 * Turns a triangle list's vertex type and bone table into the number of matrices a copy takes, the
 * copies that fit in one draw, and the record each matrix is read from.
 */
#include "library/model/RzModelCopyBlocks.h"

#include <algorithm>

namespace RuZiv {

int Model_MatricesPerCopy(const ModelBaseTriangleList& list) {
  return list.vertexType == 0 ? 1 : list.boneCount;
}

int Model_CopiesPerBatch(const ModelBaseTriangleList& list, int remaining) {
  constexpr int kSkinningMatrices = 54;
  const int perCopy = Model_MatricesPerCopy(list);
  // With 20 bones 54 / 20 gives 2 copies; with 60 it gives 0.
  const int fitting = perCopy > 0 ? kSkinningMatrices / perCopy : list.repeatCount;
  return std::max(0, std::min({remaining, list.repeatCount, fitting}));
}

int Model_CopyBlockEntry(const ModelFrame* frame, const ModelBaseTriangleList& list, int j) {
  const ModelHandleData* model = frame->model;
  // Rigid records are indexed by frame, starting at the base's first rigid slot.
  if (list.vertexType == 0) return static_cast<int>(frame - model->frames) + model->base->firstRigidCopySlot;
  return static_cast<int>(frame->boneMatrices[list.boneTable[j]] - model->skinMatrices);
}

}  // namespace RuZiv
