/*
 * Checks how shader sources become the bytes of a package, from the text of a single shader up to
 * whole blocks. ShaderText is called directly to see where definitions go and which files it
 * refuses. The fixture's Build runs a manifest through ParseManifest and BuildPackageBlocks, with
 * a map in memory in place of the disk. The expected sizes and offsets therefore spell out the
 * layout of a code table: one 16-bit size for each slot, then the code.
 */
#include "tools/shader_pack/shader_package.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using shader_pack::ShaderDefine;

TEST(ShaderText, PutsDefinitionsRightAfterTheVersionLine) {
  // Line comments and blank lines may come before the version line, and its CRLF is kept while the
  // added lines end in a plain newline. A version line that ends the file gets a newline only when
  // a definition has to follow it.
  const struct {
    const char* file;
    std::vector<ShaderDefine> defines;
    const char* text;
  } cases[] = {
      {"#version 330 core\nvoid main() {}\n", {}, "#version 330 core\nvoid main() {}\n"},
      {"#version 330 core\nvoid main() {}\n",
       {{"A", "1"}, {"B", "x"}},
       "#version 330 core\n#define A 1\n#define B x\nvoid main() {}\n"},
      {"// heading\n\n  #version 330 core\r\nvoid main() {}",
       {{"A", "1"}},
       "// heading\n\n  #version 330 core\r\n#define A 1\nvoid main() {}"},
      {"#version 330 core", {{"A", "1"}}, "#version 330 core\n#define A 1\n"},
      {"#version 330 core", {}, "#version 330 core"},
  };
  for (const auto& c : cases) {
    std::string text, error;
    ASSERT_TRUE(shader_pack::ShaderText(c.file, c.defines, &text, &error)) << c.file << error;
    EXPECT_EQ(text, c.text) << c.file;
  }
}

TEST(ShaderText, RefusesCodeThatDoesNotStartWithItsVersion) {
  // A block comment ahead of the version line is refused, unlike the "//" comment accepted above.
  for (const char* file : {"", "\n\n", "void main() {}\n#version 330 core\n",
                           "/* block */\n#version 330 core\n", "// only a comment\n"}) {
    std::string text, error;
    EXPECT_FALSE(shader_pack::ShaderText(file, {}, &text, &error)) << file;
    EXPECT_EQ(error, "the first line of GLSL code must be its #version line");
  }
}

class PackageBlocksTest : public testing::Test {
 protected:
  // Stops at the first stage that fails and leaves that stage's message in error, so a test can
  // check parser and builder errors alike. files_ must be filled before the call, because the
  // reader looks names up in it, and a name that is not there counts as an unreadable file.
  bool Build(const char* manifestText, std::string* error) {
    shader_pack::PackageManifest manifest;
    if (!shader_pack::ParseManifest(manifestText, &manifest, error)) return false;
    const shader_pack::SourceReader read = [this](const std::string& file) -> std::optional<std::string> {
      const auto found = files_.find(file);
      if (found == files_.end()) return std::nullopt;
      return found->second;
    };
    return shader_pack::BuildPackageBlocks(manifest, read, &blocks_, error);
  }

  std::map<std::string, std::string> files_;
  std::vector<RuZiv::PackBytes> blocks_;
};

