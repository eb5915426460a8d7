// The text renderer: font sizes, typing progress, line tables, the font
// cache, the fill colour's bounds, and whole lines and ruby groups compared
// with the same glyphs drawn through the font layer at the places the
// layout rules give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/text/text_control_codes.h"
#include "game/pictures/graphic_cache.h"
#include "game/shell/state/startup_globals.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "tests/game/pictures/text/text_fixture.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/png_pixels.h"
#include "tests/support/temp_dir.h"

namespace {

using text_test::TextTest;

class TextRendererTest : public TextTest {
 protected:
  static std::int32_t Font(int size) {
    return RuZiv::CreateFontToHandle(text_test::kFace, size, 5, 0, 1, 0, 0, -1);
  }
  static int Width(const std::string& text, std::int32_t handle) {
    return RuZiv::Font_MeasureString(text.c_str(), static_cast<int>(text.size()), handle, 0);
  }
  // Draws the block (everything typed) and gives the screen; the screen is
  // cleared afterwards for the reference.
  static std::vector<std::uint32_t> Rendered(TextBlock& block) {
    block.typingProgress = 1000000.0;
    RenderText(block, true, 1.0, 1.0, 0.0);
    std::vector<std::uint32_t> pixels = Pixels();
    ClearScreen();
    return pixels;
  }
  // Lets a person look at what was drawn (TEXT_RENDER_PNG=folder).
  static void Keep(const char* name, const std::vector<std::uint32_t>& pixels) {
    if (const char* folder = std::getenv("TEXT_RENDER_PNG"))
      test_support::WritePngPixels(std::string(folder) + "/" + name + ".png", text_test::kWidth,
                                   text_test::kHeight, pixels);
  }
  // A glyph drawn through the font layer, `baseline` pixels below the line's
  // top.
  struct Piece {
    std::string text;
    std::int32_t handle;
    std::uint32_t colour;
    int baseline;
  };
  // The pieces drawn one after another from (x, y), each advanced by its
  // measured width, give the rendered pixels (at least `leastPixels` of
  // them lit) and the block's pen. The reference is kept as `name`.
  static void ExpectDrawnAsPieces(const char* name, const TextBlock& block,
                                  const std::vector<std::uint32_t>& rendered, int x, int y,
                                  const std::vector<Piece>& pieces, int leastPixels) {
    int penX = 0;
    for (const Piece& piece : pieces) {
      RuZiv::Font_DrawString(x + penX, y + piece.baseline, piece.text.c_str(), piece.colour, piece.handle, 0,
                             0);
      penX += Width(piece.text, piece.handle);
    }
    const std::vector<std::uint32_t> reference = Pixels();
    Keep(name, reference);
    EXPECT_GT(CountNonZero(reference), leastPixels);
    EXPECT_EQ(rendered, reference);
    EXPECT_EQ(block.penX, penX);
  }
};

TEST(TextFontSize, ClampTable) {
  const std::int32_t savedZoom = g_ScreenZoom;
  const GameInfo savedInfo = g_GameInfo;
  const auto savedPlatform = g_RunState.windowsVersion.dwPlatformId;
  const struct {
    std::int32_t zoom;
    std::int32_t version;
    std::uint32_t platform;
    std::int32_t size;
    std::int32_t clamped;
  } cases[] = {
      {2, 10000, 2, 100, 64}, {1, 10000, 2, 100, 100}, {2, 10000, 2, 1, 2},     {1, 10000, 2, 1, 4},
      {1, 219, 2, 1, 7},      {1, 219, 2, 200, 128},   {1, 10000, 2, 200, 128}, {2, 219, 2, 90, 64},
      {1, 10000, 1, 13, 12},  {1, 10000, 1, 26, 25},   {1, 10000, 2, 13, 13},   {2, 10000, 1, 5, 6},
      {2, 10000, 1, 11, 10},  {2, 10000, 2, 11, 11},
  };
  for (const auto& c : cases) {
    g_ScreenZoom = c.zoom;
    g_GameInfo.shortValues[kGameValueCompatibilityVersion] = static_cast<std::int16_t>(c.version);
    g_RunState.windowsVersion.dwPlatformId = c.platform;
    EXPECT_EQ(ClampFontSize(c.size), c.clamped)
        << "zoom " << c.zoom << " version " << c.version << " platform " << c.platform << " size " << c.size;
  }
  g_ScreenZoom = savedZoom;
  g_GameInfo = savedInfo;
  g_RunState.windowsVersion.dwPlatformId = savedPlatform;
}

// Typing speed 30 reaches one byte a frame, 60 two: a double-byte character
// needs two bytes of progress.
TEST_F(TextRendererTest, ProgressOfOneAndTwoBytesPerFrame) {
  const int kanji = Width("漢", Font(24));
  const struct {
    double speed;
    int frames;
    int penX;
  } cases[] = {{30.0, 1, 0},         {30.0, 2, kanji}, {30.0, 3, kanji},
               {30.0, 4, 2 * kanji}, {60.0, 1, kanji}, {60.0, 2, 2 * kanji}};
  for (const auto& c : cases) {
    TextBlock block = Block("漢字");
    block.typingSpeed = c.speed;
    for (int frame = 0; frame < c.frames; ++frame) AdvanceTyping(block);
    RenderText(block, true, 1.0, 1.0, 0.0);
    EXPECT_EQ(block.penX, c.penX) << "speed " << c.speed << " frames " << c.frames;
  }
}

// An empty first line is as tall as the font from version 203; before, a
// line feed with nothing drawn yet does not move the pen down.
TEST_F(TextRendererTest, LineTablesBeforeAndAfterVersion202) {
  const struct {
    std::int16_t version;
    const char* text;
    std::vector<std::int32_t> tops;
    std::vector<std::int32_t> heights;
  } cases[] = {
      {10000, "\nA", {0, 24}, {0, 24}},
      {202, "\nA", {0, 0}, {0, 24}},
      {10000, "A\nB", {0, 24}, {24, 24}},
      {202, "A\nB", {0, 24}, {24, 24}},
  };
  for (const auto& c : cases) {
    g_GameInfo.shortValues[kGameValueCompatibilityVersion] = c.version;
    const TextBlock block = Block(c.text);
    EXPECT_EQ(block.lineTops, c.tops) << c.version << " " << c.text;
    EXPECT_EQ(block.lineHeights, c.heights) << c.version << " " << c.text;
  }
}

// A choice text keeps one line-height entry per choice, whatever its line
// count: a line past the last choice has no entry, and so the line break
// after it adds no choice gap.
TEST_F(TextRendererTest, AChoiceTextsLineHeightsAreAsManyAsTheChoices) {
  const std::int32_t savedCount = g_RunState.choiceCount;
  constexpr std::int32_t kGap = 6;
  g_GameInfo.settingBytes[kGameSettingTextSpacing2] = kGap;
  const struct {
    std::int32_t choices;
    std::vector<std::int32_t> heights;
    std::int32_t thirdTop;
  } cases[] = {
      {1, {24}, 24 + kGap + 24},
      {2, {24, 24}, 24 + kGap + 24 + kGap},
      {3, {24, 24, 24}, 24 + kGap + 24 + kGap},
      {5, {24, 24, 24, 0, 0}, 24 + kGap + 24 + kGap},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.choices << " choices");
    g_RunState.choiceCount = c.choices;
    TextBlock block(0, 0);
    block.choiceMode = 1;
    block.coloursStale = 0;
    block.colourTable = {0xFFFFFF};
    block.requestedText = "A\nB\nC";
    RenderText(block, false, 1.0, 1.0, 0.0);
    EXPECT_EQ(block.lineHeights, c.heights);
    ASSERT_EQ(block.lineTops.size(), 3u);
    EXPECT_EQ(block.lineTops[2], c.thirdTop);
  }
  // A line past the choices that ends in a pen move rather than a character
  // has no gap either, so the drawing ends where the measuring did.
  g_RunState.choiceCount = 1;
  TextBlock block(0, 0);
  block.choiceMode = 1;
  block.coloursStale = 0;
  block.colourTable = {0xFFFFFF};
  block.requestedText = "A\nB" + MakeControlCode(TextControlCode::MoveX, 5000) + "\nC";
  RenderText(block, false, 1.0, 1.0, 0.0);
  const std::int32_t measuredY = block.penY;
  EXPECT_EQ(block.lineTops, (std::vector<std::int32_t>{0, 24 + kGap, 24 + kGap + 24}));
  Rendered(block);
  EXPECT_EQ(block.penY, measuredY);
  g_RunState.choiceCount = savedCount;
}

