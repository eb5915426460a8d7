/*
 * Turns a shape name in angle brackets into the kind, parameter and fill stored on a picture
 * record. SetPictureShape picks the shape by the start of the name and leaves triangle directions
 * and gradient colours to two helpers, which rely on the checks it has already made. Names that
 * match nothing are reported with the position of the running event.
 */
#include "game/pictures/picture_shapes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

// Stored in the record's shapeKind, where picture_show.cpp puts -1 for window images and strings.
enum ShapeKind : std::int32_t {
  kSquare = 0,
  kLine = 1,
  kCircle = 2,
  kTriangle = 3,
  kGradientX = 4,
  kGradientY = 5
};

// Both gradient names are this long: "<GRADX-" + 3 digits + "-" + 3 digits + ">".
constexpr std::size_t kGradientNameLength = 15;

// The triangle's direction after "<TRI-": 1 down, 2 left, 3 right, 4 up.
void SetTriangleDirection(PictureRecord& p, std::string_view name) {
  constexpr std::array<std::string_view, 4> kDirections{"DOWN>", "LEFT>", "RIGHT>", "UP>"};
  // Skips the five characters of "<TRI-", which the caller has matched, so the start is never past
  // the end. "<TRI-LEFT>" leaves "LEFT>" and gives 2; text after the bracket is ignored.
  const std::string_view rest = name.substr(5);
  for (std::size_t i = 0; i < kDirections.size(); ++i) {
    if (rest.starts_with(kDirections[i])) {
      p.shapeParameter = static_cast<std::int32_t>(i) + 1;
      return;
    }
  }
  ReportError(LookupMessage("[ピクチャ表示] <TRI-?}で入力可能な???は DOWN,LEFT,RIGHT,UP のみです"),
              std::string(name), GetEventPositionText());
}

// The six digits at 7-9 and 11-13 as one number; reading stops at the first
// character that is no digit.
std::int32_t GradientColours(std::string_view name) {
  // The caller has checked the length of 15, so each index is valid. "<GRADX-999-000>" gives
  // 999000, and "<GRADX-012-345>" gives 12345: leading zeros are lost, so a reader must count
  // digits from the right. "<GRADX-12x-000>" stops at 12.
  std::int32_t value = 0;
  for (const std::size_t at : {7u, 8u, 9u, 11u, 12u, 13u}) {
    if (name[at] < '0' || name[at] > '9') break;
    value = value * 10 + (name[at] - '0');
  }
  return value;
}

}  // namespace

bool SetPictureShape(PictureRecord& p, const std::string& name) {
  const std::string_view view = name;
  // Lines and gradients ignore this and are always filled.
  const std::int32_t fill = view.find("FRAME") != std::string_view::npos ? 0 : 1;
  if (view.starts_with("<SQUARE>")) {
    p.shapeKind = kSquare;
    p.shapeFill = fill;
  } else if (view.starts_with("<LINE>")) {
    p.shapeKind = kLine;
    p.shapeFill = 1;
  } else if (view.starts_with("<CIRCLE>")) {
    p.shapeKind = kCircle;
    p.shapeFill = fill;
  } else if (view.starts_with("<TRI-")) {
    p.shapeKind = kTriangle;
    p.shapeFill = fill;
    // An unknown direction is reported inside, yet the name still counts as a shape and the result
    // is true.
    SetTriangleDirection(p, view);
  } else if ((view.starts_with("<GRADX-") || view.starts_with("<GRADY-")) &&
             view.size() == kGradientNameLength) {
    // A gradient name of another length falls through to the report below.
    p.shapeKind = view.starts_with("<GRADX-") ? kGradientX : kGradientY;
    p.shapeParameter = GradientColours(view);
    p.shapeFill = 1;
  } else {
    // Nothing on the record has been changed when this branch is taken.
    ReportError(
        std::string(LookupMessage("[ピクチャ表示]対応する図形モードがありません　＞　")) + "FileName",
        LookupMessage(
            "選択例一覧=>[<SQUARE><LINE><TRI-}(#UP/DOWN/LEFT/RIGHT) <CIRCLE><GRADX-999-000><GRADY-911-119>]"),
        GetEventPositionText());
    return false;
  }
  return true;
}