TEST_F(PackageBlocksTest, RefusesFilesThatCannotBeCode) {
  const std::string version = "#version 330 core\n";
  // The version line is 18 bytes long. long.glsl is filled up to 65536 bytes, one more than a
  // 16-bit size can hold, and almost.glsl to 65524, which fits until "#define X 1" and its newline
  // are added.
  files_ = {{"good.glsl", version + "void main() {}\n"},
            {"plain.glsl", "void main() {}\n"},
            {"long.glsl", version + std::string(65536 - version.size(), ' ')},
            {"almost.glsl", version + std::string(65535 - version.size() - 11, ' ')}};
  const struct {
    const char* manifest;
    const char* error;
  } cases[] = {
      {"table 2\ncode 0 good.glsl\ncode 1 absent.glsl\n", "line 3: absent.glsl cannot be read"},
      {"archive\nmember A.pso absent.glsl\n", "line 2: absent.glsl cannot be read"},
      {"table 2\ncode 1 plain.glsl\n",
       "line 2: plain.glsl: the first line of GLSL code must be its #version line"},
      {"table 2\ncode 1 long.glsl\n", "line 2: long.glsl is 65536 bytes; a piece of code is 1-65535 bytes"},
      // 12 more bytes of definition make it one too long.
      {"table 2\ncode 1 almost.glsl X=1\n",
       "line 2: almost.glsl is 65536 bytes; a piece of code is 1-65535 bytes"},
      {"archive\nmember A.pso long.glsl\n",
       "line 2: long.glsl is 65536 bytes; a piece of code is 1-65535 bytes"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Build(c.manifest, &error)) << c.manifest;
    EXPECT_EQ(error, c.error) << c.manifest;
  }
}

TEST_F(PackageBlocksTest, IncludedFilesAreWrittenInPlaceOfTheirLine) {
  // a.glsl indents its include line and ends without a newline, yet the code expected below has
  // neither a stray indent nor two lines run together. The definition still comes directly after
  // the version line, ahead of the included text.
  files_ = {{"main.glsl", "#version 330 core\n#include \"a.glsl\"\nvoid main() { A(); }\n"},
            {"a.glsl", "  #include \"b.glsl\"\nvoid A() { B(); }"},
            {"b.glsl", "void B() {}\n"},
            {"loop.glsl", "#version 330 core\n#include \"self.glsl\"\n"},
            {"self.glsl", "#include \"self.glsl\"\n"},
            {"missing.glsl", "#version 330 core\n#include \"absent.glsl\"\n"}};
  std::string error;
  ASSERT_TRUE(Build("table 1\ncode 0 main.glsl X=1\n", &error)) << error;
  const std::string code = "#version 330 core\n#define X 1\nvoid B() {}\nvoid A() { B(); }\nvoid main() { A(); }\n";
  // A table of one slot starts with a single 2-byte size, so the code begins at byte 2.
  ASSERT_EQ(blocks_[0].size(), 2u + code.size());
  EXPECT_EQ(std::string(blocks_[0].begin() + 2, blocks_[0].end()), code);
  EXPECT_FALSE(Build("table 1\ncode 0 missing.glsl\n", &error));
  EXPECT_EQ(error, "line 2: missing.glsl: the included absent.glsl cannot be read");
  // self.glsl includes itself, so only the depth limit ends the expansion. The message names both
  // the source from the manifest and the file where the limit was reached.
  EXPECT_FALSE(Build("table 1\ncode 0 loop.glsl\n", &error));
  EXPECT_EQ(error, "line 2: loop.glsl: includes nest deeper than 8 at self.glsl");
}

TEST_F(PackageBlocksTest, TheLongestCodeFillsItsSixteenBitSize) {
  const std::string version = "#version 330 core\n";
  const std::string code = version + std::string(65535 - version.size(), ' ');
  files_ = {{"longest.glsl", code}};
  std::string error;
  ASSERT_TRUE(Build("table 3\ncode 1 longest.glsl\n", &error)) << error;
  ASSERT_EQ(blocks_.size(), 1u);
  // Three sizes of two bytes each: 0 for the unused slot 0, 65535 for slot 1 and 0 for slot 2.
  // Unused slots add nothing after the sizes, so the code starts at byte 3 * 2 = 6.
  const RuZiv::PackBytes expected_header = {0, 0, 0xFF, 0xFF, 0, 0};
  ASSERT_EQ(blocks_[0].size(), 6u + code.size());
  EXPECT_EQ(RuZiv::PackBytes(blocks_[0].begin(), blocks_[0].begin() + 6), expected_header);
  EXPECT_EQ(std::string(blocks_[0].begin() + 6, blocks_[0].end()), code);
}

}  // namespace
