#pragma once
// Where the test-play list views put things: the variable list's columns
// and pages, its page bar, and the picture list's page indicator. Screen
// pixels; boxes run from (x1, y1) to (x2, y2).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/app/lists/test_play_list_text.h"

struct ListBox {
  std::int32_t x1;
  std::int32_t y1;
  std::int32_t x2;
  std::int32_t y2;
  bool operator==(const ListBox&) const = default;
};

// A track drawn as an outline and a thumb filled inside it.
struct ListScrollBar {
  ListBox track;
  // None when there is nothing to measure against.
  std::optional<ListBox> thumb;
};

// The variable list's page bar along the bottom edge for entries
// [first, last) of `total`; with a total of 0 only the track.
ListScrollBar VariableListScrollBar(std::int32_t first, std::int32_t last, std::int32_t total,
                                    std::int32_t screenWidth, std::int32_t screenHeight);

// The picture list's page indicator at the right edge after a page that
// listed `listedOnPage` pictures and passed `passed` of `pictureCount`: on
// screens up to 640 pixels wide at x 620-636, from 800 pixels at 780-796;
// none between.
std::optional<ListScrollBar> PictureListIndicator(std::int32_t passed, std::int32_t listedOnPage,
                                                  std::int32_t pictureCount, std::int32_t screenWidth,
                                                  std::int32_t screenHeight);

struct PlacedListText {
  std::int32_t x;
  std::int32_t y;
  std::string text;
  bool heading;
  bool operator==(const PlacedListText&) const = default;
};

// One page of the variable list and the entries it shows, [firstEntry,
// lastEntry) of all.
struct VariableListPage {
  std::vector<PlacedListText> texts;
  std::int32_t firstEntry = 0;
  std::int32_t lastEntry = 0;
};

struct VariableListLayout {
  std::vector<VariableListPage> pages;
  std::int32_t total = 0;
  // The x of the last column, before the scroll offset.
  std::int32_t lastColumnX = 0;
};

// Lays the header and the sections out in columns 220 pixels apart: a new
// column before an entry from y = screen height - 28 on, before a heading
// from screen height - 8; a new page before an entry once the column's x
// has reached 660. Every x has `scrollX` taken off.
VariableListLayout LayoutVariableList(const std::string& header, const std::vector<VariableListSection>& sections,
                                      std::int32_t screenHeight, std::int32_t lineHeight, std::int32_t scrollX);