TEST_F(TextRendererTest, FontCacheDroppedAfterFiftyCreations) {
  g_TextResources.GetFontHandle(0, 20, 5, 0, 0);
  const std::int32_t first = g_TextResources.FontHandleAt(0, 0, 0, 20);
  ASSERT_GT(first, 0);
  g_TextResources.createdCount = 50;
  g_TextResources.GetFontHandle(0, 21, 5, 0, 0);
  EXPECT_EQ(g_TextResources.createdCount, 51) << "fifty creations are still kept";
  EXPECT_NE(RuZiv::Font_IsValidHandle(first), 0);
  g_TextResources.GetFontHandle(0, 22, 5, 0, 0);
  EXPECT_EQ(g_TextResources.createdCount, 1);
  EXPECT_EQ(RuZiv::Font_IsValidHandle(first), 0);
  EXPECT_EQ(g_TextResources.FontHandleAt(0, 0, 0, 20), 0);
  EXPECT_GT(g_TextResources.FontHandleAt(0, 0, 0, 22), 0);
}

// Without text colours in the system database the table is empty: the
// text is drawn in the default colour (white) instead of a read before the
// table's start.
TEST_F(TextRendererTest, NoTextColoursDrawsInTheDefaultColour) {
  TextBlock block(4, 4);
  block.requestedText = "A";
  RenderText(block, false, 1.0, 1.0, 0.0);
  EXPECT_TRUE(block.colourTable.empty());
  const std::vector<std::uint32_t> pixels = Rendered(block);
  EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0xFFFFFFU), 0);
}

