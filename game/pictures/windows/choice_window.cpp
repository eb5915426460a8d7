/*
 * Runs the choice window frame by frame from the texts and flags in g_RunState. UpdateChoiceWindow
 * opens it when choiceText is filled, fades the frame and takes input; DrawChoiceWindow paints the
 * state this leaves. LayoutChoiceText has to run before PlaceChoiceWindow, because the position is
 * worked out from the measured size. Input and an empty layout both end in CloseChoiceWindow,
 * which sends the result and empties the shared state. An attached message is coupled through
 * choiceFlags, messageFullyShown and closeMessageWithChoice.
 */
#include "game/pictures/windows/choice_window.h"

#include <algorithm>
#include <cstdlib>

#include "game/data/files/game_info.h"
#include "game/data/variables/variable_store.h"
#include "game/shell/state/window_owners.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/graphic_cache.h"
#include "game/pictures/text/text_renderer.h"
#include "game/pictures/windows/window_images.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/sound/sound_manager.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"

ChoiceWindow* g_ChoiceWindowPtr = nullptr;

namespace {

// The system variables the window reads.
constexpr std::int32_t kChoiceXVariable = 3;
constexpr std::int32_t kChoiceYVariable = 4;
constexpr std::int32_t kInitialCursorVariable = 7;
constexpr std::int32_t kOpenDelayVariable = 10;
constexpr std::int32_t kFrameModeVariable = 14;
constexpr std::int32_t kDecisionSoundVariable = 17;
constexpr std::int32_t kCursorSoundVariable = 18;
constexpr std::int32_t kCancelSoundVariable = 19;
constexpr std::int32_t kHighlightBlendVariable = 22;
constexpr std::int32_t kMouseInputVariable = 73;

constexpr std::int32_t kFramesPerCursorFrame = 5;
constexpr std::int32_t kOpenFrames = 4;
// The results of the branch keys and of the close request, before + 2.
constexpr std::int32_t kLeftKeyChoice = 98;
constexpr std::int32_t kRightKeyChoice = 99;
constexpr std::int32_t kClosedChoice = 100;
constexpr std::size_t kDecisionButton = 0;
constexpr std::size_t kCancelButton = 1;
constexpr std::int32_t kSmallTiles = 16;

std::int32_t SystemVariable(std::int32_t number) { return g_VariableStore.GetSystemVariable(number); }

// The sound effect the game set for a cursor move, a decision or a cancel.
void PlayChoiceSound(std::int32_t soundVariable) {
  g_SoundManager.PlaySystemSound(kSoundSe, SystemVariable(soundVariable), 0, 0);
}

// The margin between the window's edge and its text.
std::int32_t Margin() { return g_TileSize * 4 / 10; }

// 3 for 48-pixel tiles, 2 for 40, 1 for 32, 0 otherwise.
std::int32_t TileClass() {
  switch (g_TileSize) {
    case 48:
      return 3;
    case 40:
      return 2;
    case 32:
      return 1;
    default:
      return 0;
  }
}

// A height of 0 marks an empty line. The range test is needed because the list of heights may be
// shorter than choiceCount.
bool LineSelectable(const ChoiceWindow& window, std::int32_t line) {
  const auto& heights = window.choicesText.lineHeights;
  return line >= 0 && static_cast<std::size_t>(line) < heights.size() && heights[line] != 0;
}

// The cursor moved one line by `step` (-1 up, +1 down), cyclically, on past
// empty lines to the next selectable one; one line when there is none.
void MoveCursor(ChoiceWindow& window, std::int32_t step) {
  const std::int32_t count = g_RunState.choiceCount;
  if (count <= 0) return;
  const std::int32_t first = ((window.cursor + step) % count + count) % count;
  std::int32_t line = first;
  for (std::int32_t tried = 0; tried < count; ++tried) {
    if (LineSelectable(window, line)) {
      window.cursor = line;
      return;
    }
    line = ((line + step) % count + count) % count;
  }
  window.cursor = first;
}

// The line under the mouse, or -1.
std::int32_t LineUnderMouse(const ChoiceWindow& window) {
  const std::int32_t m = Margin();
  const std::int32_t rightInset = g_GameInfo.setting(kGameSettingTileSize) == kSmallTiles ? -9 : 14;
  const std::int32_t x = g_GameInput.mouseX;
  const std::int32_t y = g_GameInput.mouseY;
  const auto& tops = window.choicesText.lineTops;
  const auto& heights = window.choicesText.lineHeights;
  for (std::int32_t i = 0; i < g_RunState.choiceCount; ++i) {
    if (static_cast<std::size_t>(i) >= tops.size() || static_cast<std::size_t>(i) >= heights.size()) break;
    // The comparisons are strict, so the mouse can never hit an empty line: with a height of 0, y
    // would have to be above and below the same value.
    if (x > window.windowX + m - 3 && y > window.windowY + tops[i] + m + 1 &&
        x < window.windowX + window.windowWidth - m + rightInset &&
        y < window.windowY + tops[i] + heights[i] + m + 1)
      return i;
  }
  return -1;
}

// Input on a typed-out window; true when it closed.
bool TakeChoiceInput(ChoiceWindow& window) {
  const GameInput& input = g_GameInput;
  // A close request is looked at before the player's input, obeyed only with bit 4 set, and makes
  // no sound.
  if (g_RunState.closeChoiceRequest != 0 && (g_RunState.choiceSettings & 4) != 0) {
    window.cursor = kClosedChoice;
    CloseChoiceWindow(window);
    return true;
  }
  // There is no return here, so a decision in the same frame takes the line just moved to.
  if (input.dir4Repeat == 8 || input.dir4Repeat == 2) {
    MoveCursor(window, input.dir4Repeat == 8 ? -1 : 1);
    PlayChoiceSound(kCursorSoundVariable);
  }
  if (input.gameButtonPressed[kDecisionButton] != 0) {
    CloseChoiceWindow(window);
    PlayChoiceSound(kDecisionSoundVariable);
    return true;
  }
  // A cancelChoiceIndex of -1 switches cancelling off; otherwise the cancel is delivered like a
  // chosen line, index 2 as 4.
  if (g_RunState.cancelChoiceIndex != -1 && input.gameButtonPressed[kCancelButton] != 0) {
    window.cursor = g_RunState.cancelChoiceIndex;
    CloseChoiceWindow(window);
    PlayChoiceSound(kCancelSoundVariable);
    return true;
  }
  if ((g_RunState.choiceSettings & 1) != 0 && input.dirPressed[kDirLeft] != 0) {
    window.cursor = kLeftKeyChoice;
    CloseChoiceWindow(window);
    PlayChoiceSound(kCancelSoundVariable);
    return true;
  }
  if ((g_RunState.choiceSettings & 2) != 0 && input.dirPressed[kDirRight] != 0) {
    window.cursor = kRightKeyChoice;
    CloseChoiceWindow(window);
    PlayChoiceSound(kCancelSoundVariable);
    return true;
  }
  // Pointing moves the cursor silently and, coming after the keys, overrides their move while the
  // pointer is on a line. A left press decides the current line even with the pointer off the
  // lines.
  if (SystemVariable(kMouseInputVariable) == 1) {
    const std::int32_t line = LineUnderMouse(window);
    if (line >= 0) window.cursor = line;
    if (input.mousePressed[kMouseLeft] != 0) {
      CloseChoiceWindow(window);
      PlayChoiceSound(kDecisionSoundVariable);
      return true;
    }
    if (input.mousePressed[kMouseRight] != 0 && g_RunState.cancelChoiceIndex != -1) {
      window.cursor = g_RunState.cancelChoiceIndex;
      CloseChoiceWindow(window);
      PlayChoiceSound(kCancelSoundVariable);
      return true;
    }
  }
  return false;
}

// Nine cells from `cells[first]` on, the corners at their size (cw x ch),
// the edges and the middle stretched between them, in the rectangle (data
// units, scaled by the screen zoom).
void DrawNineSlice(const std::vector<std::int32_t>& cells, std::size_t first, std::int32_t cw,
                   std::int32_t ch, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom) {
  if (cells.size() < first + 9) return;
  const std::int32_t z = g_ScreenZoom;
  // Only the rectangle is scaled, while the corners keep their image size: left 10, right 110 and
  // cw 16 at zoom 2 give the columns 20, 36, 204 and 220.
  const std::int32_t xs[4] = {left * z, left * z + cw, right * z - cw, right * z};
  const std::int32_t ys[4] = {top * z, top * z + ch, bottom * z - ch, bottom * z};
  for (std::int32_t row = 0; row < 3; ++row)
    for (std::int32_t column = 0; column < 3; ++column)
      RuZiv::Graphics_Graph_DrawStretched(xs[column], ys[row], xs[column + 1], ys[row + 1],
                                          cells[first + static_cast<std::size_t>(row * 3 + column)], 1);
}

void DrawFrame(const ChoiceWindow& window) {
  const std::int32_t k = TileClass();
  if (window.frameAlpha == 255) {
    RuZiv::Graphics_DrawState_SetBlend(0, 255);
  } else {
    RuZiv::Graphics_DrawState_SetBlend(1, window.frameAlpha);
  }
  const std::int32_t compatibility = g_GameInfo.shortValues.size() > kGameValueCompatibilityVersion
                                         ? g_GameInfo.shortValues[kGameValueCompatibilityVersion]
                                         : 0;
  const std::int32_t left = window.windowX + (k == 0 ? -1 : 0);
  const std::int32_t top = window.windowY;
  // The frame's right edge depends on the tile size: 16 units beyond the measured width for
  // 48-pixel tiles, 13 for 40, 3 for 32, and 8 short of it for other sizes.
  const std::int32_t right =
      window.windowX + window.windowWidth + (k == 0 ? -8 : 3) + (k >= 2 ? 10 : 0) + (k == 3 ? 3 : 0);
  const std::int32_t bottom = window.windowY + window.windowHeight + (k == 0 ? -10 : 2) + (k == 3 ? 10 : 0) +
                              (k == 2 && compatibility >= 228 ? 6 : 0);
  DrawNineSlice(window.frameCells, 1, window.frameCellWidth, window.frameCellHeight, left, top, right,
                bottom);
}

void DrawHighlight(const ChoiceWindow& window) {
  const std::int32_t k = TileClass();
  // UpdateChoiceWindow keeps the counter below cursorFrames * 5, so three animation frames run f
  // through 0, 1 and 2. Index 0 of the list is the whole image, so f = 2 starts at cell 19.
  const std::int32_t f = std::min(window.cursorFrames, window.cursorCounter / kFramesPerCursorFrame);
  RuZiv::Graphics_DrawState_SetBlend(SystemVariable(kHighlightBlendVariable) + 1, window.glowBrightness);
  const auto& tops = window.choicesText.lineTops;
  const auto& heights = window.choicesText.lineHeights;
  const auto line = static_cast<std::size_t>(window.cursor);
  if (line >= tops.size() || line >= heights.size()) return;
  const std::int32_t m = Margin();
  const std::int32_t left = window.windowX + g_TileSize * 2 / 10 + m + (k == 0 ? -3 : -8) + (k == 3 ? -5 : 0);
  const std::int32_t top = window.windowY + tops[line] + m + (k == 0 ? 1 : 0);
  const std::int32_t right =
      window.windowX + window.windowWidth - m + (k == 0 ? -9 : 3) + (k >= 2 ? 10 : 0) + (k == 3 ? 8 : 0);
  const std::int32_t bottom = window.windowY + tops[line] + heights[line] + m + 3;
  DrawNineSlice(window.cursorCells, static_cast<std::size_t>(9 * f + 1), window.cursorCellWidth,
                window.cursorCellHeight, left, top, right, bottom);
}

}  // namespace

