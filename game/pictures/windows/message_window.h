#pragma once
// The message window: picks up the text the message command left in the run
// state, types it out after its open delay, pauses at key waits, shows the
// waiting indicator once typed, and closes on a press (or with its choice
// window, or on the close request), which releases the waiting interpreter.
// The map scene owns one, updates it every frame and draws it after the map
// and the pictures.

#include <cstdint>

#include "game/pictures/text/text_block.h"

struct MessageWindow {
  // The text at (0, 0), then LoadMessageWindowImage.
  MessageWindow();
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  TextBlock messageText;
  std::uint8_t isOpen = 0;
  std::uint8_t indicatorShown = 0;
  // The indicator's graph; -1 when it could not be loaded.
  std::int32_t indicatorImage = -1;
  // 1 once the window was placed for the current message.
  std::int32_t isPlaced = 0;
  // The y of the text origin in pixels.
  std::int32_t windowY = 0;
  // Frames before typing starts and the text is drawn.
  std::int32_t openDelay = 0;
  // The indicator's animation: 5 frames per cell; the cells are stacked
  // vertically in its image.
  std::int32_t indicatorCounter = 0;
  std::int32_t indicatorCells = 1;
  std::int32_t indicatorWidth = 0;
  std::int32_t indicatorHeight = 0;
  std::uint8_t indicatorLoaded = 0;
};

// Once per map-scene frame.
void UpdateMessageWindow(MessageWindow& window);
// Once per drawn frame, after the map and the pictures.
void DrawMessageWindow(MessageWindow& window);
// The open steps: the typing run started and measured, then the origin.
void LayoutMessageText(MessageWindow& window);
void PlaceMessageWindow(MessageWindow& window);
// Closes and releases the interpreter that waits for the message.
void CloseMessageWindow(MessageWindow& window);
// (Re)loads the indicator image; the window starts closed.
void LoadMessageWindowImage(MessageWindow& window);
// The next drawing rebuilds the text colours.
void MarkMessageWindowReady(MessageWindow& window);

// The scene's message window, for the graphics reloads; null when none.
extern MessageWindow* g_MessageWindowPtr;
