// The shader packages the build packs from our GLSL sources, expanded the
// way the back end expands them: the tables' counts and layout, the filter
// archive's members by name, the numbering of light-kind combinations, and
// a damaged table refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderPackage.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

int FilledEntries(const D3D11ShaderCode* table, int count) {
  int n = 0;
  for (int i = 0; i < count; ++i) n += table[i].code != nullptr && table[i].size > 0 ? 1 : 0;
  return n;
}

// A table's pairs must be the header's sizes, in order, with the code of
// each right after the previous one and the first right after the header.
void ExpectLaidOutAsHeader(const D3D11ShaderCode* table, int count, const char* what) {
  const D3D11ShaderCode* first = nullptr;
  for (int i = 0; i < count && first == nullptr; ++i) first = table[i].code != nullptr ? &table[i] : nullptr;
  ASSERT_NE(first, nullptr) << what;
  // The sizes before the first code: count x 2 bytes, then the code of the
  // empty slots before it (none).
  const auto* header = static_cast<const std::uint8_t*>(first->code) - 2 * count;
  const auto* next = static_cast<const std::uint8_t*>(first->code);
  for (int i = 0; i < count; ++i) {
    const int size = header[2 * i] | header[2 * i + 1] << 8;
    EXPECT_EQ(size, table[i].size) << what << " slot " << i;
    if (size == 0) {
      EXPECT_EQ(table[i].code, nullptr) << what << " slot " << i;
      continue;
    }
    EXPECT_EQ(table[i].code, next) << what << " slot " << i;
    next += size;
  }
}

std::string CodeText(const D3D11ShaderCode& code) {
  return std::string(static_cast<const char*>(code.code), static_cast<std::size_t>(code.size));
}

class ShaderPackagesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Graphics_D3D11_ShaderCode_ExpandBase(), 1); }
  void TearDown() override {
    Graphics_D3D11_ShaderCode_ReleaseBase();
    Graphics_D3D11_ShaderCode_ReleaseNormal3D();
    Graphics_D3D11_ShaderCode_ReleaseModel();
  }
};

TEST_F(ShaderPackagesTest, TablesHoldTheirCountsOfCodeInHeaderOrder) {
  ASSERT_EQ(Graphics_D3D11_ShaderCode_ExpandNormal3D(), 1);
  ASSERT_EQ(Graphics_D3D11_ShaderCode_ExpandModel(), 1);
  const struct {
    const char* what;
    const D3D11ShaderCode* table;
    int count;
    int filled;
  } tables[] = {
      // Every standard shader has code.
      {"basic", g_D3D11BaseShaderCode, 258, 258},
      {"channel mixes", g_D3D11RGBAMixShaderTable, 512, 512},
      // The 3D variants a draw can reach: unlit, three-light and six-light
      // vertex shaders by fog mode (4 + 20 x 4 + 4), six-light pixel
      // shaders (84 x 28), pixel shaders without texture (14) and with one
      // texture (56).
      {"3D", g_D3D11Normal3DShaderCode, 2822, 2510},
      // The six vertex forms and the nineteen families (slots 6 and 7 empty).
      {"model", g_D3D11ModelShaderCode, 2476, 6 + 2468},
  };
  for (const auto& table : tables) {
    EXPECT_EQ(FilledEntries(table.table, table.count), table.filled) << table.what;
    ExpectLaidOutAsHeader(table.table, table.count, table.what);
  }
  // The sets of the basic table in their order.
  EXPECT_EQ(kD3D11BaseCodeNoTex2D, 7);
  EXPECT_EQ(kD3D11BaseCodeTex2D, 21);
  EXPECT_EQ(kD3D11BaseCodeMask, 245);
  EXPECT_EQ(kD3D11BaseCodeTransferPixel, 257);
  EXPECT_EQ(kD3D11BaseCodeCount, 258);
}

// Each slot holds the shader its number names: the definitions the
// manifest gives follow the #version line.
TEST_F(ShaderPackagesTest, SlotsCarryTheirShadersNumbers) {
  const struct {
    int slot;
    const char* definitions;
  } slots[] = {
      {0, "#define FORM 0\n"},
      {2, "#define FORM 2\n"},
      {6, "#define FORM 6\n"},
      {7, "#define TEXTURED 0\n#define SHADER 0\n"},
      {20, "#define TEXTURED 0\n#define SHADER 13\n"},
      {21, "#define TEXTURED 1\n#define SHADER 0\n"},
      {21 + 2, "#define TEXTURED 1\n#define SHADER 2\n"},
      {244, "#define TEXTURED 1\n#define SHADER 223\n"},
      {246, "#define INVERT 1\n"},
      {250, "#define INVERT 0\n#define CHANNEL 3\n"},
      {256, "#define COORDINATES 8\n"},
  };
  for (const auto& slot : slots) {
    const std::string text = CodeText(g_D3D11BaseShaderCode[slot.slot]);
    EXPECT_EQ(text.rfind("#version 330 core\n", 0), 0u) << slot.slot;
    EXPECT_EQ(text.find(slot.definitions), std::string("#version 330 core\n").size()) << slot.slot;
  }
  EXPECT_NE(CodeText(g_D3D11RGBAMixShaderTable[511]).find("#define INDEX 511\n"), std::string::npos);
}

