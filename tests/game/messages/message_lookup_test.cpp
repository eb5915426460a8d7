/*
 * Checks LookupMessage, which finds a catalogue text by its Shift-JIS key in the language held by
 * the global g_Language: 0 gives the key's own text, 1 the English one. Other values, and keys
 * that are not in the catalogue, give kMissingMessage. A change of g_Language takes effect at the
 * next lookup, so the tests set it first and then look up. The fixture resets it after each test.
 */
#include "game/messages/message_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "game/messages/catalogue_rows.h"

namespace {

class MessageLookupTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so the next test starts with no language selected.
  void TearDown() override { g_Language = -1; }

  // Wraps the returned pointer in a std::string so that EXPECT_EQ compares the text and not the
  // address.
  static std::string Lookup(std::string_view key) { return LookupMessage(key); }
};

struct KnownRow {
  const char* key;
  const char* english;
};

// A few rows of every table, with the English texts written out here so that
// a slip in the tables shows.
constexpr KnownRow kKnownRows[] = {
    // Shell.
    {"エラー", "Error"},
    {"□ ", "|"},
    {"■ ", "/"},
    {"■", "@"},
    {"；", ";"},
    {"：", ":"},
    {"，", ","},
    {"＼", "\\"},
    {"←", "←"},
    {"↓", "↓"},
    {"ＭＳ ゴシック", "MS UI Gothic"},
    {"マップEv %d ", "MapEv %d "},
    {" ｺﾓﾝ", "Common"},
    {"行 ", "行 "},
    {"FPS[描画%d=%I64d.%I64dms<%s>/内部%d]ﾏｳｽX%d Y%d/ｽﾌﾟﾗｲﾄ%d枚(%d回) [Ev処理]=%s",
     "FPS[Screen%d=%I64d.%I64dms<%s>/Inner%d]MouseX%d Y%d/Sprite%d(Draw%d) [Ev time]=%s"},
    {"Start=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\n"
     "SEandBGM=%d  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\n"
     "FrameSkip=%d\nProxy=%s\nProxyPort=%s\nScreenShotFlag=%d\nF12_Reset=%d\nDisplay_Number=%d\n"
     "Old_DirectX_Use=%d\nClipBoard_Use=%d\nMainText_to_ClipBoard=%d\n",
     "Start=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\n"
     "SEandBGM=%d  # 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON\n"
     "FrameSkip=%d\nProxy=%s\nProxyPort=%s\nScreenShotFlag=%d\nF12_Reset=%d\nDisplay_Number=%d\n"
     "Old_DirectX_Use=%d\nClipBoard_Use=%d\nMainText_to_ClipBoard=%d\n"},
    // Game data and variables.
    {"(ﾏｯﾌﾟ座標　1マスを+1にカウント)", "(ﾏｯﾌﾟ座標  1マスを+1にカウント)"},
    {"データベースファイル読み込みに失敗、強制終了します。\n\r\n\r%s\r\nのファイルがあるか確認してください",
     "Failed to read database file. Shutting down.Check for file \n\r\n\r%s\r\n"},
    {"通常の整数値 %s", "通常の整数値 %s"},
    {"新規ゲーム名", "New Game Name"},
    {"ユーザDB", "User DB"},
    {"×NoData", "X NoData"},
    // Event interpreter.
    {"New", "New"},
    {"Delay Reset", "Reset Delay"},
    {"# ValWatch=>  %d = %s", "# ValWatch=> %d=%s"},
    {"この処理は実行されません。", "Process cannot be completed"},
    {"代入先 %d 代入元 %d", "Sub dest %d Sub loc %d"},
    // Map scene, pictures and text, game sound, save and load.
    {"■ファイル %s (分割 %d,%d)が見つかりません\n", "File Read Error"},
    {"次の文字がキャッシュできませんでした。サイズを小さくしてください =>　文字「%s」 フォントサイズ %d",
     "The next character could not be cached => Character [% s] font size %d"},
    {"ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n", "Cannot locate sound file [%s]\n"},
    // Rows no code passes.
    {"ルビのフォントサイズ", "ルビフォントサイズ"},
    {"画面ｻｲｽﾞ(0=320x240,1=640x480 2=800x600 他=-1)", "画面ｻｲｽﾞ(0=320x240,1=640x480 2=800x600)"},
    {"第二次初期化　開始\n", "Re-initializing System\n"},
    {"再生中BGM音量[%]", "再生中BGM音量[%]"},
};

