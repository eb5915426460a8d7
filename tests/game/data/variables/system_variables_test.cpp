// System variables and system strings read and written through the variable
// IDs, each case on a fresh small game.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/data/variables/system_variable_fields.h"
#include "game/data/variables/variable_store.h"
#include "game/pictures/text/text_resources.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/clipboard_text.h"
#include "game/shell/system/mouse_cursor.h"
#include "game/shell/system/steam_overlay.h"
#include "game/shell/system/steam_stats.h"
#include "game/sound/sound_manager.h"
#include "library/core/window/RzWindow.h"
#include "platform/win32/windows/clipboard.h"
#include "platform/win32/windows/window.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/support/report_recorder.h"
#include "tests/game/support/scripted_game_platform.h"

namespace {

using game_test_support::ReportRecorder;
using game_test_support::VariableWorld;

// Drives system variables and system strings through the variable store's IDs and compares what
// they then show. Each table case has one step that acts and one that observes, run on a fresh
// variable world while EngineGlobals keeps the other globals and puts them back. Observed values
// are joined into one text, so that a single comparison covers several variables and the engine
// state behind them. Separate tests check that the overlay position reaches the game platform,
// which numbers have a plain field, and the initial values of a new system state.
constexpr std::int32_t kSystemVariableBase = 9000000;
constexpr std::int32_t kSystemStringBase = 9900000;

// These helpers go through the live global store; cases about a snapshot call that snapshot's own
// store instead.
std::int32_t Read(std::int32_t number) { return g_VariableStore.GetVar(kSystemVariableBase + number); }
void Write(std::int32_t number, std::int32_t value) {
  g_VariableStore.SetVar(kSystemVariableBase + number, value);
}
std::string ReadText(std::int32_t number) { return g_VariableStore.GetStringVar(kSystemStringBase + number); }
void WriteText(std::int32_t number, const std::string& text) {
  g_VariableStore.SetStringVar(kSystemStringBase + number, text);
}
std::string Shown(std::int32_t value) { return std::to_string(value); }

// The clipboard's text as the platform holds it, put back afterwards.
class ClipboardGuard {
 public:
  ClipboardGuard() : saved_(GetClipboardText()) {}
  // An empty saved text means there was none to put back, so the clipboard is emptied; otherwise
  // text written by a case would stay in it.
  ~ClipboardGuard() {
    if (!saved_.empty()) {
      SetClipboardText(saved_);
    } else if (win32::OpenClipboard(nullptr)) {
      win32::EmptyClipboard();
      win32::CloseClipboard();
    }
  }

 private:
  std::string saved_;
};

// Every global outside the variable world that the system variables reach,
// put back as it was.
class EngineGlobals {
 public:
  // The initialisers read the globals before the body changes the window mode, so the mode that is
  // put back is the earlier one.
  EngineGlobals()
      : settings_(g_GameIni),
        sound_(g_SoundManager),
        bgmVolume_(g_CurrentBgmVolume),
        bgsVolume_(g_CurrentBgsVolume),
        input_(g_GameInput),
        tileSize_(g_TileSize),
        zoom_(g_ScreenZoom),
        width_(g_ScreenWidth),
        height_(g_ScreenHeight),
        overlay_(g_OverlayNotificationPosition),
        infoMode_(g_RunState.g_InfoMode),
        scale_(RuZiv::Window_GetSizeScale(nullptr, nullptr)),
        style_(RuZiv::g_WindowState.styleIndex),
        windowMode_(RuZiv::g_WindowState.windowMode) {
    // The game runs in a window, so that its size scale counts.
    RuZiv::g_WindowState.windowMode = 1;
  }
  ~EngineGlobals() {
    g_GameIni = settings_;
    g_SoundManager = sound_;
    g_CurrentBgmVolume = bgmVolume_;
    g_CurrentBgsVolume = bgsVolume_;
    g_GameInput = input_;
    g_TileSize = tileSize_;
    g_ScreenZoom = zoom_;
    g_ScreenWidth = width_;
    g_ScreenHeight = height_;
    g_OverlayNotificationPosition = overlay_;
    g_RunState.g_InfoMode = infoMode_;
    // Scale and style go through the window functions rather than plain assignments, unlike the
    // window mode.
    RuZiv::Window_SetSizeScale(scale_, scale_);
    RuZiv::Window_SelectStyle(style_);
    RuZiv::g_WindowState.windowMode = windowMode_;
    // From here on the values are reset to an empty or zero state instead of a saved one, so the
    // next case starts without a font cache, clipboard texts or pending map changes.
    g_TextResources.createdCount = 0;
    g_ClipboardStartText.clear();
    g_LastClipboardWrite.clear();
    g_RunState.panoramaChanged = 0;
    g_RunState.fogChanged = 0;
  }

