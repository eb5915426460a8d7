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

 private:
  std::map<RuZiv::ObjectHandle, BaseLayout> layouts_;
  int savedHardwareUsed_;
  int savedApi_;
  std::int32_t blocksBefore_;
  test_support::CallRecording recording_;
};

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
