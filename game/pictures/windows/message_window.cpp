/*
 * Carries a message from opening to closing, one step per frame. UpdateMessageWindow opens it when
 * g_RunState.messageText is filled, sits out the delay, advances the typing and hands the open
 * window to UpdateOpenMessage, which waits for keys and closes it. DrawMessageWindow paints the
 * indicator and the text. With a choice attached, the two windows signal each other through
 * g_RunState: the message reports messageFullyShown, and the choice window answers with
 * closeMessageWithChoice.
 */
#include "game/pictures/windows/message_window.h"

#include <algorithm>

#include "game/data/variables/variable_store.h"
#include "game/shell/state/window_owners.h"
#include "game/pictures/graphic_cache.h"
#include "game/pictures/text/text_renderer.h"
#include "game/pictures/windows/window_images.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"

MessageWindow* g_MessageWindowPtr = nullptr;

namespace {

// The system variables the window reads.
constexpr std::int32_t kMessageXVariable = 1;
constexpr std::int32_t kMessageYVariable = 2;
constexpr std::int32_t kIndicatorXVariable = 5;
constexpr std::int32_t kIndicatorYVariable = 6;
constexpr std::int32_t kTypingSpeedVariable = 9;
constexpr std::int32_t kOpenDelayVariable = 10;
constexpr std::int32_t kMouseInputVariable = 73;

constexpr std::int32_t kFramesPerIndicatorCell = 5;
constexpr std::size_t kDecisionButton = 0;
constexpr std::size_t kCancelButton = 1;

std::int32_t SystemVariable(std::int32_t number) { return g_VariableStore.GetSystemVariable(number); }

// The decision or cancel button, or the left mouse button when the game lets
// the mouse work the message, went down this frame.
bool AdvancePressed() {
  if (g_GameInput.gameButtonPressed[kDecisionButton] != 0 ||
      g_GameInput.gameButtonPressed[kCancelButton] != 0)
    return true;
  return SystemVariable(kMouseInputVariable) == 1 && g_GameInput.mousePressed[kMouseLeft] != 0;
}

void OpenMessage(MessageWindow& window) {
  window.isOpen = 1;
  g_RunState.windowFlags[0] = 1;
  LayoutMessageText(window);
  PlaceMessageWindow(window);
  window.isPlaced = 1;
}

// The open window once its delay is over: key waits, the end of the typing
// and what closes it.
void UpdateOpenMessage(MessageWindow& window) {
  // A close request is honoured only without an attached choice; otherwise the choice decides when
  // the message goes.
  if (g_RunState.choiceFlags[0] == 0 && g_RunState.closeMessageRequest != 0) {
    CloseMessageWindow(window);
    return;
  }
  if (window.messageText.waitingForKey != 0) {
    window.indicatorShown = 1;
    // The press resumes the typing at the next frame; it does not close.
    if (AdvancePressed()) window.messageText.waitingForKey = 0;
    return;
  }
  if (!IsTypingFinished(window.messageText)) return;
  // Raised anew each frame, because UpdateMessageWindow clears it at the start; an attached choice
  // window stays inert without it.
  g_RunState.messageFullyShown = 1;
  window.indicatorShown = 1;
  if (g_RunState.choiceFlags[0] == 0) {
    if (AdvancePressed() || window.messageText.autoClose != 0) CloseMessageWindow(window);
  } else {
    // The choice window takes the input and closes the message with it.
    window.indicatorShown = 0;
    if (g_RunState.closeMessageWithChoice != 0) CloseMessageWindow(window);
  }
}

// One cell of the indicator stretched to twice its size at zoom 2.
void DrawIndicatorCellStretched(const MessageWindow& window, std::int32_t cellTop, std::int32_t cellHeight,
                                std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // The cut cell serves this one draw and is deleted below; otherwise each drawn frame would leave
  // a handle behind.
  const RuZiv::ObjectHandle cell =
      RuZiv::Graphics_Graph_Derive(0, cellTop, window.indicatorWidth, cellHeight, window.indicatorImage);
  RuZiv::Graphics_Graph_DrawStretched(x1, y1, x2, y2, cell, 1);
  RuZiv::Graphics_Graph_Delete(cell);
}

void DrawIndicator(const MessageWindow& window) {
  if (g_GameIni.SoftModeFlag == 1) {
    RuZiv::Graphics_DrawState_SetBlend(1, 254);
  } else {
    RuZiv::Graphics_DrawState_SetBlend(0, 255);
  }
  // The cells are stacked vertically: an image 64 high with 4 cells has cells of 16, and counter
  // 12 picks cell 12 / 5 = 2, at row 32. Dividing first keeps the offset on whole cells.
  const std::int32_t cellHeight = window.indicatorHeight / window.indicatorCells;
  const std::int32_t cellTop = window.indicatorCounter / kFramesPerIndicatorCell * cellHeight;
  const std::int32_t w = window.indicatorWidth;
  const std::int32_t x0 = SystemVariable(kIndicatorXVariable) - w / 2;
  const std::int32_t messageY = SystemVariable(kMessageYVariable);
  // With the message at its default height the indicator sits near the bottom: a screen 480 high
  // gives 454. At zoom 2 with 16-pixel tiles and cells 16 high, the lower edge is 2 * (227 + 16) =
  // 486, twice the cell height below.
  if (messageY == -1) {
    const auto y = static_cast<std::int32_t>(g_ScreenHeight * 14.2 / 15.0);
    if (g_ScreenZoom == 2) {
      DrawIndicatorCellStretched(window, cellTop, cellHeight, 2 * x0, y, 2 * (x0 + w),
                                 2 * (static_cast<std::int32_t>(g_TileSize * 14.2) + cellHeight));
    } else {
      RuZiv::Graphics_Graph_DrawRect(x0, y, 0, cellTop, w, cellHeight, window.indicatorImage, 1, 0, 0);
    }
    return;
  }
  // Variable 6 counts from the message's own y, and the sum is capped: on a screen 480 high, 80 +
  // 400 is pulled back to 464.
  std::int32_t y0 = std::min(static_cast<std::int32_t>(g_ScreenHeight * 14.5 / 15.0),
                             SystemVariable(kIndicatorYVariable) + messageY);
  if (y0 < 0) y0 = 0;
  if (g_ScreenZoom == 2) {
    DrawIndicatorCellStretched(window, cellTop, cellHeight, 2 * x0, 2 * y0, 2 * x0 + 2 * w,
                               2 * y0 + 2 * window.indicatorHeight / window.indicatorCells);
  } else {
    RuZiv::Graphics_Graph_DrawRect(x0, y0, 0, cellTop, w, cellHeight, window.indicatorImage, 1, 0, 0);
  }
}

}  // namespace

