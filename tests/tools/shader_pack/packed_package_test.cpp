// The package the build made from test_shaders.pack, read back the way the
// back ends read theirs: each block's text decoded in place, its LZ block
// expanded, code tables walked size by size, the archive opened in memory
// with the default key and its members found by name.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "library/file/archive/RzArchive_Base64.h"
#include "library/file/archive/RzArchive_Lz.h"
#include "library/file/archive/RzArchive_Reader.h"
#include "shader_packages/TestShaders.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(SHADER_FIXTURES_DIR) + "/shaders/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fixture with "#define name value" lines after its first line, which is
// its #version line.
std::string WithDefines(const std::string& name, const std::vector<std::string>& defines) {
  const std::string file = Fixture(name);
  const std::size_t firstLineEnd = file.find('\n') + 1;
  std::string text = file.substr(0, firstLineEnd);
  for (const std::string& define : defines) text += "#define " + define + "\n";
  return text + file.substr(firstLineEnd);
}

// The text as stored (a copy, so that the package stays as built).
std::string StoredText(std::size_t block) { return std::string(RuZiv::g_TestShadersBlocks[block]); }

// A block expanded as the back end expands it; nothing when a reader refuses
// it. The damage, when given, is done to the LZ block after the text is
// decoded.
std::optional<Bytes> Expand(std::string text, const std::function<void(std::string*)>& damageLzBlock = {}) {
  const std::int64_t lzSize = RuZiv::Base64Blob_Decode(text.data(), text.size(), nullptr, 0);
  if (lzSize < 0) return std::nullopt;
  // In place, as the program decodes its own texts.
  if (RuZiv::Base64Blob_Decode(text.data(), text.size(), text.data(), text.size()) != lzSize)
    return std::nullopt;
  text.resize(static_cast<std::size_t>(lzSize));
  if (damageLzBlock) damageLzBlock(&text);
  const std::int64_t size = RuZiv::Lz_Decode(text.data(), text.size(), nullptr, 0);
  if (size < 0) return std::nullopt;
  Bytes expanded(static_cast<std::size_t>(size));
  if (RuZiv::Lz_Decode(text.data(), text.size(), expanded.data(), expanded.size()) != size)
    return std::nullopt;
  return expanded;
}

// The code of each slot of a table of count 16-bit sizes followed by the
// code in slot order, read field by field; every byte must be accounted for.
std::vector<std::string> TableSlots(const Bytes& table, std::size_t count) {
  EXPECT_GE(table.size(), count * 2);
  if (table.size() < count * 2) return {};
  std::vector<std::string> slots;
  std::size_t at = count * 2;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t size = table[2 * i] | std::size_t{table[2 * i + 1]} << 8;
    EXPECT_LE(at + size, table.size()) << "slot " << i;
    if (at + size > table.size()) return {};
    slots.emplace_back(reinterpret_cast<const char*>(table.data() + at), size);
    at += size;
  }
  EXPECT_EQ(at, table.size());
  return slots;
}

TEST(PackedShaderPackage, HasTheManifestsBlocksInOrder) {
  ASSERT_EQ(RuZiv::kTestShadersBlockCount, 3u);
  EXPECT_EQ(RuZiv::g_TestShadersBlocks[0], RuZiv::g_TestShadersBlock0);
  EXPECT_EQ(RuZiv::g_TestShadersBlocks[2], RuZiv::g_TestShadersBlock2);
}

TEST(PackedShaderPackage, CodeTablesGiveEachSlotItsSourceBytes) {
  const std::string vertex = Fixture("quad_vs.glsl");
  const std::string pixel = Fixture("quad_ps.glsl");
  struct Table {
    std::size_t block;
    std::vector<std::string> slots;  // empty = no code
  };
  const Table tables[] = {
      {0, {vertex, "", pixel, WithDefines("quad_ps.glsl", {"TINT 1"})}},
      {1,
       {"", "", "", WithDefines("quad_ps.glsl", {"VARIANT 0"}), WithDefines("quad_ps.glsl", {"VARIANT 1"}),
        WithDefines("quad_ps.glsl", {"VARIANT 2"})}},
  };
  for (const Table& table : tables) {
    const std::optional<Bytes> expanded = Expand(StoredText(table.block));
    ASSERT_TRUE(expanded) << "block " << table.block;
    EXPECT_EQ(TableSlots(*expanded, table.slots.size()), table.slots) << "block " << table.block;
  }
}

class PackedArchiveTest : public testing::Test {
 protected:
  void SetUp() override {
    std::optional<Bytes> expanded = Expand(StoredText(2));
    ASSERT_TRUE(expanded);
    image_ = std::move(*expanded);
    // In place, no copy, the default key: the back end's own opening.
    ASSERT_EQ(RuZiv::RzaReader_OpenMemory(&reader_, image_.data(), image_.size(), 0, 0, nullptr, nullptr), 0);
    opened_ = true;
  }
  void TearDown() override {
    if (opened_) RuZiv::RzaReader_Close(&reader_);
  }

