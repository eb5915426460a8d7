/*
 * Parses Game.dat into a copy of g_GameInfo and moves the copy in only when the file could be
 * read, so a damaged file leaves the settings in force alone. LoadGameInfo drives the work: it
 * fills the shared g_DataBuffer, lets ParseGameDat read the sections in file order, releases the
 * buffer, sets language and charset, and has CompleteGameInfo derive the dependent values before
 * the move. Message boxes depend on `warn`, while damage goes to the error report either way.
 * ProbeArchiveKey stands apart and only tests whether a file opens.
 */
#include "game/data/files/game_info_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_file_header.h"
#include "game/data/files/data_file_reading.h"
#include "game/data/files/game_info.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/files/exe_folder.h"
#include "game/shell/state/text_charset.h"
#include "library/file/files/RzFile.h"
#include "platform/win32/files/files.h"

namespace {

constexpr std::uint8_t kGameDatMarker = 0xC2;
constexpr char kGameDatDamaged[] = "基本情報データ Game.dat が破損しています";

// What Game.dat holds besides the three arrays.
struct GameDatExtras {
  // Kept until every section is read, because the marker may lie anywhere in the file.
  std::int32_t markerOffset = 0;
  // Fetched last; it stays 0 when parsing stops before that.
  std::uint8_t marker = 0;
};

// Never shrinks: a file with fewer entries overwrites the front and leaves the later elements as
// they were, so indexes that were valid stay valid. `count` must not be negative, as the cast
// would make it a huge size.
template <typename T>
void GrowTo(std::vector<T>& elements, std::int32_t count) {
  if (elements.size() < static_cast<std::size_t>(count)) elements.resize(static_cast<std::size_t>(count));
}

// Text 2: L characters, each found through the two tables.
std::string ReadScatteredText(DataBuffer& buffer, std::int32_t length, std::int32_t firstTable,
                              std::int32_t secondTable) {
  if (length <= 0) return std::string();
  // Refused before the two tables are allocated, so a corrupt length cannot ask for huge memory:
  // with a 1000-byte buffer, 501 is too long.
  if (length > buffer.size() / 2) {  // a table of that many uint16 cannot fit
    buffer.MarkDamaged();
    return std::string();
  }
  std::vector<std::uint16_t> first(static_cast<std::size_t>(length));
  std::vector<std::uint16_t> second(static_cast<std::size_t>(length));
  buffer.Seek(firstTable);
  for (std::uint16_t& entry : first) entry = buffer.ReadUInt16();
  buffer.Seek(secondTable);
  for (std::uint16_t& entry : second) entry = buffer.ReadUInt16();
  std::string text(static_cast<std::size_t>(length), '\0');
  // The sum is formed as an int and wrapped by the mask: 0xFFF0 + 0x0020 gives 0x10010, which
  // becomes offset 0x0010. On damage the rest of the text stays zero bytes, and the caller drops
  // it.
  for (std::size_t i = 0; i < text.size() && !buffer.damaged(); ++i) {
    text[i] = static_cast<char>(buffer.ByteAt((first[i] + second[i]) & 0xFFFF));
  }
  return text;
}

// Parses the Game.dat in `buffer` over `info`. False when the file is
// damaged; `info` is then half-filled and must be dropped.
bool ParseGameDat(const std::string& path, DataBuffer& buffer, GameInfo& info, GameDatExtras& extras) {
  // The returned keys are not kept, as no check byte is compared for Game.dat; ParseMapFile keeps
  // them for that purpose.
  BeginDataFile(path, buffer, kDataFileHeaderSize, kGameDatKeyLayout,
                IsPlainDataFileHeader(buffer.bytes(), kDataFileKind));

  const std::int32_t settingCount = buffer.ReadCount(1);
  GrowTo(info.settingBytes, settingCount);
  for (std::int32_t i = 0; i < settingCount; ++i)
    info.settingBytes[static_cast<std::size_t>(i)] = buffer.ReadInt8();

  const std::int32_t textCount = buffer.ReadCount(4);
  GrowTo(info.texts, textCount);
  for (std::int32_t i = 0; i < textCount; ++i) info.texts[static_cast<std::size_t>(i)] = buffer.ReadString();

  // This offset and the length come before the int16 values, the table offsets after them. They
  // are only noted here, since following them would move the read position away from the sections
  // still to come.
  extras.markerOffset = buffer.ReadInt32();
  const std::int32_t scatteredLength = buffer.ReadInt32();

  const std::int32_t valueCount = buffer.ReadCount(2);
  GrowTo(info.shortValues, valueCount);
  for (std::int32_t i = 0; i < valueCount; ++i)
    info.shortValues[static_cast<std::size_t>(i)] = buffer.ReadInt16();

  const std::int32_t firstTable = buffer.ReadInt32();
  const std::int32_t secondTable = buffer.ReadInt32();
  // A negative length has to be refused here, because ReadScatteredText would quietly return an
  // empty text for it. Zero is accepted and means an empty text.
  if (buffer.damaged() || scatteredLength < 0) return false;

  // Replaces whatever the stored text list put at this index, so it has to follow the loop over
  // the texts.
  info.texts[kGameTextScattered] = ReadScatteredText(buffer, scatteredLength, firstTable, secondTable);
  // Only the offset can fail the parse; the marker's value is judged by LoadGameInfo.
  extras.marker = buffer.ByteAt(extras.markerOffset);
  return !buffer.damaged();
}

// Versions are stored as hundredths: 305 becomes "3.05" and 210 becomes "2.10".
std::string VersionText(std::int32_t version) { return FormatText("%d.%02d", version / 100, version % 100); }

void WarnNewerData(std::int16_t dataVersion) {
  // The first %s is the data's version and the second the player's; a translated message must keep
  // that order.
  ShowStartupMessageBox(
      FormatText(
          LookupMessage(
              "編集されたゲームデータのバージョンよりGame.exeのバージョンの方が\r\n古いため、クラッシュす"
              "る可能性があります。\r\nその場合は新しいGame.exeを使用してください。\r\n\r\nゲームデー"
              "タのバージョン:%s\r\nGame.exeのバージョン:%s"),
          VersionText(dataVersion).c_str(), VersionText(kPlayerDataVersion).c_str()),
      LookupMessage("エラー"), StartupMessageButtons::kOk);
}

// The values that follow from others, set after every load.
void CompleteGameInfo(GameInfo& info) {
  // Overrides whatever the file holds.
  info.settingBytes[kGameSettingMidiPlayback] = 1;
  // Covers two tables of kSpeedLevelCount values lying back to back. A 0 or a negative speed
  // becomes 1, larger ones stay.
  for (std::size_t i = kGameValueFirstSpeedTable; i < kGameValueFirstSpeedTable + 2 * kSpeedLevelCount; ++i) {
    info.shortValues[i] = std::max<std::int16_t>(info.shortValues[i], 1);
  }
  // Without the fixed-size setting the screen is 20 by 15 tiles, so a tile size of 32 gives 640 x
  // 480. With it, the width and height read from the file stand.
  if (info.settingBytes[kGameSettingFixedScreenSize] == 0) {
    const std::int32_t tileSize = info.settingBytes[kGameSettingTileSize];
    info.shortValues[kGameValueScreenWidth] = static_cast<std::int16_t>(tileSize * 20);
    info.shortValues[kGameValueScreenHeight] = static_cast<std::int16_t>(tileSize * 15);
  }
}

}  // namespace

