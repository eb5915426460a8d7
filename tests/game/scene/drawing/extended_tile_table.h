#pragma once
// The system state's extended tile table filled for the drawing tests.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/shell/state/system_state.h"

namespace drawing_test {

// `entries` entries of the table, each naming the same file, patterns,
// frames per pattern and offsets, as the system command leaves them.
inline void FillTable(std::size_t entries, const std::string& fileName, std::int32_t patterns,
                      std::int32_t framesPerPattern, std::int32_t offsetX, std::int32_t offsetY) {
  SystemState& state = g_SystemState;
  state.chipImageNames.assign(entries, fileName);
  state.chipLists[kChipOffsetX].assign(entries, offsetX);
  state.chipLists[kChipOffsetY].assign(entries, offsetY);
  state.chipLists[kChipPatterns].assign(entries, patterns);
  state.chipLists[kChipFramesPerPattern].assign(entries, framesPerPattern);
}

}  // namespace drawing_test
