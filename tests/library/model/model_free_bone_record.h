#pragma once
// A free-bone position record as both model renderers read it: position,
// normal, then (bone, weight) pairs, four of them here, 64 bytes a record.

#include <cstdint>

namespace model_test {

struct alignas(16) FreeBoneRecord {
  float position[3], normal[3];
  struct {
    std::int32_t bone;
    float weight;
  } pairs[4];
  float padding[2];
};
static_assert(sizeof(FreeBoneRecord) == 64);

}  // namespace model_test
