/*
 * Turns a variable ID into the text shown for it. The two public functions clamp the ID and hand
 * it to SlotLabel, which finds the ID's range, decodes the numbers inside it and fills a format
 * with them and with names from a database or from the caller's context. Formats go through
 * LookupMessage first, except a few short ones made of codes such as V or CSelf. An ID that names
 * nothing comes back as an empty optional, and the public functions then put an error text in its
 * place.
 */
#include "game/data/variables/variable_labels.h"

#include <algorithm>
#include <optional>

#include "game/data/database/database.h"
#include "game/data/variables/variable_access_support.h"
#include "game/data/variables/variable_id.h"
#include "game/data/variables/variable_store.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"

namespace {

using R = VariableIdRange;

// Each public function passes its own value down. Besides the wording, it decides whether a
// common-event self variable used in a map event is reported as an error.
enum class LabelLength { Long, Short };

// System-database types naming the variables, one data per variable.
constexpr std::int32_t kStringVariableNamesType = 4;
constexpr std::int32_t kSystemStringNamesType = 5;
constexpr std::int32_t kSystemVariableNamesType = 6;

// The texts of one kind of character in one label length. `numbered` forms
// take the event or member number first.
struct CharacterLabelTexts {
  // False means the texts hold no %d, so the number must be left out of the arguments; otherwise
  // the strings after it would land on the wrong placeholders.
  bool numbered;
  const char* position;  // axis "X" or "Y", then the unit
  const char* height;
  const char* shadow;
  const char* direction;
  const char* graphic;
  // Ends the position text for X and Y, while halfTileUnit ends it for PreciseX and PreciseY.
  const char* tileUnit;
  const char* halfTileUnit;
};

// The strings are the keys given to LookupMessage, so changing one character here asks for a
// different message.
constexpr CharacterLabelTexts kLongEventTexts{true,
                                              "イベント%dの%s座標%s",
                                              "イベント%dの高さ",
                                              "イベント%dの影番号",
                                              "イベント%dの方向",
                                              "イベント%dのｷｬﾗﾁｯﾌﾟ画像[文]",
                                              "(ﾏｯﾌﾟ座標　1マスを+1にカウント)",
                                              "(精密座標　1マスを+2にカウント)"};
// Holds no number, so the 0 that PartyFieldLabel passes for the hero is never printed.
constexpr CharacterLabelTexts kLongHeroTexts{false,
                                             "主人公の%s座標%s",
                                             "主人公の高さ",
                                             "主人公の影番号",
                                             "主人公の方向",
                                             "主人公のｷｬﾗﾁｯﾌﾟ画像[文]",
                                             "(ﾏｯﾌﾟ座標　1マスを+1にカウント)",
                                             "(精密座標　1マスを+2にカウント)"};
constexpr CharacterLabelTexts kLongMemberTexts{true,
                                               "仲間%dの%s座標%s",
                                               "仲間%dの高さ",
                                               "仲間%dの影番号",
                                               "仲間%dの方向",
                                               "仲間%dのｷｬﾗﾁｯﾌﾟ画像[文]",
                                               "(ﾏｯﾌﾟ座標　1マスを+1にカウント)",
                                               "(精密座標　1マスを+2にカウント)"};
constexpr CharacterLabelTexts kLongThisCharacterTexts{false,
                                                      "このｷｬﾗの%s座標%s",
                                                      "このｷｬﾗの高さ",
                                                      "このｷｬﾗの影番号",
                                                      "このｷｬﾗの方向",
                                                      "このｷｬﾗのｷｬﾗﾁｯﾌﾟ画像[文]",
                                                      "(ﾏｯﾌﾟ座標　1マスを+1にカウント)",
                                                      "(精密座標　1マスを+2にカウント)"};
constexpr CharacterLabelTexts kShortEventTexts{true,           "Ev%dの%s座標%s", "Ev%dの高さ（ピクセル）",
                                               "Ev%dの影番号", "Ev%dの方向",     "Ev%dのキャラチップ画像",
                                               "(ﾏｯﾌﾟ)",       "(精密)"};
constexpr CharacterLabelTexts kShortHeroTexts{false,
                                              "主人公の%s座標%s",
                                              "主人公の高さ(ピクセル)",
                                              "主人公の影番号",
                                              "主人公の方向",
                                              "主人公のキャラチップ画像[文字列]",
                                              "(ﾏｯﾌﾟ)",
                                              "(精密)"};
constexpr CharacterLabelTexts kShortMemberTexts{true,
                                                "仲間%dの%s座標%s",
                                                "仲間%dの高さ(ピクセル)",
                                                "仲間%dの影番号",
                                                "仲間%dの方向",
                                                "仲間%dのキャラチップ画像[文字列]",
                                                "(ﾏｯﾌﾟ)",
                                                "(精密)"};
constexpr CharacterLabelTexts kShortThisCharacterTexts{false,
                                                       "このEvの%s座標%s",
                                                       "このEvの高さ（ピクセル）",
                                                       "このEvの影番号",
                                                       "このEvの方向",
                                                       "このEvのキャラチップ画像",
                                                       "(ﾏｯﾌﾟ)",
                                                       "(精密)"};

// Highest party member with a label.
constexpr std::int32_t kLabelledPartyMembers = 5;

// Returns an owned string, so a caller can use c_str() of the result within the same expression or
// keep it in a local.
std::string Lookup(const char* key) { return LookupMessage(key); }

// A form that takes the character's number first, or not.
std::string FormatCharacterText(const CharacterLabelTexts& texts, const char* key, std::int32_t number) {
  // Without a number the message skips FormatText altogether, and `number` is ignored.
  return texts.numbered ? FormatText(LookupMessage(key), number) : Lookup(key);
}

// Builds the label of one field of a character. `number` matters only for numbered texts, and a
// field without a text gives no label, which ends up as the callers' error text.
std::optional<std::string> CharacterLabel(const CharacterLabelTexts& texts, std::int32_t number,
                                          CharacterField field) {
  switch (field) {
    case CharacterField::X:
    case CharacterField::Y:
    case CharacterField::PreciseX:
    case CharacterField::PreciseY: {
      const char* axis = field == CharacterField::X || field == CharacterField::PreciseX ? "X" : "Y";
      const bool inTiles = field == CharacterField::X || field == CharacterField::Y;
      // Kept in a named string because c_str() below must stay valid while the label is formatted.
      const std::string unit = Lookup(inTiles ? texts.tileUnit : texts.halfTileUnit);
      // With the short event texts, number 3 and field X, the format "Ev%dの%s座標%s" becomes
      // "Ev3のX座標(ﾏｯﾌﾟ)"; PreciseX gives the same with "(精密)" at the end.
      return texts.numbered ? FormatText(LookupMessage(texts.position), number, axis, unit.c_str())
                            : FormatText(LookupMessage(texts.position), axis, unit.c_str());
    }
    case CharacterField::Height:
      return FormatCharacterText(texts, texts.height, number);
    case CharacterField::ShadowNumber:
      return FormatCharacterText(texts, texts.shadow, number);
    case CharacterField::Direction:
      return FormatCharacterText(texts, texts.direction, number);
    case CharacterField::GraphicFile:
      return FormatCharacterText(texts, texts.graphic, number);
    // The field can come from a bare last digit of an ID, so values outside the named fields do
    // arrive here.
    default:
      return std::nullopt;
  }
}

std::string SystemDbName(std::int32_t type, std::int32_t data) {
  return g_SystemDatabase.DbGetDataName(type, data);
}

// Calling an unset std::function throws, so the callback is tested first. A negative common event,
// the context's default, also gives an empty name, and the label is then shown without one.
std::string CommonSelfName(const VariableLabelContext& context, std::int32_t commonEvent, std::int32_t slot) {
  return context.commonSelfName && commonEvent >= 0 ? context.commonSelfName(commonEvent, slot)
                                                    : std::string();
}

// A label with the self variable's name when it has one.
std::string SelfVariableLabel(const char* plain, const char* named, const std::string& name,
                              auto... numbers) {
  // The name goes last, so both formats must take the same numbers in the same order. Common event
  // 12, slot 3 gives "ｺﾓﾝEv12ｾﾙﾌ3" without a name and "ｺﾓﾝEv12ｾﾙﾌ3[HP]" with the short named form
  // and the name HP.
  return name.empty() ? FormatText(LookupMessage(plain), numbers...)
                      : FormatText(LookupMessage(named), numbers..., name.c_str());
}

std::string DbCellLabel(R range, std::int32_t id, LabelLength length) {
  const Database& db = DatabaseOfRange(range, nullptr);
  const DbCellAddress cell = DecodeDbCell(id);
  const std::string dataName = db.DbGetDataName(cell.type, cell.data);
  std::string itemName = db.DbGetItemName(cell.type, cell.item);
  const std::int32_t kind = db.DbGetItemKind(cell.type, cell.item);
  // The kind is appended to the item's name before either format uses it, so a numeric item HP
  // reads "HP(変数)". An item of neither kind keeps its bare name.
  if (kind == kDbNumericItemKind) itemName = FormatText(LookupMessage("%s(変数)"), itemName.c_str());
  if (kind == kDbTextItemKind) itemName = FormatText(LookupMessage("%s(文字)"), itemName.c_str());
  if (length == LabelLength::Short) {
    // The short formats take the three numbers first and then the two names: type 2, data 3, item
    // 1 reads "ﾕｰｻﾞDB(2,3,1)[" followed by the data and item names.
    const char* format = range == R::UserDbCell     ? "ﾕｰｻﾞDB(%d,%d,%d)[%s %s ]"
                         : range == R::SystemDbCell ? "ｼｽﾃﾑDB(%d,%d,%d)[%s %s ]"
                                                    : "可変DB(%d,%d,%d)[%s %s ]";
    return FormatText(LookupMessage(format), cell.type, cell.data, cell.item, dataName.c_str(),
                      itemName.c_str());
  }
  // Here each number is followed at once by its name, so the arguments are in a different order
  // from the short form, and the type's name is needed as well.
  const char* format = range == R::UserDbCell ? "【ﾕｰｻﾞDB】タイプ%d:%s データ%d:%s 項目%d:%s の値"
                       : range == R::SystemDbCell ? "【ｼｽﾃﾑDB】タイプ%d:%s データ%d:%s 項目%d:%s の値"
                                                  : "【可変DB】タイプ%d:%s データ%d:%s 項目%d:%s の値";
  const std::string typeName = db.DbGetTypeName(cell.type);
  return FormatText(LookupMessage(format), cell.type, typeName.c_str(), cell.data, dataName.c_str(),
                    cell.item, itemName.c_str());
}

// Splits a party field by character: 0 is the hero, with texts of its own, 1 to 5 are members
// labelled by that number, and higher ones have no label.
std::optional<std::string> PartyFieldLabel(std::int32_t id, LabelLength length) {
  const CharacterFieldAddress address = DecodePartyField(id);
  if (address.character == 0) {
    return CharacterLabel(length == LabelLength::Long ? kLongHeroTexts : kShortHeroTexts, 0, address.field);
  }
  if (address.character > kLabelledPartyMembers) return std::nullopt;
  return CharacterLabel(length == LabelLength::Long ? kLongMemberTexts : kShortMemberTexts, address.character,
                        address.field);
}

// The label of an ID that names a slot; none for the others.
std::optional<std::string> SlotLabel(std::int32_t id, LabelLength length,
                                     const VariableLabelContext& context) {
  const bool isLong = length == LabelLength::Long;
  // Each case decodes the ID in its own way. Returning an empty optional means that the ID lies in
  // a range but names no slot there.
  switch (RangeOfVariableId(id)) {
    case R::Constant:
      // The long form describes which integers are allowed and leaves out the value itself; only
      // the short form prints the ID as a number.
      return isLong ? FormatText(LookupMessage("通常の整数値 %s"), Lookup("（-999999～999999）").c_str())
                    : FormatText("%d", id);
    case R::MapSelfVar: {
      const MapSelfVarAddress address = DecodeMapSelfVar(id);
      // The range holds two kinds of ID. Below ThisEventSelfVar the ID carries an event number as
      // well as a slot; from there on only the slot counts, and just the first ten IDs are valid.
      if (id < static_cast<std::int32_t>(R::ThisEventSelfVar)) {
        return FormatText(LookupMessage(isLong ? "Ev%2dのｾﾙﾌ変数%d" : "Ev%dのｾﾙﾌ%d"), address.event,
                          address.slot);
      }
      if (id <= static_cast<std::int32_t>(R::ThisEventSelfVar) + 9) {
        return FormatText(LookupMessage("このEvのｾﾙﾌ変数%d"), address.slot);
      }
      return std::nullopt;
    }
    case R::ThisCommonSelfVar: {
      // The last two digits are the slot, so 1600007 is slot 7.
      const std::int32_t slot = id % 100;
      // Tested before the map-event case, so an ID past the hundredth slot counts as naming
      // nothing whatever the context.
      if (id > static_cast<std::int32_t>(R::ThisCommonSelfVar) + 99) return std::nullopt;
      // The error is returned as an ordinary label. DescribeVariableIdShort therefore still
      // compares the ID's kind with the expectation and may replace this text with its own.
      if (context.inMapEvent) {
        return Lookup(isLong ? "★エラー！マップEvでは「このｺﾓﾝEvｾﾙﾌ」は動作しません！！"
                             : "★エラー！マップEvでは「ｺﾓﾝｾﾙﾌ」は動作しません！！");
      }
      // The ID does not say which common event it belongs to, so the context supplies it;
      // CommonSelfVar below takes it from the ID instead.
      const std::string name = CommonSelfName(context, context.commonEvent, slot);
      if (isLong) return SelfVariableLabel("このｺﾓﾝEvｾﾙﾌ%d", "このｺﾓﾝEvｾﾙﾌ%d<%s>", name, slot);
      return name.empty() ? FormatText("CSelf%d", slot) : FormatText("CSelf%d[%s]", slot, name.c_str());
    }
    case R::CommonSelfVar: {
      const CommonSelfVarAddress address = DecodeCommonSelfVar(id);
      // Only the long form reports this; the short form goes on and labels the slot as usual.
      if (isLong && context.inMapEvent)
        return Lookup("★エラー！マップEvでは「ｺﾓﾝEvXｾﾙﾌX」は動作しません！！");
      const std::string name = CommonSelfName(context, address.commonEvent, address.slot);
      return SelfVariableLabel("ｺﾓﾝEv%dｾﾙﾌ%d", isLong ? "ｺﾓﾝEv%dｾﾙﾌ%d<%s>" : "ｺﾓﾝEv%dｾﾙﾌ%d[%s]", name,
                               address.commonEvent, address.slot);
    }
    case R::IntVar: {
      const IntVarAddress address = DecodeIntVar(id);
      // Each set has its own type of names, counted up from 14: set 2, index 5 is named by data 5
      // of type 16 and reads "V2-5[name]" in short form, while set 0 leaves out the set number.
      const std::string name = SystemDbName(kNormalVariablesDbType + address.set, address.index);
      if (address.set == 0) {
        return isLong ? FormatText(LookupMessage("【通常変数】%2d：[%s]"), address.index, name.c_str())
                      : FormatText("V%d[%s]", address.index, name.c_str());
      }
      return isLong ? FormatText(LookupMessage("【予備変数%d】%2d：[%s]"), address.set, address.index,
                                 name.c_str())
                    : FormatText("V%d-%d[%s]", address.set, address.index, name.c_str());
    }
    case R::StringVar: {
      const std::int32_t index = DecodeStringVar(id);
      const std::string name = SystemDbName(kStringVariableNamesType, index);
      return isLong ? FormatText(LookupMessage("【文字列変数】%2d：[%s]:"), index, name.c_str())
                    : FormatText("S%d[%s]", index, name.c_str());
    }
    case R::RandomValue:
      // Only the upper bound is encoded in the ID; the lower bound 0 is part of the text.
      return FormatText(LookupMessage(isLong ? "【乱数】0 ～ %d " : "乱数[0～%d] "), DecodeRandomBound(id));
    case R::SystemVar: {
      const std::int32_t number = DecodeSystemVar(id);
      const std::string name = SystemDbName(kSystemVariableNamesType, number);
      return isLong ? FormatText(LookupMessage("【システム変数】%2d:[%s] の値"), number, name.c_str())
                    : FormatText("Sys%d:%s", number, name.c_str());
    }
    case R::EventField: {
      const CharacterFieldAddress address = DecodeEventField(id);
      return CharacterLabel(isLong ? kLongEventTexts : kShortEventTexts, address.character, address.field);
    }
    case R::PartyField:
      return PartyFieldLabel(id, length);
    case R::ThisCharacterField:
      // The last digit selects the field. The 0 is a filler, since these texts take no number.
      return CharacterLabel(isLong ? kLongThisCharacterTexts : kShortThisCharacterTexts, 0,
                            static_cast<CharacterField>(id % 10));
    case R::SystemString: {
      const std::int32_t number = DecodeSystemString(id);
      const std::string name = SystemDbName(kSystemStringNamesType, number);
      return isLong ? FormatText(LookupMessage("【ｼｽﾃﾑ文字列】%2d：[%s]:"), number, name.c_str())
                    : FormatText("SysS%d[%s]", number, name.c_str());
    }
    case R::UserDbCell:
    case R::VariableDbCell:
    case R::SystemDbCell:
      // The range is passed along because it selects both the database and the wording.
      return DbCellLabel(RangeOfVariableId(id), id, length);
    default:
      return std::nullopt;
  }
}

// Limits the ID before its range is looked up, so 2147483647 is treated, and printed in the short
// error texts, as 2000000000.
std::int32_t ClampForLabel(std::int32_t id) { return std::clamp(id, -2000000000, 2000000000); }

}  // namespace