ChoiceWindow::ChoiceWindow() : choicesText(0, 0) {
  choicesText.choiceMode = 1;
  LoadChoiceWindowImages(*this);
}

ChoiceWindow::~ChoiceWindow() {
  FreeChoiceWindowImages(*this);
  // Cleared only while it still names this window, so another registered window keeps its entry.
  if (g_ChoiceWindowPtr == this) g_ChoiceWindowPtr = nullptr;
}

// Glow and animation advance on each call, even while the window is closed. The rest runs only
// when choiceFlags[0] equals messageFullyShown: both 0 for a choice on its own, both 1 for an
// attached one whose message is typed out. Then come delay, typing, fade and input, in that order.
void UpdateChoiceWindow(ChoiceWindow& window) {
  // The brightness swings from 255 at phase 0 down to 185 at phase 70 and back, in about 47
  // updates.
  window.glowPhase = (window.glowPhase + 3) % 140;
  window.glowBrightness = std::abs(window.glowPhase - 70) + 185;
  window.cursorCounter = (window.cursorCounter + 1) % (window.cursorFrames * kFramesPerCursorFrame);
  // An attached message still typing keeps the window inert.
  if (g_RunState.choiceFlags[0] != g_RunState.messageFullyShown) {
    g_RunState.choiceCursor = -1;
    return;
  }
  if (window.openDelay > 0) {
    // A fully visible frame shortens the wait: 4, 1, -2 instead of 4, 3, 2, 1, 0. The delay can
    // end below zero, so it is tested with > 0 and <= 0.
    window.openDelay -= window.frameAlpha == 255 ? 3 : 1;
    return;
  }
  AdvanceTyping(window.choicesText);
  // Fading in takes four updates: 64, 128, 192, 255.
  if (window.isActive != 0 && window.frameFades != 0) {
    window.frameAlpha = std::min(255, window.frameAlpha + 64);
  } else {
    window.frameAlpha = std::max(0, window.frameAlpha - 60);
  }
  if (window.isShown != 0) {
    if (!IsTypingFinished(window.choicesText)) return;
    // A closing update skips the line below, so a special result such as 98 in the cursor is not
    // published as a line number.
    if (TakeChoiceInput(window)) return;
    g_RunState.choiceCursor = window.cursor;
    return;
  }
  if (!g_RunState.choiceText.empty()) {
    // Set before the layout, because LayoutChoiceText may close the window again when no line
    // comes out.
    window.isShown = 1;
    g_RunState.windowFlags[0] = 1;
    window.isActive = 1;
    window.openDelay = kOpenFrames;
    LayoutChoiceText(window);
    PlaceChoiceWindow(window);
  } else if (window.isActive != 0) {
    window.isActive = 0;
    g_RunState.windowFlags[0] = 0;
  }
  g_RunState.choiceCursor = -1;
}