// A line with a colour change, double-byte characters and two size changes
// gives the same pixels as its glyphs drawn one by one at the pen positions
// of the layout rules: advance by the measured width, baseline lowered by
// (line height - font size) once a larger size has raised the line.
TEST_F(TextRendererTest, LineMatchesGlyphsDrawnThroughTheFontLayer) {
  const std::string text = "Ab漢字" + MakeControlCode(TextControlCode::Colour, 1) + "かな" +
                           MakeControlCode(TextControlCode::FontSize, 32) + "X" +
                           MakeControlCode(TextControlCode::FontSize, 16) + "yz日本";
  TextBlock block = Block(text, 6, 10);
  const std::vector<std::uint32_t> rendered = Rendered(block);
  Keep("text_line", rendered);

  const std::int32_t h24 = Font(24);
  const std::int32_t h32 = Font(32);
  const std::int32_t h16 = Font(16);
  ExpectDrawnAsPieces("text_line_reference", block, rendered, 6, 10,
                      {{"A", h24, 0xFFFFFF, 0},
                       {"b", h24, 0xFFFFFF, 0},
                       {"漢", h24, 0xFFFFFF, 0},
                       {"字", h24, 0xFFFFFF, 0},
                       {"か", h24, 0xFF0000, 0},
                       {"な", h24, 0xFF0000, 0},
                       {"X", h32, 0xFF0000, 0},
                       {"y", h16, 0xFF0000, 16},
                       {"z", h16, 0xFF0000, 16},
                       {"日", h16, 0xFF0000, 16},
                       {"本", h16, 0xFF0000, 16}},
                      500);
}

