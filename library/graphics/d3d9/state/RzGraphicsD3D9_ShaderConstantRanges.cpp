// The register ranges an area claims in a shader-constant block.

#include <algorithm>

#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"

namespace RuZiv {

namespace {

using Range = D3D9ConstantRange;

Range MakeRange(int start, int end) {
  return {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end)};
}

// Rebuilds the list with [start, end) merged in: every range that overlaps
// or touches it becomes part of it, the others keep their place.
int AddRange(D3D9ConstantBlock* block, int start, int end) {
  Range merged[kD3D9ConstantMaxRegisters + 1];
  int count = 0;
  bool placed = false;
  for (int i = 0; i < block->rangeCount; ++i) {
    const Range range = block->ranges[i];
    if (range.end < start) {
      merged[count++] = range;
    } else if (range.start > end) {
      if (!placed) merged[count++] = MakeRange(start, end);
      placed = true;
      merged[count++] = range;
    } else {
      start = std::min<int>(start, range.start);
      end = std::max<int>(end, range.end);
    }
  }
  if (!placed) merged[count++] = MakeRange(start, end);
  if (count > kD3D9ConstantMaxRegisters) return -1;
  std::copy(merged, merged + count, block->ranges);
  block->rangeCount = count;
  return 0;
}

// Cuts [start, end) out: what lies inside goes, a range covering it on
// both sides is split, a range overlapping one side is shortened.
int RemoveRange(D3D9ConstantBlock* block, int start, int end) {
  Range kept[kD3D9ConstantMaxRegisters + 1];
  int count = 0;
  for (int i = 0; i < block->rangeCount; ++i) {
    const Range range = block->ranges[i];
    if (range.end <= start || range.start >= end) {
      kept[count++] = range;
      continue;
    }
    if (range.start < start) kept[count++] = MakeRange(range.start, start);
    if (range.end > end) kept[count++] = MakeRange(end, range.end);
  }
  // A split adds one range to a list that held at most 128 (ranges never
  // touch), so the list cannot overflow.
  std::copy(kept, kept + count, block->ranges);
  block->rangeCount = count;
  return 0;
}

}  // namespace

int Graphics_D3D9_ShaderConstant_MarkRange(D3D9ConstantBlock* block, int set, int start, int count) {
  if (count <= 0) return 0;
  const int end = start + count;
  return set != 0 ? AddRange(block, start, end) : RemoveRange(block, start, end);
}

int Graphics_D3D9_ShaderConstant_FillUseMap(const D3D9ConstantBlock* block, std::uint8_t* bytes, int area) {
  for (int i = 0; i < block->rangeCount; ++i)
    std::fill(bytes + block->ranges[i].start, bytes + block->ranges[i].end, static_cast<std::uint8_t>(area));
  return 0;
}

}  // namespace RuZiv
