/*
 * Turns variables, database names and picture facts into the finished strings of the list views;
 * placing and drawing them is left to others. VariableListSections walks the name lists of the
 * system database and reads the matching value from the store by a computed id. PictureListLines
 * builds a picture's three lines from a filled PictureListFacts, with Source, Anchor and
 * EventPlaceText supplying the parts that vary. Formats are filled by position, so a looked-up
 * replacement must take the same arguments in the same order.
 */
#include "game/app/lists/test_play_list_text.h"

#include <algorithm>

#include "game/data/database/database.h"
#include "game/shell/text/control_code_text.h"
#include "game/data/variables/variable_id.h"
#include "game/data/variables/variable_store.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/text/strip_control_blocks.h"

namespace {

constexpr std::size_t kShownStringBytes = 32;
constexpr std::size_t kShownPictureTextBytes = 50;

// The system-database types that name the entries.
constexpr std::int32_t kStringVariableNames = 4;
constexpr std::int32_t kSystemStringNames = 5;
constexpr std::int32_t kSystemVariableNames = 6;

constexpr std::int32_t Ids(VariableIdRange range) { return static_cast<std::int32_t>(range); }
constexpr std::int32_t kNormalVariableIds = Ids(VariableIdRange::IntVar);
// Each set of normal variables has its own block of ids: variable 7 of set 2 is kNormalVariableIds
// + 200007.
constexpr std::int32_t kVariableSetStride = 100000;
constexpr std::int32_t kStringVariableIds = Ids(VariableIdRange::StringVar);
constexpr std::int32_t kSystemVariableIds = Ids(VariableIdRange::SystemVar);
constexpr std::int32_t kSystemStringIds = Ids(VariableIdRange::SystemString);

// Data count of a name list; a missing list (-1) counts none.
std::int32_t EntryCount(const Database& database, std::int32_t type) {
  return std::max(0, database.DbGetDataCount(type));
}

// The index order is top left, centre, bottom left, top right, bottom right. A number outside 0 to
// 4 gives an empty text, so the line shows "[]".
std::string Anchor(std::int32_t anchor) {
  static constexpr const char* kAnchors[] = {"左上", "中心", "左下", "右上", "右下"};
  if (anchor < 0 || anchor >= static_cast<std::int32_t>(std::size(kAnchors))) return "";
  return LookupMessage(kAnchors[anchor]);
}

struct SourceParts {
  std::string label;
  std::string text;
};

SourceParts Source(const PictureListFacts& facts) {
  switch (facts.source) {
    case PictureSource::kString:
      return {LookupMessage("文字列:"),
              FirstBytes(ControlCodesToText(StripControlBlocks(facts.name)), kShownPictureTextBytes)};
    case PictureSource::kWindow:
      return {LookupMessage("ウィンドウ:"), facts.name};
    // Shares the return below the switch, which also serves a value outside the enum.
    case PictureSource::kFile:
      break;
  }
  return {LookupMessage("ファイル:"), facts.name};
}

std::string EventPlaceText(const PictureEventPlace& place, const char* mapEventLabel) {
  std::string text;
  if (place.mapEvent != -1) text += FormatText(" Map%d%s%d", place.map, mapEventLabel, place.mapEvent);
  if (place.commonEvent != -1) text += LookupMessage(" コモン") + std::to_string(place.commonEvent);
  if (place.line != -1) text += " " + std::to_string(place.line) + LookupMessage("行 ");
  return text;
}

}  // namespace

// A text shorter than the limit comes back whole, and an empty one is fine, since substr starts at
// 0.
std::string FirstBytes(std::string_view text, std::size_t bytes) { return std::string(text.substr(0, bytes)); }

// Unlike EventPlaceText, this prints a -1 as it stands.
std::string VariableListHeader(std::int32_t mapEvent, std::int32_t commonEvent, std::int32_t line) {
  return FormatText(LookupMessage("Ev%d CommonEv%d %d行"), mapEvent, commonEvent, line);
}