// Switches the language twice per row, so the lookups also go through a change of language each
// time.
TEST_F(MessageLookupTest, KnownRowsGiveTheirTextInEachLanguage) {
  for (const KnownRow& row : kKnownRows) {
    g_Language = 0;
    EXPECT_EQ(Lookup(row.key), row.key) << row.english;
    g_Language = 1;
    EXPECT_EQ(Lookup(row.key), row.english);
  }
}

// Language 0 returns the key's own text, which lets the test see how the catalogue's literals are
// stored. The 34 bytes of the second key are 15 double-byte characters and the 4 single bytes \,
// v, [ and ].
TEST_F(MessageLookupTest, KeysAreShiftJisBytes) {
  g_Language = 0;
  // Hex escapes fix the bytes whatever character set the compiler uses for literals, so a
  // catalogue built in another encoding would not be found.
  EXPECT_EQ(Lookup("\x83\x47\x83\x89\x81\x5B"), "\x83\x47\x83\x89\x81\x5B");  // エラー
  // One backslash before the escape name: 19 characters, 34 bytes.
  EXPECT_EQ(Lookup("エラー：\\v[の「]」が見つかりません").size(), 34u);
}

TEST_F(MessageLookupTest, EveryRowIsFoundInBothLanguages) {
  for (std::int32_t language : {0, 1}) {
    g_Language = language;
    for (std::span<const CatalogueRow> group : AllCatalogueRowGroups()) {
      // RowText reads the row directly, so this compares the search with the tables themselves,
      // while kKnownRows compares it with texts written by hand.
      for (const CatalogueRow& row : group) EXPECT_EQ(Lookup(row.key), RowText(row, language)) << row.key;
    }
  }
}

TEST_F(MessageLookupTest, LanguageChangeRefillsBeforeTheSearch) {
  // Needs g_Language at -1, the value TearDown leaves.
  EXPECT_EQ(Lookup("エラー"), kMissingMessage);
  g_Language = 1;
  EXPECT_EQ(Lookup("エラー"), "Error");
  g_Language = 0;
  EXPECT_EQ(Lookup("エラー"), "エラー");
  g_Language = 1;
  EXPECT_EQ(Lookup("エラー"), "Error");
}

TEST_F(MessageLookupTest, OtherLanguageValuesSelectNoTable) {
  for (std::int32_t language : {-1, 2, -5, 100}) {
    // Loads a valid language before each odd value. Without this step the test could not tell
    // whether the old table's rows are dropped.
    g_Language = 0;
    ASSERT_EQ(Lookup("エラー"), "エラー");
    g_Language = language;
    EXPECT_EQ(Lookup("エラー"), kMissingMessage) << language;
    // "New" has the same text in both languages, so it would turn up whichever table had been left
    // in place.
    EXPECT_EQ(Lookup("New"), kMissingMessage) << language;
  }
}

TEST_F(MessageLookupTest, KeysMustMatchByteForByte) {
  const char* nearMisses[] = {
      "",
      "□",                                                                   // the row ends in one blank
      "■  ",                                                                 // one blank too many
      "エラー ",                                                             // trailing blank
      "Game.iniに書き込めませんでした。\nアクセス権限などをご確認下さい。",  // LF in place of CR LF
      "(ﾏｯﾌﾟ座標  1マスを+1にカウント)",                                     // the English text is not a key
      "new",                                                                 // case matters
      "ＮＥＷ",                                                              // so does the character width
  };
  for (std::int32_t language : {0, 1}) {
    // Both languages are tried because the English text in the list must not work as a key even
    // while English is selected.
    g_Language = language;
    for (const char* key : nearMisses) EXPECT_EQ(Lookup(key), kMissingMessage) << key;
  }
}

TEST_F(MessageLookupTest, MissingKeyLeavesTheCatalogueUnchanged) {
  g_Language = 1;
  EXPECT_EQ(Lookup("存在しないメッセージ"), kMissingMessage);
  // The second lookup would differ if the first had added the missing key with an empty text.
  EXPECT_EQ(Lookup("存在しないメッセージ"), kMissingMessage);
  EXPECT_EQ(Lookup("エラー"), "Error");
}

// Compares addresses, not just texts: a caller may keep the pointer while the language changes and
// changes back.
TEST_F(MessageLookupTest, ResultIsTheSameStaticTextEachTime) {
  g_Language = 1;
  const char* first = LookupMessage("エラー");
  g_Language = 0;
  // The result is not needed, but the lookup is: without it the switch to 0 and back would pass
  // unnoticed.
  LookupMessage("エラー");
  g_Language = 1;
  EXPECT_EQ(LookupMessage("エラー"), first);
  EXPECT_STREQ(first, "Error");
}

}  // namespace