 private:
  GameIniSettings settings_;
  SoundManager sound_;
  std::int32_t bgmVolume_;
  std::int32_t bgsVolume_;
  GameInput input_;
  std::int32_t tileSize_;
  std::int32_t zoom_;
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t overlay_;
  std::int32_t infoMode_;
  double scale_;
  int style_;
  int windowMode_;
  // Its destructor runs after the body of ~EngineGlobals, so the clipboard is put back last.
  ClipboardGuard clipboard_;
};

// Stands for the running event's position in an expected report.
constexpr char kPositionMark[] = "<position>";

// One case: what it sets up, what it does, and what it then observes, as
// text; the reports it makes, in order.
struct SystemCase {
  std::string name;
  // Runs once the world and the engine guard are in place, which is why it is a function: building
  // the table itself must not touch the game.
  std::function<void()> act;
  // May write as well as read, for cases that need to see a value between two steps.
  std::function<std::string()> observe;
  std::string expected;
  // Empty by default, so a case that makes an unexpected report fails.
  std::vector<std::string> reports = {};
};

// A snapshot's store: the same lists, its own system state.
struct Snapshot {
  // The copied store still points to the live system state until this redirects it. The pointer
  // goes to the member, so a copied Snapshot would refer to the first one's state.
  Snapshot() : store(g_VariableStore) { store.systemState = &state; }
  SystemState state;
  VariableStore store;
};

// A text that shows the clock's six fields; the same reading of the C
// library is taken around the store's so that a second boundary is seen.
std::string ClockFields() {
  // The six variables are read one after another, so a second may pass between them. Such an
  // attempt is thrown away and repeated, up to five times.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    std::string read;
    for (std::int32_t n = 77; n <= 82; ++n) read += Shown(Read(n)) + " ";
    if (std::time(nullptr) != before) continue;
    // 86400 seconds is the day that the case writes as the clock's offset, added here to the
    // library's time.
    const std::time_t shifted = before + 86400;
    // The C library counts years from 1900 and months from 0, hence the additions below.
    const std::tm* utc = std::gmtime(&shifted);
    const std::string expected = Shown(utc->tm_year + 1900) + " " + Shown(utc->tm_mon + 1) + " " +
                                 Shown(utc->tm_mday) + " " + Shown(utc->tm_hour) + " " + Shown(utc->tm_min) +
                                 " " + Shown(utc->tm_sec) + " ";
    return read == expected ? "the clock a day ahead in UTC" : read + "!= " + expected;
  }
  return "the second kept changing";
}

