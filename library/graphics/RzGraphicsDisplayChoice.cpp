// The displays as the program sees them, the choice of the display the
// window opens on, and the choice of the full-screen display mode.

#include "library/core/winapi/RzWinApi.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr int kDefaultColorBits = 16;

bool EnsureTable() {
  // Setup runs only while the table is missing. A table marked as set up but without an array
  // still counts as unusable.
  if (g_DisplayTable.setUp == 0 && Graphics_Display_Setup() < 0) return false;
  return g_DisplayTable.displays != nullptr;
}

// Index check shared by the functions below: a bad index and an unusable table both give null.
const DisplayRecord* DisplayAt(int display) {
  if (!EnsureTable() || display < 0 || display >= g_DisplayTable.count) return nullptr;
  return &g_DisplayTable.displays[display];
}

bool Contains(const win32::RECT& rect, const win32::POINT& point) {
  // Right and bottom are exclusive. With monitors spanning 0 to 1920 and 1920 to 3840, a cursor at
  // x = 1920 belongs to the second one only.
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Widened before multiplying, so that the product cannot overflow an int.
long long Area(const DisplayModeRecord& mode) { return static_cast<long long>(mode.width) * mode.height; }

void Choose(const DisplayModeRecord& mode) {
  GraphicsScreenState& s = g_GraphicsScreen;
  s.chosenModeWidth = mode.width;
  s.chosenModeHeight = mode.height;
  s.chosenModeColorBits = mode.colorBits;
  s.chosenModeRefreshRate = mode.refreshRate;
}

bool RateMatches(const DisplayModeRecord& mode) {
  // A requested rate of 0 means that any rate will do.
  return g_GraphicsScreen.refreshRate == 0 || mode.refreshRate == g_GraphicsScreen.refreshRate;
}

// A mode that shows the screen at a whole multiple k in both directions:
// the smallest k among all such modes, among those of the screen's depth,
// and among those of its depth and refresh rate. False when none fits.
bool ChooseIntegerMultiple(const DisplayRecord& display) {
  const GraphicsScreenState& s = g_GraphicsScreen;
  // Keeps the candidate with the smallest factor. The comparison is strict, so among equal factors
  // the mode listed first stays.
  struct Best {
    int index = -1;
    int factor = 0;
    void Offer(int i, int k) {
      if (index < 0 || k < factor) {
        index = i;
        factor = k;
      }
    }
  } any, sameBits, sameBitsAndRate;
  // Stops early once a mode of the right depth and rate fits at factor 1, as no later mode could
  // beat it.
  for (int i = 0; i < display.modeCount && sameBitsAndRate.factor != 1; ++i) {
    const DisplayModeRecord& mode = display.modes[i];
    // The screen's width and height must not be 0 here; Graphics_Display_ChooseMode fills in
    // defaults before calling. For a 640 x 480 screen, 1280 x 960 gives factors 2 and 2 and is
    // accepted, while 1920 x 960 gives 3 and 2 and is rejected just below.
    if (mode.width % s.width != 0 || mode.height % s.height != 0) continue;
    const int factor = mode.width / s.width;
    // A factor below 1 can only come from a mode of no width, since 0 also divides without
    // remainder.
    if (factor < 1 || mode.height / s.height != factor) continue;
    any.Offer(i, factor);
    if (mode.colorBits != s.colorBits) continue;
    sameBits.Offer(i, factor);
    if (RateMatches(mode)) sameBitsAndRate.Offer(i, factor);
  }
  // Depth and rate outrank the factor: a mode matching both at factor 2 is taken before one of
  // another depth at factor 1.
  const Best& taken = sameBitsAndRate.index >= 0 ? sameBitsAndRate : sameBits.index >= 0 ? sameBits : any;
  if (taken.index < 0) return false;
  Choose(display.modes[taken.index]);
  // Anything but the screen's own mode is stretched.
  if (&taken != &sameBitsAndRate || taken.factor != 1) g_GraphicsScreen.scaleModeActive = kScaleModeLargestMode;
  return true;
}

// The largest mode, preferring the screen's depth and refresh rate.
void ChooseLargest(const DisplayRecord& display) {
  const GraphicsScreenState& s = g_GraphicsScreen;
  if (display.modeCount <= 0) {
    // No mode list: the display as it is.
    Choose({display.width, display.height, display.colorBits, display.refreshRate});
    return;
  }
  int sameBitsAndRate = -1;
  int any = -1;
  int sameBits = -1;
  // Only a strictly larger area replaces the best, so the first of several equally large modes is
  // kept.
  const auto offer = [&display](int& best, int i) {
    if (best < 0 || Area(display.modes[i]) > Area(display.modes[best])) best = i;
  };
  for (int i = 0; i < display.modeCount; ++i) {
    const DisplayModeRecord& mode = display.modes[i];
    offer(any, i);
    if (mode.colorBits != s.colorBits) continue;
    offer(sameBits, i);
    if (RateMatches(mode)) offer(sameBitsAndRate, i);
  }
  // An index of -1, meaning that no candidate was found, counts as area 0.
  const auto area = [&display](int i) { return i < 0 ? 0 : Area(display.modes[i]); };
  int taken = sameBitsAndRate;
  if (area(sameBits) >= area(any)) {
    taken = sameBits;
  } else if (area(sameBitsAndRate) < area(any)) {
    taken = any;
  }
  Choose(display.modes[taken >= 0 ? taken : 0]);
}

}  // namespace

