/*
 * Carries out one picture command in two steps. ReadPictureCommand cuts the operation and options
 * out of the command word, argument 1, and fills the matching part of a request through a Reader,
 * which resolves variables on the way. RunPictureCommand then works from that request alone and
 * picks the picture function to call.
 */
#include "game/interpreter/screen/picture_command_request.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "game/shell/text/control_code_text.h"
#include "game/data/text/text_escapes.h"
#include "game/interpreter/command_args.h"

namespace {

// The command word packs four-bit fields below these flags: operation from bit 0, content kind
// from 4, blend from 8, anchor from 12, relative from 16 (only the value 1 counts) and zoom mode
// from 20. Bit 25 also serves the colour, but in argument 13, so the two do not clash.
constexpr std::int32_t kRangeBit = 1 << 24;
constexpr std::int32_t kOnMapBit = 1 << 25;
constexpr std::int32_t kCornersBit = 1 << 26;
constexpr std::int32_t kTileEdgesBit = 1 << 27;
// In the colour argument: the colour comes from three percent arguments.
constexpr std::int32_t kColourFromArguments = 1 << 25;
constexpr std::int32_t kMostColourPercent = 200;

// Holds references only, so it must not outlive the interpreter or the command.
class Reader {
 public:
  Reader(EventInterpreter& interpreter, const EventCommand& command)
      : interpreter_(interpreter), command_(command) {}

  std::size_t Count() const { return command_.args.size(); }
  std::int32_t Raw(std::size_t index) const { return ArgAt(command_, index); }
  std::int32_t Value(std::size_t index) const { return interpreter_.GetVarRelative(Raw(index)); }
  bool Has(std::size_t index) const { return Count() > index; }

  std::int32_t Colour() const {
    if (!Has(13)) return kNeutralPictureColour;
    const std::int32_t colour = Raw(13);
    if ((colour & kColourFromArguments) == 0) return colour;
    // The clamp keeps each part inside its own byte: percents of 100, 50 and 250 give 100 * 65536
    // + 50 * 256 + 200 = 6566600.
    const auto percent = [this](std::size_t i) { return std::clamp(Value(i), 0, kMostColourPercent); };
    const std::int32_t red = percent(16);
    const std::int32_t green = percent(17);
    return red * 65536 + green * 256 + percent(18);
  }