void LayoutChoiceText(ChoiceWindow& window) {
  // Variable 7 works once: it is read and then zeroed, so the next choice starts from 0 unless the
  // variable is set again. The value is clamped to the lines: with 3 choices 7 becomes 2, and with
  // no choices the cursor is 0.
  window.cursor = SystemVariable(kInitialCursorVariable);
  g_VariableStore.SetSystemVariable(kInitialCursorVariable, 0);
  window.cursor = std::max(0, std::min(window.cursor, g_RunState.choiceCount - 1));
  if (g_RunState.choiceFlags[0] != 0) window.openDelay = SystemVariable(kOpenDelayVariable);
  TextBlock& text = window.choicesText;
  if (!g_RunState.choiceText.empty()) {
    text.startedText.clear();
    text.requestedText = g_RunState.choiceText;
  }
  // The size has to be that of the complete text, so showAtOnce is raised for this one call and
  // then put back.
  const std::uint8_t showAtOnce = text.showAtOnce;
  text.showAtOnce = 1;
  RenderText(text, false, 1.0, 1.0, 0.0);
  text.showAtOnce = showAtOnce;
  // With no line to show, the window closes at once and answers with the cancel index, for example
  // 1 as 3. The return also keeps lineTops.back() below off an empty list.
  if (text.lineTops.empty()) {
    window.cursor = g_RunState.cancelChoiceIndex;
    CloseChoiceWindow(window);
    g_RunState.choiceCursor = window.cursor;
    return;
  }
  for (std::int32_t tried = 0, line = window.cursor; tried < g_RunState.choiceCount; ++tried) {
    if (LineSelectable(window, line)) {
      window.cursor = line;
      break;
    }
    line = (line + 1) % g_RunState.choiceCount;
  }
  window.windowWidth = *std::max_element(text.lineWidths.begin(), text.lineWidths.end()) + 26;
  // The heights are one per choice and may be none.
  const std::int32_t lastHeight = text.lineHeights.empty() ? 0 : text.lineHeights.back();
  window.windowHeight = text.lineTops.back() + lastHeight + 26;
}