const DisplayRecord* Graphics_Display_Current() { return DisplayAt(Graphics_Display_CurrentIndex()); }

int Graphics_Display_CurrentIndex() {
  if (!EnsureTable()) return 0;
  const DisplayTable& table = g_DisplayTable;
  // The selection is checked against the count on each call, because it outlives the table and a
  // rebuilt table may hold fewer displays.
  return table.userSelection >= 0 && table.userSelection < table.count ? table.userSelection : table.defaultIndex;
}

int Graphics_Display_Count() {
  if (g_DisplayTable.setUp == 0 && Graphics_Display_Setup() < 0) return -1;
  return g_DisplayTable.count;
}

int Graphics_Display_ModeCount(int display) {
  const DisplayRecord* record = DisplayAt(display);
  return record != nullptr ? record->modeCount : -1;
}

int Graphics_Display_GetMode(DisplayModeRecord* mode, int index, int display) {
  const DisplayRecord* record = DisplayAt(display);
  if (record == nullptr || index < 0 || index >= record->modeCount) {
    *mode = {-1, -1, -1, -1};
    return -1;
  }
  *mode = record->modes[index];
  return 0;
}

int Graphics_Display_Select(int display) {
  if (!EnsureTable()) return -1;
  // -1 becomes the index of the monitor whose rectangle holds the cursor. The loop ends as soon as
  // display is no longer negative, and if no monitor matches, the earlier selection stays.
  if (display == -1) {
    WinApi_EnsureBound();
    win32::POINT cursor{};
    g_WinApi.GetCursorPos(&cursor);
    for (int i = 0; i < g_DisplayTable.count && display < 0; ++i) {
      if (Contains(g_DisplayTable.displays[i].monitorRect, cursor)) display = i;
    }
    if (display < 0) return -1;
  }
  // Also refuses negative values other than -1, which skip the cursor search.
  if (display < 0 || display >= g_DisplayTable.count) return -1;
  g_DisplayTable.userSelection = display;
  return 0;
}

int Graphics_Display_RefreshRate() { return Graphics_Display_QueryRefreshRate(); }

int Graphics_Display_ChooseMode() {
  GraphicsScreenState& s = g_GraphicsScreen;
  // Without a size the integer-multiple test would divide by zero.
  if (s.width == 0 || s.height == 0) Graphics_Screen_SetSize(kDefaultWidth, kDefaultHeight);
  const DisplayRecord& display = *Graphics_Display_GetSelected();
  if (s.colorBits == 0) {
    s.colorBits = kDefaultColorBits;
    MemImgSetDefaultBits(0);
  }
  int mode = s.scaleModeRequested;
  // Each case either settles on a mode or names the next one to try: integer multiple falls back
  // to the display's resolution, and that to the largest mode, which accepts whatever there is.
  // The chain has no way back, so the loop ends.
  for (;;) {
    // Written on each round, so it ends up holding the mode that was really used and not the one
    // requested. ChooseIntegerMultiple may still change it when the picture has to be stretched.
    s.scaleModeActive = mode;
    switch (mode) {
      case kScaleModeDisplayResolution:
        // The display must be at least as large in both directions: a 1280 x 720 screen does not
        // fit a 1024 x 768 display, although that one is taller.
        if (display.width >= s.width && display.height >= s.height) {
          Choose({display.width, display.height, display.colorBits, display.refreshRate});
          return 0;
        }
        mode = kScaleModeLargestMode;
        break;
      case kScaleModeIntegerMultiple:
        if (ChooseIntegerMultiple(display)) return 0;
        mode = kScaleModeDisplayResolution;
        break;
      case kScaleModeLargestMode:
        ChooseLargest(display);
        return 0;
      // An unknown request is recorded as active but leaves the chosen mode untouched.
      default:
        return 0;
    }
  }
}

void Graphics_Display_GetChosenModeSize(int* width, int* height) {
  // The choice is made on demand, while no positive size is stored. Either output may be null.
  if (g_GraphicsScreen.chosenModeWidth <= 0 || g_GraphicsScreen.chosenModeHeight <= 0) Graphics_Display_ChooseMode();
  if (width != nullptr) *width = g_GraphicsScreen.chosenModeWidth;
  if (height != nullptr) *height = g_GraphicsScreen.chosenModeHeight;
}

}  // namespace RuZiv