std::vector<VariableListSection> VariableListSections(VariableStore& store, const Database& systemDatabase) {
  // All four sections exist from the start, so a section without entries still shows its heading.
  std::vector<VariableListSection> sections(4);
  sections[0].heading = LookupMessage("■通常変数-----");
  // Set 0, index 7 and value 42 print as "V0-07:   42" before the name: the index has at least two
  // digits and the value is padded to five places.
  const char* normalFormat = LookupMessage("■V%d-%.2i:%5d(%s)");
  for (std::int32_t set = 0; set < static_cast<std::int32_t>(store.intVarSets.size()); ++set) {
    // Every set has a name list of its own, the types following one another from
    // kNormalVariablesDbType. The list's data count, not the set's size in the store, decides how
    // many variables appear.
    const std::int32_t names = kNormalVariablesDbType + set;
    for (std::int32_t i = 0; i < EntryCount(systemDatabase, names); ++i) {
      const std::int32_t value = store.GetVar(kNormalVariableIds + kVariableSetStride * set + i);
      sections[0].entries.push_back(
          FormatText(normalFormat, set, i, value, systemDatabase.DbGetDataName(names, i).c_str()));
    }
  }
  sections[1].heading = LookupMessage("■文字列変数---");
  const char* stringFormat = LookupMessage("●S%.2i:%s(%s)");
  for (std::int32_t i = 0; i < EntryCount(systemDatabase, kStringVariableNames); ++i) {
    // Cut before formatting, so a long value cannot push the name far out of the column.
    const std::string value = FirstBytes(store.GetStringVar(kStringVariableIds + i), kShownStringBytes);
    sections[1].entries.push_back(FormatText(stringFormat, i, value.c_str(),
                                             systemDatabase.DbGetDataName(kStringVariableNames, i).c_str()));
  }
  sections[2].heading = LookupMessage("■ｼｽﾃﾑ変数-----");
  const char* systemFormat = LookupMessage("★Sys%.2i:%5d(%s)");
  for (std::int32_t i = 0; i < EntryCount(systemDatabase, kSystemVariableNames); ++i) {
    sections[2].entries.push_back(FormatText(systemFormat, i, store.GetVar(kSystemVariableIds + i),
                                             systemDatabase.DbGetDataName(kSystemVariableNames, i).c_str()));
  }
  sections[3].heading = LookupMessage("■ｼｽﾃﾑ文字列(読み取り専用)---");
  const char* systemStringFormat = LookupMessage("※SysS%.2i:%s(%s)");
  for (std::int32_t i = 0; i < EntryCount(systemDatabase, kSystemStringNames); ++i) {
    // System strings are read through the same call as string variables; only the base id tells
    // them apart.
    const std::string value = FirstBytes(store.GetStringVar(kSystemStringIds + i), kShownStringBytes);
    sections[3].entries.push_back(FormatText(systemStringFormat, i, value.c_str(),
                                             systemDatabase.DbGetDataName(kSystemStringNames, i).c_str()));
  }
  return sections;
}

// The first line has two forms: a free-transform picture shows its four corners instead of
// position, anchor and size. The other two lines are the same for both.
std::array<std::string, 3> PictureListLines(const PictureListFacts& facts) {
  std::array<std::string, 3> lines;
  if (facts.freeTransform) {
    const auto& c = facts.corners;
    // The labels in the format follow the order of the corners array: top left, top right, bottom
    // left, bottom right. Here the name goes in as stored, without passing through Source.
    lines[0] = FormatText(LookupMessage("■ID: %d / 左上[%d,%d] 右上[%d,%d] 左下[%d,%d] 右下[%d,%d] / %s%s"),
                          facts.number, c[0][0], c[0][1], c[1][0], c[1][1], c[2][0], c[2][1], c[3][0], c[3][1],
                          LookupMessage("自由変形:"), facts.name.c_str());
  } else {
    const SourceParts source = Source(facts);
    lines[0] = FormatText(LookupMessage("■ID: %d / X:%d Y:%d [%s] サイズ=X:%d Y:%d / %s%s"), facts.number, facts.x,
                          facts.y, Anchor(facts.anchor).c_str(), facts.width, facts.height, source.label.c_str(),
                          source.text.c_str());
  }
  // A negative count of frames left is shown as 0.
  lines[1] = FormatText(LookupMessage("　不透明度:%d / 角度:%d / 拡大率 横%d％ 縦%d％ /動作フレーム:残%d(ディレイ:%d)"),
                        facts.opacity, facts.angle, facts.zoomX, facts.zoomY, std::max(0, facts.framesLeft),
                        facts.delay);
  // The label passed in is the only difference between the two places: " Ev" for showing, " MapEv"
  // for moving.
  lines[2] = FormatText(LookupMessage("　最後に[表示]したEv 【%s】 /  最後に[移動]したEv 【%s】"),
                        EventPlaceText(facts.shownBy, " Ev").c_str(), EventPlaceText(facts.movedBy, " MapEv").c_str());
  return lines;
}

std::string PictureListFooter(std::int32_t passed, std::int32_t total) {
  return FormatText(LookupMessage("■■■■  %d / %d ■■■■"), passed, total);
}