// Ruby narrower than its base is spread character by character; wider
// ruby is centred over the base as one string. Ruby colour 13 beyond a
// short table draws in the default colour.
TEST_F(TextRendererTest, RubySpreadOrCentred) {
  const std::int32_t base = Font(24);
  const std::int32_t small = Font(12);
  const struct {
    const char* name;
    const char* group;
    std::vector<std::string> baseChars;
    std::vector<std::string> ruby;
    bool spread;
  } cases[] = {
      {"ruby_spread", "漢字,かんじ]", {"漢", "字"}, {"か", "ん", "じ"}, true},
      {"ruby_centred", "字,かんじかんじ]", {"字"}, {"かんじかんじ"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextBlock block = Block(MakeControlCode(TextControlCode::Bracket) + c.group, 40, 30);
    const std::vector<std::uint32_t> rendered = Rendered(block);
    Keep(c.name, rendered);

    int penX = 0;
    for (const std::string& ch : c.baseChars) {
      RuZiv::Font_DrawString(40 + penX, 30, ch.c_str(), 0xFFFFFF, base, 0, 0);
      penX += Width(ch, base);
    }
    const int rubyY = 30 + 24 + 0 - 24 - 12;
    if (c.spread) {
      const int n = static_cast<int>(c.ruby.size());
      for (int i = 0; i < n; ++i) {
        const int x = penX * i / n + (penX / n - Width(c.ruby[i], small)) / 2;
        RuZiv::Font_DrawString(40 + x, rubyY, c.ruby[i].c_str(), 0xFFFFFF, small, 0, 0);
      }
    } else {
      const int x = penX / 2 - Width(c.ruby[0], small) / 2;
      RuZiv::Font_DrawString(40 + x, rubyY, c.ruby[0].c_str(), 0xFFFFFF, small, 0, 0);
    }
    const std::vector<std::uint32_t> reference = Pixels();
    ClearScreen();
    EXPECT_GT(CountNonZero(reference), 100);
    EXPECT_EQ(rendered, reference);
    EXPECT_EQ(block.penX, penX);
  }
}

// A game whose text code is 100-109 keeps its texts in UTF-8 and makes its
// fonts with the UTF-8 charset, whatever code page its text code names.
class Utf8TextTest : public TextRendererTest {
 protected:
  Utf8TextTest() {
    g_TextResources.textCharset = kUtf8Charset;
    g_TextResources.faceCharsets = {kUtf8Charset, kUtf8Charset, kUtf8Charset, kUtf8Charset};
  }
  static std::int32_t Utf8Font(int size) {
    return RuZiv::CreateFontToHandle(text_test::kFace, size, 5, 0, kUtf8Charset, 0, 0, -1);
  }
  // The bytes of a UTF-8 literal (plain literals are compiled to CP932).
  static std::string Utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }
};

// One-, two- and three-byte characters, with a colour change among them,
// give the pixels of the same characters drawn one by one through a UTF-8
// font at the pen positions of the layout rules.
TEST_F(Utf8TextTest, LineMatchesCharactersDrawnThroughTheFontLayer) {
  const std::string text = "A" + Utf8(u8"é漢") + MakeControlCode(TextControlCode::Colour, 1) +
                           Utf8(u8"かñ€") + "z";
  TextBlock block = Block(text, 6, 10);
  const std::vector<std::uint32_t> rendered = Rendered(block);
  Keep("text_utf8_line", rendered);

  const std::int32_t font = Utf8Font(24);
  ExpectDrawnAsPieces("text_utf8_line_reference", block, rendered, 6, 10,
                      {{"A", font, 0xFFFFFF, 0},
                       {Utf8(u8"é"), font, 0xFFFFFF, 0},
                       {Utf8(u8"漢"), font, 0xFFFFFF, 0},
                       {Utf8(u8"か"), font, 0xFF0000, 0},
                       {Utf8(u8"ñ"), font, 0xFF0000, 0},
                       {Utf8(u8"€"), font, 0xFF0000, 0},
                       {"z", font, 0xFF0000, 0}},
                      300);
}

// A ruby group and an image name end at their own "," and "]", also after a
// character whose last byte the text code's code page would take for the
// first half of a double-byte character. The image cannot be loaded, so it
// neither draws nor moves the pen.
TEST_F(Utf8TextTest, RubyAndImageNameEndAtTheirOwnBrackets) {
  const std::string text = MakeControlCode(TextControlCode::Bracket) + Utf8(u8"字,じ]") +
                           MakeControlCode(TextControlCode::Image) + Utf8(u8"あ]") + "B";
  TextBlock block = Block(text, 40, 30);
  const std::vector<std::uint32_t> rendered = Rendered(block);
  Keep("text_utf8_ruby", rendered);

  const std::int32_t base = Utf8Font(24);
  const std::int32_t small = Utf8Font(12);
  const std::string baseCharacter = Utf8(u8"字");
  const std::string rubyCharacter = Utf8(u8"じ");
  const int baseWidth = Width(baseCharacter, base);
  RuZiv::Font_DrawString(40, 30, baseCharacter.c_str(), 0xFFFFFF, base, 0, 0);
  // One ruby character no wider than its base: spread over it, centred.
  RuZiv::Font_DrawString(40 + (baseWidth - Width(rubyCharacter, small)) / 2, 30 + 24 - 24 - 12,
                         rubyCharacter.c_str(), 0xFFFFFF, small, 0, 0);
  RuZiv::Font_DrawString(40 + baseWidth, 30, "B", 0xFFFFFF, base, 0, 0);
  const std::vector<std::uint32_t> reference = Pixels();
  EXPECT_GT(CountNonZero(reference), 150);
  EXPECT_EQ(rendered, reference);
  EXPECT_EQ(block.penX, baseWidth + Width("B", base));
}

}  // namespace