MessageWindow::MessageWindow() : messageText(0, 0) { LoadMessageWindowImage(*this); }

MessageWindow::~MessageWindow() {
  if (indicatorImage != -1) RuZiv::Graphics_Graph_Delete(indicatorImage);
  if (g_MessageWindowPtr == this) g_MessageWindowPtr = nullptr;
}

void UpdateMessageWindow(MessageWindow& window) {
  g_RunState.messageWindowValue = window.isOpen != 0 ? 1 : 0;
  g_RunState.messageFullyShown = 0;
  window.indicatorCounter = (window.indicatorCounter + 1) % (window.indicatorCells * kFramesPerIndicatorCell);
  // Typing stands still during the delay. The window is placed again as the delay ends, so
  // positions changed meanwhile in the system variables take effect.
  if (window.openDelay > 0) {
    if (--window.openDelay == 0) PlaceMessageWindow(window);
    return;
  }
  AdvanceTyping(window.messageText);
  if (window.isOpen != 0) {
    UpdateOpenMessage(window);
    return;
  }
  if (!g_RunState.messageText.empty()) {
    OpenMessage(window);
  } else if (window.isPlaced != 0) {
    // CloseMessageWindow leaves isPlaced set; it is cleared here, in a later update that finds no
    // new text.
    window.isPlaced = 0;
    g_RunState.windowFlags[0] = 0;
  }
}