std::vector<SystemCase> Cases() {
  // Shows one channel's volume fade as text. The cases capture it by value because they are run
  // after Cases() has returned.
  const auto sound = [](bool bgs) {
    const SoundManager& m = g_SoundManager;
    return "target " + Shown(bgs ? m.BgsVolume : m.BgmVolume) + " start " +
           Shown(bgs ? m.BgsStartVolume : m.BgmStartVolume) + " fade " +
           Shown(bgs ? m.BgsFadeLeft : m.BgmFadeLeft) + "/" + Shown(bgs ? m.BgsFadeLength : m.BgmFadeLength);
  };
  return {
      {"automatic message window Y with 32-pixel tiles",
       [] {
         g_TileSize = 32;
         // -1 asks for automatic placement: the read gives a computed position instead of the
         // stored -1.
         Write(2, -1);
       },
       [] { return Shown(Read(2)); }, "304"},
      {"automatic placements of windows 1, 3 and 4 on a magnified screen",
       [] {
         g_TileSize = 16;
         g_ScreenZoom = 2;
         // The same -1 rule for three more windows, here with 16-pixel tiles and the screen
         // magnified twice.
         for (std::int32_t n : {1, 3, 4}) Write(n, -1);
       },
       [] { return Shown(Read(1)) + " " + Shown(Read(3)) + " " + Shown(Read(4)); }, "8 160 85"},
      {"key-repeat delay below 1", [] { Write(15, 0); }, [] { return Shown(Read(15)); }, "1"},
      {"choice blend above 3 and a negative text value",
       [] {
         // The value is held to a range: 5 comes back as 3, and -2 as 0.
         Write(22, 5);
         Write(23, -2);
       },
       [] { return Shown(Read(22)) + " " + Shown(Read(23)); }, "3 0"},
      {"a byte field keeps the low 8 bits, an int16 field the low 16",
       [] {
         // 0x1FF is 511, whose low 8 bits are 255; 70000 - 65536 leaves 4464.
         Write(14, 0x1FF);
         Write(37, 70000);
       },
       [] { return Shown(Read(14)) + " " + Shown(Read(37)); }, "255 4464"},
      {"input option flags become 0 or 1",
       [] {
         Write(134, 5);
         Write(135, -3);
       },
       [] { return Shown(Read(134)) + " " + Shown(Read(135)); }, "1 0"},
      {"numbers without a value read -1 and ignore writes",
       [] {
         // None of these numbers has a value behind it, so the written 5 must not show up in the
         // read.
         for (std::int32_t n : {26, 99, 139}) Write(n, 5);
       },
       [] { return Shown(Read(26)) + " " + Shown(Read(99)) + " " + Shown(Read(139)); }, "-1 -1 -1"},
      {"read-only values ignore writes",
       [] {
         // The expected 0, 1 and 237 are the values these numbers have by themselves; a 9 in the
         // result would mean that a write got through.
         Write(24, 9);
         Write(113, 9);
         Write(115, 9);
       },
       [] { return Shown(Read(24)) + " " + Shown(Read(113)) + " " + Shown(Read(115)); }, "0 1 237"},
      {"screen size code of a 1280 x 720 game",
       [] {
         // No size code matches this screen, so variable 84 gives -1, while 116 and 117 still give
         // the real width and height.
         g_ScreenWidth = 1280;
         g_ScreenHeight = 720;
       },
       [] { return Shown(Read(84)) + " " + Shown(Read(116)) + " " + Shown(Read(117)); }, "-1 1280 720"},
      {"screen size code of a game made for 320 x 240",
       [] {
         g_ScreenWidth = 640;
         g_ScreenHeight = 480;
         // Sizes are read without the magnification: 640 / 2 gives the 320 that variable 116
         // shows.
         g_ScreenZoom = 2;
       },
       [] { return Shown(Read(84)) + " " + Shown(Read(116)); }, "0 320"},
      {"overlay position outside 0-3 is stored and reported",
       [] { Write(114, 4); },
       [] { return Shown(Read(114)); },
       "4",
       {std::string("Sys114 Input Error => only 0,1,2,3|") + kPositionMark + "|"}},
      {"overlay position 2 is stored without a report", [] { Write(114, 2); },
       [] { return Shown(Read(114)); }, "2"},
      {"map scroll X inside a 30-tile map with 32-pixel tiles",
       [] {
         g_TileSize = 32;
         g_CurrentMap.mapData.layers[0] = MapLayer(30, 15);
         // The map is 30 * 32 = 960 pixels wide and 640 of them are on screen, so the scroll can
         // go up to 320, and 300 is kept.
         Write(104, 300);
       },
       [] { return Shown(Read(104)); }, "300"},
      {"map scroll X past the map's right edge",
       [] {
         g_TileSize = 32;
         g_CurrentMap.mapData.layers[0] = MapLayer(30, 15);
         // 400 is past the limit of 320. The field behind it counts quarter pixels, so it holds
         // 320 * 4 = 1280.
         Write(104, 400);
       },
       [] { return Shown(Read(104)) + " " + Shown(g_CurrentMap.scrollX); }, "320 1280"},
      {"map scroll Y on a looping map wraps on the read",
       [] {
         g_TileSize = 16;
         g_CurrentMap.mapData.layers[0] = MapLayer(20, 20);
         g_CurrentMap.loopY = 1;
         // Set directly in quarter pixels, as 300 pixels. The looping map is 20 * 16 = 320 pixels
         // high, so the read gives 300 - 320 = -20.
         g_CurrentMap.scrollY = 4 * 300;
       },
       [] { return Shown(Read(105)); }, "-20"},
      {"a snapshot's store does not scroll the map",
       [] {
         g_TileSize = 32;
         g_CurrentMap.mapData.layers[0] = MapLayer(30, 15);
         Snapshot snapshot;
         // Writing this number to the live store moves the map; through a snapshot the map's
         // scroll must stay at 0.
         snapshot.store.SetVar(kSystemVariableBase + 104, 100);
       },
       [] { return Shown(g_CurrentMap.scrollX); }, "0"},
      {"font thickness above 10 differs from 10: stored as 10, the font cache dropped",
       [] {
         Write(125, 10);
         g_TextResources.createdCount = 1;
         // 15 is stored as 10, the value already there, yet the cache is dropped: the change is
         // judged by the number written, not by the one stored.
         Write(125, 15);
       },
       [] { return Shown(Read(125)) + " cache " + Shown(g_TextResources.createdCount); }, "10 cache 0"},
      {"font thickness written again unchanged keeps the font cache",
       [] {
         Write(125, 10);
         // Stands for a filled font cache, so that a drop to 0 would be seen.
         g_TextResources.createdCount = 1;
         Write(125, 10);
       },
       [] { return Shown(Read(125)) + " cache " + Shown(g_TextResources.createdCount); }, "10 cache 1"},
      {"window size below a quarter",
       [] {
         g_ScreenWidth = 640;
         g_ScreenHeight = 480;
         // The size is a percentage with 25 as its lowest value.
         Write(137, 10);
       },
       [] { return Shown(Read(137)); }, "25"},
      {"window size larger than the screen takes what fits",
       [] {
         // The width is chosen so that 180 percent of it just fills the usable screen width. The
         // tiny height keeps the vertical direction from setting the limit.
         g_ScreenWidth = win32::GetSystemMetrics(win32::SM_CXFULLSCREEN) * 100 / 180;
         g_ScreenHeight = 10;
         Write(137, 400);
       },
       [] { return Shown(Read(137)); }, "180"},
      {"full screen, then a window again", [] { Write(138, 2); },
       [] {
         const std::string fullScreen = Shown(Read(138)) + " " + Shown(g_GameIni.WindowModeFlag);
         // 7 is not a known mode, so the read after it still gives 2.
         Write(138, 7);
         const std::string ignored = Shown(Read(138));
         // Back in a window the mode reads 0 and the setting's flag turns to 1, the reverse of
         // full screen.
         Write(138, 0);
         return fullScreen + " " + ignored + " " + Shown(Read(138)) + " " + Shown(g_GameIni.WindowModeFlag);
       },
       "2 0 2 0 1"},
      {"a live field written through a snapshot's store",
       [] {
         Snapshot snapshot;
         // Variable 22 belongs to the live state whichever store writes it, so the live read gives
         // 2.
         snapshot.store.SetVar(kSystemVariableBase + 22, 2);
         // Variable 9 stays inside the snapshot, and the live read keeps its 120.
         snapshot.store.SetVar(kSystemVariableBase + 9, 77);
       },
       [] { return Shown(Read(22)) + " " + Shown(Read(9)); }, "2 120"},
      {"current BGM volume fades to the value scaled by the master volume",
       [] {
         // The master volume is 80, so the written 50 becomes a fade target of 50 * 80 / 100 = 40,
         // while the current volume keeps the unscaled 50.
         g_SystemState.bgmVolume = 80;
         Write(95, 50);
       },
       [sound] { return Shown(Read(95)) + " " + sound(false) + " " + Shown(g_CurrentBgmVolume); },
       "50 target 40 start 100 fade 3/3 50"},
      {"a negative BGS master volume stores 0",
       [] {
         g_CurrentBgsVolume = 60;
         // The fade target comes from the number as written, 60 * -5 / 100 = -3, while the
         // variable itself is stored as 0.
         Write(101, -5);
       },
       [sound] { return Shown(Read(101)) + " " + sound(true); }, "0 target -3 start 100 fade 0/1"},
      {"the clock with an offset of a day in UTC",
       [] {
         // Selects UTC, so the result does not depend on the time zone of the machine.
         Write(75, 1);
         Write(83, 86400);
       },
       [] { return ClockFields(); }, "the clock a day ahead in UTC"},
      {"keyboard key of button 1 taking button 0's key swaps them", [] { Write(53, 144); },
       [] { return Shown(Read(52)) + " " + Shown(Read(53)) + " " + Shown(Read(54)); }, "145 144 146"},
      {"pad buttons read back as codes; 316 has none", [] { Write(56, 316); },
       [] { return Shown(Read(55)) + " " + Shown(Read(56)) + " " + ReadText(4); }, "301 0 ボタン1"},
      {"the mouse moved to a game position stores both pairs",
       [] {
         // With the screen magnified twice, the written position must still read back in game
         // pixels, both through the variables and in the second pair of mouse fields.
         g_ScreenZoom = 2;
         Write(71, 30);
         Write(72, 40);
       },
       [] {
         return Shown(Read(71)) + " " + Shown(g_GameInput.mouseX2) + " " + Shown(Read(72)) + " " +
                Shown(g_GameInput.mouseY2);
       },
       "30 30 40 40"},
      {"confinement writes reset the cursor lock",
       [] {
         // A mode other than -10, so that the reset made by the writes below can be seen.
         g_RunState.g_InfoMode = 3;
         Write(69, 1);
         Write(70, 1);
       },
       [] { return Shown(Read(69)) + " " + Shown(Read(70)) + " " + Shown(g_RunState.g_InfoMode); },
       "1 1 -10"},
      {"a system string that does not exist", [] { WriteText(7, "x"); },
       [] { return "[" + ReadText(7) + "]"; }, "[]"},
      {"the current BGM's file name is read-only", [] { WriteText(33, "song.ogg"); },
       [] { return "[" + ReadText(33) + "]"; }, "[]"},
      {"the hero's graphic name with a stored backslash and a doubled slash",
       [] {
         // Each 0x01 0x02 0x01 is the control code of a backslash. Two of them in a row and the
         // doubled slash each come out as one forward slash.
         WriteText(10, std::string("Chara\x01\x02\x01\x01\x02\x01"
                                   "hero//walk.png"));
       },
       [] { return g_Hero.graphicFileName + " " + ReadText(10); }, "Chara/hero/walk.png Chara/hero/walk.png"},
      {"party member 5's graphic name", [] { WriteText(15, "a//b.png"); },
       [] { return g_Hero.partyMembers[4].graphicFileName; }, "a/b.png"},
      {"a new panorama name asks the map scene to load it", [] { WriteText(30, "sky.png"); },
       [] { return ReadText(30) + " " + Shown(g_RunState.panoramaChanged); }, "sky.png 1"},
      {"the clipboard after the game wrote to it",
       [] {
         g_GameIni.ClipBoard_Use = 1;
         // The real clipboard receives the text, but the game reads the start mark instead of its
         // own words. It is read twice to show that the first read does not change the answer.
         WriteText(57, "copied");
       },
       [] { return ReadText(57) + " " + ReadText(57) + " " + GetClipboardText(); },
       "<CLIPBOARD START> <CLIPBOARD START> copied"},
      {"the clipboard unchanged since the start",
       [] {
         SetClipboardText("at start");
         // The same text as on the clipboard means that nothing was copied since the start, so the
         // mark is given instead of the text.
         g_ClipboardStartText = "at start";
       },
       [] { return ReadText(57); }, "<CLIPBOARD START>"},
      {"the clipboard changed since the start",
       [] {
         g_ClipboardStartText = "at start";
         // A text that differs from the start text is handed to the game, and the remembered start
         // text is cleared by that read.
         SetClipboardText("later");
       },
       [] { return ReadText(57) + " [" + g_ClipboardStartText + "]"; }, "later []"},
      {"the clipboard not allowed: the game's own text",
       [] {
         g_GameIni.ClipBoard_Use = 0;
         // The outside text must not reach the game while the setting is off; the read gives the
         // empty text of the fresh world.
         SetClipboardText("outside");
       },
       [] { return "[" + ReadText(57) + "]"; }, "[]"},
      {"the first line of the last error report", [] { g_RunState.lastErrorText = "first\nsecond\nthird"; },
       [] { return ReadText(54); }, "first\n"},
  };
}