namespace {

// Drawing through the hardware needs every glyph in the texture glyph
// cache; a font without one drops the character with a report: nothing
// drawn, the pen not moved. Here a font kept in memory (made while the
// layer drew in software) is met again while the layer draws on hardware.
TEST_F(TextRendererTest, GlyphTheTextureCacheCannotHoldIsDroppedWithAReport) {
  game_test_support::ReportRecorder reports;
  g_GameIni.SoftModeFlag = 1;
  TextBlock made = Block("A");
  Rendered(made);
  ASSERT_TRUE(reports.reports().empty());
  g_GameIni.SoftModeFlag = 0;
  const int hardwareUsed = RuZiv::g_GraphicsHardware.hardwareUsed;
  RuZiv::g_GraphicsHardware.hardwareUsed = 1;
  TextBlock block = Block("A");
  const std::vector<std::uint32_t> pixels = Rendered(block);
  RuZiv::g_GraphicsHardware.hardwareUsed = hardwareUsed;
  EXPECT_EQ(CountNonZero(pixels), 0);
  EXPECT_EQ(block.penX, 0);
  ASSERT_EQ(reports.reports().size(), 1U);
  EXPECT_NE(reports.reports()[0].find("「A」 フォントサイズ 24"), std::string::npos);
}

// A layer without a hardware device draws in software even when the game
// did not ask for it: the glyphs come from memory and are drawn.
TEST_F(TextRendererTest, GlyphOnASoftwareScreenIsDrawnWithoutTheTextureCache) {
  game_test_support::ReportRecorder reports;
  g_GameIni.SoftModeFlag = 0;
  TextBlock block = Block("A");
  const std::vector<std::uint32_t> pixels = Rendered(block);
  EXPECT_GT(CountNonZero(pixels), 0);
  EXPECT_GT(block.penX, 0);
  EXPECT_TRUE(reports.reports().empty());
}

}  // namespace

namespace {

TEST_F(TextRendererTest, EmptyRequestedTextNeitherMeasuresNorDraws) {
  TextBlock block(3, 4);
  block.text = "kept";
  block.penX = 17;
  RenderText(block, false, 1.0, 1.0, 0.0);
  RenderText(block, true, 1.0, 1.0, 0.0);
  EXPECT_EQ(block.text, "kept");
  EXPECT_EQ(block.penX, 17);
  EXPECT_TRUE(block.lineWidths.empty());
  EXPECT_EQ(CountNonZero(Pixels()), 0);
}

// Doubled low-resolution text: fonts are made at half the size and drawn
// twice as large, so the pen moves in half-size pixels.
TEST_F(TextRendererTest, TextScale200MakesHalfSizeFonts) {
  g_TextResources.textScalePercent = 200;
  const TextBlock block = Block("A");
  EXPECT_EQ(block.sizeMultiplier, 1);
  EXPECT_GT(g_TextResources.FontHandleAt(0, 0, 0, 12), 0);
  EXPECT_EQ(block.penX, Width("A", Font(12)));
  EXPECT_EQ(block.lineWidths, std::vector<std::int32_t>{2 * Width("A", Font(12))});
}

// An icon that is not loaded and an image file that cannot be loaded
// neither draw nor move the pen.
TEST_F(TextRendererTest, MissingIconOrImageLeavesThePen) {
  for (const std::string& code :
       {MakeControlCode(TextControlCode::Icon, 5), MakeControlCode(TextControlCode::Image) + "none.png]"}) {
    TextBlock block = Block(code + "A");
    const std::vector<std::uint32_t> rendered = Rendered(block);
    EXPECT_EQ(block.penX, Width("A", Font(24)));
    RuZiv::Font_DrawString(0, 0, "A", 0xFFFFFF, Font(24), 0, 0);
    EXPECT_EQ(rendered, Pixels());
    ClearScreen();
  }
}

}  // namespace

