// The test-play list views drawn on the software path of a 640 x 480
// screen: what each page draws and how the pages follow one another, and
// golden pictures of a fixed scenario, each page checked against the hash of
// the picture kept beside this file (golden/<name>.png) for review. A
// change of the drawing that is meant shows as a hash mismatch: run the test
// with LIST_GOLDEN_DIR set to a folder to get the new pictures, look at
// them, and take them and their hashes over.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/app/lists/test_play_list_wait.h"
#include "game/app/lists/test_play_lists.h"
#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/event_interpreter.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/picture_list.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/core/system/RzCallTrace.h"
#include "library/font/RzFont_Internal.h"
#include "tests/game/app/screen_size.h"
#include "tests/library/font/draw/software_fixture.h"
#include "tests/support/png_pixels.h"

namespace {

using app_test::kScreenHeight;
using app_test::kScreenWidth;
// Far more pages than any scenario has: past it the view is made to quit.
constexpr int kPageLimit = 50;

// One page as the wait after it saw it.
struct Page {
  std::vector<std::string> texts;
  std::vector<std::uint32_t> pixels;
};

class ListViewTest : public font_test::SoftwareTextTest {
 protected:
  ListViewTest() : SoftwareTextTest(kScreenWidth, kScreenHeight) {
    g_ScreenWidth = kScreenWidth;
    g_ScreenHeight = kScreenHeight;
    g_ScreenZoom = 1;
    g_TileSize = 32;
    g_Language = 0;
    // The system variables listed read the live system state: a fresh one,
    // whatever ran before.
    g_SystemState = SystemState();
    g_SystemState.fontSize = 12;
    g_RunState.SceneState = 1;
    g_GameInput = GameInput();
    g_PictureList = PictureList();
    g_VariableStore = VariableStore();
    g_SystemDatabase = Database(DatabaseKind::System);
    g_MainInterpreter.mapEvent = 4;
    g_MainInterpreter.commonEvent = -1;
    g_MainInterpreter.line = 17;
    g_ListWaitDevices = {[this] { return quitOnPage_ == static_cast<int>(pages_.size()) || Overran(); },
                         [this] { TakePage(); }, [] {}};
    RuZiv::CallTrace_Clear();
  }
  ~ListViewTest() override {
    g_ListWaitDevices = DefaultListWaitDevices();
    g_ScreenWidth = saved_.screenWidth;
    g_ScreenHeight = saved_.screenHeight;
    g_ScreenZoom = saved_.screenZoom;
    g_TileSize = saved_.tileSize;
    g_Language = saved_.language;
    g_SystemState = saved_.systemState;
    g_RunState.SceneState = saved_.sceneState;
    g_VariableListScrollX = saved_.scrollX;
    g_MainInterpreter.mapEvent = saved_.mapEvent;
    g_MainInterpreter.commonEvent = saved_.commonEvent;
    g_MainInterpreter.line = saved_.line;
    g_GameInput = GameInput();
    g_PictureList = saved_.pictures;
    g_VariableStore = saved_.variables;
    g_SystemDatabase = saved_.names;
  }

  // The wait after page `page` (0 first) gets a quit request.
  void QuitOnPage(int page) { quitOnPage_ = page; }
  bool Overran() const { return static_cast<int>(pages_.size()) >= kPageLimit; }

  // The texts drawn on each page, and its pixels.
  std::vector<Page> pages_;

 private:
  // Notes the page and presses the decision key to turn it.
  void TakePage() {
    Page page;
    const std::string head = "Font_DrawStringDefault(";
    for (const std::string& call : RuZiv::CallTrace_Get()) {
      if (call.rfind(head, 0) == 0) page.texts.push_back(call.substr(head.size()));
    }
    RuZiv::CallTrace_Clear();
    page.pixels = Pixels();
    pages_.push_back(std::move(page));
    g_GameInput = GameInput();
    g_GameInput.gameButtonPressed[0] = g_GameInput.gameButtonHeld[0] = 1;
  }

