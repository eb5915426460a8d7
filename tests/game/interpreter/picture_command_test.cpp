// The picture command as the interpreter reads it: which argument feeds
// which value of a show, a move, an erase and a drop of queued commands,
// read through variables where the command says so; then a whole command
// run on the picture list, and the picture watch of test play.

#include "game/interpreter/screen/picture_command_request.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/interpreter/debug_watches.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/picture_list.h"
#include "game/shell/errors/debug_log.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

constexpr std::int32_t kPictureRange = 1 << 24;
constexpr std::int32_t kOnMap = 1 << 25;
constexpr std::int32_t kCorners = 1 << 26;
constexpr std::int32_t kTileEdges = 1 << 27;
constexpr std::int32_t kColourFromArguments = 1 << 25;
// A string variable of the small game.
constexpr std::int32_t kNameVariable = 15000106;

// The command word: operation, content kind, blend, anchor, relative, zoom
// mode, and the flag bits.
constexpr std::int32_t PictureWord(std::int32_t operation, std::int32_t kind = 0, std::int32_t blend = 0,
                                   std::int32_t anchor = 0, std::int32_t relative = 0,
                                   std::int32_t zoomMode = 0, std::int32_t flags = 0) {
  return operation | kind << 4 | blend << 8 | anchor << 12 | relative << 16 | zoomMode << 20 | flags;
}

// A picture command of `count` integer arguments (the code included), the
// ones not given 0.
EventCommand Picture(std::size_t count, std::vector<std::pair<std::size_t, std::int32_t>> given,
                     std::string text = {}) {
  std::vector<std::int32_t> arguments(count - 1, 0);
  for (const auto& [index, value] : given) arguments.at(index - 1) = value;
  EventCommand command = Command(CmdPicture, std::move(arguments));
  if (!text.empty()) command.strings = {std::move(text)};
  return command;
}

std::string Corners(const std::array<std::int32_t, 8>& c) {
  std::ostringstream out;
  for (std::size_t i = 0; i < c.size(); ++i) out << (i == 0 ? "" : ",") << c[i];
  return out.str();
}

// What the request asks of the pictures, in one line.
std::string DescribeRequest(const PictureCommandRequest& r) {
  std::ostringstream out;
  out << "op " << r.operation << " pictures " << r.first << ".." << r.last;
  if (r.operation == kPictureShowOp) {
    const PictureShowParameters& s = r.show;
    out << " kind " << r.contentKind << (r.freeTransform ? " corners " + Corners(s.corners) : "") << " name "
        << s.name << " cells " << s.divisionsX << "x" << s.divisionsY << " at " << s.x << "," << s.y
        << " pattern " << s.pattern << " opacity " << s.opacity << " blend " << s.blendCode << " frames "
        << s.frames << " zoom " << s.zoomX << "/" << s.zoomY << " angle " << s.angle << " anchor " << s.anchor
        << " colour " << s.colour << " delay " << s.delay << (s.relative ? " relative" : "")
        << (s.sized ? " sized" : "");
  } else if (r.operation == kPictureMoveOp) {
    const PictureMoveParameters& m = r.move;
    out << (r.freeTransform ? " corners " + Corners(m.corners) : "") << " at " << m.x << "," << m.y
        << " pattern " << m.pattern << " opacity " << m.opacity << " blend " << m.blendCode << " frames "
        << m.frames << " zoom " << m.zoomX << "/" << m.zoomY << " angle " << m.angle << " colour " << m.colour
        << " delay " << m.delay << (m.relative ? " relative" : "");
  } else if (r.operation == kPictureEraseOp) {
    out << " frames " << r.eraseFrames << " delay " << r.eraseDelay;
  }
  return out.str();
}

class PictureCommandTest : public InterpreterTest {
 protected:
  PictureCommandTest()
      : savedList_(g_PictureList),
        savedLog_(g_DebugLogText),
        savedOpen_(g_DebugWindowOpen),
        savedWatched_(g_WatchedPictures) {
    ClearPictureList(g_PictureList, false);
  }
  ~PictureCommandTest() override {
    ClearPictureList(g_PictureList, true);
    g_PictureList = savedList_;
    g_DebugLogText = savedLog_;
    g_DebugWindowOpen = savedOpen_;
    g_WatchedPictures = savedWatched_;
  }

