// The Live2D part's framework layer: its string (hash, inline or heap
// storage, equality, code-page forms), the shared JSON values with their
// texts and kind tests, and the identifier table, with every allocation
// given back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzChar.h"
#include "library/model/live2d/RzLive2DFramework.h"
#include "library/model/live2d/RzLive2DJson.h"
#include "library/model/live2d/RzLive2DString.h"

namespace model_test {
namespace {

using namespace RuZiv;

// The hash written from its definition: from the terminator back to the
// first byte, h = byte (signed) + 31 h in 32-bit wrap-around.
std::int32_t ReferenceHash(const std::string& text) {
  std::int64_t h = 0;
  for (std::size_t i = text.size() + 1; i-- > 0;) {
    const int byte = i == text.size() ? 0 : static_cast<signed char>(text[i]);
    h = static_cast<std::int32_t>(static_cast<std::uint32_t>(byte + 31 * h));
  }
  return h == -1 ? -2 : static_cast<std::int32_t>(h);
}

// Counts the layer's live blocks before and checks none is left after.
class Live2DFrameworkTest : public ::testing::Test {
 protected:
  Live2DFrameworkTest() : blocksBefore_(Memory_GetAllocCount()) {}
  ~Live2DFrameworkTest() override { EXPECT_EQ(Memory_GetAllocCount(), blocksBefore_); }
  const std::int32_t blocksBefore_;
};

TEST_F(Live2DFrameworkTest, StringsHashAndStoreTheirTextAsDefined) {
  struct Case {
    std::string text;
    std::int32_t hash;  // worked by hand where given, else -1 (reference only)
  } cases[] = {{"", 0}, {"a", 97}, {"ab", 3135}, {"ba", 3105}, {"\xE3\x81\x82 kana", -1},
               {std::string(62, 'x'), -1}, {std::string(63, 'y'), -1}, {std::string(300, 'z'), -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    Live2DString s(c.text.c_str());
    EXPECT_EQ(s.Length(), static_cast<int>(c.text.size()));
    if (c.hash != -1) {
      EXPECT_EQ(s.Hash(), c.hash);
    }
    EXPECT_EQ(s.Hash(), ReferenceHash(c.text));
    EXPECT_EQ(std::string(s.Text()), c.text);
    // 62 bytes stay inline; 63 and more go to the heap.
    EXPECT_EQ(s.IsOnHeap(), c.text.size() >= 63);
  }
  Live2DString s("first");
  EXPECT_EQ(s.Assign(std::string(70, 'q').c_str()), 0);
  EXPECT_TRUE(s.IsOnHeap());
  EXPECT_EQ(s.Assign(""), 0);
  EXPECT_EQ(s.Length(), 0);
  EXPECT_EQ(s.Hash(), 0);
  EXPECT_FALSE(s.IsOnHeap());
}

TEST_F(Live2DFrameworkTest, StringsCompareByLengthHashAndBytes) {
  Live2DString ab("ab"), ab2("ab"), ba("ba"), abc("abc");
  EXPECT_TRUE(ab.Equals(ab2));
  EXPECT_FALSE(ab.Equals(ba));
  EXPECT_FALSE(ab.Equals(abc));
  EXPECT_TRUE(ab.Equals("ab"));
  EXPECT_FALSE(ab.Equals("ba"));
  EXPECT_FALSE(ab.Equals("abc"));
  Live2DString longOne(std::string(100, 'k').c_str());
  EXPECT_TRUE(longOne.Equals(std::string(100, 'k').c_str()));
  EXPECT_FALSE(longOne.Equals((std::string(99, 'k') + "j").c_str()));
}

TEST_F(Live2DFrameworkTest, StringsGiveTheirNarrowAndWideForms) {
  const std::int32_t narrow = g_NarrowCodePage;
  CharCode_SetNarrowCodePage(kCodePageShiftJis);
  // "あ" in UTF-8, then Shift-JIS 82 A0, then UTF-16 3042.
  Live2DString kana("\xE3\x81\x82x");
  EXPECT_EQ(std::string(kana.NarrowText()), "\x82\xA0x");
  EXPECT_EQ(std::u16string(kana.WideText()), u"\u3042x");
  // Long forms go to the heap and read the same.
  std::string longText;
  for (int i = 0; i < 80; ++i) longText += "\xE3\x81\x82";
  Live2DString longKana(longText.c_str());
  std::string expectedNarrow;
  for (int i = 0; i < 80; ++i) expectedNarrow += "\x82\xA0";
  EXPECT_EQ(std::string(longKana.NarrowText()), expectedNarrow);
  EXPECT_EQ(std::u16string(longKana.WideText()), std::u16string(80, u'\u3042'));
  // A change makes the forms anew.
  longKana.Assign("b");
  EXPECT_EQ(std::string(longKana.NarrowText()), "b");
  EXPECT_EQ(std::u16string(longKana.WideText()), u"b");
  CharCode_SetNarrowCodePage(narrow);
}

TEST_F(Live2DFrameworkTest, SharedValuesAnswerTheirTextsAndKinds) {
  Live2DFramework_Start();
  const Live2DFrameworkShared& shared = g_Live2DFramework;
  ASSERT_NE(shared.trueValue, nullptr);
  ASSERT_NE(shared.emptyKeys, nullptr);
  EXPECT_STREQ(shared.trueValue->Utf8Text(), "true");
  EXPECT_STREQ(shared.falseValue->Utf8Text(), "false");
  EXPECT_STREQ(shared.nullValue->Utf8Text(), "D_JsonNullValue");
  EXPECT_STREQ(shared.errorValue->Utf8Text(), "ERROR");
  EXPECT_EQ(shared.emptyKeys->count, 0);
  EXPECT_EQ(shared.emptyKeys->capacity, 0);

  struct Kinds {
    D_JsonValue* value;
    bool error, null, boolean, string, sharedValue;
  } kinds[] = {
      {shared.nullValue, false, true, false, false, true},
      {shared.errorValue, true, false, false, true, true},
      {shared.trueValue, false, false, true, false, true},
  };
  for (const Kinds& k : kinds) {
    SCOPED_TRACE(k.value->Utf8Text());
    EXPECT_EQ(k.value->IsError(), k.error);
    EXPECT_EQ(k.value->IsNull(), k.null);
    EXPECT_EQ(k.value->IsBoolean(), k.boolean);
    EXPECT_EQ(k.value->IsString(), k.string);
    EXPECT_EQ(k.value->IsShared(), k.sharedValue);
    EXPECT_FALSE(k.value->IsNumber() || k.value->IsArray() || k.value->IsMap());
    EXPECT_EQ(k.value->ToInt(5), 5);
    EXPECT_EQ(k.value->Count(), 0);
    EXPECT_EQ(k.value->Keys(), shared.emptyKeys);
  }
  EXPECT_EQ(shared.trueValue->ToBoolean(0), 1);
  EXPECT_EQ(shared.falseValue->ToBoolean(1), 0);
  EXPECT_TRUE(shared.falseValue->EqualsBoolean(0));
  EXPECT_TRUE(shared.errorValue->EqualsText("ERROR"));

  // A key lookup gives the error value unchanged; an index lookup sets its
  // text.
  EXPECT_EQ(shared.nullValue->Lookup("key"), shared.errorValue);
  EXPECT_STREQ(shared.errorValue->Utf8Text(), "ERROR");
  EXPECT_EQ(shared.nullValue->At(3), shared.errorValue);
  EXPECT_STREQ(shared.errorValue->Utf8Text(), "D_JsonError:type mismatch");
  EXPECT_EQ(shared.trueValue->WithErrorMessage("x"), shared.errorValue);

  Live2DFramework_End();
  EXPECT_EQ(shared.trueValue, nullptr);
  EXPECT_EQ(shared.errorValue, nullptr);
  EXPECT_EQ(shared.emptyKeys, nullptr);
  Live2DFramework_End();  // a second end does nothing
}

TEST_F(Live2DFrameworkTest, TheIdentifierTableEndsWithItsStrings) {
  const std::int32_t before = Memory_GetAllocCount();
  Live2DIdTable* table = Live2DIdTable_Create();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->count, 0);
  EXPECT_EQ(Memory_GetAllocCount(), before + 1);  // only the table
  Live2DIdTable_Delete(table);
  EXPECT_EQ(Memory_GetAllocCount(), before);

  table = Live2DIdTable_Create();
  ASSERT_NE(table, nullptr);
  table->slots[0] = Live2DFramework_New<Live2DString>(std::string(90, 'i').c_str());
  table->slots[2] = Live2DFramework_New<Live2DString>("short");
  table->count = 3;
  Live2DIdTable_Delete(table);
  Live2DIdTable_Delete(nullptr);
}

}  // namespace
}  // namespace model_test
