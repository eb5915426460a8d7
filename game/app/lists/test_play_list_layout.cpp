/*
 * Computes positions only and draws nothing, so its results depend on the arguments alone.
 * LayoutVariableList counts the entries, then feeds header, headings and entries in order to a
 * ColumnWriter, whose cursor runs down a column, on to the next column and on to a new page. Each
 * page records the range of entries it shows, and VariableListScrollBar can turn such a range into
 * a thumb. PictureListIndicator does the like for a vertical track.
 */
#include "game/app/lists/test_play_list_layout.h"

#include <algorithm>

namespace {

constexpr std::int32_t kColumnWidth = 220;
// Three columns of 220, at x 0, 220 and 440; a column at 660 no longer fits.
constexpr std::int32_t kPageWidth = 660;
// On a screen 480 high with lines of 10, the last entry of a column stands at y 450, as 460 is
// past the limit of 452. A heading may still go at 460, with its entries following in the next
// column.
constexpr std::int32_t kEntryRoom = 28;
constexpr std::int32_t kHeadingRoom = 8;

constexpr std::int32_t kBarMargin = 5;
constexpr std::int32_t kBarHeight = 10;

constexpr std::int32_t kNarrowScreen = 640;
constexpr std::int32_t kWideScreen = 800;
constexpr std::int32_t kNarrowIndicatorX = 620;
constexpr std::int32_t kWideIndicatorX = 780;
constexpr std::int32_t kIndicatorWidth = 16;
constexpr std::int32_t kNarrowIndicatorHeight = 470;

// Holds the cursor in unscrolled pixels; the scroll offset comes off only when a text is stored,
// so it never affects where columns and pages break.
class ColumnWriter {
 public:
  ColumnWriter(std::int32_t screenHeight, std::int32_t lineHeight, std::int32_t scrollX, std::int32_t total)
      : screenHeight_(screenHeight), lineHeight_(lineHeight), scrollX_(scrollX) {
    layout_.total = total;
    // One page exists from the start, so back() is valid in every method and a list without
    // entries still gives a page.
    layout_.pages.emplace_back();
  }

  void Header(const std::string& text) { Put(text, false); }

  void Heading(const std::string& text) {
    if (y_ >= screenHeight_ - kHeadingRoom) NextColumn();
    Put(text, true);
  }

  void Entry(const std::string& text) {
    if (y_ >= screenHeight_ - kEntryRoom) NextColumn();
    if (x_ >= kPageWidth) {
      // shown_ is both the end of the old page and the start of the new one, so the ranges meet
      // without gap or overlap.
      layout_.pages.back().lastEntry = shown_;
      layout_.pages.emplace_back();
      layout_.pages.back().firstEntry = shown_;
      x_ = 0;
    }
    Put(text, false);
    ++shown_;
  }

  // Closes the last page's range, which no page turn has done, and moves the layout out; the
  // writer must not be used afterwards.
  VariableListLayout Finish() {
    layout_.pages.back().lastEntry = shown_;
    layout_.lastColumnX = x_;
    return std::move(layout_);
  }

 private:
  void NextColumn() {
    x_ += kColumnWidth;
    y_ = 0;
  }
  void Put(const std::string& text, bool heading) {
    layout_.pages.back().texts.push_back({x_ - scrollX_, y_, text, heading});
    y_ += lineHeight_;
  }

  std::int32_t screenHeight_;
  std::int32_t lineHeight_;
  std::int32_t scrollX_;
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  std::int32_t shown_ = 0;
  VariableListLayout layout_;
};

}  // namespace

ListScrollBar VariableListScrollBar(std::int32_t first, std::int32_t last, std::int32_t total,
                                    std::int32_t screenWidth, std::int32_t screenHeight) {
  ListScrollBar bar{{kBarMargin, screenHeight - kBarHeight, screenWidth - kBarMargin, screenHeight}, std::nullopt};
  // Keeps the divisions below from dividing by zero.
  if (total == 0) return bar;
  const std::int32_t span = screenWidth - 2 * kBarMargin;
  // Multiplies before dividing, as first / total alone would round down to 0. At width 640 the
  // span is 630, so entries 50 to 100 of 200 give x 5 + 157 = 162 to 5 + 315 = 320. When last
  // equals total the thumb ends exactly at the track's right edge.
  bar.thumb = ListBox{kBarMargin + span * first / total, screenHeight - kBarHeight, kBarMargin + span * last / total,
                      screenHeight};
  return bar;
}

std::optional<ListScrollBar> PictureListIndicator(std::int32_t passed, std::int32_t listedOnPage,
                                                  std::int32_t pictureCount, std::int32_t screenWidth,
                                                  std::int32_t screenHeight) {
  std::int32_t x = 0;
  std::int32_t span = 0;
  if (screenWidth <= kNarrowScreen) {
    x = kNarrowIndicatorX;
    // Fixed, whatever the screen height: the narrow track runs from y 5 to 475, while the wide one
    // follows the height, 590 pixels on a screen 600 high.
    span = kNarrowIndicatorHeight;
  } else if (screenWidth >= kWideScreen) {
    x = kWideIndicatorX;
    span = screenHeight - 2 * kBarMargin;
  } else {
    return std::nullopt;
  }
  // An empty picture list would otherwise divide by zero; with nothing passed the thumb then has
  // no height.
  const std::int32_t n = std::max(1, pictureCount);
  return ListScrollBar{{x, kBarMargin, x + kIndicatorWidth, kBarMargin + span},
                       ListBox{x, kBarMargin + (passed - listedOnPage) * span / n, x + kIndicatorWidth,
                               kBarMargin + passed * span / n}};
}

VariableListLayout LayoutVariableList(const std::string& header, const std::vector<VariableListSection>& sections,
                                      std::int32_t screenHeight, std::int32_t lineHeight, std::int32_t scrollX) {
  std::int32_t total = 0;
  for (const VariableListSection& section : sections) total += static_cast<std::int32_t>(section.entries.size());
  ColumnWriter writer(screenHeight, lineHeight, scrollX, total);
  writer.Header(header);
  for (const VariableListSection& section : sections) {
    writer.Heading(section.heading);
    for (const std::string& entry : section.entries) writer.Entry(entry);
  }
  return writer.Finish();
}