  int quitOnPage_ = -1;
  struct Saved {
    std::int32_t screenWidth = g_ScreenWidth;
    std::int32_t screenHeight = g_ScreenHeight;
    std::int32_t screenZoom = g_ScreenZoom;
    std::int32_t tileSize = g_TileSize;
    std::int32_t language = g_Language;
    SystemState systemState = g_SystemState;
    std::int32_t sceneState = g_RunState.SceneState;
    std::int32_t scrollX = g_VariableListScrollX;
    std::int32_t mapEvent = g_MainInterpreter.mapEvent;
    std::int32_t commonEvent = g_MainInterpreter.commonEvent;
    std::int32_t line = g_MainInterpreter.line;
    PictureList pictures = g_PictureList;
    VariableStore variables = g_VariableStore;
    Database names = g_SystemDatabase;
  } saved_;
};

// A picture drawn last at (x1, y1)-(x2, y2).
PictureRecord DrawnPicture(std::int32_t number, const std::string& file, double x1, double y1, double x2, double y2) {
  PictureRecord record;
  record.number = number;
  record.fileName = file;
  record.targetX = record.previousX = x1;
  record.targetY = record.previousY = y1;
  record.cellWidth = static_cast<std::int32_t>(x2 - x1);
  record.cellHeight = static_cast<std::int32_t>(y2 - y1);
  record.opacity = record.previousOpacity = 255;
  record.remainingFrames = -1;
  record.drawnX1 = x1;
  record.drawnY1 = y1;
  record.drawnX2 = x2;
  record.drawnY2 = y2;
  return record;
}

// A file picture halfway through a move, a window picture, a free-transform
// picture and a string picture.
std::vector<PictureRecord> ScenarioPictures() {
  PictureRecord moving = DrawnPicture(1, "Picture/hero.png", 32, 28, 128, 92);
  moving.targetX = 100;
  moving.previousX = 60;
  moving.targetY = 80;
  moving.previousY = 40;
  moving.anchor = 1;
  moving.previousOpacity = 0;
  moving.angle = 900;
  moving.remainingFrames = 5;
  moving.totalFrames = 10;
  moving.delayedCommands = {{20, 2, 0}};
  moving.shownByOrigin = {3, 12, -1, 7};
  moving.movedByOrigin = {3, 12, -1, 9};

  PictureRecord window = DrawnPicture(5, "SystemFile/Window.png", 320, 240, 620, 300);
  window.isSized = true;
  window.sizedWidth = 200;
  window.sizedHeight = 120;
  window.zoomX = window.previousZoomX = 150;
  window.zoomY = window.previousZoomY = 50;
  window.shownByOrigin = {-1, -1, 42, 3};

  PictureRecord door = DrawnPicture(12, "Picture/door.png", 0, 0, 0, 0);
  door.freeTransform = true;
  const double corners[4][2] = {{400, 100}, {600, 120}, {380, 300}, {620, 280}};
  for (int i = 0; i < 4; ++i) {
    door.cornerX[i] = door.previousCornerX[i] = door.drawnCorners[i][0] = corners[i][0];
    door.cornerY[i] = door.previousCornerY[i] = door.drawnCorners[i][1] = corners[i][1];
  }

  PictureRecord text = DrawnPicture(20, "", 10, 400, 130, 416);
  text.isString = true;
  text.textBlock.text = "Hello, world";
  return {moving, window, door, text};
}

// Names and values for every section of the variable list.
void ScenarioVariables() {
  Database& names = g_SystemDatabase;
  names.types.resize(24);
  names.typeInfos.resize(24);
  for (auto& type : names.types) type.data.clear();
  const auto name = [&](int type, std::vector<std::string> dataNames) {
    names.types[type].data.resize(dataNames.size());
    names.typeInfos[type].dataNames = std::move(dataNames);
  };
  std::vector<std::string> normal;
  for (int i = 0; i < 60; ++i) normal.push_back("var" + std::to_string(i));
  name(14, normal);
  name(15, {"extra"});
  name(4, {"hero name", "long"});
  name(6, {"sys0", "sys1"});
  name(5, {"folder"});
  g_VariableStore.intVarSets.assign(2, {});
  for (int i = 0; i < 60; ++i) g_VariableStore.intVarSets[0].push_back(i * 37 - 500);
  g_VariableStore.intVarSets[1] = {99999};
  g_VariableStore.stringVars = {"Alice", std::string(40, 'x')};
}

std::vector<std::string> TextsStartingWith(const Page& page, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& text : page.texts)
    if (text.find(start) != std::string::npos) found.push_back(text);
  return found;
}

