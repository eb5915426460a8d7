// Fuzz target of the save blocks of the system state and the picture list.
// The first byte picks the block and the save version it is read as (one of
// the versions where the layouts change); the rest is the block.
//
// Whatever the bytes, the reader must stay inside them. A block it refuses
// must leave the object as it was; a block it accepts must write back in
// the current layout, read again into a fresh object, and write the same
// bytes once more. The save version is put back after every input.
//
// Built with the corpus driver it runs as a test over corpus/save_blocks.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   save_blocks_fuzz -max_total_time=300 corpus-copy/ tests/game/save/fuzz/corpus/save_blocks

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/data/variables/save_version.h"
#include "game/save/picture_list_save.h"
#include "game/save/system_state_save.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int16_t kVersions[] = {
    96, 97, 100, 105, 108, 114, 118, 124, 125, 129, 134, 135, kSaveFormatVersion};
constexpr std::size_t kVersionCount = sizeof(kVersions) / sizeof(kVersions[0]);

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "save blocks fuzz: %s\n", what);
  std::abort();
}

constexpr FirstSpareSounds kFirstSpare{15, 2};

Bytes Written(const SystemState& state) {
  DataWriter save;
  WriteSystemState(state, save, kFirstSpare);
  return save.bytes();
}

Bytes Written(const PictureList& pictures) {
  DataWriter save;
  WritePictureList(pictures, save);
  return save.bytes();
}

bool Read(SystemState& state, DataBuffer& save) { return ReadSystemState(state, save); }
bool Read(PictureList& pictures, DataBuffer& save) { return ReadPictureList(pictures, save); }

template <typename Block>
void Check(const Bytes& block) {
  Block object;
  const Bytes before = Written(object);
  DataBuffer save;
  save.Assign(block);
  const bool read = Read(object, save);
  Require(save.position() >= 0 && save.position() <= save.size(), "the position left the block");
  if (!read) {
    Require(Written(object) == before, "a refused block changed the object");
    return;
  }
  Require(!save.damaged(), "an accepted block marked the data damaged");

  const std::int16_t version = g_SaveVersion;
  g_SaveVersion = kSaveFormatVersion;
  const Bytes written = Written(object);
  Block again;
  DataBuffer back;
  back.Assign(written);
  Require(Read(again, back), "a block that was written does not read back");
  Require(back.remaining() == 0, "a block that was written reads back shorter");
  Require(Written(again) == written, "a block read back writes other bytes");
  g_SaveVersion = version;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::int16_t versionBefore = g_SaveVersion;
  const std::size_t choice = data[0] % (2 * kVersionCount);
  g_SaveVersion = kVersions[choice % kVersionCount];
  const Bytes block(data + 1, data + size);
  if (choice < kVersionCount) {
    Check<SystemState>(block);
  } else {
    Check<PictureList>(block);
  }
  g_SaveVersion = versionBefore;
  return 0;
}
