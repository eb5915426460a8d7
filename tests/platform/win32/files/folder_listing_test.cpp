#include "platform/win32/files/folder_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

win32::FolderListing ListingOf(const std::vector<std::string>& names) {
  win32::FolderListing::Builder builder;
  for (const std::string& name : names) builder.Add(name);
  std::optional<win32::FolderListing> listing = builder.Finish();
  EXPECT_TRUE(listing.has_value());
  return listing ? std::move(*listing) : win32::FolderListing();
}

// Names that differ only in the case of ASCII letters, and others that do
// not fold together (bytes above ASCII stay as they are), listed in every
// order a file system might give them: the answers never depend on it.
TEST(FolderListingTest, AnswersDoNotDependOnTheOrderNamesAreListedIn) {
  std::vector<std::string> names = {"readme.TXT", "Readme.txt", "README.TXT",
                                    "\xc3\x84xy", "\xc3\xa4XY", "data"};
  std::sort(names.begin(), names.end());
  struct Lookup {
    const char* name;
    std::optional<std::string_view> sameButCase;
    bool held;
  };
  const Lookup lookups[] = {
      {"readme.txt", "README.TXT", false},
      {"Readme.txt", "README.TXT", true},  // held, though a smaller name answers without case
      {"readme.TXT", "README.TXT", true},
      {"DATA", "data", false},
      {"\xc3\x84XY", "\xc3\x84xy", false},
      {"\xc3\xa4xy", "\xc3\xa4XY", false},
      {"readme", std::nullopt, false},
      {"", std::nullopt, false},
  };
  do {
    const win32::FolderListing listing = ListingOf(names);
    ASSERT_EQ(listing.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(listing.name(i), names[i]);
    for (const Lookup& lookup : lookups) {
      EXPECT_EQ(listing.SameButCase(lookup.name), lookup.sameButCase) << lookup.name;
      EXPECT_EQ(listing.Holds(lookup.name), lookup.held) << lookup.name;
    }
  } while (std::next_permutation(names.begin(), names.end()));
}

TEST(FolderListingTest, EmptyAndLargeListings) {
  const win32::FolderListing empty = ListingOf({});
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.SameButCase("a"), std::nullopt);
  EXPECT_FALSE(empty.Holds("a"));
  EXPECT_FALSE(win32::FolderListing().Holds("a"));  // never built

  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back("File" + std::to_string(i) + ".dat");
  const win32::FolderListing large = ListingOf(names);
  for (int i = 0; i < 5000; ++i) {
    const std::string upper = "FILE" + std::to_string(i) + ".DAT";
    ASSERT_EQ(large.SameButCase(upper), names[static_cast<std::size_t>(i)]) << upper;
    ASSERT_TRUE(large.Holds(names[static_cast<std::size_t>(i)]));
    ASSERT_FALSE(large.Holds(upper));
  }
  EXPECT_EQ(large.SameButCase("File5000.dat"), std::nullopt);
}

}  // namespace
