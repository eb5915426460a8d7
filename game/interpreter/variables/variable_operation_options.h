#pragma once
// The variable operation's option word (argument 4) and its database-cell
// target: the plain command, its pre-compiler and the pre-compiled forms
// must read them alike.

#include <cstdint>

namespace variable_operation {

inline constexpr std::int32_t kClampToConstants = 1 << 0;
inline constexpr std::int32_t kRealNumbers = 1 << 1;
inline constexpr std::int32_t kFirstIsConstant = 1 << 2;
inline constexpr std::int32_t kSecondIsConstant = 1 << 3;
inline constexpr std::int32_t kIndirectTarget = 1 << 4;
inline constexpr std::int32_t kIndirectFirst = 1 << 5;
inline constexpr std::int32_t kIndirectSecond = 1 << 6;
inline constexpr std::int32_t kAnyIndirect = kIndirectTarget | kIndirectFirst | kIndirectSecond;
inline constexpr std::int32_t kRange = 1 << 16;

// Argument 1 holding exactly this names a variable-database cell by the
// type, data and item of arguments 5-7.
inline constexpr std::int32_t kDatabaseCellTarget = 1100000000;

// The cell ID that type, data and item name; out-of-range parts wrap like
// the store's own 32-bit IDs.
inline std::int32_t DatabaseCellTargetId(std::int64_t type, std::int64_t data, std::int64_t item) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(kDatabaseCellTarget + type * 1000000 + data * 100 + item));
}

// Assignments 12-15 write nothing.
inline constexpr std::int32_t kWritingAssignments = 12;

}  // namespace variable_operation