  // Modes 1 and 2 fix one axis at 100 and read the other from argument 10; only mode 3 reads
  // argument 19. Modes above 4 give 100 for both.
  void Zooms(std::int32_t mode, std::int32_t& x, std::int32_t& y) const {
    switch (mode) {
      case 0:
        x = y = Value(10);
        break;
      case 1:
        x = 100;
        y = Value(10);
        break;
      case 2:
        x = Value(10);
        y = 100;
        break;
      case 3:
        x = Value(10);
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

  // first..last: argument 2, or argument 2 to the range end (either order)
  // when the word asks for a range and the end argument is there.
  void Range(std::int32_t word, std::size_t endIndex, std::int32_t& first, std::int32_t& last) const {
    first = last = Value(2);
    if ((word & kRangeBit) == 0 || !Has(endIndex)) return;
    // With 8 in argument 2 and an end of 5, the range becomes 5 to 8. LogPictureWatch relies on
    // this order.
    const std::int32_t end = Value(endIndex);
    first = std::min(first, end);
    last = std::max(last, end);
  }

  // The first corner shares arguments 8 and 9 with the plain position; the other three follow from
  // argument 20.
  std::array<std::int32_t, 8> Corners() const {
    return {Value(8), Value(9), Value(20), Value(21), Value(22), Value(23), Value(24), Value(25)};
  }

  // The variable kinds pass argument 12 raw, because the lookup wants the ID itself and not a
  // value read through it. A file name is reduced to one line, while a sized image's text may keep
  // its line breaks.
  std::string ShowName(std::int32_t kind) const {
    switch (kind) {
      case kContentFileByVariable:
        return ControlCodesToOneLineText(interpreter_.GetStringVarRelative(Raw(12)));
      case kContentSizedByVariable:
        return ControlCodesToText(interpreter_.GetStringVarRelative(Raw(12)));
      case kContentText:
        return ExpandTextEscapes(StringAt(command_, 0), interpreter_.mapEvent, interpreter_.commonEvent,
                                 interpreter_.startMap);
      default:
        return StringAt(command_, 0);
    }
  }

 private:
  EventInterpreter& interpreter_;
  const EventCommand& command_;
};

void ReadShow(const Reader& in, std::int32_t word, PictureCommandRequest& r) {
  PictureShowParameters& show = r.show;
  if (r.contentKind > kContentSizedByVariable) return;
  show.name = in.ShowName(r.contentKind);
  show.sized = r.contentKind == kContentSizedByName || r.contentKind == kContentSizedByVariable;
  const bool imageKind = r.contentKind == kContentFileByName || r.contentKind == kContentFileByVariable;
  // Texts and sized images ignore the corners bit and go on to read a position and an angle.
  r.freeTransform = imageKind && (word & kCornersBit) != 0;
  show.frames = in.Value(3);
  if (r.contentKind != kContentText) {
    show.divisionsX = in.Value(4);
    show.divisionsY = in.Value(5);
  }
  show.pattern = in.Value(6);
  show.opacity = in.Value(7);
  if (r.freeTransform) {
    show.corners = in.Corners();
    // Replaces the zooms that ReadPictureCommand has already stored, so those must be set before
    // this call.
    show.zoomX = show.zoomY = show.angle = kKeepPictureValue;
  } else {
    show.x = in.Value(8);
    show.y = in.Value(9);
    show.angle = in.Value(11);
  }
  show.anchor = (word >> 12) & 0xF;
  // A window image's tile flag wins over the map flag.
  show.blendCode = ((word >> 8) & 0xF) + ((word & kTileEdgesBit) != 0 ? kPictureTileEdgesFlag
                                          : (word & kOnMapBit) != 0   ? kPictureOnMapFlag
                                                                      : 0);
}

void ReadMove(const Reader& in, std::int32_t word, PictureCommandRequest& r) {
  PictureMoveParameters& move = r.move;
  // Unlike a show, a move heeds the corners bit whatever the content kind says.
  r.freeTransform = (word & kCornersBit) != 0;
  move.frames = in.Value(3);
  move.pattern = in.Value(6);
  move.opacity = in.Value(7);
  if (r.freeTransform) {
    move.corners = in.Corners();
    move.zoomX = move.zoomY = move.angle = kKeepPictureValue;
  } else {
    move.x = in.Value(8);
    move.y = in.Value(9);
    move.angle = in.Value(11);
  }
  move.blendCode = (word >> 8) & 0xF;
}

}  // namespace

PictureCommandRequest ReadPictureCommand(EventInterpreter& interpreter, const EventCommand& command) {
  const Reader in(interpreter, command);
  const std::int32_t word = in.Raw(1);
  PictureCommandRequest r;
  r.operation = word & 0xF;
  r.contentKind = (word >> 4) & 0xF;
  const bool relative = ((word >> 16) & 0xF) == 1;
  std::int32_t colour = kNeutralPictureColour;
  std::int32_t delay = 0;
  std::int32_t zoomX = 100;
  std::int32_t zoomY = 100;
  switch (r.operation) {
    case kPictureShowOp:
    case kPictureMoveOp:
      colour = in.Colour();
      if (in.Has(14)) delay = in.Value(14);
      in.Zooms((word >> 20) & 0xF, zoomX, zoomY);
      in.Range(word, 15, r.first, r.last);
      break;
    // Erase and cancel have shorter layouts and return early, so no colour or zoom is read for
    // them. Argument 3 is the frame count of an erase but the range end of a cancel.
    case kPictureEraseOp:
      if (in.Has(4)) r.eraseDelay = in.Value(4);
      in.Range(word, 6, r.first, r.last);
      r.eraseFrames = in.Value(3);
      return r;
    case kPictureCancelOp:
      in.Range(word, 3, r.first, r.last);
      return r;
    default:
      return r;
  }
  if (r.operation == kPictureShowOp) {
    r.show.colour = colour;
    r.show.delay = delay;
    r.show.relative = relative;
    r.show.zoomX = zoomX;
    r.show.zoomY = zoomY;
    ReadShow(in, word, r);
  } else {
    r.move.colour = colour;
    r.move.delay = delay;
    r.move.relative = relative;
    r.move.zoomX = zoomX;
    r.move.zoomY = zoomY;
    ReadMove(in, word, r);
  }
  return r;
}

void RunPictureCommand(const PictureCommandRequest& r) {
  switch (r.operation) {
    case kPictureShowOp:
      if (r.contentKind == kContentText) {
        ShowStringPictures(r.first, r.last, r.show);
      } else if (r.contentKind > kContentSizedByVariable) {
        // ReadShow left the parameters of these kinds unfilled, so nothing may be shown from them.
        return;
      } else if (r.freeTransform) {
        ShowPicturesFreeTransform(r.first, r.last, r.show);
      } else {
        ShowPictures(r.first, r.last, r.show);
      }
      break;
    case kPictureMoveOp:
      if (r.freeTransform) {
        MovePicturesFreeTransform(r.first, r.last, r.move);
      } else {
        MovePictures(r.first, r.last, r.move);
      }
      break;
    case kPictureEraseOp:
      ErasePictures(r.first, r.last, r.eraseFrames, r.eraseDelay, kKeepPictureColour);
      break;
    case kPictureCancelOp:
      CancelPictureDelays(r.first, r.last);
      break;
    default:
      break;
  }
}
