// Writes the seed corpus of variables_save_fuzz:
//   make_variables_save_corpus tests/game/data/fuzz/corpus
// fills its variables_save folder. The files are checked in; run this again
// when the layout changes.
//
// The blocks are built field by field here, since the game only writes the
// current layout and the older ones (texts with an int16 length) are needed
// too.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fuzz/corpus_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::ByteBuilder;

// The first byte of an input: the save version it is read as (110, 124 or
// the current one), plus 3 for a snapshot's store.
enum Form : std::uint8_t { kShortTexts = 0, kOldCodes = 1, kCurrent = 2, kSnapshotCurrent = 5 };

struct Block {
  std::vector<std::vector<std::vector<std::int32_t>>> mapSelfVars;
  std::vector<std::vector<std::int32_t>> intVarSets;
  std::vector<std::string> stringVars;
  std::vector<std::vector<std::int32_t>> commonSelfInts;
  std::vector<std::vector<std::string>> commonSelfStrings;
};

Bytes Encode(const Block& block, Form form) {
  ByteBuilder b;
  b.U8(form);
  const auto text = [&b, form](const std::string& s) {
    if (form == kShortTexts) {
      b.I16(static_cast<std::int16_t>(s.size() + 1)).Raw(s).U8(0);
    } else {
      b.Text(s);
    }
  };
  b.U32(0x12345678);
  b.I32(static_cast<std::int32_t>(block.mapSelfVars.size()));
  for (const auto& events : block.mapSelfVars) {
    b.I32(static_cast<std::int32_t>(events.size()));
    for (const auto& slots : events) {
      b.U8(static_cast<std::uint8_t>(slots.size()));
      for (std::int32_t v : slots) b.I32(v);
    }
  }
  b.I32(static_cast<std::int32_t>(block.intVarSets.size()));
  for (const auto& set : block.intVarSets) {
    b.I32(static_cast<std::int32_t>(set.size()));
    for (std::int32_t v : set) b.I32(v);
  }
  b.I32(static_cast<std::int32_t>(block.stringVars.size()));
  for (const std::string& s : block.stringVars) text(s);
  b.I32(static_cast<std::int32_t>(block.commonSelfInts.size()));
  for (const auto& slots : block.commonSelfInts) {
    b.U8(static_cast<std::uint8_t>(slots.size()));
    for (std::int32_t v : slots) b.I32(v);
  }
  b.I32(static_cast<std::int32_t>(block.commonSelfStrings.size()));
  for (const auto& strings : block.commonSelfStrings) {
    b.U8(static_cast<std::uint8_t>(strings.size()));
    for (const std::string& s : strings) text(s);
  }
  return b.bytes();
}

// Texts carry control codes in the form `codes` of the version.
Block Sample(const std::string& codes) {
  Block block;
  block.mapSelfVars = {{}, {{1, 2}}, {}, {{3}, {}, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}};
  block.intVarSets = {{10, -20, 30, 40, 50}, {1, 2, 3}, {7}, {}, {}, {}, {}, {}, {}, {1, 2}};
  block.stringVars = {"name", "", "line\nbreak" + codes};
  block.commonSelfInts = {std::vector<std::int32_t>(100, 0), {5, -1}, {}};
  block.commonSelfStrings = {{"a", "", "", "", "z" + codes}, {}, {"", "", "", "", ""}};
  return block;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_variables_save_corpus CORPUS_FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/variables_save/";
  // Colour 100 as versions before 125 store it and as it is now.
  const std::string oldCodes("\x01\x02\x0E\x0F\x32", 5);
  const std::string currentCodes("\x01\x06\x02\x0E\x0F\x32\x01", 7);
  Block empty;
  empty.intVarSets.resize(10);

  const bool written =
      test_support::WriteCorpusFile(folder + "short_texts.bin", Encode(Sample(oldCodes), kShortTexts)) &&
      test_support::WriteCorpusFile(folder + "old_codes.bin", Encode(Sample(oldCodes), kOldCodes)) &&
      test_support::WriteCorpusFile(folder + "current.bin", Encode(Sample(currentCodes), kCurrent)) &&
      test_support::WriteCorpusFile(folder + "snapshot.bin",
                                    Encode(Sample(currentCodes), kSnapshotCurrent)) &&
      test_support::WriteCorpusFile(folder + "empty.bin", Encode(empty, kCurrent));
  return written ? 0 : 1;
}
