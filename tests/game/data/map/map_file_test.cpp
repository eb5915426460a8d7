/*
 * Builds map files byte by byte or through the game's own writer, loads them and compares the
 * result, so that reader and writer are checked against the stored bytes as well as against each
 * other. The Stored helpers nest: commands go into a page, pages into an event, events into a map
 * body, and MakeMapStyleFile puts the 20-byte header in front. The fixture writes that file below
 * a temporary data root and loads it from there. Startup messages are state shared between loads,
 * so they are cleared around each fixture test and between refused files.
 */
#include "game/data/map/map_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_file_header.h"
#include "game/data/files/data_writer.h"
#include "game/data/map/map_file_records.h"
#include "game/data/commands/command_codes.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/byte_builder.h"
#include "tests/support/gamedata/data_file_writer.h"
#include "tests/support/gamedata/map_file_writer.h"

namespace {

using game_test_support::ReportRecorder;
using test_gamedata::MakeMapFile;
using test_gamedata::MakeMapStyleFile;
using test_gamedata::SampleMap;
using test_gamedata::SortedSampleMap;
using test_gamedata::Storage;
using test_support::ByteBuilder;

using Bytes = std::vector<std::uint8_t>;

// Relative to the data root. The loader takes root and name apart, and the message for a damaged
// map shows this name alone, while the one for a missing file shows the whole path.
constexpr char kMapFile[] = "MapData/Town.mps";

// Stored forms built by hand, for what the game's writer never writes.
Bytes StoredRoute(std::uint8_t stepCount = 0) {
  // A route is six setting bytes, a 32-bit step count and the steps.
  ByteBuilder route;
  // The six bytes are speed, second speed, frequency, move type, options and route options, in the
  // order that HeaderAndEventAreStoredFieldByField pins down.
  route.U8(3).U8(3).U8(3).U8(0).U8(3).U8(2).I32(stepCount);
  // Each step takes four bytes: its code, an argument count of 0, a text length of 1 and the zero
  // byte that ends the empty text. Two steps thus make a route of 6 + 4 + 8 = 18 bytes.
  for (std::uint8_t i = 0; i < stepCount; ++i) route.U8(i).U8(0).U8(1).U8(0);
  return route.bytes();
}

// The code is stored as the first argument, hence the argument count of 1 in front of it; indent,
// string count and route flag follow. Flag and route are not matched here: a caller passing a flag
// of 1 to 0x7F must also pass the route bytes, or the reader takes the next command for them.
Bytes StoredCommand(std::int32_t code, std::uint8_t routeFlag = 0, const Bytes& route = {}) {
  return ByteBuilder().I8(1).I32(code).I8(0).I8(0).U8(routeFlag).Raw(route).bytes();
}

// The default setting bytes are the three zeros that a page has anyway, so a page stored with them
// reads like one left at its defaults.
Bytes StoredPage(const std::vector<Bytes>& commands, const Bytes& settingBytes = {0, 0, 0}) {
  ByteBuilder page;
  // The part up to the conditions is 1 + 4 + 5 + 4 = 14 bytes, an empty text taking five: its
  // length and one zero byte. Tests that patch or splice a page count on these offsets.
  page.U8(0x79).I32(-1).Text("").U8(2).U8(1).U8(255).U8(0);
  // One trigger byte, four operator bytes, then eight 32-bit numbers for the conditions.
  page.U8(0).Fill(4, 0x20).Fill(32, 0);
  page.Raw(StoredRoute());
  // The count is that of the commands given, and no end command is added. The reader turns the
  // last command into the end, so callers finish the list with one they can spare.
  page.I32(static_cast<std::int32_t>(commands.size()));
  for (const Bytes& command : commands) page.Raw(command);
  page.I32(static_cast<std::int32_t>(settingBytes.size())).Raw(settingBytes).U8(0x7A);
  return page.bytes();
}

// Position 1,2 is fixed. The page count stands before the count of the event's own setting bytes,
// which is 0 here, so the pages follow at once.
Bytes StoredEvent(std::int32_t id, const std::string& name, const std::vector<Bytes>& pages) {
  ByteBuilder event;
  event.U8(0x6F).I32(12345).I32(id).Text(name).I32(1).I32(2);
  event.I32(static_cast<std::int32_t>(pages.size())).I32(0);
  for (const Bytes& page : pages) event.Raw(page);
  return event.U8(0x70).bytes();
}

// The body behind the 20-byte header.
Bytes StoredMap(std::int32_t width, std::int32_t height, const Bytes& layers,
                const std::vector<Bytes>& events, const std::string& name = "map") {
  ByteBuilder map;
  // With a name of n bytes the event count starts at 5 + (4 + n + 1) + 12, which is 25 for "map".
  // The refusal cases patch single bytes of that count.
  map.I32(100).U8(0x65).Text(name).I32(0).I32(width).I32(height).I32(
      static_cast<std::int32_t>(events.size()));
  map.Raw(layers);
  for (const Bytes& event : events) map.Raw(event);
  return map.U8(0x66).bytes();
}

// The full form has no length of its own: the reader works out 3 * width * height chips from the
// header, so the size given here must match the one passed to StoredMap for the events to be
// found.
Bytes FullLayers(std::int32_t width, std::int32_t height, std::int32_t chip) {
  ByteBuilder layers;
  for (std::int32_t i = 0; i < 3 * width * height; ++i) layers.I32(chip);
  return layers.bytes();
}

// The short form: one -1 in the place of the first chip stands for three layers of empty cells,
// and no further chips follow.
Bytes EmptyLayers() { return ByteBuilder().I32(-1).bytes(); }

// A map of one cell keeps the commands the only part that varies. An empty list gives a page with
// a command count of 0, which the reader refuses.
Bytes OneEventWithCommands(const std::vector<Bytes>& commands) {
  return StoredMap(1, 1, EmptyLayers(), {StoredEvent(0, "e", {StoredPage(commands)})});
}

// Reduces a list to its codes so that one comparison covers both order and length.
std::vector<std::int32_t> Codes(const CommandList& commands) {
  std::vector<std::int32_t> codes;
  for (const EventCommand& command : commands) codes.push_back(command.code());
  return codes;
}

// Gives each test its own recorder, whose directory holds the data root, and an empty list of
// startup messages.
class MapFileTest : public ::testing::Test {
 protected:
  // Cleared before as well as after, so that a test that counts messages does not depend on what
  // ran earlier in the same process.
  void SetUp() override { ClearShownStartupMessages(); }
  void TearDown() override { ClearShownStartupMessages(); }