  std::string Read(const EventCommand& command) {
    EventInterpreter interpreter;
    return DescribeRequest(ReadPictureCommand(interpreter, command));
  }

  void Run(const EventCommand& command) {
    list_ = ListOf({command});
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&list_, -1, 0);
    RunFrame({&interpreter});
  }

 private:
  PictureList savedList_;
  std::string savedLog_;
  std::int32_t savedOpen_;
  std::set<std::int32_t> savedWatched_;
  CommandList list_;
};

// The common values of a show: picture 5 over 20 frames, 2 x 3 cells,
// pattern 4, opacity 200, at (10, 11), zoom 150, angle 900.
std::vector<std::pair<std::size_t, std::int32_t>> ShowValues(std::int32_t word) {
  return {{1, word}, {2, 5},  {3, 20}, {4, 2},    {5, 3},   {6, 4},
          {7, 200},  {8, 10}, {9, 11}, {10, 150}, {11, 900}};
}
template <typename... More>
std::vector<std::pair<std::size_t, std::int32_t>> ShowValues(std::int32_t word, More... more) {
  std::vector<std::pair<std::size_t, std::int32_t>> values = ShowValues(word);
  (values.push_back(more), ...);
  return values;
}
using Arg = std::pair<std::size_t, std::int32_t>;