  // The member's bytes where they lie in the opened image, as the back end
  // hands them to the device; nothing when the member is not found.
  std::optional<std::string> MemberBytes(const char* name) {
    std::uint64_t position = 0, size = 0;
    if (RuZiv::RzaReader_GetMemberImage(&reader_, name, &position, &size) != 0) return std::nullopt;
    EXPECT_LE(position + size, image_.size());
    return std::string(reinterpret_cast<const char*>(RuZiv::RzaReader_GetImage(&reader_) + position), size);
  }

  Bytes image_;
  RuZiv::RzaReader reader_;
  bool opened_ = false;
};

TEST_F(PackedArchiveTest, MembersAreFoundByNameWithTheirSourceBytes) {
  const struct {
    const char* name;
    std::string bytes;
  } members[] = {
      {"Quad.vso", Fixture("quad_vs.glsl")},
      {"Invert.pso", Fixture("invert_ps.glsl")},
      {"INVERT.PSO", Fixture("invert_ps.glsl")},  // names are found in any letter case
      {"blend/Invert_PMA.pso", WithDefines("invert_ps.glsl", {"PMA 1"})},
  };
  for (const auto& member : members) {
    EXPECT_EQ(MemberBytes(member.name), std::optional<std::string>(member.bytes)) << member.name;
  }
}

TEST_F(PackedArchiveTest, AbsentNamesAreNotFound) {
  for (const char* name : {"Missing.pso", "Quad.pso", "Invert_PMA.pso", "blend"}) {
    EXPECT_EQ(MemberBytes(name), std::nullopt) << name;
  }
}

// Damage at each stage is refused by the stage's reader, without reading or
// writing outside a buffer (the sanitizers watch that).
TEST(PackedShaderPackage, DamagedBlocksAreRefused) {
  auto setU32 = [](std::string* bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
  };
  auto u32 = [](const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
    return value;
  };
  const struct {
    const char* what;
    std::function<void(std::string*)> damageText;
    std::function<void(std::string*)> damageLzBlock;
  } cases[] = {
      {"text shorter than its length prefix", [](std::string* text) { text->resize(4); }, {}},
      {"text cut before its last group", [](std::string* text) { text->resize(text->size() - 3); }, {}},
      {"text claiming more bytes than it has", [](std::string* text) { (*text)[4] = '/'; }, {}},
      {"LZ block stored size beyond the block",
       {},
       [&](std::string* block) { setU32(block, 4, u32(*block, 4) + 1); }},
      {"LZ block claiming more decoded bytes than its code gives",
       {},
       [&](std::string* block) { setU32(block, 0, u32(*block, 0) + 1); }},
      {"LZ block cut short", {}, [](std::string* block) { block->resize(block->size() / 2); }},
      {"LZ block shorter than its header", {}, [](std::string* block) { block->resize(5); }},
  };
  for (std::size_t block = 0; block < RuZiv::kTestShadersBlockCount; ++block) {
    for (const auto& damage : cases) {
      std::string text = StoredText(block);
      if (damage.damageText) damage.damageText(&text);
      EXPECT_EQ(Expand(text, damage.damageLzBlock), std::nullopt) << damage.what << ", block " << block;
    }
  }
}

TEST(PackedShaderPackage, DamagedArchivesAreRefusedByTheReader) {
  const std::optional<Bytes> image = Expand(StoredText(2));
  ASSERT_TRUE(image);
  const struct {
    const char* what;
    std::function<void(Bytes*)> damage;
  } cases[] = {
      {"magic", [](Bytes* bytes) { (*bytes)[0] ^= 0xFF; }},
      {"version", [](Bytes* bytes) { (*bytes)[2] = 7; }},
      {"cut inside the head", [](Bytes* bytes) { bytes->resize(bytes->size() - 8); }},
      {"cut inside the header", [](Bytes* bytes) { bytes->resize(40); }},
      {"empty", [](Bytes* bytes) { bytes->clear(); }},
  };
  for (const auto& damage : cases) {
    Bytes damaged = *image;
    damage.damage(&damaged);
    RuZiv::RzaReader reader;
    EXPECT_EQ(RuZiv::RzaReader_OpenMemory(&reader, damaged.data(), damaged.size(), 0, 0, nullptr, nullptr),
              -1)
        << damage.what;
  }
  // Scrambled with the default key: another key does not open it.
  Bytes copy = *image;
  RuZiv::RzaReader reader;
  EXPECT_EQ(RuZiv::RzaReader_OpenMemory(&reader, copy.data(), copy.size(), 0, 0, "OTHERKEY", nullptr), -1);
}

}  // namespace