// When no variables are read, the ID is not examined at all and the same constant text is given
// for each value. Otherwise an ID without a label gets the out-of-range text.
std::string DescribeVariableId(std::int32_t id, bool readsVariables, const VariableLabelContext& context) {
  if (!readsVariables)
    return FormatText(LookupMessage("通常の整数値 %s"), Lookup("（変数からの読込なし）").c_str());
  return SlotLabel(ClampForLabel(id), LabelLength::Long, context)
      .value_or(Lookup("※指定不能・範囲ではありません"));
}

// Labels the ID, then checks its kind against `expectation`. An ID that names nothing gets the
// error text of the expected kind, or a general one when either kind will do.
std::string DescribeVariableIdShort(std::int32_t id, std::int32_t expectation,
                                    const VariableLabelContext& context) {
  id = ClampForLabel(id);
  const char* integerExpected = "[%d]★エラー！整数変数ではありません！！";
  const char* stringExpected = "[%d]★エラー！文字変数ではありません！！";
  const std::optional<std::string> label = SlotLabel(id, LabelLength::Short, context);
  // Must come before the kind check: IsIntegerVar answers true for unassigned IDs as well, and
  // there would be no label to return for them.
  if (!label) {
    const char* format = expectation == kLabelExpectsInteger  ? integerExpected
                         : expectation == kLabelExpectsString ? stringExpected
                                                              : "[%d]★エラー！該当する変数がありません";
    return FormatText(LookupMessage(format), id);
  }
  const bool isInteger = VariableStore::IsIntegerVar(id);
  // String slots fail here, and so do database cells whose item is not numeric or does not exist.
  // The label already built is dropped.
  if (expectation == kLabelExpectsInteger && !isInteger)
    return FormatText(LookupMessage(integerExpected), id);
  if (expectation == kLabelExpectsString && isInteger) return FormatText(LookupMessage(stringExpected), id);
  return *label;
}
