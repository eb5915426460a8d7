// A command's strings: a list that behaves as a vector of strings, copies
// deeply, and holds no block while empty.

#include "game/data/commands/command_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

TEST(CommandStrings, EveryWayOfEmptyingLeavesAListThatGrowsAgain) {
  struct Case {
    const char* name;
    void (*empty)(CommandStrings&);
  };
  const Case cases[] = {
      {"resize to 0", [](CommandStrings& s) { s.resize(0); }},
      {"assign 0", [](CommandStrings& s) { s.assign(0, "x"); }},
      {"clear", [](CommandStrings& s) { s.clear(); }},
      {"an empty vector", [](CommandStrings& s) { s = Texts{}; }},
  };
  for (const Case& c : cases) {
    CommandStrings strings;
    // The list has to hold strings first, so that each case really empties something.
    strings = Texts{"a", "b"};
    c.empty(strings);
    EXPECT_TRUE(strings.empty()) << c.name;
    EXPECT_EQ(strings.begin(), strings.end()) << c.name;
    EXPECT_TRUE(strings == Texts{}) << c.name;
    strings.push_back("c");
    // Growing from 1 to 3 adds two empty strings behind the pushed one.
    strings.resize(3);
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_TRUE(strings == (Texts{"c", "", ""})) << c.name;
  }
}

TEST(CommandStrings, CopiesAreIndependentAndCompareByContent) {
  CommandStrings original;
  original = Texts{"map", "event"};
  CommandStrings copy = original;
  // Writing to the copy must not reach the original, which the next line confirms.
  copy[0] = "changed";
  EXPECT_TRUE(original == (Texts{"map", "event"}));
  EXPECT_FALSE(copy == original);
  // The copy already holds two strings here, so this covers assignment over existing contents,
  // unlike the construction above.
  copy = original;
  EXPECT_TRUE(copy == original);
  CommandStrings moved = std::move(copy);
  EXPECT_TRUE(moved == original);
  // Two empty lists are equal, and an empty one differs from a filled one.
  const CommandStrings none;
  EXPECT_TRUE(none == CommandStrings{});
  EXPECT_FALSE(none == original);
}

}  // namespace
