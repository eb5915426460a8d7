/*
 * Checks which entry names count as lying below the folder an archive is unpacked to, with either
 * slash as separator.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/shell/internet/zip_extract.h"

namespace {

TEST(ZipNamesTest, OnlyNamesBelowTheFolderAreInside) {
  struct Case {
    std::string name;
    bool inside;
  };
  // A trailing slash is accepted, but an empty part inside a name is not. Parts of only dots and
  // spaces are refused beyond "..", as Windows drops trailing dots and spaces from names.
  const Case cases[] = {
      {"a.txt", true},
      {"sub/a.txt", true},
      {"sub\\a.txt", true},
      {"sub/", true},
      {"\x83\x5C/a.txt", true},  // a double-byte character whose second byte is "\"
      {"", false},
      {"../a.txt", false},
      {"sub/../../a.txt", false},
      {"..\\a.txt", false},
      {"/etc/a.txt", false},
      {"\\a.txt", false},
      {"c:a.txt", false},
      {"C:\\a.txt", false},
      {"sub/. ./a.txt", false},
      {"sub/.../a.txt", false},
      {"sub//a.txt", false},
      {"..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNameInsideFolder(c.name), c.inside) << c.name;
}

}  // namespace