namespace {

// Inline images come from the graphics cache, in a data folder of the
// test's own; the cache is emptied before and after.
class TextInlineImageTest : public TextRendererTest {
 protected:
  TextInlineImageTest() : savedRoot_(g_DataRoot) {
    g_DataRoot = reports_.dir() / "";
    FreeAllGraphics();
  }
  ~TextInlineImageTest() override {
    FreeAllGraphics();
    g_DataRoot = savedRoot_;
  }
  void WriteImage(const std::string& name, std::uint32_t colour) {
    ASSERT_TRUE(
        test_support::WritePngPixels(g_DataRoot + name, 8, 8, std::vector<std::uint32_t>(64, colour)));
  }
  static int Count(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
  }

  game_test_support::ReportRecorder reports_;

 private:
  std::string savedRoot_;
};

// A text is drawn every frame: a missing image file is tried, and reported,
// once; a file that turns up later is not seen until the cache is emptied.
TEST_F(TextInlineImageTest, AMissingImageIsTriedOnceUntilTheCacheIsEmptied) {
  const std::string text = MakeControlCode(TextControlCode::Image) + "late.png]A";
  const int letter = Width("A", Font(24));
  TextBlock block = Block(text);
  for (int frame = 0; frame < 3; ++frame) Rendered(block);
  EXPECT_EQ(block.penX, letter);
  EXPECT_EQ(reports_.reports().size(), 1u);
  EXPECT_EQ(GraphicSlotOf("late.png"), -1);

  WriteImage("late.png", 0xFF0000);
  TextBlock again = Block(text);
  Rendered(again);
  EXPECT_EQ(again.penX, letter);

  FreeAllGraphics();
  TextBlock afterEmptying = Block(text);
  Rendered(afterEmptying);
  EXPECT_EQ(afterEmptying.penX, 8 + letter);
  EXPECT_GE(GraphicSlotOf("late.png"), 0);
  EXPECT_EQ(reports_.reports().size(), 1u);
}

// The image drawn is the whole image of the file's cache slot: both reloads
// show the file's new pixels, and emptying the cache deletes the graph.
TEST_F(TextInlineImageTest, AnImageIsTheGraphicsCachesToReloadAndRelease) {
  WriteImage("pic.png", 0xFF0000);
  TextBlock block = Block(MakeControlCode(TextControlCode::Image) + "pic.png]");
  std::vector<std::uint32_t> pixels = Rendered(block);
  EXPECT_EQ(Count(pixels, 0xFF0000), 64);
  const std::int32_t slot = GraphicSlotOf("pic.png");
  ASSERT_GE(slot, 0);
  EXPECT_EQ(g_GraphicHandles[static_cast<std::size_t>(slot)].size(), 2u);

  const struct {
    std::int32_t mode;
    std::uint32_t colour;
  } reloads[] = {{0, 0x00FF00}, {1, 0x0000FF}};
  for (const auto& reload : reloads) {
    SCOPED_TRACE(testing::Message() << "reload mode " << reload.mode);
    WriteImage("pic.png", reload.colour);
    ASSERT_TRUE(ReLoadGraphic(reload.mode));
    pixels = Rendered(block);
    EXPECT_EQ(Count(pixels, reload.colour), 64);
    EXPECT_EQ(CountNonZero(pixels), 64);
  }

  const std::int32_t graph = g_GraphicHandles[static_cast<std::size_t>(slot)][0];
  ASSERT_EQ(RuZiv::Graphics_Graph_QuerySize(graph, nullptr, nullptr), 0);
  FreeAllGraphics();
  EXPECT_NE(RuZiv::Graphics_Graph_QuerySize(graph, nullptr, nullptr), 0);
  EXPECT_TRUE(reports_.reports().empty());
}

}  // namespace

