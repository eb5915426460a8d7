// What the control codes do to a text's layout and typing, in a game whose
// line gaps are not zero (message gap 8, choice gap 6, 16-pixel tiles, so
// each gap counts half): each text is drawn as its owner draws it and
// compared with its characters drawn one by one through the font layer at
// the places worked out by hand from the codes' definitions: pen moves,
// line gaps, line starts, typing speeds, instant display and auto close.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/shell/text/text_control_codes.h"
#include "tests/game/pictures/text/text_fixture.h"
#include "tests/support/same_screen.h"

namespace {

using text_test::TextTest;

constexpr int kOriginX = 4;
constexpr int kOriginY = 4;
// Message line gap 8 and choice line gap 6 at tile size 16: 4 and 3 pixels.
constexpr int kMessageGap = 4;
constexpr int kChoiceGap = 3;
constexpr int kLine = 24;

std::string Code(TextControlCode code, std::int32_t value = 0) { return MakeControlCode(code, value); }
// Codes whose values are stored with a bias.
std::string MoveX(int n) { return Code(TextControlCode::MoveX, n + 5000); }
std::string MoveY(int n) { return Code(TextControlCode::MoveY, n + 5000); }
std::string SetX(int n) { return Code(TextControlCode::SetX, n + 5000); }
std::string SetY(int n) { return Code(TextControlCode::SetY, n + 5000); }
std::string LineStart(int n) { return Code(TextControlCode::LineStartX, n + 5000); }
std::string LineGap(int n) { return Code(TextControlCode::LineSpacing, n + 1000); }
std::string Size(int n) { return Code(TextControlCode::FontSize, n); }

class TextLayoutTest : public TextTest {
 protected:
  TextLayoutTest() : savedChoices_(g_RunState.choiceCount) {
    g_GameInfo.settingBytes[kGameSettingTextSpacing1] = 8;
    g_GameInfo.settingBytes[kGameSettingTextSpacing2] = 6;
    g_GameInfo.settingBytes[kGameSettingTileSize] = 16;
    g_TileSize = 16;
    g_SystemState.defaultTextSpeed = 60;
  }
  ~TextLayoutTest() override { g_RunState.choiceCount = savedChoices_; }

  // A character drawn with the font of `size` with its top-left `y` below
  // the origin (the line's top plus any baseline drop).
  struct Piece {
    std::string text;
    int x;
    int y;
    int size = 24;
  };

  // One font per size for the whole test: the font layer holds only so
  // many handles.
  std::int32_t Font(int size) {
    std::int32_t& handle = fonts_[size];
    if (handle <= 0) handle = RuZiv::CreateFontToHandle(text_test::kFace, size, 5, 0, 1, 0, 0, -1);
    return handle;
  }
  int Width(const std::string& text, int size = 24) {
    return RuZiv::Font_MeasureString(text.c_str(), static_cast<int>(text.size()), Font(size), 0);
  }

  // A block measured as its owner measures it once the text is set.
  static TextBlock Measured(const std::string& text, double speed = 30.0, bool choice = false) {
    TextBlock block(kOriginX, kOriginY);
    block.coloursStale = 0;
    block.colourTable = {0xFFFFFF};
    block.choiceMode = choice ? 1 : 0;
    block.typingSpeed = speed;
    block.requestedText = text;
    RenderText(block, false, 1.0, 1.0, 0.0);
    return block;
  }

  // The screen with the pieces drawn through the font layer, in white.
  std::vector<std::uint32_t> Reference(const std::vector<Piece>& pieces) {
    ClearScreen();
    for (const Piece& piece : pieces)
      RuZiv::Font_DrawString(kOriginX + piece.x, kOriginY + piece.y, piece.text.c_str(), 0xFFFFFF,
                             Font(piece.size), 0, 0);
    std::vector<std::uint32_t> pixels = Pixels();
    ClearScreen();
    return pixels;
  }

  // The block drawn whole.
  static std::vector<std::uint32_t> DrawnWhole(TextBlock& block) {
    ClearScreen();
    block.typingProgress = 1000000.0;
    RenderText(block, true, 1.0, 1.0, 0.0);
    std::vector<std::uint32_t> pixels = Pixels();
    ClearScreen();
    return pixels;
  }

