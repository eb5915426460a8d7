/*
 * Builds the notice board as map data and paints the pictures it needs. NoticeBoard puts SignText
 * into a one-page event that names the board's sheet, and SignFiles encodes the three drawings as
 * PNG files. Each drawing is painted back to front, later shapes covering earlier ones.
 */
#include "tools/sample_game/scenes/sample_sign.h"

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/art/png_encoding.h"

namespace sample_game {

namespace {

constexpr Rgba kWood{150, 100, 50};
constexpr Rgba kDarkWood{90, 56, 24};
constexpr Rgba kPaper{236, 226, 196};
constexpr Rgba kInk{60, 50, 40};
constexpr Rgba kSkin{240, 200, 160};
constexpr Rgba kHair{230, 230, 230};
constexpr Rgba kRobe{60, 90, 160};
constexpr Rgba kFlame{255, 200, 60};
constexpr Rgba kGlass{255, 240, 180};
constexpr Rgba kIron{70, 70, 80};

void DrawBoard(Canvas& sheet, int x, int y) {
  sheet.FillRect(x + 14, y + 18, 4, 14, kDarkWood);
  sheet.FillRect(x + 3, y + 4, 26, 16, kDarkWood);
  sheet.FillRect(x + 4, y + 5, 24, 14, kWood);
  sheet.FillRect(x + 7, y + 7, 18, 10, kPaper);
  // The ink lines are 14, 10 and 14 pixels wide at rows 9, 12 and 15, inside the paper's rows 7 to
  // 16.
  for (int line = 0; line < 3; ++line) sheet.FillRect(x + 9, y + 9 + 3 * line, 14 - 4 * (line % 2), 1, kInk);
}

}  // namespace

// The face's path is spelled out here instead of taken from kSignFaceFile, so the two must change
// together.
std::string SignText() {
  return "\\c[3]【お知らせ】\\c[0] \\i[1] Lantern Hill\n"
         "\\r[灯台,とうだい]の丘へようこそ！\n"
         "\\img[Picture/SignFace.png]\\f[16]村長より：夜道に気をつけて。\\f[24]\n"
         "\\E\\c[4]Good luck, traveller!";
}

MapEventData NoticeBoard() {
  MapEventData event(1);
  event.name = "Notice board";
  event.x = 6;
  event.y = 8;
  EventPage page;
  page.graphic.fileName = kSignSheetFile;
  page.conditions.trigger = kTriggerConfirmKey;
  page.commands = {test_gamedata::Command({CmdMessage}, 0, {SignText()}),
                   test_gamedata::Command({CmdEndOfList}, 0)};
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

Canvas DrawSignSheet() {
  Canvas sheet(96, 128);
  // All twelve 32 x 32 cells hold the same board, so its look does not depend on the cell shown.
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) DrawBoard(sheet, column * 32, row * 32);
  return sheet;
}

Canvas DrawSignFace() {
  Canvas face(48, 48, Rgba{40, 40, 60});
  // Centred on row 48, just below the last row, so only the upper half shows, as shoulders.
  face.FillEllipse(24, 48, 20, 12, kRobe);
  face.FillCircle(24, 22, 14, kSkin);
  face.FillEllipse(24, 10, 14, 6, kHair);
  face.FillEllipse(24, 33, 9, 6, kHair);  // beard
  face.FillRect(17, 20, 4, 2, kInk);
  face.FillRect(27, 20, 4, 2, kInk);
  return face;
}

Canvas DrawSignIcon() {
  Canvas icon(24, 24);
  icon.FillRect(10, 1, 4, 3, kIron);
  icon.FillRect(6, 4, 12, 3, kIron);
  icon.FillRect(7, 7, 10, 12, kGlass);
  icon.FillCircle(12, 13, 3, kFlame);
  icon.FillRect(6, 19, 12, 3, kIron);
  return icon;
}

std::vector<GameFile> SignFiles(const std::string& dataFolder) {
  // The paths are joined without a separator, so the folder has to end in one.
  return {{dataFolder + kSignSheetFile, EncodePng(DrawSignSheet())},
          {dataFolder + kSignFaceFile, EncodePng(DrawSignFace())},
          {dataFolder + kSignIconFile, EncodePng(DrawSignIcon())}};
}

}  // namespace sample_game