bool LoadGameInfo(const std::string& path, bool warn) {
  if (!g_DataBuffer.LoadFile(path)) {
    if (warn) {
      ShowStartupMessageBox(
          FormatText(
              LookupMessage("基本情報データ %s が見つかりません。\r\n\r\n以下のどちらかの理由が考えられます。"
                            "\r\n\r\n・ファイルが存在しない。\r\n・暗号化ファイルとGame.exeのバージョンが異な"
                            "る。"),
              path.c_str()),
          LookupMessage("読み込みエラー"), StartupMessageButtons::kOkCancel);
    }
    return false;
  }

  // Starting from the current values means that entries the file does not have keep them.
  GameInfo info = g_GameInfo;
  GameDatExtras extras;
  const bool readable = ParseGameDat(path, g_DataBuffer, info, extras);
  // Released ahead of the test so that both outcomes free the buffer; `info` and `extras` hold
  // their own data by now.
  g_DataBuffer.Release();
  if (!readable) {
    // The error report is not shown before the game runs, so the start-up
    // also gets a box.
    ReportError(LookupMessage(kGameDatDamaged), "", "");
    if (warn) ShowStartupMessageBox(LookupMessage(kGameDatDamaged), LookupMessage("読み込みエラー"));
    return false;
  }

  g_Language = info.settingBytes[kGameSettingLanguage];
  // A text code of 2 or more overrides the language setting just taken.
  if (info.settingBytes[kGameSettingTextCode] >= 2) g_Language = 1;
  if (warn && info.shortValues[kGameValueEditorVersion] > kPlayerDataVersion) {
    WarnNewerData(info.shortValues[kGameValueEditorVersion]);
  }
  g_TextCharset = info.settingBytes[kGameSettingTextCode];
  if (extras.marker != kGameDatMarker) ReportError(LookupMessage(kGameDatDamaged), "", "");

  // Completed before the move, so g_GameInfo never holds raw speeds or a raw screen size from the
  // file.
  CompleteGameInfo(info);
  g_GameInfo = std::move(info);
  return true;
}

bool ProbeArchiveKey(const std::string& path) {
  const std::string exeFolder = ProgramFolder();
  // Lets a relative `path` resolve against the program's folder. When the folder is unknown, the
  // current directory is left as it is.
  if (!exeFolder.empty()) win32::SetCurrentDirectoryA(exeFolder.c_str());
  const std::int32_t handle = File_Open(path.c_str(), 0);
  if (handle == 0) return false;
  File_Close(handle);
  return true;
}