namespace {

// Any zoom but exactly 1.0 on both axes takes the scaled path at float
// positions; below version 230 an angle is ignored.
TEST_F(TextRendererTest, ScaledAndUnrotatedModes) {
  const std::int32_t h24 = Font(24);
  {
    TextBlock block = Block("Ab", 5, 7);
    block.typingProgress = 1000000.0;
    RenderText(block, true, 2.0, 1.0, 0.0);
    const std::vector<std::uint32_t> rendered = Pixels();
    ClearScreen();
    RuZiv::Font_DrawStringScaled(5.0F, 7.0F, 2.0, 1.0, "A", 0xFFFFFF, h24, 0, 0);
    RuZiv::Font_DrawStringScaled(static_cast<float>(5 + Width("A", h24) * 2.0), 7.0F, 2.0, 1.0, "b", 0xFFFFFF,
                                 h24, 0, 0);
    EXPECT_EQ(rendered, Pixels());
    ClearScreen();
  }
  {
    g_GameInfo.shortValues[kGameValueCompatibilityVersion] = 229;
    TextBlock block = Block("Ab", 5, 7);
    block.typingProgress = 1000000.0;
    RenderText(block, true, 1.0, 1.0, 0.5);
    const std::vector<std::uint32_t> rendered = Pixels();
    ClearScreen();
    RuZiv::Font_DrawString(5, 7, "A", 0xFFFFFF, h24, 0, 0);
    RuZiv::Font_DrawString(5 + Width("A", h24), 7, "b", 0xFFFFFF, h24, 0, 0);
    EXPECT_EQ(rendered, Pixels());
  }
}

// An icon sits on the line's bottom like a character: stretched into its
// box (its size x the image scale), the line as tall as the icon when it is
// taller than the font, the pen moved past it.
TEST_F(TextRendererTest, IconStandsInTheLineAsACharacter) {
  const test_support::TempDir data;
  std::filesystem::create_directories(data.path() / "BasicData");
  ASSERT_TRUE(test_support::WritePngPixels(data / "BasicData/icon001.png", 8, 40,
                                           std::vector<std::uint32_t>(8 * 40, 0x20C040)));
  const std::string savedRoot = g_DataRoot;
  g_DataRoot = data.path().string() + "/";
  g_TextResources.LoadIconImages();
  g_DataRoot = savedRoot;
  ASSERT_GT(g_TextResources.iconHandles.at(1), 0);

  TextBlock block = Block("A" + MakeControlCode(TextControlCode::Icon, 1) + "B", 4, 2);
  EXPECT_EQ(block.lineHeights, std::vector<std::int32_t>{40});
  const std::vector<std::uint32_t> rendered = Rendered(block);
  Keep("icon_line", rendered);
  const std::int32_t h24 = Font(24);
  const int afterA = Width("A", h24);
  // The glyphs before the icon sit at the top of the line as it was then;
  // the glyph after it on the baseline lowered by the icon's height.
  RuZiv::Font_DrawString(4, 2, "A", 0xFFFFFF, h24, 0, 0);
  RuZiv::Graphics_Graph_DrawStretched(4 + afterA, 2, 4 + afterA + 8, 2 + 40, g_TextResources.iconHandles[1],
                                      1);
  RuZiv::Font_DrawString(4 + afterA + 8, 2 + (40 - 24), "B", 0xFFFFFF, h24, 0, 0);
  EXPECT_EQ(rendered, Pixels());
  EXPECT_EQ(block.penX, afterA + 8 + Width("B", h24));
}

}  // namespace

namespace {

// The ruby size is a system variable a script may set to anything; a size
// no font can have makes no font and no handle array that long.
TEST_F(TextRendererTest, RubySizeBeyondAnyFontMakesNoFont) {
  g_SystemState.textDrawingValue = 1 << 30;
  TextBlock block = Block(MakeControlCode(TextControlCode::Bracket) + "漢字,かんじ]");
  Rendered(block);
  EXPECT_LE(g_TextResources.fontHandles[0][0][0].size(), 4097U);
  EXPECT_EQ(block.penX, 2 * Width("漢", Font(24)));
}

}  // namespace

