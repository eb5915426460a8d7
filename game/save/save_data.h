#pragma once
// Writing save data in two passes: the writers run once in a measuring
// writer to learn the size, then again into a buffer allocated once at that
// size. Every writer must emit the same fields in both passes; one that
// adjusts its object while writing does so in the measuring pass already.

#include <cstdint>
#include <functional>
#include <vector>

#include "game/data/files/data_writer.h"

// Runs `writeAll` twice as above and gives the bytes of the second pass.
// False (and no bytes) when the two passes wrote different sizes, which
// would be a writer that depends on the pass.
bool WriteSaveData(const std::function<void(DataWriter&)>& writeAll, std::vector<std::uint8_t>& bytes);