void DrawMessageWindow(MessageWindow& window) {
  if (window.indicatorLoaded != 0 && window.indicatorShown != 0 && window.indicatorImage != -1)
    DrawIndicator(window);
  if (window.openDelay <= 0) {
    RuZiv::Graphics_DrawState_SetBlend(0, 255);
    RenderText(window.messageText, true, 1.0, 1.0, 0.0);
  }
}

void LayoutMessageText(MessageWindow& window) {
  window.messageText.typingSpeed = SystemVariable(kTypingSpeedVariable);
  if (!g_RunState.messageText.empty()) {
    // Without this, a message equal to the last one would not differ from startedText.
    window.messageText.startedText.clear();
    window.messageText.requestedText = g_RunState.messageText;
  }
  window.openDelay = SystemVariable(kOpenDelayVariable);
  RenderText(window.messageText, false, 1.0, 1.0, 0.0);
}

void PlaceMessageWindow(MessageWindow& window) {
  const std::int32_t x = SystemVariable(kMessageXVariable);
  const std::int32_t y = SystemVariable(kMessageYVariable);
  // The default left edge is a fortieth of the screen width, 16 for 640. windowY below is kept in
  // screen pixels, unlike the choice window's, which is in data units.
  window.messageText.originX = static_cast<float>(x == -1 ? g_ScreenWidth / 2 / 20 : x * g_ScreenZoom);
  window.windowY = y == -1 ? static_cast<std::int32_t>(g_ScreenHeight * 9.5 / 15.0) : y * g_ScreenZoom;
  window.messageText.originY = static_cast<float>(window.windowY);
  window.isPlaced = 1;
}

// The owner's wait is cleared before SetMessageOwner drops the owner. messageText has to be
// emptied, or the next update would open the message again. Clearing choiceFlags[0] ends the link
// to the choice window.
void CloseMessageWindow(MessageWindow& window) {
  window.indicatorShown = 0;
  window.messageText.requestedText.clear();
  window.isOpen = 0;
  if (g_RunState.messageActive != -1) ClearMessageOwnerWait();
  g_RunState.closeMessageRequest = 0;
  g_RunState.messageText.clear();
  SetMessageOwner(-1, nullptr);
  g_RunState.windowFlags[0] = 0;
  g_RunState.choiceFlags[0] = 0;
  g_RunState.closeMessageWithChoice = 0;
}

// A reload also resets the window state but leaves g_RunState.messageText alone, so a message
// still held there is opened and laid out anew by the next update.
void LoadMessageWindowImage(MessageWindow& window) {
  if (window.indicatorImage != -1) RuZiv::Graphics_Graph_Delete(window.indicatorImage);
  window.isOpen = 0;
  window.indicatorShown = 0;
  window.isPlaced = 0;
  window.windowY = 0;
  window.openDelay = 0;
  const WindowImageSetting setting = ReadWindowImageSetting(kMessageIndicatorImage);
  window.indicatorCells = setting.cells;
  // Loaded whole, as a single cell; the animation cells are picked out when drawing.
  window.indicatorImage = LoadDividedGraphic(setting.name, 1, 1, nullptr, false);
  window.indicatorLoaded = window.indicatorImage != -1 ? 1 : 0;
  MarkMessageWindowReady(window);
  int width = 0;
  int height = 0;
  if (window.indicatorImage != -1) RuZiv::Graphics_Graph_QuerySize(window.indicatorImage, &width, &height);
  window.indicatorWidth = width;
  window.indicatorHeight = height;
  window.indicatorCounter = 0;
}

// Only marks the text's colours as stale; the window's own state stays as it is.
void MarkMessageWindowReady(MessageWindow& window) { window.messageText.coloursStale = 1; }
