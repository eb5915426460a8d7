#pragma once
// Member contents for the archive benchmarks, made by code so that no
// binary fixture is needed: a tile sheet, text, sound, and a mix of them,
// each shaped like the data a game packs.

#include <cstddef>

#include "tests/support/archive/archive_codecs.h"

namespace bench_archive {

using test_support::Bytes;

// A member as games pack their data (size bytes): 35 % script text, 25 %
// fixed-size records, 30 % image-like byte gradients and 10 % incompressible
// bytes (the already-compressed pictures and sounds real archives hold),
// interleaved a stretch of each per mebibyte, as files follow one another
// in a packed folder.
Bytes GameData(std::size_t size);
// A 1024 x 1024 sheet of 32 x 32 tiles in BGRA (4 MiB): each tile is one of
// a few patterns (flat, gradient, noisy ground) in one of a few colours, so
// the sheet has the long runs and repeats of real tile art.
Bytes TileSheetData();
// Text-like bytes with repeats, size bytes.
Bytes TextData(std::size_t size);
// 16-bit stereo samples at 44,100 per second (size bytes): notes of a few
// mixed tones that fade out, with a little noise, as in music and effects.
Bytes SoundData(std::size_t size);

}  // namespace bench_archive
