/*
 * Checks how paths are made absolute and split into folder, name, base and extension. Tables fix
 * the expected results for UTF-16 paths, and a further test covers narrow paths whose double-byte
 * characters contain a backslash byte. The last test feeds thousands of generated paths to
 * FullPath and compares each result with that of FoldedFullPath, which serves as the reference. It
 * also counts how often the plain joining step applies, so that neither way goes untested.
 */
#include "library/file/streams/RzPath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "library/file/streams/RzPathFull.h"

namespace {

using RuZiv::Path_GetFileName;
using RuZiv::Path_MakeFull;
using RuZiv::Path_MakeFullNarrow;
using RuZiv::Path_SplitExtension;

// ASCII as it is, every other unit as \uXXXX, for readable comparisons.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) {
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else {
      // Room for the backslash, the "u", four hex digits and the terminator, 7 of the 8 bytes.
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04X", static_cast<unsigned>(unit));
      out += escaped;
    }
  }
  return out;
}

// `size` is in bytes and must not exceed 1024, the size of the 512-unit buffer.
std::u16string MakeFull(const char16_t* path, const char16_t* current, int size = 1024) {
  char16_t out[512] = {};
  EXPECT_EQ(Path_MakeFull(path, out, size, current), 0);
  return out;
}

TEST(RzPathTest, TableOfPathsNamesAndExtensions) {
  struct FullCase {
    const char16_t* current;
    const char16_t* path;
    const char16_t* expected;
  };
  // ".." followed by a separator removes the folder before it, so DATA\MAP\..\A.PNG loses MAP, and
  // at the root it has nothing to remove. A ".." that ends the path without a separator is kept:
  // "A\.." stays, while "..\" goes up. "D:Y" starts at the root of D:, with the current folder
  // left out.
  const FullCase fullCases[] = {
      {u"C:\\GAME", u"DATA\\MAP\\..\\A.PNG", u"C:\\GAME\\DATA\\A.PNG"},
      {u"C:\\GAME", u"\\X", u"C:\\X"},
      {u"C:\\GAME", u"D:Y", u"D:\\Y"},
      {u"C:\\GAME", u"C:\\..\\Z", u"C:\\Z"},
      {u"C:\\GAME", u"C:\\..\\..\\Z", u"C:\\Z"},
      {u"C:\\GAME", u"A\\..", u"C:\\GAME\\A\\.."},
      {u"C:\\GAME", u"./A/./B//C.txt", u"C:\\GAME\\A\\B\\C.txt"},
      {u"C:\\GAME", u"//server/share/a.txt", u"\\\\server\\share\\a.txt"},
      {u"C:\\GAME", u"\\\\server\\share\\..\\b", u"\\\\server\\b"},
      {u"C:\\", u"A", u"C:\\A"},
      {u"C:\\GAME\\", u"Save\\", u"C:\\GAME\\Save"},
      {u"C:\\GAME", u"Data\\日本語\\File.dat", u"C:\\GAME\\Data\\日本語\\File.dat"},
      {u"C:\\GAME", u"x\U0001F600:\\y", u"x\U0001F600:\\y"},
      {u"\\home\\user", u"..\\other", u"\\home\\other"},
      // Current directories without a drive: a root path stays rooted.
      {u"\\home\\user", u"/tmp/a.txt", u"\\tmp\\a.txt"},
      // A root alone keeps its separator.
      {u"C:\\GAME", u"C:\\", u"C:\\"},
      {u"C:\\GAME", u"\\", u"C:\\"},
      {u"C:\\GAME", u"..\\", u"C:\\"},
      {u"\\home\\user", u"/", u"\\"},
      {u"\\home", u"..\\", u"\\"},
  };
  // Both sides go through Narrow so that a failure prints readable text.
  for (const FullCase& c : fullCases) {
    EXPECT_EQ(Narrow(MakeFull(c.path, c.current)), Narrow(c.expected)) << Narrow(c.path);
  }
  // A null path gives the current folder itself.
  EXPECT_EQ(Narrow(MakeFull(nullptr, u"C:\\GAME")), "C:\\GAME");
  // The result is cut to the buffer and stays terminated.
  EXPECT_EQ(Narrow(MakeFull(u"ABCDEF", u"C:\\GAME", 10)), "C:\\G");

  struct NameCase {
    const char16_t* path;
    const char16_t* name;
    const char16_t* dir;
    const char16_t* base;
    const char16_t* ext;
  };
  // The last separator divides folder from name and belongs to neither; a colon counts as one, so
  // "C:abc" gives "C" and "abc". The extension starts after the last dot of the name alone, which
  // is why the dot in "dir.v2" is ignored.
  const NameCase nameCases[] = {
      {u"C:\\GAME\\a.b.png", u"a.b.png", u"C:\\GAME", u"a.b", u"png"},
      {u"README", u"README", u"", u"README", u""},
      {u"C:abc", u"abc", u"C", u"abc", u""},
      {u"Data/BGM/title.ogg", u"title.ogg", u"Data/BGM", u"title", u"ogg"},
      {u"dir.v2\\noext", u"noext", u"dir.v2", u"noext", u""},
      {u"trailing\\", u"", u"trailing", u"", u""},
  };
  for (const NameCase& c : nameCases) {
    char16_t name[64] = {}, dir[64] = {}, base[64] = {}, ext[64] = {};
    EXPECT_EQ(Path_GetFileName(c.path, name, sizeof(name), dir, sizeof(dir)), 0);
    EXPECT_EQ(Path_SplitExtension(c.path, base, sizeof(base), ext, sizeof(ext)), 0);
    EXPECT_EQ(Narrow(name), Narrow(c.name)) << Narrow(c.path);
    EXPECT_EQ(Narrow(dir), Narrow(c.dir)) << Narrow(c.path);
    EXPECT_EQ(Narrow(base), Narrow(c.base)) << Narrow(c.path);
    EXPECT_EQ(Narrow(ext), Narrow(c.ext)) << Narrow(c.path);
  }
}