void PlaceChoiceWindow(ChoiceWindow& window) {
  const std::int32_t frameMode = SystemVariable(kFrameModeVariable);
  if (frameMode == 0) {
    window.frameFades = 0;
    window.frameAlpha = 0;
  } else if (frameMode == 1) {
    window.frameFades = 1;
  }
  const std::int32_t x = SystemVariable(kChoiceXVariable);
  const std::int32_t y = SystemVariable(kChoiceYVariable);
  // x names the centre of the window, but y its top edge. The -1 defaults centre it on 10 tiles
  // across and on screen pixel 170 down: at zoom 2 a height of 94 gives 85 - 47 = 38.
  window.windowX = (x == -1 ? g_TileSize * 10 : x) - window.windowWidth / 2;
  window.windowY = y == -1 ? 170 / g_ScreenZoom - window.windowHeight / 2 : y;
  // The text origin is in screen pixels, so the zoom is applied here: windowX 100 with 16-pixel
  // tiles at zoom 2 gives (100 + 6 + 2) * 2 = 216.
  window.choicesText.originX = static_cast<float>((window.windowX + Margin() + 2) * g_ScreenZoom);
  window.choicesText.originY = static_cast<float>((window.windowY + Margin() + 2) * g_ScreenZoom);
  window.isActive = 1;
}