  // The closing slash matters: kMapFile is appended by plain string joining.
  std::string DataRoot() const { return recorder.dir() / "Data/"; }
  // Names the same file as DataRoot() + kMapFile, but relative to the recorder's directory.
  void WriteMap(const Bytes& file) const { recorder.dir().WriteFile(std::string("Data/") + kMapFile, file); }
  bool Load(MapData& map) const { return LoadMapFile(map, DataRoot(), kMapFile); }

  ReportRecorder recorder;
};

// The sample is written as it stands and compared with its sorted form, because the reader puts
// the events in order of id.
TEST_F(MapFileTest, WrittenMapsReadBackPlainAndScrambled) {
  const MapData expected = SortedSampleMap();
  // One seed fits in a byte and the other needs two, so both parts of a 16-bit seed come into
  // play.
  for (Storage storage : {Storage::Plain(), Storage::Scrambled(5), Storage::Scrambled(0xBEEF)}) {
    SCOPED_TRACE(storage.scrambled ? "scrambled" : "plain");
    WriteMap(MakeMapFile(SampleMap(), storage));
    MapData map;
    ASSERT_TRUE(Load(map));
    // The parts are compared one by one before the whole, so that a failure tells which of them
    // differs.
    EXPECT_EQ(map.header, expected.header);
    EXPECT_EQ(map.layers, expected.layers);
    ASSERT_EQ(map.events.size(), 3u);
    for (std::size_t i = 0; i < map.events.size(); ++i) EXPECT_EQ(map.events[i], expected.events[i]) << i;
    EXPECT_EQ(map, expected);
  }
  // A good map must load silently, with neither a message box nor a report.
  EXPECT_TRUE(ShownStartupMessages().empty());
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(MapFileTest, WriteMapFileWritesThePlainFormThatLoadMapFileReads) {
  std::filesystem::create_directories(recorder.dir().path() / "Data/MapData");
  ASSERT_TRUE(WriteMapFile(DataRoot() + kMapFile, SampleMap()));
  const std::string file = recorder.dir().ReadFile(std::string("Data/") + kMapFile);
  // The length 20 is given because the text begins with zero bytes; without it the string would
  // end at the first one and be empty. A plain header has its magic at offset 10 and zeros
  // everywhere else.
  EXPECT_EQ(file.substr(0, 20), std::string("\0\0\0\0\0\0\0\0\0\0VRIMM\0\0\0\0\0", 20));
  // The body begins with 100 as a little-endian 32-bit number, then the format marker 0x65.
  EXPECT_EQ(file.substr(20, 5), std::string("\x64\0\0\0\x65", 5));
  EXPECT_EQ(file.back(), '\x66');
  MapData map;
  ASSERT_TRUE(Load(map));
  EXPECT_EQ(map, SortedSampleMap());
  // Written again, it gives the same bytes.
  EXPECT_EQ(EncodeMapFile(map), EncodeMapFile(SortedSampleMap()));
}

// The sort must be stable: ids 5, 2, 9, 2 named a, b, c, d come back as b, d, a, c, with b still
// ahead of d.
TEST_F(MapFileTest, EventsStoredByIdComeBackInAscendingOrderEqualIdsInFileOrder) {
  MapData written = SampleMap();
  written.events.clear();
  for (auto [id, name] :
       std::vector<std::pair<std::int32_t, std::string>>{{5, "a"}, {2, "b"}, {9, "c"}, {2, "d"}}) {
    written.events.emplace_back(id).name = name;
  }
  WriteMap(MakeMapFile(written, Storage::Plain()));
  MapData map;
  ASSERT_TRUE(Load(map));
  std::vector<std::string> names;
  for (const MapEventData& event : map.events) names.push_back(event.name);
  EXPECT_EQ(names, (std::vector<std::string>{"b", "d", "a", "c"}));
  // Of two events with the same id the lookup gives the index of the first, here "b" at 0.
  EXPECT_EQ(FindMapEvent(map, 2), 0);
}

// The writer picks the layer form from the cells: with no chip set it writes four bytes for all
// three layers.
TEST_F(MapFileTest, AnEmptyMapIsWrittenWithTheShortLayerForm) {
  MapData map;
  map.header.width = 2;
  map.header.height = 2;
  ResetMapLayers(map, true, 0, 0);
  const Bytes plain = EncodeMapFile(map);
  const Bytes header =
      ByteBuilder().I32(100).U8(0x65).Text(map.header.name).I32(0).I32(2).I32(2).I32(0).bytes();
  // File header, map header, the 4-byte -1 and the end marker, with nothing stored for the cells.
  ASSERT_EQ(plain.size(), 20 + header.size() + 4 + 1);
  EXPECT_EQ(Bytes(plain.begin() + 20 + static_cast<std::ptrdiff_t>(header.size()), plain.end()),
            (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x66}));

  // The chip goes into the last cell of the last layer, so a writer that looked at the first cell
  // or the first layer alone would still choose the short form and lose it. The full form is 3
  // layers * 4 cells * 4 bytes = 48 bytes.
  map.layers[2].at(1, 1) = 0;  // one chip: the full form
  EXPECT_EQ(EncodeMapFile(map).size(), 20 + header.size() + 3 * 4 * 4 + 1);
}

// A map neither square nor one cell wide, every cell a different chip, so a
// reader or writer that takes rows for columns or swaps layers is seen.
TEST_F(MapFileTest, FullLayersAreStoredLayerByLayerColumnByColumnRowByRow) {
  constexpr std::int32_t kWidth = 3;
  constexpr std::int32_t kHeight = 2;
  // Layer, column and row each get a decimal digit, so a wrong value shows where it came from: 121
  // belongs to layer 1, x 2, y 1. The first chip is 0 and not -1, which keeps the map in the full
  // form.
  const auto chip = [](std::int32_t layer, std::int32_t x, std::int32_t y) { return layer * 100 + x * 10 + y; };
  ByteBuilder layers;
  // The nesting is the stored order, y running fastest: 0, 1, 10, 11, 20, 21, then 100 for the
  // next layer.
  for (std::int32_t layer = 0; layer < 3; ++layer) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      for (std::int32_t y = 0; y < kHeight; ++y) layers.I32(chip(layer, x, y));
    }
  }
  const Bytes file = MakeMapStyleFile(StoredMap(kWidth, kHeight, layers.bytes(), {}), Storage::Plain());
  WriteMap(file);
  MapData map;
  ASSERT_TRUE(Load(map));
  for (std::int32_t layer = 0; layer < 3; ++layer) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      for (std::int32_t y = 0; y < kHeight; ++y) {
        EXPECT_EQ(map.layers[layer].at(x, y), chip(layer, x, y)) << layer << ": " << x << "," << y;
      }
    }
  }
  // Encoding must give back the handmade file, so a reader and a writer that swap axes in the same
  // way cannot cancel each other out.
  EXPECT_EQ(EncodeMapFile(map), file);
}

