/*
 * Pins down the manifest language that ParseManifest reads and the errors it reports. Each
 * manifest is handed over as one string, and the source names in it need no files behind them. One
 * test checks the parsed blocks field by field, one runs through a table of refused texts, and the
 * last shows what may be repeated from block to block.
 */
#include "tools/shader_pack/shader_manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using shader_pack::BlockKind;
using shader_pack::PackageManifest;

TEST(ShaderManifest, ReadsBlocksSlotsMembersAndDefinitions) {
  // Mixes the forms a line may take: a comment of its own, a comment after a directive, a tab
  // between words, a CRLF ending and an empty line.
  const char* text =
      "# a comment line\n"
      "table 8   # the sizes of the header\n"
      "code 1 a.glsl\n"
      "code 4-6\tb.glsl KIND={n} ALPHA=x{n}y\r\n"
      "\n"
      "archive\n"
      "member Gauss_08Pixel_PS.pso filters/gauss.glsl TAPS=8\n";
  PackageManifest manifest;
  std::string error;
  ASSERT_TRUE(shader_pack::ParseManifest(text, &manifest, &error)) << error;
  ASSERT_EQ(manifest.blocks.size(), 2u);

  const auto& table = manifest.blocks[0];
  EXPECT_EQ(table.kind, BlockKind::kCodeTable);
  EXPECT_EQ(table.sizeCount, 8u);
  // One entry from "code 1" and three from "code 4-6". Slots the manifest does not mention, such
  // as 0 and 7, get no entry, so a position in this list is not a slot number.
  ASSERT_EQ(table.slots.size(), 4u);
  EXPECT_EQ(table.slots[0].index, 1u);
  EXPECT_EQ(table.slots[0].source.file, "a.glsl");
  EXPECT_TRUE(table.slots[0].source.defines.empty());
  for (std::size_t n = 0; n < 3; ++n) {
    const auto& slot = table.slots[1 + n];
    EXPECT_EQ(slot.index, 4 + n);
    EXPECT_EQ(slot.source.file, "b.glsl");
    EXPECT_EQ(slot.source.line, 4);
    ASSERT_EQ(slot.source.defines.size(), 2u);
    EXPECT_EQ(slot.source.defines[0].name, "KIND");
    EXPECT_EQ(slot.source.defines[0].value, std::to_string(n));
    EXPECT_EQ(slot.source.defines[1].name, "ALPHA");
    EXPECT_EQ(slot.source.defines[1].value, "x" + std::to_string(n) + "y");
  }

  const auto& archive = manifest.blocks[1];
  EXPECT_EQ(archive.kind, BlockKind::kArchive);
  ASSERT_EQ(archive.members.size(), 1u);
  EXPECT_EQ(archive.members[0].name, "Gauss_08Pixel_PS.pso");
  EXPECT_EQ(archive.members[0].source.file, "filters/gauss.glsl");
  ASSERT_EQ(archive.members[0].source.defines.size(), 1u);
  EXPECT_EQ(archive.members[0].source.defines[0].value, "8");
}

TEST(ShaderManifest, RefusesMistakesNamingTheLine) {
  // Several cases sit right at a limit: a table of 4 has slots 0 to 3, so slot 4 is refused, and
  // 2-9 is reported by its last slot, 9. The range 0-2 collides with the earlier slot 1. Member
  // names that differ only in letter case count as the same name.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"code 0 a.glsl\n", "line 1: code outside a table"},
      {"table 0\n", "line 1: table takes its number of sizes"},
      {"table 65536\n", "line 1: table takes its number of sizes"},
      {"table 4 5\n", "line 1: table takes its number of sizes"},
      {"table four\n", "line 1: table takes its number of sizes"},
      {"table 4\ncode 4 a.glsl\n", "line 2: slot 4 is outside the table of 4"},
      {"table 4\ncode 2-9 a.glsl\n", "line 2: slot 9 is outside the table of 4"},
      {"table 4\ncode 1 a.glsl\ncode 0-2 b.glsl\n", "line 3: slot 1 is given twice"},
      {"table 4\ncode 3-1 a.glsl\n", "line 2: code takes a slot"},
      {"table 4\ncode 1\n", "line 2: code takes a slot"},
      {"table 4\ncode -1 a.glsl\n", "line 2: code takes a slot"},
      {"table 4\ncode 0 a.glsl TINT\n", "line 2: a definition is NAME=VALUE: TINT"},
      {"table 4\ncode 0 a.glsl 1X=2\n", "line 2: a definition is NAME=VALUE: 1X=2"},
      {"table 4\ncode 0 a.glsl X=\n", "line 2: a definition is NAME=VALUE: X="},
      {"table 4\nmember A.pso a.glsl\n", "line 2: member outside an archive"},
      {"archive\ntable 2\nmember A.pso a.glsl\n", "line 3: member outside an archive"},
      {"archive x\n", "line 1: archive takes nothing"},
      {"archive\nmember A.pso\n", "line 2: member takes a name and a file"},
      {"archive\nmember A.pso a.glsl\n\nmember a.PSO b.glsl\n", "line 4: member a.PSO is given twice"},
      {"archive\nmember A\\B.pso a.glsl\n", "line 2: member name A\\B.pso has characters other than"},
      {"archive\nmember /A.pso a.glsl\n", "line 2: member name /A.pso has characters other than"},
      {"archive\nmember A//B.pso a.glsl\n", "line 2: member name A//B.pso has characters other than"},
      {"tables 4\n", "line 1: unknown directive tables"},
      {"# only a comment\n\n", "the manifest has no table and no archive"},
  };
  for (const auto& c : cases) {
    PackageManifest manifest;
    std::string error;
    EXPECT_FALSE(shader_pack::ParseManifest(c.text, &manifest, &error)) << c.text;
    // Matches the start of the message only, so an expected text may stop before the explanation
    // that follows it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "gave: " << error;
  }
}

// Slot numbers and member names have to be unique within their own block only: both tables fill
// slot 0 and both archives hold A.pso, and all four blocks are kept.
TEST(ShaderManifest, TheSameSlotMayBeUsedInEachTable) {
  PackageManifest manifest;
  std::string error;
  EXPECT_TRUE(
      shader_pack::ParseManifest("table 2\ncode 0 a.glsl\ntable 2\ncode 0 a.glsl\narchive\n"
                                 "member A.pso a.glsl\narchive\nmember A.pso a.glsl\n",
                                 &manifest, &error))
      << error;
  EXPECT_EQ(manifest.blocks.size(), 4u);
}

}  // namespace