void DrawChoiceWindow(ChoiceWindow& window) {
  if (window.isActive == 0) return;
  if (window.frameAlpha > 0 && window.frameLoaded != 0) DrawFrame(window);
  // A fading frame has to reach full opacity before the highlight appears. The highlight is
  // painted ahead of the text so that the letters lie on top.
  if ((window.frameFades == 0 || window.frameAlpha == 255) && window.cursor >= 0 && window.cursorLoaded != 0)
    DrawHighlight(window);
  RuZiv::Graphics_DrawState_SetBlend(0, 255);
  if (window.openDelay <= 0) RenderText(window.choicesText, true, 1.0, 1.0, 0.0);
}

// Callers put the result into the cursor first. It is delivered before SetChoiceOwner drops the
// owner, since the delivery depends on one being set. With choiceText left filled, a later update
// would open the window again.
void CloseChoiceWindow(ChoiceWindow& window) {
  window.choicesText.requestedText.clear();
  window.isShown = 0;
  window.isActive = 0;
  if (g_RunState.choiceOwner != nullptr) DeliverChoiceResult(window.cursor + 2);
  g_RunState.choiceText.clear();
  SetChoiceOwner(nullptr, 0);
  g_RunState.windowFlags[0] = 0;
  g_RunState.closeChoiceRequest = 0;
  g_RunState.closeMessageRequest = 0;
  window.frameAlpha = 0;
  // An attached message sees this in its own update and closes too; CloseMessageWindow then sets
  // it back to 0.
  g_RunState.closeMessageWithChoice = g_RunState.choiceFlags[0];
}

// Frees the old images first, so it also serves as a reload. An image that fails to load leaves
// its loaded flag and cell sizes at 0, and its part is not drawn.
void LoadChoiceWindowImages(ChoiceWindow& window) {
  FreeChoiceWindowImages(window);
  const WindowImageSetting frame = ReadWindowImageSetting(kChoiceFrameImage);
  const WindowImageSetting cursor = ReadWindowImageSetting(kChoiceCursorImage);
  window.cursorFrames = cursor.cells;
  const std::int32_t frameImage = LoadDividedGraphic(frame.name, 3, 3, &window.frameCells, false);
  window.frameLoaded = frameImage != -1 ? 1 : 0;
  window.frameCellWidth = 0;
  window.frameCellHeight = 0;
  if (frameImage != -1) {
    int width = 0;
    int height = 0;
    RuZiv::Graphics_Graph_QuerySize(frameImage, &width, &height);
    window.frameCellWidth = width / 3;
    window.frameCellHeight = height / 3;
  }
  window.cursorImage =
      LoadDividedGraphic(cursor.name, 3, 3 * window.cursorFrames, &window.cursorCells, false);
  window.cursorLoaded = window.cursorImage != -1 ? 1 : 0;
  window.cursorCellWidth = 0;
  window.cursorCellHeight = 0;
  if (window.cursorImage == -1) return;
  int width = 0;
  int height = 0;
  RuZiv::Graphics_Graph_QuerySize(window.cursorImage, &width, &height);
  window.cursorCellWidth = width / 3;
  window.cursorCellHeight = height / (3 * window.cursorFrames);
  // An image with fewer pixels than rows rounds down to 0, for example 24 pixels over 9 animation
  // frames: 24 / 27.
  if (window.cursorCellHeight == 0) {
    ReportError(
        LookupMessage("システムデータベース タイプ10「ウィンドウ画像」、データ2の"),
        LookupMessage("選択肢カーソル指定の「縦分割数」が[画像サイズ/3]を超えています！"),
        LookupMessage("「縦分割数」を減らしてください。一部環境でゲームが強制終了する可能性があります。"));
  }
}

void FreeChoiceWindowImages(ChoiceWindow& window) {
  // The whole images are the first of their lists; the cells cut from them
  // go first.
  window.cursorLoaded = 0;
  window.cursorImage = -1;
  // Negative entries are skipped, and the lists end up empty, so a second call finds nothing to
  // delete.
  for (auto* cells : {&window.frameCells, &window.cursorCells})
    for (auto handle = cells->rbegin(); handle != cells->rend(); ++handle)
      if (*handle >= 0) RuZiv::Graphics_Graph_Delete(*handle);
  window.frameCells.clear();
  window.cursorCells.clear();
}