TEST_F(ShaderPackagesTest, ArchiveMembersAreFoundByName) {
  for (const char* name :
       {"Mono.pso", "Invert.pso", "Invert_PMA.pso", "TwoColor.pso", "TwoColor_PMA.pso", "Replacement.pso",
        "Replacement_PMA.pso", "PremultipliedAlpha.pso", "InterpolatedAlpha.pso"}) {
    std::uint64_t position = 0, size = 0;
    ASSERT_EQ(RzaReader_GetMemberImage(&g_D3D11FilterShaderArchive, name, &position, &size), 0) << name;
    const std::string text(
        reinterpret_cast<const char*>(RzaReader_GetImage(&g_D3D11FilterShaderArchive) + position), size);
    EXPECT_EQ(text.rfind("#version 330 core\n", 0), 0u) << name;
  }
  std::uint64_t position = 0, size = 0;
  EXPECT_NE(RzaReader_GetMemberImage(&g_D3D11FilterShaderArchive, "Missing.pso", &position, &size), 0);
}

// Expanding twice keeps what is there; after a release it expands again
// from the text decoded the first time.
TEST_F(ShaderPackagesTest, ExpandsAgainAfterRelease) {
  const std::string first = CodeText(g_D3D11BaseShaderCode[100]);
  EXPECT_EQ(Graphics_D3D11_ShaderCode_ExpandBase(), 1);
  EXPECT_EQ(Graphics_D3D11_ShaderCode_ReleaseBase(), 1);
  EXPECT_EQ(g_D3D11BaseShaderCode[100].code, nullptr);
  EXPECT_EQ(Graphics_D3D11_ShaderCode_BaseExpanded(), 0);
  ASSERT_EQ(Graphics_D3D11_ShaderCode_ExpandBase(), 1);
  EXPECT_EQ(CodeText(g_D3D11BaseShaderCode[100]), first);
  std::uint64_t position = 0, size = 0;
  EXPECT_EQ(RzaReader_GetMemberImage(&g_D3D11FilterShaderArchive, "Invert.pso", &position, &size), 0);
}

// Light-kind combinations, numbered by plain nested loops here.
TEST(LightVariantMaps, NumberEveryNonIncreasingSequenceInLoopOrder) {
  Graphics_D3D11_LightVariants_Build();
  const D3D11LightVariantMaps& maps = g_D3D11LightVariants;
  int number = 0;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b <= a; ++b)
      for (int c = 0; c <= b; ++c)
        for (int d = 0; d <= c; ++d)
          for (int e = 0; e <= d; ++e)
            for (int f = 0; f <= e; ++f) {
              const int kinds[6] = {a, b, c, d, e, f};
              int index = 0;
              for (int i = 5; i >= 0; --i) index = index * 4 + kinds[i];
              ASSERT_EQ(maps.sixMap[index], number);
              for (int i = 0; i < 6; ++i) ASSERT_EQ(maps.sixKinds[number][i], kinds[i]);
              ++number;
            }
  EXPECT_EQ(number, 84);
  int numbered = 0;
  for (std::int16_t n : maps.sixMap) numbered += n >= 0 ? 1 : 0;
  EXPECT_EQ(numbered, 84);

  number = 0;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b <= a; ++b)
      for (int c = 0; c <= b; ++c) {
        ASSERT_EQ(maps.threeMap[a + 4 * b + 16 * c], number);
        ++number;
      }
  EXPECT_EQ(number, 20);

  // Kinds 0-2, with 2 kept as 3.
  const int stored[3] = {0, 1, 3};
  number = 0;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b <= a; ++b)
      for (int c = 0; c <= b; ++c) {
        ASSERT_EQ(maps.threeNoSpotMap[stored[a] + 4 * stored[b] + 16 * stored[c]], number);
        EXPECT_EQ(maps.threeNoSpotKinds[number][0], stored[a]);
        EXPECT_EQ(maps.threeNoSpotKinds[number][2], stored[c]);
        ++number;
      }
  EXPECT_EQ(number, 10);
  EXPECT_EQ(maps.threeNoSpotMap[2], -1);  // a kind 2 is never looked up as 2
}

// A header whose sizes reach past the block is refused and leaves no pair.
TEST(ShaderTableWalk, SizesPastTheBlockAreRefused) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int count;
    bool accepted;
  } cases[] = {
      {"exact", {3, 0, 0, 0, 2, 0, 'a', 'b', 'c', 'd', 'e'}, 3, true},
      {"one byte short", {3, 0, 0, 0, 2, 0, 'a', 'b', 'c', 'd'}, 3, false},
      {"header cut", {3, 0, 0}, 3, false},
      {"size far too large", {0xFF, 0xFF, 'a'}, 1, false},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = c.bytes;
    const D3D11PackedBlock block{nullptr, 0, bytes.data(), bytes.size()};
    D3D11ShaderCode table[3] = {{"x", 1}, {"x", 1}, {"x", 1}};
    EXPECT_EQ(D3D11PackedBlock_FillTable(block, table, c.count), c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_EQ(table[0].code, bytes.data() + 6) << c.what;
      EXPECT_EQ(table[0].size, 3) << c.what;
      EXPECT_EQ(table[1].code, nullptr) << c.what;
      EXPECT_EQ(table[2].code, bytes.data() + 9) << c.what;
      EXPECT_EQ(table[2].size, 2) << c.what;
    } else {
      for (int i = 0; i < c.count; ++i) EXPECT_EQ(table[i].code, nullptr) << c.what;
    }
  }
}

}  // namespace
}  // namespace graphics_test
