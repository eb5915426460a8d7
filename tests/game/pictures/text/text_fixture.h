/*
 * Gives each text test a known set of renderer globals and a ready measured block to draw. The
 * constructor copies the current globals into the saved members and then overwrites them; the
 * destructor copies them back, so a test or derived fixture may change these globals freely. Block
 * then measures under whatever settings hold when it is called, so a test changes version, spacing
 * or scale before calling it.
 */
#pragma once
// The software screen with the font system running, and the game settings
// the text renderer reads set to a plain 640 x 480 game: zoom 1, tile size
// 32, font size 24, the face slots on the installed Japanese gothic face,
// software drawing (no texture glyph cache check). Everything is put back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/pictures/text/text_block.h"
#include "game/pictures/text/text_renderer.h"
#include "game/pictures/text/text_resources.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/state/text_charset.h"
#include "library/font/RzFont.h"
#include "tests/library/font/draw/software_fixture.h"

namespace text_test {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 96;
inline constexpr char kFace[] = "IPAGothic";
inline constexpr std::int32_t kJapaneseCharset = 1;

class TextTest : public font_test::SoftwareTextTest {
 protected:
  // The initialisers save before the body writes, and derived constructors run later still, so
  // their changes to these globals are undone too. A global not saved here, such as choiceCount,
  // must be restored by whoever changes it.
  explicit TextTest(int width = kWidth, int height = kHeight)
      : SoftwareTextTest(width, height),
        savedInfo_(g_GameInfo),
        savedResources_(g_TextResources),
        savedIni_(g_GameIni),
        savedZoom_(g_ScreenZoom),
        savedTile_(g_TileSize),
        savedStep_(g_FrameStep),
        savedCharset_(g_TextCharset),
        savedFontSize_(g_SystemState.fontSize),
        savedShadow_(g_SystemState.windowValues[1]),
        savedRuby_(g_SystemState.textDrawingValue),
        savedSpeed_(g_SystemState.defaultTextSpeed),
        savedWords_(g_RunState.compatibilityWords),
        savedPlatform_(g_RunState.windowsVersion.dwPlatformId) {
    // Comes before the single values below, which it could otherwise overwrite.
    g_GameInfo.SetDefaults();
    g_GameInfo.shortValues[kGameValueCompatibilityVersion] = 10000;
    g_GameInfo.shortValues[kGameValueScreenWidth] = 640;
    g_GameInfo.shortValues[kGameValueScreenHeight] = 480;
    g_GameInfo.settingBytes[kGameSettingTileSize] = 32;
    g_GameInfo.settingBytes[kGameSettingTextRenderer] = 0;
    g_GameInfo.settingBytes[kGameSettingTextSpacing1] = 0;
    g_GameIni.SoftModeFlag = 1;
    g_ScreenZoom = 1;
    g_TileSize = 32;
    g_FrameStep = 1;
    g_TextCharset = 1;
    g_SystemState.fontSize = 24;
    g_SystemState.windowValues[1] = 0;
    // The ruby font size: over a block at y 30, ruby is drawn at 30 - 12 = 18, so such tests need
    // room above the line.
    g_SystemState.textDrawingValue = 12;
    g_RunState.compatibilityWords = {0, 0};
    // Platform 2 keeps odd font sizes; with platform 1, ClampFontSize turns 13 into 12 at zoom 1.
    g_RunState.windowsVersion.dwPlatformId = 2;
    // Starts with no font handles cached by an earlier test; the assignments below must follow it.
    g_TextResources = TextResources();
    g_TextResources.fallbackFace = kFace;
    g_TextResources.faceNames = {kFace, kFace, kFace, kFace};
    g_TextResources.faceCharsets = {kJapaneseCharset, kJapaneseCharset, kJapaneseCharset, kJapaneseCharset};
    g_TextResources.fontTypes = {0, 1};
    g_TextResources.antiAliasDefault = 0;
    g_TextResources.textCodePage = 932;
  }
  ~TextTest() override {
    g_TextResources = savedResources_;
    g_GameInfo = savedInfo_;
    g_GameIni = savedIni_;
    g_ScreenZoom = savedZoom_;
    g_TileSize = savedTile_;
    g_FrameStep = savedStep_;
    g_TextCharset = savedCharset_;
    g_SystemState.fontSize = savedFontSize_;
    g_SystemState.windowValues[1] = savedShadow_;
    g_SystemState.textDrawingValue = savedRuby_;
    // Saved though not set above, because derived fixtures set their own default speed.
    g_SystemState.defaultTextSpeed = savedSpeed_;
    g_RunState.compatibilityWords = savedWords_;
    g_RunState.windowsVersion.dwPlatformId = savedPlatform_;
  }

  // A block at (x, y) with `text`, four colours of its own (white, red,
  // green, blue), measured once as every owner does.
  static TextBlock Block(const std::string& text, std::int32_t x = 0, std::int32_t y = 0) {
    TextBlock block(x, y);
    block.coloursStale = 0;
    // Colour codes index this table, so code 1 draws 0xFF0000; ruby colour 13 lies past its end
    // and falls back to white.
    block.colourTable = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF};
    block.requestedText = text;
    // The false argument measures without drawing, filling the line tables that a later drawing
    // call needs to align lines.
    RenderText(block, false, 1.0, 1.0, 0.0);
    return block;
  }

 private:
  GameInfo savedInfo_;
  TextResources savedResources_;
  GameIniSettings savedIni_;
  std::int32_t savedZoom_;
  std::int32_t savedTile_;
  std::int32_t savedStep_;
  std::int32_t savedCharset_;
  std::int32_t savedFontSize_;
  std::int32_t savedShadow_;
  std::int32_t savedRuby_;
  std::int32_t savedSpeed_;
  std::array<std::int32_t, 2> savedWords_;
  win32::DWORD savedPlatform_;
};

}  // namespace text_test