TEST(SystemVariablesTest, EveryCaseOfTheTable) {
  for (const SystemCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The guards are destroyed in reverse order: the engine globals go back first, then the world,
    // and the recorder is there for both.
    ReportRecorder recorder;
    VariableWorld world;
    EngineGlobals engine;
    c.act();
    EXPECT_EQ(c.observe(), c.expected);
    std::vector<std::string> reports = c.reports;
    for (std::string& report : reports) {
      // The position text is filled in here, inside the running world, because the table is built
      // before that world exists.
      const std::size_t at = report.find(kPositionMark);
      if (at != std::string::npos)
        report.replace(at, std::string(kPositionMark).size(), GetEventPositionText());
    }
    EXPECT_EQ(recorder.reports(), reports);
  }
}

// The overlay position reaches the game platform's utility interface when
// the platform runs: 0-3 are passed as they are, other values only stored
// (and reported). Without the platform, or before the game has bound it,
// every value is stored and nothing is passed.
TEST(SystemVariablesTest, TheOverlayPositionReachesTheGamePlatform) {
  struct Case {
    std::int32_t value;
    bool passed;
  };
  const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, false}, {-1, false}};
  // Kept outside the loops because each round points the global at a local object.
  SteamStats* const savedStats = g_SteamStats;
  for (const bool platformRuns : {true, false}) {
    for (const bool bound : {true, false}) {
      SCOPED_TRACE(testing::Message() << (platformRuns ? "platform runs" : "no platform")
                                      << (bound ? ", bound" : ", not bound"));
      std::optional<game_test_support::ScriptedGamePlatform> platform;
      if (platformRuns) platform.emplace();
      SteamStats stats;
      g_SteamStats = bound ? &stats : nullptr;
      // Collects over all cases of a round, since the scripted platform also lives for the whole
      // round: 0, 1, 2, 3 when it runs and is bound, otherwise nothing.
      std::vector<std::int32_t> expected;
      for (const Case& c : cases) {
        // Takes up the reports that 4 and -1 cause; they are not compared here.
        ReportRecorder recorder;
        VariableWorld world;
        // Its destructor assigns the old position straight to the global, so putting it back adds
        // no entry to the platform's list.
        EngineGlobals engine;
        Write(114, c.value);
        EXPECT_EQ(Read(114), c.value);
        if (c.passed && platformRuns && bound) expected.push_back(c.value);
      }
      // Must come before the end of the round, when stats is destroyed and the global would point
      // to a dead object.
      g_SteamStats = savedStats;
      // Without the platform there is no list to look at; that round only checks that each value
      // is stored and read back.
      if (platform) {
        EXPECT_EQ(platform->overlayPositions, expected);
      }
    }
  }
}

