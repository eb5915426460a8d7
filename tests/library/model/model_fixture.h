#pragma once
// Models built by hand for the model layer's tests (nothing in the program
// loads one): a base with frames, meshes, materials and textures as a test
// describes them, and models of it, laid out as a loader would, every
// table in one data block. The fixture runs the layer on a Direct3D 11
// drawing path with the call record on, and checks that every block of the
// layer's heap it made is given back.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "library/model/RzModelSystem.h"
#include "tests/support/call_recording.h"

namespace model_test {

struct FrameLayout {
  int parent = -1;
  float boundsMin[3] = {-1, -1, -1};
  float boundsMax[3] = {1, 1, 1};
  int noViewTest = 0;
  int shapeCount = 0;
};

// Meshes are listed frame by frame.
struct MeshLayout {
  int frame = 0;
  int material = 0;
  int blendMode = 1;
  int blendParam = 255;
  std::uint8_t listChoice = 0;
  std::uint8_t hasShapes = 0;
};

struct BaseLayout {
  std::vector<FrameLayout> frames = {FrameLayout{}};
  std::vector<MeshLayout> meshes;
  int materialCount = 1;
  int textureCount = 0;
  int sortByMaterial = 0;
  int copyDrawMode = 0;
  int shapeCount = 0;
  int rigidBodyCount = 0;
  int jointCount = 0;
};

class ModelLayerTest : public ::testing::Test {
 protected:
  explicit ModelLayerTest(int api = 2);
  ~ModelLayerTest() override;

  // A base with a reference count of 1 (its own handle).
  RuZiv::ObjectHandle MakeBase(const BaseLayout& layout);
  // A model of the base; it holds one more reference on the base.
  RuZiv::ObjectHandle MakeModel(RuZiv::ObjectHandle base);
  static RuZiv::ModelHandleData* Model(RuZiv::ObjectHandle handle);
  static RuZiv::ModelBaseHandleData* Base(RuZiv::ObjectHandle handle);

 public:
  // The calls noted since the last look, and forgets them.
  static std::vector<std::string> TakeCalls();
  // The back-end calls (MDL_...) among them.
  static std::vector<std::string> BackEndCalls() {
    std::vector<std::string> calls;
    for (const std::string& call : TakeCalls())
      if (call.rfind("MDL_", 0) == 0) calls.push_back(call);
    return calls;
  }

 private:
  std::map<RuZiv::ObjectHandle, BaseLayout> layouts_;
  int savedHardwareUsed_;
  int savedApi_;
  std::int32_t blocksBefore_;
  test_support::CallRecording recording_;
};

// A matrix whose twelve entries count up from `first`, row by row, so that
// a copy of it tells where it came from.
inline RuZiv::Matrix3x4 Numbered(float first) {
  RuZiv::Matrix3x4 m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = first + static_cast<float>(4 * r + c);
  return m;
}

inline bool Same(const RuZiv::Matrix3x4& a, const RuZiv::Matrix3x4& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Frame 0's eight bones pointed at skin matrices numbered 100, 200, ...
// (kept in `skin`, pointed at from `bones`), its world numbered 1.
inline void NumberBones(RuZiv::ModelHandleData* model, RuZiv::Matrix3x4 (&skin)[8],
                        RuZiv::Matrix3x4* (&bones)[8]) {
  for (int b = 0; b < 8; ++b) {
    skin[b] = Numbered(100.0f * static_cast<float>(b + 1));
    bones[b] = &skin[b];
  }
  model->skinMatrices = skin;
  model->frames[0].boneMatrices = bones;
  model->frames[0].world = Numbered(1.0f);
}

// One layer block holding the tables, carved in order.
class BlockCarver {
 public:
  explicit BlockCarver(std::size_t size);
  template <typename T>
  T* Take(int count) {
    offset_ = (offset_ + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    T* at = reinterpret_cast<T*>(static_cast<char*>(block_) + offset_);
    offset_ += sizeof(T) * static_cast<std::size_t>(count > 0 ? count : 0);
    return at;
  }
  void* block() const { return block_; }

 private:
  void* block_;
  std::size_t offset_ = 0;
};

}  // namespace model_test
