// The picture command: shows image files, window images and shapes over a
// range of picture numbers, moves and erases them, and drops their queued
// commands. Every integer argument but the command word, the packed colour
// and the string-variable id goes through variable resolution. Shows of a
// string picture, of a name held in a string variable and of four free
// corners are not built yet and do nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/pictures/picture_show.h"
#include "game/scene/current_map.h"

namespace {

enum PictureOperation : std::int32_t { kShow = 0, kMove = 1, kErase = 2, kCancelDelays = 3 };
enum ShowKind : std::int32_t { kFileByName = 0, kSizedByName = 3 };
constexpr std::int32_t kRangeBit = 1 << 24;
constexpr std::int32_t kOnMapBit = 1 << 25;
constexpr std::int32_t kCornersBit = 1 << 26;
constexpr std::int32_t kTileEdgesBit = 1 << 27;
// In the colour argument: the colour comes from three percent arguments.
constexpr std::int32_t kColourFromArguments = 1 << 25;
constexpr std::int32_t kUnchangedColour = 0x646464;

struct Reader {
  EventInterpreter& interpreter;
  const EventCommand& command;

  std::size_t count() const { return command.args.size(); }
  std::int32_t Value(std::size_t index) const { return interpreter.GetVarRelative(ArgAt(command, index)); }
  std::int32_t Optional(std::size_t index, std::size_t needed, std::int32_t absent) const {
    return count() >= needed ? Value(index) : absent;
  }
  std::int32_t Colour() const {
    if (count() < 14) return kUnchangedColour;
    const std::int32_t colour = ArgAt(command, 13);
    if ((colour & kColourFromArguments) == 0) return colour;
    const auto percent = [this](std::size_t i) { return std::clamp(Value(i), 0, 200); };
    return percent(16) * 65536 + percent(17) * 256 + percent(18);
  }
  void Zooms(std::int32_t mode, std::int32_t& x, std::int32_t& y) const {
    const std::int32_t zoom = Value(10);
    switch (mode) {
      case 0:
        x = y = zoom;
        break;
      case 1:
        x = 100;
        y = zoom;
        break;
      case 2:
        x = zoom;
        y = 100;
        break;
      case 3:
        x = zoom;
        y = Value(19);
        break;
      case 4:
        x = y = kKeepPictureValue;
        break;
      default:
        x = y = 100;
        break;
    }
  }
  // The range first..last: argument 2 to the range end when asked for.
  void Range(std::int32_t word, std::size_t endIndex, std::int32_t& first, std::int32_t& last) const {
    first = last = Value(2);
    if ((word & kRangeBit) == 0 || count() < endIndex + 1) return;
    const std::int32_t end = Value(endIndex);
    first = std::min(first, end);
    last = std::max(last, end);
  }
};

void NoteShownBy(const EventInterpreter& interpreter, std::int32_t first, std::int32_t last) {
  for (PictureRecord& record : g_PictureList.records) {
    if (record.number < first || record.number > last) continue;
    record.shownByOrigin = {g_CurrentMap.mapId, interpreter.mapEvent, interpreter.commonEvent,
                            interpreter.line};
  }
}

}  // namespace

CommandResult ExecPicture(EventInterpreter& interpreter) {
  const Reader in{interpreter, *interpreter.current};
  const std::int32_t word = ArgAt(in.command, 1);
  const std::int32_t operation = word & 0xF;
  const std::int32_t kind = (word >> 4) & 0xF;
  const std::int32_t blend = (word >> 8) & 0xF;
  const bool relative = ((word >> 16) & 0xF) == 1;
  const std::int32_t zoomMode = (word >> 20) & 0xF;
  std::int32_t first = 0;
  std::int32_t last = 0;
  switch (operation) {
    case kShow: {
      if ((kind != kFileByName && kind != kSizedByName) || (word & kCornersBit) != 0) break;
      PictureShowParameters show;
      show.name = StringAt(in.command, 0);
      show.sized = kind == kSizedByName;
      show.frames = in.Value(3);
      show.divisionsX = in.Value(4);
      show.divisionsY = in.Value(5);
      show.pattern = in.Value(6);
      show.opacity = in.Value(7);
      show.x = in.Value(8);
      show.y = in.Value(9);
      in.Zooms(zoomMode, show.zoomX, show.zoomY);
      show.angle = in.Value(11);
      show.anchor = (word >> 12) & 0xF;
      show.colour = in.Colour();
      show.delay = in.Optional(14, 15, 0);
      show.relative = relative;
      show.blendCode = blend | ((word & kOnMapBit) != 0 ? kPictureOnMapFlag : 0) |
                       ((word & kTileEdgesBit) != 0 ? kPictureTileEdgesFlag : 0);
      in.Range(word, 15, first, last);
      ShowPictures(first, last, show);
      NoteShownBy(interpreter, first, last);
      break;
    }
    case kMove: {
      if ((word & kCornersBit) != 0) break;
      PictureMoveParameters move;
      move.frames = in.Value(3);
      move.pattern = in.Value(6);
      move.opacity = in.Value(7);
      move.x = in.Value(8);
      move.y = in.Value(9);
      in.Zooms(zoomMode, move.zoomX, move.zoomY);
      move.angle = in.Value(11);
      move.blendCode = blend;
      move.colour = in.Colour();
      move.delay = in.Optional(14, 15, 0);
      move.relative = relative;
      in.Range(word, 15, first, last);
      MovePictures(first, last, move);
      break;
    }
    case kErase:
      in.Range(word, 6, first, last);
      ErasePictures(first, last, in.Value(3), in.Optional(4, 5, 0), kKeepPictureColour);
      break;
    case kCancelDelays:
      in.Range(word, 3, first, last);
      for (PictureRecord& record : g_PictureList.records) {
        if (record.number < first || record.number > last) continue;
        record.delayedCommands.clear();
        record.pendingNames.clear();
      }
      break;
    default:
      break;
  }
  return CommandResult::Next;
}