// The writer under every map the test data kit makes, checked byte by byte
// against the stored form (every field a different value, so no two can
// trade places unseen), and the reader taking those bytes back.
TEST(MapFileRecordsTest, HeaderAndEventAreStoredFieldByField) {
  MapHeader header;
  header.name = "m";
  header.tileSet = 5;
  header.width = 6;
  header.height = 7;
  DataWriter headerWriter;
  // The event count is passed as an argument, and that 8 is what gets stored, not a count held in
  // the header.
  WriteMapHeader(headerWriter, header, 8);
  EXPECT_EQ(headerWriter.bytes(), ByteBuilder().Text("m").I32(5).I32(6).I32(7).I32(8).bytes());

  MapEventData event(7);
  event.name = "ev";
  event.x = 3;
  event.y = 4;
  event.settingBytes = {9};
  // A new event already has one page, which is filled in here rather than added.
  EventPage& page = event.pages[0];
  page.graphic = PageGraphic{12, "g", 8, 2, 128, 1};
  page.conditions = PageConditions{2, {0x21, 0x31, 0x41, 0x51}, {11, 12, 13, 14}, {21, 22, 23, 24}};
  // The move type is set first but stored fourth: the bytes read 2, 3, 4, 1, 5, 6.
  page.moveRoute.moveType = 1;
  page.moveRoute.speed = 2;
  page.moveRoute.secondSpeed = 3;
  page.moveRoute.frequency = 4;
  page.moveRoute.options = 5;
  page.moveRoute.routeOptions = 6;
  EventCommand message;
  // The code is the first entry of args, so this command is stored with an argument count of 2:
  // the code and the 5.
  message.args = {CmdMessage, 5};
  message.indent = 1;
  message.strings = {"s"};
  EventCommand end;
  // The list has to end in this code for the comparison below, since the reader replaces the last
  // command's code with it.
  end.args = {CmdEndOfList};
  page.commands = {message, end};
  // Set by hand because the reader fills it from the stored count, and the comparison with the
  // event read back includes it.
  page.commandCount = 2;
  page.settingBytes = {7, 8, 9};

  // Counts stand directly before what they count, except the page count: the event's setting
  // bytes, here the single 9, come between it and the first page.
  const Bytes stored = ByteBuilder()
                           .U8(0x6F)
                           .I32(12345)
                           .I32(7)
                           .Text("ev")
                           .I32(3)
                           .I32(4)
                           .I32(1)
                           .I32(1)
                           .U8(9)
                           .U8(0x79)
                           .I32(12)
                           .Text("g")
                           .U8(8)
                           .U8(2)
                           .U8(128)
                           .U8(1)
                           .U8(2)
                           .U8(0x21)
                           .U8(0x31)
                           .U8(0x41)
                           .U8(0x51)
                           .I32(11)
                           .I32(12)
                           .I32(13)
                           .I32(14)
                           .I32(21)
                           .I32(22)
                           .I32(23)
                           .I32(24)
                           .U8(2)
                           .U8(3)
                           .U8(4)
                           .U8(1)
                           .U8(5)
                           .U8(6)
                           .I32(0)
                           .I32(2)
                           .I8(2)
                           .I32(CmdMessage)
                           .I32(5)
                           .I8(1)
                           .I8(1)
                           .Text("s")
                           .I8(0)
                           .I8(1)
                           .I32(CmdEndOfList)
                           .I8(0)
                           .I8(0)
                           .I8(0)
                           .I32(3)
                           .U8(7)
                           .U8(8)
                           .U8(9)
                           .U8(0x7A)
                           .U8(0x70)
                           .bytes();
  DataWriter eventWriter;
  WriteMapEvent(eventWriter, event);
  EXPECT_EQ(eventWriter.bytes(), stored);

  DataBuffer buffer;
  buffer.Assign(stored);
  MapEventData read;
  ReadMapEvent(buffer, read);
  EXPECT_FALSE(buffer.damaged());
  // With nothing left over, the reader took exactly the bytes written; a field read too short
  // would otherwise pass as long as the values agreed.
  EXPECT_EQ(buffer.remaining(), 0);
  EXPECT_EQ(read, event);
}

