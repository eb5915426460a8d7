#pragma once
// The choice window: shows the choice command's texts one per line, moves a
// glowing highlight over them by the direction keys or the mouse, and hands
// the chosen line to the waiting interpreter (choice n as n + 2, the branch
// keys' 98, 99 and the close request's 100 as 100, 101, 102). Attached to a
// message it waits until the message is typed out and closes it when it
// closes. The map scene owns one and updates and draws it every frame.

#include <cstdint>
#include <vector>

#include "game/pictures/text/text_block.h"

struct ChoiceWindow {
  // The text at (0, 0) in choice mode, then LoadChoiceWindowImages.
  ChoiceWindow();
  // Deletes the images.
  ~ChoiceWindow();
  ChoiceWindow(const ChoiceWindow&) = delete;
  ChoiceWindow& operator=(const ChoiceWindow&) = delete;

  TextBlock choicesText;
  // 1: the frame fades in and the highlight waits for it; 0: no frame.
  std::int32_t frameFades = 0;
  std::uint8_t isShown = 0;
  // The whole image, then its 3 x 3 cells in reading order; the highlight's
  // cells are 3 x 3 per animation frame, the frames stacked vertically.
  std::vector<std::int32_t> frameCells;
  std::vector<std::int32_t> cursorCells;
  std::int32_t frameCellWidth = 0;
  std::int32_t cursorCellWidth = 0;
  std::int32_t frameCellHeight = 0;
  std::int32_t cursorCellHeight = 0;
  std::int32_t cursorFrames = 1;
  // 5 frames per animation frame of the highlight.
  std::int32_t cursorCounter = 0;
  std::int32_t cursorImage = -1;
  // Frame opacity 0..255.
  std::int32_t frameAlpha = 0;
  // The highlight's glow: the phase 0..139 in steps of 3, the brightness
  // |phase - 70| + 185.
  std::int32_t glowPhase = 0;
  std::int32_t glowBrightness = 0;
  // The selected line.
  std::int32_t cursor = 0;
  // Placed and drawn.
  std::int32_t isActive = 0;
  // Position and size in data units (pixels at zoom 1).
  std::int32_t windowX = 0;
  std::int32_t windowY = 0;
  std::int32_t windowWidth = 0;
  std::int32_t windowHeight = 0;
  // Frames before the window reacts and draws its text.
  std::int32_t openDelay = 0;
  std::uint8_t frameLoaded = 0;
  std::uint8_t cursorLoaded = 0;
};

void UpdateChoiceWindow(ChoiceWindow& window);
void DrawChoiceWindow(ChoiceWindow& window);
// The open steps: the text measured and the cursor set, then the place.
void LayoutChoiceText(ChoiceWindow& window);
void PlaceChoiceWindow(ChoiceWindow& window);
// Delivers the cursor + 2 to the waiting interpreter and closes.
void CloseChoiceWindow(ChoiceWindow& window);
void LoadChoiceWindowImages(ChoiceWindow& window);
void FreeChoiceWindowImages(ChoiceWindow& window);

// The scene's choice window, for the graphics reloads; null when none.
extern ChoiceWindow* g_ChoiceWindowPtr;