TEST(RzPathTest, NarrowFormKeepsDoubleByteCharactersWhole) {
  char out[256] = {};
  // "表" is 0x95 0x5C in Shift-JIS: its trail byte is a backslash and must
  // not split the component.
  Path_MakeFullNarrow("A\\表", out, sizeof(out), "C:\\GAME");
  EXPECT_EQ(std::string(out), std::string("C:\\GAME\\A\\表"));
  Path_MakeFullNarrow("ソ表\\B", out, sizeof(out), "C:\\");
  EXPECT_EQ(std::string(out), std::string("C:\\ソ表\\B"));
  // "ソ" is 0x83 0x5C: ending a folder, or before "..", it is no separator.
  Path_MakeFullNarrow("a", out, sizeof(out), "C:\\GAMEソ");
  EXPECT_EQ(std::string(out), std::string("C:\\GAMEソ\\a"));
  // ".." must take away the whole two-byte name "ソ" and nothing of GAME.
  Path_MakeFullNarrow("ソ\\..\\b", out, sizeof(out), "C:\\GAME");
  EXPECT_EQ(std::string(out), std::string("C:\\GAME\\b"));
  // The first ".." removes "ソ" and the second "x", which leads back to C:\GAME.
  Path_MakeFullNarrow("x\\ソ\\..\\..\\b", out, sizeof(out), "C:\\GAME");
  EXPECT_EQ(std::string(out), std::string("C:\\GAME\\b"));
}

// Paths made of random pieces: short and long names, "." and "..", dots and spaces inside
// names, drives, both separators doubled or at the ends, and characters of
// two units (whose second unit is a separator in the narrow code page).
template <typename String>
std::vector<String> GeneratedPaths(const std::vector<String>& pieces, int count) {
  // The fixed seed repeats the same paths on each run with a given standard library, so a failing
  // index can be looked up again.
  std::mt19937 random(20261214);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  // Length 0 is included, so empty paths are tested as well.
  std::uniform_int_distribution<int> length(0, 9);
  std::vector<String> paths;
  for (int i = 0; i < count; ++i) {
    String path;
    for (int n = length(random); n > 0; --n) path += pieces[pick(random)];
    paths.push_back(path);
  }
  return paths;
}

// Runs every generated path against every current folder. FullPath must give exactly what
// FoldedFullPath gives, whichever way it takes.
template <typename String>
void ExpectJoiningAgreesWithFolding(const std::vector<String>& pieces, const std::vector<String>& currents) {
  using RuZiv::path_detail::FoldedFullPath;
  using RuZiv::path_detail::FullPath;
  int joined = 0;
  const std::vector<String> paths = GeneratedPaths(pieces, 20000);
  for (const String& current : currents) {
    for (const String& path : paths) {
      const String expected = FoldedFullPath<String>(path, current);
      // The index is printed instead of the path, which may hold broken characters. It can be
      // computed because `path` refers to an element of `paths`.
      ASSERT_EQ(FullPath<String>(path, current), expected) << "path " << &path - paths.data();
      // Repeats the first steps only to count the pairs that JoinPlainTail accepts. `start` is
      // made anew for each pair, and the tail is the part of the path from start.pos on.
      auto start = RuZiv::path_detail::StartFullPath<String>(path, current);
      const std::basic_string_view<typename String::value_type> tail(path.data() + start.pos,
                                                                     path.size() - start.pos);
      if (!start.network && RuZiv::path_detail::JoinPlainTail(start.result, tail)) ++joined;
    }
  }
  // Both ways are taken often.
  const int total = static_cast<int>(paths.size() * currents.size());
  // Each way must take more than a twentieth of the pairs. With 7 current folders and 20000 paths
  // there are 140000 pairs, so the count must lie above 7000 and below 133000. A change to the
  // pieces can break these bounds although the results still agree.
  EXPECT_GT(joined, total / 20);
  EXPECT_LT(joined, total - total / 20);
}

TEST(RzPathTest, JoiningAPlainTailGivesWhatFoldingGives) {
  // Separators are listed twice so that they are drawn more often. The lone 0xD800 is half of a
  // surrogate pair, to test that broken text is treated alike both ways.
  ExpectJoiningAgreesWithFolding<std::u16string>(
      {u"a", u"Bc", u"x.y", u"LongerName_0123", u".", u"..", u"...", u".a", u"a.", u"a b", u" ", u"\\", u"/", u"\\", u"/",
       u"C:", u"日本", u"\U0001F600", u"\xD800", u"\xD800/", u"::"},
      {u"C:\\GAME", u"C:\\", u"\\home\\user", u"", u"\\", u"Z:\\deep\\folder\\", u"//server/share"});
  // Pieces can combine into new characters: "\x81" followed by a backslash piece forms one
  // Shift-JIS character, so that backslash is no separator. In "\xE0/" the slash can't be a trail
  // byte, which leaves the lead byte incomplete.
  ExpectJoiningAgreesWithFolding<std::string>(
      {"a", "Bc", "x.y", "LongerName_0123", ".", "..", ".a", "a.", " ", "\\", "/", "\\", "/", "C:", "\x95\x5C", "\x83\x5C",
       "\x81", "\xE0/", "::"},
      {"C:\\GAME", "C:\\", "\\home\\user", "", "\\", "Z:\\deep\\folder\\"});
}

}  // namespace