// Only the numbers of plain settings have a field: the first and last of
// them and one between; not the numbers in the gaps, past the last, or
// negative.
TEST(SystemVariablesTest, FieldsBelongToTheirNumbersOnly) {
  for (const std::int32_t number : {0, 10, 135}) {
    EXPECT_NE(FindSystemVariableField(number), nullptr) << number;
  }
  // 1 and 4 can be read as variables, but their values are worked out and not plain settings. 136
  // is one past the last field, and the extreme numbers would show a lookup that leaves its table.
  for (const std::int32_t number : {1, 4, 12, 133, 136, 100000, -1, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_EQ(FindSystemVariableField(number), nullptr) << number;
  }
}

// The settings that follow the game's tile size and screen take their
// initial values when a system state is made.
TEST(SystemVariablesTest, InitialValuesFollowTheTileSizeAndTheScreen) {
  struct Screen {
    std::int32_t tileSize;
    std::int32_t width;
    std::int32_t zoom;
    std::int32_t frameSkip;
    std::string expected;  // variables 5, 6, 8, 33, 40, 41, then 23
  };
  // Variables 5, 40 and 41 grow with the tile size: 16, 32 and 48 give 160, 320 and 480 for
  // variable 5. Variable 33 repeats the frame skip. The last number is 5 in the row whose screen
  // is 640 / 2 = 320 pixels wide, and 10 in the wider ones.
  const std::vector<Screen> screens{
      {16, 640, 2, 0, "160 68 12 0 75 200 5"},
      {32, 640, 1, 1, "320 137 22 1 150 400 10"},
      {48, 800, 1, 2, "480 206 28 2 225 600 10"},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.expected);
    VariableWorld world;
    // Made before the assignments below, so that it saves the earlier values and not the ones of
    // this row.
    EngineGlobals engine;
    g_TileSize = screen.tileSize;
    g_ScreenWidth = screen.width;
    g_ScreenZoom = screen.zoom;
    g_GameIni.FrameSkip = screen.frameSkip;
    // Has to follow the assignments: the new state takes its initial values from the globals at
    // the moment it is made.
    Snapshot fresh;
    std::string read;
    for (std::int32_t n : {5, 6, 8, 33, 40, 41})
      read += Shown(fresh.store.GetVar(kSystemVariableBase + n)) + " ";
    // Variable 23 reads the live state whatever the store: the fresh
    // state's own field shows its initial value.
    read += Shown(fresh.state.textDrawingValue);
    EXPECT_EQ(read, screen.expected);
  }
}

}  // namespace