namespace {

// From version 230 an angle turns each glyph's place about the origin and
// the glyph with it.
TEST_F(TextRendererTest, RotatedGlyphsTurnAboutTheOrigin) {
  const std::int32_t h24 = Font(24);
  const double angle = 0.5;
  TextBlock block = Block("Ab", 60, 10);
  block.typingProgress = 1000000.0;
  RenderText(block, true, 1.0, 1.0, angle);
  const std::vector<std::uint32_t> rendered = Pixels();
  ClearScreen();
  const double width = Width("A", h24);
  RuZiv::Font_DrawStringRotated(60, 10, 1.0, 1.0, 0.0, 0.0, angle, 0xFFFFFF, h24, 0, 0, "A");
  RuZiv::Font_DrawStringRotated(static_cast<int>(60 + width * std::cos(angle)),
                                static_cast<int>(10 + width * std::sin(angle)), 1.0, 1.0, 0.0, 0.0, angle,
                                0xFFFFFF, h24, 0, 0, "b");
  EXPECT_GT(CountNonZero(rendered), 50);
  EXPECT_EQ(rendered, Pixels());
}

// The shadow code draws the glyph first in the shadow colour, offset by the
// shadow setting on both axes.
TEST_F(TextRendererTest, ShadowDrawnFirstAtTheOffset) {
  g_SystemState.windowValues[1] = 3;
  const std::int32_t h24 = Font(24);
  TextBlock block =
      Block(MakeControlCode(TextControlCode::ShadowColour, 2) + MakeControlCode(TextControlCode::ShadowOn) +
                "A" + MakeControlCode(TextControlCode::ShadowOff) + "b",
            4, 4);
  const std::vector<std::uint32_t> rendered = Rendered(block);
  RuZiv::Font_DrawString(7, 7, "A", 0xFF0000, h24, 0xFF0000, 0);
  RuZiv::Font_DrawString(4, 4, "A", 0xFFFFFF, h24, 0, 0);
  RuZiv::Font_DrawString(4 + Width("A", h24), 4, "b", 0xFFFFFF, h24, 0, 0);
  EXPECT_EQ(rendered, Pixels());
}

}  // namespace

namespace {

// Each advance is the measured width less the letter spacing and half the
// character gap per byte (both in text units, made pixels).
TEST_F(TextRendererTest, AdvanceLessSpacingAndGapPerByte) {
  const std::int32_t h24 = Font(24);
  const int a = Width("A", h24);
  const int kanji = Width("漢", h24);
  const struct {
    const char* name;
    std::int8_t gapPerByte;
    std::int32_t spacing;
    int penX;
  } cases[] = {
      {"plain", 0, 0, a + kanji},
      {"spacing 4", 0, 4, a - 4 + kanji - 4},
      {"spacing -3", 0, -3, a + 3 + kanji + 3},
      {"gap 6 per byte", 6, 0, a - 3 + kanji - 6},
  };
  for (const auto& c : cases) {
    g_GameInfo.settingBytes[kGameSettingTextRenderer] = c.gapPerByte;
    const std::string spacing =
        c.spacing == 0 ? "" : MakeControlCode(TextControlCode::Narrow, c.spacing + 120);
    EXPECT_EQ(Block(spacing + "A漢").penX, c.penX) << c.name;
  }
}

// Centred and right-aligned lines move by half or all of what they lack of
// the widest line, from the tables of the measuring call.
TEST_F(TextRendererTest, AlignmentFromTheMeasuredLines) {
  const std::int32_t h24 = Font(24);
  const int wide = Width("ABCD", h24);
  const int a = Width("A", h24);
  const struct {
    TextControlCode code;
    int x;
  } cases[] = {{TextControlCode::AlignCentre, (wide - a) / 2}, {TextControlCode::AlignRight, wide - a}};
  for (const auto& c : cases) {
    TextBlock block = Block("ABCD\n" + MakeControlCode(c.code) + "A", 2, 2);
    const std::vector<std::uint32_t> rendered = Rendered(block);
    RuZiv::Font_DrawString(2, 2, "ABCD", 0xFFFFFF, h24, 0, 0);
    RuZiv::Font_DrawString(2 + c.x, 2 + 24, "A", 0xFFFFFF, h24, 0, 0);
    EXPECT_EQ(rendered, Pixels());
    ClearScreen();
  }
}

}  // namespace