TEST_F(ListViewTest, TheEmptyPictureListShowsItsHeadingAndZeroOfZeroAndWaitsOnce) {
  ShowPictureList();
  ASSERT_EQ(pages_.size(), 1u);
  EXPECT_EQ(pages_[0].texts,
            (std::vector<std::string>{"0,0,FFFFFF6F) ■ピクチャ詳細一覧 （決定キー/左クリックを押すと進みます）",
                                      "0,20,FFFFFF6F) ■■■■  0 / 0 ■■■■"}));
  // The indicator's track at x 620-636 with no thumb in it: the inside is as
  // shaded as the rest of the screen.
  const auto pixel = [&](int x, int y) {
    return pages_[0].pixels[static_cast<std::size_t>(y) * kScreenWidth + x];
  };
  EXPECT_NE(pixel(620, 200), pixel(610, 200));
  for (int y = 6; y < 474; ++y) ASSERT_EQ(pixel(628, y), pixel(610, y)) << y;
  EXPECT_EQ(g_RunState.SceneState, 1);
}

TEST_F(ListViewTest, SixteenPixelTilesAtZoomOneGiveThePictureListNinePixelLines) {
  g_TileSize = 16;
  g_PictureList.records.push_back(DrawnPicture(1, "p.png", 0, 0, 10, 10));
  ShowPictureList();
  ASSERT_EQ(pages_.size(), 1u);
  // The entry from y 18, its lines 9 apart, the footer after four lines.
  EXPECT_EQ(TextsStartingWith(pages_[0], "■ID:").at(0).rfind("0,18,", 0), 0u);
  EXPECT_EQ(TextsStartingWith(pages_[0], "■■■■").at(0), "0,54,FFFFFF6F) ■■■■  1 / 1 ■■■■");
}

TEST_F(ListViewTest, PicturesFillPagesAndTheFooterCountsThemAll) {
  for (int i = 0; i < 30; ++i) g_PictureList.records.push_back(DrawnPicture(i + 1, "p.png", 0, 0, 10, 10));
  ShowPictureList();
  // Each picture takes four lines of 10: the page is full from y 452 on,
  // after the 12th picture (y 20 + 12 x 40 = 500 > 452; 11 reach 460).
  ASSERT_EQ(pages_.size(), 3u);
  EXPECT_EQ(TextsStartingWith(pages_[0], "■■■■").at(0), "0,460,FFFFFF6F) ■■■■  11 / 30 ■■■■");
  EXPECT_EQ(TextsStartingWith(pages_[1], "■■■■").at(0), "0,460,FFFFFF6F) ■■■■  22 / 30 ■■■■");
  EXPECT_EQ(TextsStartingWith(pages_[2], "■■■■").at(0), "0,340,FFFFFF6F) ■■■■  30 / 30 ■■■■");
  EXPECT_EQ(TextsStartingWith(pages_[1], "■ID:").at(0).rfind("0,20,FFFFFFFF) ■ID: 12 /", 0), 0u);
  EXPECT_EQ(g_RunState.SceneState, 1);
}

TEST_F(ListViewTest, AQuitDuringAPageEndsTheListAndTheGame) {
  for (int i = 0; i < 30; ++i) g_PictureList.records.push_back(DrawnPicture(i + 1, "p.png", 0, 0, 10, 10));
  QuitOnPage(0);
  ShowPictureList();
  EXPECT_TRUE(pages_.empty());
  EXPECT_EQ(g_RunState.SceneState, -1);
  EXPECT_EQ(RuZiv::g_DefaultFontParams.size, 12);
}

