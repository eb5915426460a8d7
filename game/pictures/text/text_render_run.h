#pragma once
// The state of one RenderText call, shared by the renderer's source files
// only: the settings read at the start of the call and the layout state that
// the control codes change.

#include <cstdint>
#include <string>

#include "game/pictures/text/text_block.h"

struct TextRenderRun {
  TextBlock& block;
  bool draw;
  double zoomX;
  double zoomY;
  double angle;

  // Read from the game data and the settings once per call.
  std::int32_t compatibilityVersion;
  std::int32_t screenWidth;  // data units
  std::int32_t screenHeight;
  std::int32_t textScalePercent;
  std::int32_t thickness;

  // Layout state, reset at every call.
  std::int32_t lineHeight = 0;
  std::int32_t letterSpacing = 0;
  bool instantMode = false;
  std::int32_t alignment = 0;
  std::int32_t shadowOffset = 0;
  std::int32_t imageScalePercent = 100;
  std::int32_t lineStartX = 0;
  std::int32_t lineGapOverride = kLineGapUnset;
  std::int32_t antiAlias = 0;
  std::int32_t charGapPerByte = 0;
  std::int32_t baselineFactor = 2;
  std::int32_t drawnCount = 0;

  static constexpr std::int32_t kLineGapUnset = -1000000;
};

// The handle of the current font (face, outline, kind) at `fontSize`, made
// when missing.
std::int32_t CurrentFontHandle(TextRenderRun& run, std::int32_t fontSize);

// Horizontal shift of the current line for centred and right alignment,
// from the line tables of the last measuring call.
std::int32_t AlignOffset(const TextRenderRun& run);

// Draws `character` (shadow first) in the call's mode: rotated, plain or
// scaled. `x` and `y` are pen-like positions relative to the origin (x
// before zoom, y the baseline before zoom). The result of the glyph draw.
int DrawTextPiece(const TextRenderRun& run, const std::string& character, std::int32_t x, std::int32_t y,
                  std::uint32_t colour, std::uint32_t edgeColour, std::uint32_t shadowColour,
                  std::int32_t handle);

// The colour the fill colour index names; an index outside the table (no
// text colours at all, or ruby's colour 13 in a short table) draws in the
// default colour rather than reading past the table.
std::uint32_t FillColour(const TextBlock& block, std::int32_t index);

// Applies the control code whose 0x01 was just read (readPos after it).
void ApplyControlCode(TextRenderRun& run);

// The glyph at [charStart, readPos): laid out, drawn when visible, advanced.
void RenderGlyph(TextRenderRun& run, const std::string& character);