 private:
  std::map<int, std::int32_t> fonts_;
  std::int32_t savedChoices_;
};

// ---- Pen moves ---------------------------------------------------------------

TEST_F(TextLayoutTest, PenMovesPlaceTheFollowingCharacters) {
  const int a = Width("A");
  struct Case {
    const char* name;
    std::int16_t version;
    std::string text;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      {"move right", 10000, "A" + MoveX(10) + "B", {{"A", 0, 0}, {"B", a + 10, 0}}},
      {"move left", 10000, "A" + MoveX(-6) + "B", {{"A", 0, 0}, {"B", a - 6, 0}}},
      {"move down", 10000, "A" + MoveY(7) + "B", {{"A", 0, 0}, {"B", a, 7}}},
      {"set x", 10000, "A" + SetX(40) + "B" + SetX(2) + "C", {{"A", 0, 0}, {"B", 40, 0}, {"C", 2, 0}}},
      // The set y starts a new line height: the next line follows B's
      // height and the message gap.
      {"set y, then a line",
       10000,
       Size(40) + "A" + Size(24) + SetY(10) + "B\nC",
       {{"A", 0, 0, 40}, {"B", Width("A", 40), 10}, {"C", 0, 10 + kLine + kMessageGap}}},
      // Before version 220 the line keeps the height A gave it: B sits on
      // the lowered baseline and the next line comes 40 below.
      {"set y keeps the line height before 220",
       219,
       Size(40) + "A" + Size(24) + SetY(10) + "B\nC",
       {{"A", 0, 0, 40}, {"B", Width("A", 40), 10 + 40 - 24}, {"C", 0, 10 + 40 + kMessageGap}}},
      {"moves add up",
       10000,
       MoveX(5) + MoveX(5) + MoveY(3) + "A" + MoveY(-3) + "B",
       {{"A", 10, 3}, {"B", 10 + a, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GameInfo.shortValues[kGameValueCompatibilityVersion] = c.version;
    TextBlock block = Measured(c.text);
    const std::vector<std::uint32_t> drawn = DrawnWhole(block);
    const std::vector<std::uint32_t> reference = Reference(c.pieces);
    EXPECT_GT(CountNonZero(reference), 40);
    EXPECT_TRUE(test_support::SameScreen(drawn, reference, text_test::kWidth));
  }
}

// ---- Line gaps and line starts -----------------------------------------------

TEST_F(TextLayoutTest, LinesFollowTheirHeightGapAndStart) {
  struct Case {
    const char* name;
    std::int16_t version;
    bool choice;
    std::string text;
    std::vector<Piece> pieces;
  };
  // A gap code's n counts as n x 16 / 32 pixels.
  const Case cases[] = {
      {"message lines",
       10000,
       false,
       "A\nB\nC",
       {{"A", 0, 0}, {"B", 0, kLine + kMessageGap}, {"C", 0, 2 * (kLine + kMessageGap)}}},
      {"an empty message line is as tall as the font",
       10000,
       false,
       "A\n\nB",
       {{"A", 0, 0}, {"B", 0, 2 * (kLine + kMessageGap)}}},
      {"gap code", 10000, false, "A" + LineGap(10) + "\nB", {{"A", 0, 0}, {"B", 0, kLine + 5}}},
      {"negative gap code", 10000, false, "A" + LineGap(-6) + "\nB", {{"A", 0, 0}, {"B", 0, kLine - 3}}},
      {"choice lines", 10000, true, "A\nB", {{"A", 0, 0}, {"B", 0, kLine + kChoiceGap}}},
      {"an empty choice line has no height and no gap",
       10000,
       true,
       "A\n\nB",
       {{"A", 0, 0}, {"B", 0, kLine + kChoiceGap}}},
      {"line start",
       10000,
       false,
       LineStart(30) + "A\nB\nC",
       {{"A", 0, 0}, {"B", 30, kLine + kMessageGap}, {"C", 30, 2 * (kLine + kMessageGap)}}},
      {"line start from the second line",
       10000,
       false,
       "A\n" + LineStart(30) + "B\nC",
       {{"A", 0, 0}, {"B", 0, kLine + kMessageGap}, {"C", 30, 2 * (kLine + kMessageGap)}}},
      {"no line start before 230",
       229,
       false,
       LineStart(30) + "A\nB",
       {{"A", 0, 0}, {"B", 0, kLine + kMessageGap}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GameInfo.shortValues[kGameValueCompatibilityVersion] = c.version;
    // The choice window keeps one line per choice.
    g_RunState.choiceCount = 3;
    TextBlock block = Measured(c.text, 30.0, c.choice);
    const std::vector<std::uint32_t> drawn = DrawnWhole(block);
    const std::vector<std::uint32_t> reference = Reference(c.pieces);
    EXPECT_GT(CountNonZero(reference), 40);
    EXPECT_TRUE(test_support::SameScreen(drawn, reference, text_test::kWidth));
  }
}

// ---- Typing: speeds, instant display, auto close -----------------------------

TEST_F(TextLayoutTest, TypingCodesDecideWhatAFrameShows) {
  struct Case {
    const char* name;
    std::string text;
    double speed;  // the owner's typing speed: 30 is a byte a frame
    int frames;
    std::string shown;  // the characters drawn, one after another
    bool autoClose;
  };
  const std::string speed90 = Code(TextControlCode::TypingSpeed, 90);
  // By hand: a character is drawn once the typing progress, plus the
  // control bytes before it, reaches its last byte; instant display moves
  // the progress along with the reading; a speed code changes the speed
  // once the drawing passes it, and a text's first step never runs past
  // its first speed code.
  const Case cases[] = {
      {"plain typing", "ABCD", 30, 2, "AB", false},
      {"instant from the start", Code(TextControlCode::InstantOn) + "ABCD", 30, 1, "ABCD", false},
      {"instant not yet reached",
       "A" + Code(TextControlCode::InstantOn) + "BC" + Code(TextControlCode::InstantOff) + "DE", 30, 1, "A",
       false},
      // The off code itself counts as reached: one character after it shows.
      {"instant up to its end",
       "A" + Code(TextControlCode::InstantOn) + "BC" + Code(TextControlCode::InstantOff) + "DE", 30, 2,
       "ABCD", false},
      {"instant off alone", Code(TextControlCode::InstantOff) + "AB", 30, 1, "A", false},
      {"speed code not reached", "A" + speed90 + "BCDEFG", 30, 1, "A", false},
      {"speed code reached", "A" + speed90 + "BCDEFG", 30, 2, "AB", false},
      {"speed code's speed", "A" + speed90 + "BCDEFG", 30, 3, "ABCDE", false},
      {"first step held to the speed code", "A" + speed90 + "BCDEFG", 150, 1, "AB", false},
      {"speed 0 is the default speed", "A" + Code(TextControlCode::TypingSpeed, 0) + "BCDEFG", 30, 3, "ABCD",
       false},
      {"auto close not reached", "A" + Code(TextControlCode::AutoClose) + "B", 30, 1, "A", false},
      {"auto close reached", "A" + Code(TextControlCode::AutoClose) + "B", 30, 2, "AB", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextBlock block = Measured(c.text, c.speed);
    EXPECT_EQ(block.autoClose, 0) << "measuring does not close";
    for (int frame = 0; frame < c.frames; ++frame) {
      AdvanceTyping(block);
      ClearScreen();
      RenderText(block, true, 1.0, 1.0, 0.0);
    }
    const std::vector<std::uint32_t> drawn = Pixels();
    std::vector<Piece> pieces;
    int x = 0;
    for (const char ch : c.shown) {
      pieces.push_back({std::string(1, ch), x, 0});
      x += Width(std::string(1, ch));
    }
    EXPECT_TRUE(test_support::SameScreen(drawn, Reference(pieces), text_test::kWidth)) << "shown " << c.shown;
    EXPECT_EQ(block.penX, x);
    EXPECT_EQ(block.autoClose, c.autoClose ? 1 : 0);
  }
}

}  // namespace
