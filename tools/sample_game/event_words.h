#pragma once
// Option words that several of the sample game's scenes and maps write.

#include <cstdint>

namespace sample_game {

// The variable operation's option word: operands A and B constants,
// assignment "=" and calculation "+".
inline constexpr std::int32_t kAssignConstants = 0x0C;
// The picture command's mode that erases a picture.
inline constexpr std::int32_t kErasePicture = 0x02;
// A passability word: every side blocked.
inline constexpr std::int32_t kBlocked = 0x0F;

}  // namespace sample_game