// The reader's edge cases, each on a plain file.
TEST_F(MapFileTest, ReaderEdgeCases) {
  // The body is what stands behind the 20-byte header. The check runs after a successful load, on
  // a map that was new before it.
  struct Case {
    const char* name;
    Bytes body;
    std::function<void(const MapData&)> check;
  };
  const std::vector<Case> cases = {
      {"layers of -1: every cell empty, the next bytes are the first event",
       StoredMap(3, 2, EmptyLayers(), {StoredEvent(4, "after", {StoredPage({StoredCommand(0)})})}),
       [](const MapData& map) {
         // The size still comes from the header, so each layer has 3 x 2 cells although none was
         // stored.
         for (const MapLayer& layer : map.layers) EXPECT_EQ(layer, MapLayer(3, 2, kNoChip));
         ASSERT_EQ(map.events.size(), 1u);
         EXPECT_EQ(map.events[0].id, 4);
         EXPECT_EQ(map.events[0].name, "after");
       }},
      {"a full form whose first cell is 100000 is still the full form",
       StoredMap(2, 1, FullLayers(2, 1, kNoChip), {StoredEvent(8, "full", {StoredPage({StoredCommand(0)})})}),
       [](const MapData& map) {
         // Only -1 in the first cell selects the short form, not the chip number that means an
         // empty cell. Taken for the short form, the remaining five chips would be read as the
         // start of the event.
         ASSERT_EQ(map.events.size(), 1u);
         EXPECT_EQ(map.events[0].id, 8);
       }},
      {"a full form of chips -1 after the first cell",
       StoredMap(1, 2, ByteBuilder().I32(7).I32(-1).Fill(16, 0xFF).bytes(), {}),
       [](const MapData& map) {
         // The body holds 7, -1 and 16 bytes of 0xFF, which is six chips: two cells for each of
         // three layers. Past the first cell a -1 is a chip like others.
         EXPECT_EQ(map.layers[0].chips, (std::vector<std::int32_t>{7, -1}));
         EXPECT_EQ(map.layers[2].chips, (std::vector<std::int32_t>{-1, -1}));
       }},
      {"the last code reads -1 whatever the file holds",
       OneEventWithCommands({StoredCommand(CmdMessage), StoredCommand(CmdWait)}),
       [](const MapData& map) {
         // The stored CmdWait is overwritten by the end code, while the message before it stays.
         // The count remains 2, so nothing was appended.
         EXPECT_EQ(Codes(map.events[0].pages[0].commands),
                   (std::vector<std::int32_t>{CmdMessage, CmdEndOfList}));
         EXPECT_EQ(map.events[0].pages[0].commandCount, 2);
       }},
      {"route flags: 1 and above hold a route, 0 and negative ones none",
       OneEventWithCommands(
           {StoredCommand(CmdMoveRoute, 0x80), StoredCommand(CmdMoveRoute, 1, StoredRoute(1)),
            StoredCommand(CmdMoveRoute, 0xFF), StoredCommand(CmdMoveRoute, 0x7F, StoredRoute(2)),
            StoredCommand(CmdMoveRoute, 0), StoredCommand(CmdMoveRoute, 2, StoredRoute(0)),
            StoredCommand(0)}),
       [](const MapData& map) {
         const CommandList& commands = map.events[0].pages[0].commands;
         ASSERT_EQ(commands.size(), 7u);
         std::vector<std::int32_t> routeSteps;
         // A missing route is noted as -1 to tell it from a route with 0 steps, which the flag 2
         // gives.
         for (const EventCommand& command : commands) {
           routeSteps.push_back(command.route ? static_cast<std::int32_t>(command.route->commands.size())
                                              : -1);
         }
         // The flag counts as a signed byte: 0x80 is -128 and 0xFF is -1, so neither has a route,
         // while 0x7F is 127 and has one. The commands without a route store no route bytes, so
         // reading the flag as unsigned would swallow the command that follows.
         EXPECT_EQ(routeSteps, (std::vector<std::int32_t>{-1, 1, -1, 2, -1, 0, -1}));
         EXPECT_EQ(Codes(commands), (std::vector<std::int32_t>{201, 201, 201, 201, 201, 201, CmdEndOfList}));
       }},
      {"condition operator bits are kept as stored", StoredMap(1, 1, EmptyLayers(), {[] {
                                                                 Bytes page = StoredPage({StoredCommand(0)});
                                                                 // Offset 14 in the page: begin marker, the graphic's
                                                                 // number, its empty file name of five bytes and its
                                                                 // four single bytes.
                                                                 const std::size_t trigger =
                                                                     1 + 4 + 5 + 4;  // begin, graphic
                                                                 page[trigger] = 0xFE;
                                                                 page[trigger + 1] = 0xF1;
                                                                 page[trigger + 2] = 0x00;
                                                                 page[trigger + 3] = 0x6F;
                                                                 return StoredEvent(0, "", {page});
                                                               }()}),
       [](const MapData& map) {
         const PageConditions& conditions = map.events[0].pages[0].conditions;
         EXPECT_EQ(conditions.trigger, 0xFE);
         // The fourth operator was not patched and keeps the 0x20 from StoredPage. The other three
         // come back with all their bits, including values with both halves set.
         EXPECT_EQ(conditions.operators, (std::array<std::uint8_t, 4>{0xF1, 0x00, 0x6F, 0x20}));
       }},
      {"an empty move-command text is one zero byte; a count of 0 gives an empty text too",
       OneEventWithCommands({StoredCommand(CmdMoveRoute, 1,
                                           ByteBuilder()
                                               .Fill(6, 0)
                                               .I32(3)
                                               .U8(1)
                                               .U8(0)
                                               .U8(1)
                                               .U8(0)
                                               .U8(2)
                                               .U8(0)
                                               .U8(0)
                                               .U8(3)
                                               .U8(0)
                                               .U8(3)
                                               .Raw("ab")
                                               .U8(0)
                                               .bytes()),
                             StoredCommand(0)}),
       [](const MapData& map) {
         // A step is its code, an argument count, a text length that includes the zero byte, and
         // the text. The lengths here are 1, 0 and 3, the last for "ab" with its end.
         const std::vector<MoveCommand>& steps = map.events[0].pages[0].commands[0].route->commands;
         ASSERT_EQ(steps.size(), 3u);
         EXPECT_EQ(steps[0].text, "");
         EXPECT_EQ(steps[1].text, "");
         EXPECT_EQ(steps[2].text, "ab");
         // Reading the right code here shows that the length 0 before it took no text byte.
         EXPECT_EQ(steps[2].code, 3);
       }},
      {"setting bytes: fewer than three keep the default zeros, more grow the list",
       StoredMap(
           1, 1, EmptyLayers(),
           {StoredEvent(
               0, "", {StoredPage({StoredCommand(0)}, {7}), StoredPage({StoredCommand(0)}, {1, 2, 3, 4})})}),
       [](const MapData& map) {
         // The list starts as three zeros and is overwritten from the front: {7} gives 7, 0, 0. It
         // grows when four bytes come but is never cut below three here.
         EXPECT_EQ(map.events[0].pages[0].settingBytes, (std::vector<std::uint8_t>{7, 0, 0}));
         EXPECT_EQ(map.events[0].pages[1].settingBytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
         EXPECT_EQ(map.events[0].pageCount, 2);
       }},
      {"an event without pages keeps one default page, ended, and page count 0",
       StoredMap(1, 1, EmptyLayers(), {StoredEvent(3, "", {})}),
       [](const MapData& map) {
         // The stored count and the list differ on purpose: pages[0] exists for code that indexes
         // it, and the count of 0 still tells that the file had no page.
         EXPECT_EQ(map.events[0].pageCount, 0);
         ASSERT_EQ(map.events[0].pages.size(), 1u);
         EventPage ended;
         ended.commands[0].args = {CmdEndOfList};
         EXPECT_EQ(map.events[0].pages[0], ended);
       }},
      {"a route over 65536 steps is not taken, and what follows it reads in step",
       OneEventWithCommands(
           {StoredCommand(CmdMoveRoute, 1, ByteBuilder().Fill(6, 0).I32(65537).Fill(65537 * 3, 0).bytes()),
            StoredCommand(CmdMessage, 1, StoredRoute(2)), StoredCommand(0)}),
       [](const MapData& map) {
         // Each of the 65537 steps is three zero bytes: code, argument count and text length. The
         // reader must walk over them though it keeps none, or the message command would be read
         // from the middle of the route.
         const CommandList& commands = map.events[0].pages[0].commands;
         EXPECT_EQ(Codes(commands), (std::vector<std::int32_t>{CmdMoveRoute, CmdMessage, CmdEndOfList}));
         // The route itself exists in both commands; the one that was too long is merely empty.
         ASSERT_TRUE(commands[0].route && commands[1].route);
         EXPECT_TRUE(commands[0].route->commands.empty());
         EXPECT_EQ(commands[1].route->commands.size(), 2u);
       }},
      {"the largest map a file may describe, in the short form", StoredMap(2048, 2048, EmptyLayers(), {}),
       [](const MapData& map) {
         // 2048 * 2048 is 4194304, exactly the limit, and is still accepted.
         EXPECT_EQ(map.header.width * map.header.height, kMaxMapCells);
         EXPECT_EQ(map.layers[2].ChipOrEmpty(2047, 2047), kNoChip);
       }},
      {"more cells than the short form may stand for, stored in full",
       StoredMap(1, static_cast<std::int32_t>(kMaxMapCells) + 1,
                 FullLayers(1, static_cast<std::int32_t>(kMaxMapCells) + 1, 7), {}),
       [](const MapData& map) {
         // The limit holds for the short form, where four bytes can ask for any size. In full the
         // file has to supply 12 bytes a cell, here about 50 MB, so one cell more is accepted; y
         // is the index of the last row.
         EXPECT_EQ(map.layers[2].ChipOrEmpty(0, static_cast<std::int32_t>(kMaxMapCells)), 7);
       }},
      {"names of 511 bytes fit",
       StoredMap(1, 1, EmptyLayers(),
                 {StoredEvent(0, std::string(511, 'e'), {StoredPage({StoredCommand(0)})})},
                 std::string(511, 'm')),
       [](const MapData& map) {
         // With its zero byte such a name takes 512 bytes. One byte more is refused, as the
         // damaged-file cases show.
         EXPECT_EQ(map.header.name, std::string(511, 'm'));
         EXPECT_EQ(map.events[0].name, std::string(511, 'e'));
       }},
      {"a name is taken up to its first zero byte",
       StoredMap(1, 1, EmptyLayers(), {}, std::string("ab\0cd", 5)),
       [](const MapData& map) { EXPECT_EQ(map.header.name, "ab"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteMap(MakeMapStyleFile(c.body, Storage::Plain()));
    MapData map;
    ASSERT_TRUE(Load(map));
    c.check(map);
  }
  EXPECT_TRUE(ShownStartupMessages().empty());
}

// The magic decides that the body is plain, even where the header's seed bytes are not zero.
TEST_F(MapFileTest, TheMagicWithSeedBytesIsNotUnscrambledButItsCheckByteIsCompared) {
  const Bytes body =
      StoredMap(1, 1, EmptyLayers(), {StoredEvent(1, "plain", {StoredPage({StoredCommand(0)})})});
  Bytes file = MakeMapStyleFile(body, Storage::Plain());
  // The check byte is the sum of the body's bytes modulo 256, so 200 + 100 counts as 44.
  std::uint8_t sum = 0;
  for (std::uint8_t byte : body) sum = static_cast<std::uint8_t>(sum + byte);
  // Bytes 0, 3 and 9 are the seed bytes. WriteMapFile leaves them, and the check byte at 2, at
  // zero.
  file[0] = 1;
  file[3] = 2;
  file[9] = 3;
  file[2] = sum;
  WriteMap(file);
  MapData map;
  ASSERT_TRUE(Load(map));
  // A body run through the unscrambling would not give this name back.
  EXPECT_EQ(map.events[0].name, "plain");
}

// These two failures come before any map data is read, so the map in use survives, unlike after a
// damaged file, which clears it.
TEST_F(MapFileTest, TheMissingOrUnnamedFileIsShownAndLeavesTheMapAlone) {
  MapData map = SampleMap();
  // No file has been written, so this fails for the missing file; the next call fails for the
  // empty name. The messages below appear in that order.
  EXPECT_FALSE(Load(map));
  EXPECT_FALSE(LoadMapFile(map, DataRoot(), ""));
  EXPECT_EQ(map, SampleMap());
  ASSERT_EQ(ShownStartupMessages().size(), 2u);
  EXPECT_EQ(ShownStartupMessages()[0].text,
            FormatText(LookupMessage("マップファイル %s がありません"), (DataRoot() + kMapFile).c_str()));
  EXPECT_EQ(ShownStartupMessages()[0].caption, LookupMessage("読み込みエラー"));
  EXPECT_EQ(ShownStartupMessages()[0].buttons, StartupMessageButtons::kOkCancel);
  EXPECT_EQ(ShownStartupMessages()[1].text,
            LookupMessage("マップファイル名が設定されていないマップに移動しようとしました。"));
  EXPECT_EQ(ShownStartupMessages()[1].buttons, StartupMessageButtons::kOkCancel);
}

// Files that cannot be read as a map: each is reported as a broken map file
// and leaves the map cleared.
TEST_F(MapFileTest, FilesThatAreNoMapOrDamagedAreRefused) {
  const Bytes goodPage = StoredPage({StoredCommand(0)});
  // Puts the name in one of three places: 0 is the map's name, 1 the event's, 2 the graphic's file
  // name.
  const auto withName = [](const std::string& name, int where) {
    if (where == 0) return StoredMap(1, 1, EmptyLayers(), {}, name);
    if (where == 1) return StoredMap(1, 1, EmptyLayers(), {StoredEvent(0, name, {})});
    Bytes page = StoredPage({StoredCommand(0)});
    Bytes named = ByteBuilder().U8(0x79).I32(-1).Text(name).bytes();
    // Joins a new page start, holding the name, to a good page without its first 10 bytes: begin
    // marker, graphic number and empty file name.
    named.insert(named.end(), page.begin() + 1 + 4 + 5, page.end());
    return StoredMap(1, 1, EmptyLayers(), {StoredEvent(0, "", {named})});
  };
  // The one stored string "Z" given the length 0 and no bytes.
  const auto withoutZ = [](const Bytes& bytes) {
    // Searching for the whole stored form, six bytes of length, letter and zero byte, avoids
    // hitting a lone 0x5A elsewhere.
    const Bytes z = ByteBuilder().Text("Z").bytes();
    const auto at = std::search(bytes.begin(), bytes.end(), z.begin(), z.end());
    EXPECT_NE(at, bytes.end());
    Bytes zeroLength(bytes.begin(), at);
    // Four zero bytes replace the six, and all that follows is kept, so the length 0 is the sole
    // reason for the refusal.
    zeroLength.insert(zeroLength.end(), 4, 0);
    zeroLength.insert(zeroLength.end(), at + static_cast<std::ptrdiff_t>(z.size()), bytes.end());
    return zeroLength;
  };
  // Takes the bytes by value, so the sample body stays intact for the other cases. Offsets count
  // from the start of the body, not of the file.
  const auto patched = [](Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  const Bytes sample = MakeMapFile(SampleMap(), Storage::Plain());
  // The header is cut off because the loop below puts a new one in front of each body.
  const Bytes sampleBody(sample.begin() + 20, sample.end());
  struct Case {
    const char* name;
    Bytes body;
  };
  // In the patched names, offsets 5 to 8 are the little-endian length, which is 2 for "x". Writing
  // 0x7F at 5 makes it 127, 0x7F at 8 makes it 0x7F000002, and 0x80 at 8 sets the sign bit.
  const std::vector<Case> cases = {
      {"wrong format marker", patched(sampleBody, 4, 0x64)},
      {"nothing behind the header", {}},
      {"map name of 512 bytes", withName(std::string(512, 'n'), 0)},
      {"event name of 512 bytes", withName(std::string(512, 'n'), 1)},
      {"graphic file name of 512 bytes", withName(std::string(512, 'n'), 2)},
      {"name length beyond the file", patched(StoredMap(1, 1, EmptyLayers(), {}, "x"), 5, 0x7F)},
      {"name length far beyond the buffers", patched(StoredMap(1, 1, EmptyLayers(), {}, "x"), 8, 0x7F)},
      {"negative name length", patched(StoredMap(1, 1, EmptyLayers(), {}, "x"), 8, 0x80)},
      {"width 0", StoredMap(0, 5, EmptyLayers(), {})},
      {"negative height", StoredMap(5, -1, EmptyLayers(), {})},
      {"more cells than a map may have", StoredMap(2048, 2049, EmptyLayers(), {})},
      {"far more cells than a map may have", StoredMap(4096, 4097, EmptyLayers(), {})},
      {"map name of length 0", withoutZ(StoredMap(1, 1, EmptyLayers(), {}, "Z"))},
      {"event name of length 0", withoutZ(StoredMap(1, 1, EmptyLayers(), {StoredEvent(0, "Z", {goodPage})}))},
      {"graphic file name of length 0", withoutZ(withName("Z", 2))},
      {"command string of length 0",
       withoutZ(
           OneEventWithCommands({ByteBuilder().I8(1).I32(CmdMessage).I8(0).I8(1).Text("Z").I8(0).bytes()}))},
      {"a page without commands", OneEventWithCommands({})},
      {"full layers beyond the file", StoredMap(100, 100, FullLayers(1, 1, 0), {})},
      {"negative event count",
       [] {
         Bytes body = StoredMap(1, 1, EmptyLayers(), {});
         // Offset 28 is the highest byte of the event count, so 0x80 makes the count negative.
         body[5 + 4 + 4 + 4 + 4 + 4 + 3] = 0x80;
         return body;
       }()},
      {"more events than the file holds",
       [] {
         Bytes body = StoredMap(1, 1, EmptyLayers(), {});
         // One byte lower, 0x7F gives 0x7F0000, or 8323072 events, with just the end marker behind
         // them.
         body[5 + 4 + 4 + 4 + 4 + 4 + 2] = 0x7F;
         return body;
       }()},
      {"negative page count",
       [&] {
         Bytes event = StoredEvent(0, "", {goodPage});
         // The page count fills offsets 22 to 25 of an event with an empty name; 0xFF in its
         // highest byte makes it negative.
         event[1 + 4 + 4 + 5 + 4 + 4 + 3] = 0xFF;
         return StoredMap(1, 1, EmptyLayers(), {event});
       }()},
      {"route with more steps than the file holds",
       OneEventWithCommands(
           {StoredCommand(CmdMoveRoute, 1, ByteBuilder().Fill(6, 0).I32(65537).Fill(300, 0).bytes())})},
      {"negative argument count", OneEventWithCommands({ByteBuilder().I8(-3).I8(0).I8(0).I8(0).bytes()})},
      {"negative string count",
       OneEventWithCommands({ByteBuilder().I8(1).I32(0).I8(0).I8(-1).I8(0).bytes()})},
      {"no end marker", Bytes(sampleBody.begin(), sampleBody.end() - 1)},
  };
  const std::string expected = FormatText(
      LookupMessage("エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。"),
      kMapFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so the messages are cleared here to let each case count
    // exactly one.
    ClearShownStartupMessages();
    WriteMap(MakeMapStyleFile(c.body, Storage::Plain()));
    // The map starts filled, so comparing it with a new MapData shows that the refusal cleared it.
    MapData map = SampleMap();
    EXPECT_FALSE(Load(map));
    EXPECT_EQ(map, MapData());
    ASSERT_EQ(ShownStartupMessages().size(), 1u);
    EXPECT_EQ(ShownStartupMessages()[0].text, expected);
    EXPECT_EQ(ShownStartupMessages()[0].caption, LookupMessage("マップ移動エラー"));
    // A damaged map offers OK alone, where a missing file or an empty name offers OK and Cancel.
    EXPECT_EQ(ShownStartupMessages()[0].buttons, StartupMessageButtons::kOk);
  }
}

// Tries each length from 0 up to one byte short of the whole, so the data breaks off inside each
// field in turn.
TEST_F(MapFileTest, EveryShortenedFileIsRefusedWithoutReadingPastIt) {
  for (Storage storage : {Storage::Plain(), Storage::Scrambled(11)}) {
    const Bytes file = MakeMapFile(SampleMap(), storage);
    for (std::size_t size = 0; size < file.size(); ++size) {
      DataBuffer buffer;
      // The buffer gets a copy of exactly that many bytes, not a view into the longer file, so
      // nothing valid lies behind its end.
      buffer.Assign(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)));
      MapData map = SampleMap();
      DataFileKeys keys;
      // Parsing from memory skips the disk and the loader's handling of failures. ASSERT stops at
      // the first bad length instead of repeating the failure for the rest.
      ASSERT_FALSE(ParseMapFile(kMapFile, buffer, map, keys)) << size;
      ASSERT_EQ(map, MapData()) << size;
    }
  }
}

TEST_F(MapFileTest, MapsTheStoredFormCannotHoldAreNotWritten) {
  struct Case {
    const char* name;
    std::function<void(MapData&)> change;
  };
  // The limits follow from the stored form. Argument and string counts are signed bytes, so 127 is
  // the most; a step's text length is one byte that includes the zero, so 254 is the longest text.
  // A zero byte inside a string would cut it short on reading, and a first chip of -1 would be
  // read as the short form.
  const std::vector<Case> cases = {
      {"map name of 512 bytes", [](MapData& map) { map.header.name.assign(512, 'm'); }},
      {"event name of 512 bytes", [](MapData& map) { map.events[1].name.assign(512, 'e'); }},
      {"graphic file of 512 bytes",
       [](MapData& map) { map.events[2].pages[1].graphic.fileName.assign(512, 'g'); }},
      {"128 arguments", [](MapData& map) { map.events[0].pages[0].commands[0].args.resize(128); }},
      {"128 strings", [](MapData& map) { map.events[0].pages[0].commands[0].strings.resize(128); }},
      {"a string with a zero byte",
       [](MapData& map) { map.events[0].pages[0].commands[0].strings[0] += '\0'; }},
      {"a step text of 255 bytes",
       [](MapData& map) { map.events[1].pages[0].moveRoute.commands[0].text.assign(255, 't'); }},
      {"256 step arguments",
       [](MapData& map) { map.events[1].pages[0].moveRoute.commands[0].args.resize(256); }},
      {"65537 steps", [](MapData& map) { map.events[1].pages[0].moveRoute.commands.resize(65537); }},
      {"width 0", [](MapData& map) { map.header.width = 0; }},
      {"an empty map of more cells than the short form may stand for",
       [](MapData& map) {
         // One column of 4194305 rows, one cell over the limit. Being empty it would take the
         // short form, which the reader refuses at this size; with chips set, the same size can be
         // stored.
         map.header.width = 1;
         map.header.height = static_cast<std::int32_t>(kMaxMapCells) + 1;
         ResetMapLayers(map, true, 0, 0);
       }},
      {"first chip -1", [](MapData& map) { map.layers[0].at(0, 0) = -1; }},
  };
  std::filesystem::create_directories(recorder.dir().path() / "Data/MapData");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapData map = SampleMap();
    // The unchanged sample has to fit, otherwise the refusal below would say nothing about the
    // change.
    ASSERT_TRUE(FitsStoredForm(map));
    c.change(map);
    EXPECT_FALSE(FitsStoredForm(map));
    EXPECT_FALSE(WriteMapFile(DataRoot() + kMapFile, map));
    // A refused map must not leave even a partial file behind. No case writes one, so nothing
    // needs removing between them.
    EXPECT_FALSE(recorder.dir().Exists(std::string("Data/") + kMapFile));
  }
}

// What the reader makes of a stored list's last command and of an event
// stored without pages, the writer writes so that it reads back as it was.
TEST_F(MapFileTest, ListsWithoutTheirEndAndEventsWithoutPagesReadBackAsWritten) {
  EventCommand end;
  end.args[0] = CmdEndOfList;
  // Describes what reading adds: the end command is appended, not put in place of the last one,
  // and the count follows the new size.
  const auto ended = [&](EventPage& page) {
    page.commands.push_back(end);
    page.commandCount = static_cast<std::int32_t>(page.commands.size());
  };
  // The second function turns the map as written into the map expected back; it does nothing where
  // both are equal.
  struct Case {
    const char* name;
    std::function<void(MapData&)> change;
    // What the changed map reads back as.
    std::function<void(MapData&)> readBack;
  };
  const std::vector<Case> cases = {
      {"a page ending in a branch end", [](MapData& map) { map.events[2].pages[0].commands.pop_back(); },
       [&](MapData& map) { ended(map.events[2].pages[0]); }},
      {"a page without commands", [](MapData& map) { map.events[0].pages[0].commands.clear(); },
       [&](MapData& map) { ended(map.events[0].pages[0]); }},
      {"a new event with its default page", [](MapData& map) { map.events.emplace_back(9); },
       [&](MapData& map) { ended(map.events[3].pages[0]); }},
      {"an event read without pages",
       [&](MapData& map) {
         // This is the state the reader leaves for an event without pages: count 0 and one page
         // holding just the end. Written and read again, it must stay so.
         MapEventData& event = map.events.emplace_back(9);
         event.pageCount = 0;
         event.pages[0].commands = {end};
       },
       [](MapData&) {}},
  };
  std::filesystem::create_directories(recorder.dir().path() / "Data/MapData");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sorted sample is used because the result is compared in reading order; the added id 9
    // goes last and stays there as events[3].
    MapData map = SortedSampleMap();
    c.change(map);
    // The reader sets this from the file, so after adding an event it has to be brought up to date
    // before the maps can be equal.
    map.header.eventCount = static_cast<std::int32_t>(map.events.size());
    ASSERT_TRUE(WriteMapFile(DataRoot() + kMapFile, map));
    MapData expected = map;
    c.readBack(expected);
    MapData read;
    ASSERT_TRUE(Load(read));
    EXPECT_EQ(read, expected);
  }
  // The reader gives every event a page: one without any is not written.
  std::filesystem::remove(recorder.dir().path() / "Data" / kMapFile);
  MapData map = SortedSampleMap();
  map.events[1].pages.clear();
  // The file from the loop was removed just before, so the Exists check below speaks of this write
  // and not of an earlier one.
  EXPECT_FALSE(FitsStoredForm(map));
  EXPECT_FALSE(WriteMapFile(DataRoot() + kMapFile, map));
  EXPECT_FALSE(recorder.dir().Exists(std::string("Data/") + kMapFile));
  // A refused write is told through its return value and shows no message box.
  EXPECT_TRUE(ShownStartupMessages().empty());
}

// Stands outside the fixture and makes its own recorder, since the load ends in an exit that must
// happen in the child process of the death test.
TEST(MapFileDeathTest, AScrambledMapWhoseCheckFailsIsSetAsideAndEndsTheProgram) {
  ReportRecorder recorder;
  Bytes file = MakeMapFile(SampleMap(), Storage::Scrambled(21));
  file[40] ^= 0x01;  // the tile-set number: still a readable map, but the sum differs
  recorder.dir().WriteFile(std::string("Data/") + kMapFile, file);
  MapData map;
  // The exit leaves this process's map untouched, so what can be checked afterwards is the exit
  // code and the files on disk.
  EXPECT_EXIT(LoadMapFile(map, recorder.dir() / "Data/", kMapFile), testing::ExitedWithCode(1), "");
  // The renamed file is seen from here because the child worked in the same directory.
  EXPECT_TRUE(recorder.dir().Exists(std::string("Data/") + kMapFile + ".broken"));
}

}  // namespace