TEST_F(ListViewTest, WithShiftHeldOnlyThePicturesUnderTheMouseAreListed) {
  g_PictureList.records = ScenarioPictures();
  g_GameInput.shiftHeld = 1;
  struct Case {
    const char* name;
    std::int32_t x;
    std::int32_t y;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      {"OverNone", 5, 5, {}},
      {"OverTheMovingPicture", 40, 30, {"1"}},
      {"OverTheWindowAndTheDoor", 500, 250, {"5", "12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pages_.clear();
    g_GameInput.shiftHeld = 1;
    g_GameInput.mouseX = c.x;
    g_GameInput.mouseY = c.y;
    ShowPictureList();
    ASSERT_EQ(pages_.size(), 1u);
    std::vector<std::string> numbers;
    for (const std::string& line : TextsStartingWith(pages_[0], "■ID: ")) {
      const std::size_t at = line.find("■ID: ") + std::string("■ID: ").size();
      numbers.push_back(line.substr(at, line.find(' ', at) - at));
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(TextsStartingWith(pages_[0], "■■■■").size(), 1u);
    EXPECT_NE(TextsStartingWith(pages_[0], "■■■■").at(0).find("  4 / 4 "), std::string::npos);
  }
}

TEST_F(ListViewTest, TheVariableListPagesThroughItsColumnsAndKeepsItsOffset) {
  ScenarioVariables();
  std::vector<std::string> many;
  for (int i = 0; i < 200; ++i) many.push_back("v" + std::to_string(i));
  g_SystemDatabase.typeInfos[14].dataNames = many;
  g_SystemDatabase.types[14].data.resize(many.size());
  g_VariableStore.intVarSets[0].resize(200);
  g_VariableListScrollX = 35;
  ShowVariableList(true);
  ASSERT_EQ(pages_.size(), 2u);
  EXPECT_EQ(pages_[0].texts.at(0), "0,0,FFFFFFFF) Ev4 CommonEv-1 17行");
  EXPECT_EQ(pages_[0].texts.at(1), "0,10,FFFFFF6F) ■通常変数-----");
  EXPECT_EQ(pages_[1].texts.at(0).rfind("0,0,FFFFFFFF) ■V0-136:", 0), 0u);
  // Without the reset every x keeps the offset taken off.
  pages_.clear();
  g_VariableListScrollX = 35;
  ShowVariableList(false);
  ASSERT_EQ(pages_.size(), 2u);
  EXPECT_EQ(pages_[0].texts.at(0), "-35,0,FFFFFFFF) Ev4 CommonEv-1 17行");
  EXPECT_EQ(g_VariableListScrollX, 35);
  EXPECT_EQ(RuZiv::g_DefaultFontParams.size, 12);
}

struct Golden {
  const char* name;
  std::uint64_t hash;
};

void CheckGolden(const Golden& golden, const std::vector<std::uint32_t>& pixels) {
  const std::uint64_t hash = test_support::PixelHash(pixels);
  if (const char* folder = std::getenv("LIST_GOLDEN_DIR"); folder != nullptr) {
    EXPECT_TRUE(test_support::WritePngPixels(std::string(folder) + "/" + golden.name + ".png", kScreenWidth,
                                             kScreenHeight, pixels));
    std::printf("%s 0x%016llXULL\n", golden.name, static_cast<unsigned long long>(hash));
  }
  EXPECT_EQ(hash, golden.hash) << golden.name << std::hex << " 0x" << hash;
}

// The game screen behind the list, which the list shades.
constexpr std::uint32_t kGameScreen = 0x406080;

TEST_F(ListViewTest, ThePictureListMatchesThePictureKeptForReview) {
  g_PictureList.records = ScenarioPictures();
  ClearScreen(kGameScreen);
  ShowPictureList();
  ASSERT_EQ(pages_.size(), 1u);
  CheckGolden({"picture_list", 0xD32255FDDD128D85ULL}, pages_[0].pixels);
}

TEST_F(ListViewTest, TheVariableListMatchesThePictureKeptForReview) {
  ScenarioVariables();
  ClearScreen(kGameScreen);
  ShowVariableList(true);
  ASSERT_EQ(pages_.size(), 1u);
  CheckGolden({"variable_list", 0xDC5A4D4CC45D0DA9ULL}, pages_[0].pixels);
}

}  // namespace