TEST_F(PictureCommandTest, ShowArguments) {
  g_VariableStore.SetVar(kV0, 42);
  g_VariableStore.SetStringVar(kNameVariable, "two\nlines");
  const std::string common = " cells 2x3 at 10,11 pattern 4 opacity 200";
  struct Case {
    EventCommand command;
    std::string expected;
  };
  const Case cases[] = {
      // The shortest form: neutral colour, no delay. (A colour argument that
      // is there is taken as it stands, 0 included.)
      {Picture(13, ShowValues(PictureWord(0, 0, 2, 1)), "a.png"),
       "op 0 pictures 5..5 kind 0 name a.png" + common +
           " blend 2 frames 20 zoom 150/150 angle 900 anchor 1 colour 6579300 delay 0"},
      // The colour as it stands, the delay, a range end in either order.
      {Picture(16,
               ShowValues(PictureWord(0, 0, 0, 0, 1, 0, kPictureRange), Arg{13, 0x507896}, Arg{14, 7},
                          Arg{15, 1}),
               "a.png"),
       "op 0 pictures 1..5 kind 0 name a.png" + common +
           " blend 0 frames 20 zoom 150/150 angle 900 anchor 0 colour 5273750 delay 7 relative"},
      // A range flag without the end argument: one picture.
      {Picture(15, ShowValues(PictureWord(0, 0, 0, 0, 0, 0, kPictureRange), Arg{13, 0x646464}, Arg{14, 3}),
               "a.png"),
       "op 0 pictures 5..5 kind 0 name a.png" + common +
           " blend 0 frames 20 zoom 150/150 angle 900 anchor 0 colour 6579300 delay 3"},
      // Values through variables; the map and tile-edge flags on the blend.
      {Picture(13, ShowValues(PictureWord(0, 3, 1, 4, 2, 0, kOnMap), Arg{8, kV0}), "<SQUARE>"),
       "op 0 pictures 5..5 kind 3 name <SQUARE> cells 2x3 at 42,11 pattern 4 opacity 200"
       " blend 257 frames 20 zoom 150/150 angle 900 anchor 4 colour 6579300 delay 0 sized"},
      {Picture(13, ShowValues(PictureWord(0, 3, 1, 0, 0, 0, kOnMap | kTileEdges)), "win.png"),
       "op 0 pictures 5..5 kind 3 name win.png" + common +
           " blend 513 frames 20 zoom 150/150 angle 900 anchor 0 colour 6579300 delay 0 sized"},
      // The name from a string variable: in one line for an image file,
      // as it is for a window image.
      {Picture(13, ShowValues(PictureWord(0, 1), Arg{12, kNameVariable})),
       "op 0 pictures 5..5 kind 1 name two\\nlines" + common +
           " blend 0 frames 20 zoom 150/150 angle 900 anchor 0 colour 6579300 delay 0"},
      {Picture(13, ShowValues(PictureWord(0, 4), Arg{12, kNameVariable})),
       "op 0 pictures 5..5 kind 4 name two\nlines" + common +
           " blend 0 frames 20 zoom 150/150 angle 900 anchor 0 colour 6579300 delay 0 sized"},
      // A text: its escapes expanded; it has no cells and takes no corners.
      {Picture(13, ShowValues(PictureWord(0, 2, 0, 0, 0, 0, kCorners)), "v=\\v[0]"),
       "op 0 pictures 5..5 kind 2 name v=42 cells 1x1 at 10,11 pattern 4 opacity 200"
       " blend 0 frames 20 zoom 150/150 angle 900 anchor 0 colour 6579300 delay 0"},
      // Four corners from 8, 9 and 20-25; zooms and angle kept.
      {Picture(26,
               ShowValues(PictureWord(0, 0, 0, 0, 0, 0, kCorners), Arg{20, 21}, Arg{21, 22}, Arg{22, 23},
                          Arg{23, 24}, Arg{24, 25}, Arg{25, 26}),
               "a.png"),
       "op 0 pictures 5..5 kind 0 corners 10,11,21,22,23,24,25,26 name a.png cells 2x3 at 0,0 pattern 4 "
       "opacity 200 blend 0 frames 20 zoom -1000000/-1000000 angle -1000000 anchor 0 colour 0 delay 0"},
      // Kinds 5-15 show nothing but are read as far as the range.
      {Picture(13, ShowValues(PictureWord(0, 5))),
       "op 0 pictures 5..5 kind 5 name  cells 1x1 at 0,0 pattern 1 opacity 255 blend 0 frames 0"
       " zoom 150/150 angle 0 anchor 0 colour 6579300 delay 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.command), c.expected);
}

TEST_F(PictureCommandTest, ZoomModesAndColourFromArguments) {
  g_VariableStore.SetVar(kV0, -5);
  g_VariableStore.SetVar(kV1, 250);
  g_VariableStore.SetVar(kV2, 100);
  struct Case {
    std::int32_t mode;
    std::string zooms;
  };
  const Case cases[] = {{0, "zoom 50/50"},
                        {1, "zoom 100/50"},
                        {2, "zoom 50/100"},
                        {3, "zoom 50/70"},
                        {4, "zoom -1000000/-1000000"},
                        {5, "zoom 100/100"},
                        {15, "zoom 100/100"}};
  for (const Case& c : cases) {
    const std::string read = Read(Picture(20, {{1, PictureWord(1, 0, 0, 0, 0, c.mode)}, {10, 50}, {19, 70}}));
    EXPECT_NE(read.find(c.zooms), std::string::npos) << c.mode << ": " << read;
  }
  // Red -5 -> 0, green 250 -> 200, blue 100: (0 << 16) + (200 << 8) + 100.
  const std::string read =
      Read(Picture(19, {{1, PictureWord(1)}, {13, kColourFromArguments}, {16, kV0}, {17, kV1}, {18, kV2}}));
  EXPECT_NE(read.find("colour 51300 "), std::string::npos) << read;
}

TEST_F(PictureCommandTest, MoveEraseAndDropArguments) {
  struct Case {
    EventCommand command;
    std::string expected;
  };
  const Case cases[] = {
      // A move takes the bare blend bits; the map flag is the show's.
      {Picture(16, ShowValues(PictureWord(1, 0, 3, 2, 1, 0, kOnMap | kPictureRange), Arg{14, 4}, Arg{15, 9})),
       "op 1 pictures 5..9 at 10,11 pattern 4 opacity 200 blend 3 frames 20 zoom 150/150 angle 900 "
       "colour 0 delay 4 relative"},
      {Picture(26, ShowValues(PictureWord(1, 0, 0, 0, 0, 0, kCorners), Arg{20, 21}, Arg{21, 22}, Arg{22, 23},
                              Arg{23, 24}, Arg{24, 25}, Arg{25, 26})),
       "op 1 pictures 5..5 corners 10,11,21,22,23,24,25,26 at 0,0 pattern 4 opacity 200 blend 0 frames 20 "
       "zoom -1000000/-1000000 angle -1000000 colour 0 delay 0"},
      // Erase: frames in 3, delay in 4, range end in 6.
      {Picture(4, {{1, PictureWord(2, 0, 0, 0, 0, 0, kPictureRange)}, {2, 5}, {3, 30}}),
       "op 2 pictures 5..5 frames 30 delay 0"},
      {Picture(7, {{1, PictureWord(2, 0, 0, 0, 0, 0, kPictureRange)}, {2, 5}, {3, 30}, {4, 12}, {6, 2}}),
       "op 2 pictures 2..5 frames 30 delay 12"},
      // Drop: range end in 3.
      {Picture(4, {{1, PictureWord(3, 0, 0, 0, 0, 0, kPictureRange)}, {2, 5}, {3, 8}}), "op 3 pictures 5..8"},
      {Picture(4, {{1, PictureWord(3)}, {2, 5}, {3, 8}}), "op 3 pictures 5..5"},
      // Operations 4-15 do nothing.
      {Picture(16, ShowValues(PictureWord(7))), "op 7 pictures 0..0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.command), c.expected);
}

TEST_F(PictureCommandTest, ARunShowsARangeAndTheWatchLogsIt) {
  g_DebugWindowOpen = 1;
  g_DebugLogText.clear();
  g_WatchedPictures = {0, 2, 9};
  // Shapes need no file; 3..1 shows 1, 2 and 3.
  Run(Picture(16,
              {{1, PictureWord(0, 3, 0, 0, 0, 0, kPictureRange)},
               {2, 3},
               {4, 8},
               {5, 8},
               {7, 255},
               {10, 100},
               {15, 1}},
              "<CIRCLE>"));
  ASSERT_EQ(g_PictureList.records.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g_PictureList.records[i].number, static_cast<std::int32_t>(i) + 1);
    EXPECT_EQ(g_PictureList.records[i].shapeKind, 2);
    EXPECT_EQ(g_PictureList.records[i].shownByOrigin.line, 0);
  }
  // The run is common event 0's, line 0.
  const std::string position =
      " -->[" + FormatText(LookupMessage("ｺﾓﾝ%d/"), 0) + FormatText(LookupMessage("%d行]"), 0) + "\r\n";
  EXPECT_EQ(g_DebugLogText,
            FormatText(LookupMessage("# PictureWatch=> %d <%s>"), 2, "New") + "\r\n    " + position);
  g_DebugLogText.clear();
  Run(Picture(7, {{1, PictureWord(2, 0, 0, 0, 0, 0, kPictureRange)}, {2, 9}, {3, 0}, {6, 0}}));
  EXPECT_EQ(g_DebugLogText,
            FormatText(LookupMessage("# PictureWatch=> %d <%s>"), 0, "Delete") + "\r\n    " + position +
                FormatText(LookupMessage("# PictureWatch=> %d <%s>"), 2, "Delete") + "\r\n    " + position +
                FormatText(LookupMessage("# PictureWatch=> %d <%s>"), 9, "Delete") + "\r\n    " + position);
  EXPECT_TRUE(g_PictureList.records[0].erased);
  // Without the debug window nothing is logged.
  g_DebugWindowOpen = 0;
  g_DebugLogText.clear();
  Run(Picture(4, {{1, PictureWord(3)}, {2, 2}}));
  EXPECT_TRUE(g_DebugLogText.empty());
}

}  // namespace
}  // namespace interpreter_test
