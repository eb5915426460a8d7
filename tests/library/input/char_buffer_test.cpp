// The character ring: its size, surrogate pairs, the narrow bytes handed
// out one by one, and what reaches it from SDL's key and text events
// through the window's messages (the 40 ms duplicate filter included).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/core/system/RzSystem.h"
#include "tests/library/input/text_input_fixture.h"

namespace input_test {
namespace {

using namespace RuZiv;

using CharBufferTest = TextInputTest;

std::u16string Drain() {
  std::u16string units;
  char16_t character[2];
  for (int count = CharBuffer_GetForInputString(character, 1); count != 0;
       count = CharBuffer_GetForInputString(character, 1))
    units.append(character, static_cast<std::size_t>(count));
  return units;
}

void PushText(Uint32 type, const char* utf8, int start = 0) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_TEXTEDITING) {
    std::strncpy(event.edit.text, utf8, sizeof event.edit.text - 1);
    event.edit.start = start;
  } else {
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  }
  SDL_PushEvent(&event);
}

TEST_F(CharBufferTest, TheRingHolds1024UnitsAndDropsThe1025th) {
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(CharBuffer_Put(static_cast<char16_t>(u'a' + i % 26)), 0) << i;
  EXPECT_EQ(CharBuffer_IsFull(), 1);
  EXPECT_EQ(CharBuffer_Put(u'z'), -1);
  char16_t unit[2];
  ASSERT_EQ(CharBuffer_GetForInputString(unit, 1), 1);
  EXPECT_EQ(unit[0], u'a');
  EXPECT_EQ(CharBuffer_Put(u'z'), 0);  // one place again, across the wrap
  const std::u16string rest = Drain();
  ASSERT_EQ(rest.size(), 1024u);
  EXPECT_EQ(rest.front(), u'b');
  EXPECT_EQ(rest.back(), u'z');
}

TEST_F(CharBufferTest, ASurrogatePairIsOneCharacterOnlyWhenBothUnitsArrived) {
  char16_t out[2] = {};
  ASSERT_EQ(CharBuffer_Put(0xD83D), 0);
  EXPECT_EQ(CharBuffer_GetForInputString(out, 1), 0);
  ASSERT_EQ(CharBuffer_Put(0xDE00), 0);
  EXPECT_EQ(CharBuffer_GetForInputString(out, 0), 2);  // looked at, kept
  ASSERT_EQ(CharBuffer_GetForInputString(out, 1), 2);
  EXPECT_EQ(out[0], 0xD83D);
  EXPECT_EQ(out[1], 0xDE00);
  EXPECT_EQ(CharBuffer_GetForInputString(out, 1), 0);
}

TEST_F(CharBufferTest, AResultStringOfAPairArrivesAsTwoUnits) {
  Ime_SetEnabled(1);
  Deliver(imm::Commit(u"\U0001F600"));
  char16_t out[2] = {};
  ASSERT_EQ(CharBuffer_GetForInputString(out, 1), 2);
  EXPECT_EQ(std::u16string(out, 2), u"\U0001F600");
}

TEST_F(CharBufferTest, NarrowReadsHandOutACharactersBytesOneByOne) {
  CharBuffer_Put(u'\u3042');
  CharBuffer_Put(u'A');
  EXPECT_EQ(CharBuffer_Get(0), 0x82);  // looked at only
  EXPECT_EQ(CharBuffer_Get(1), 0x82);
  EXPECT_EQ(CharBuffer_Get(1), 0xA0);
  EXPECT_EQ(CharBuffer_Get(1), 'A');
  EXPECT_EQ(CharBuffer_Get(1), 0);
}

TEST_F(CharBufferTest, StopCharactersAreTheEditingKeysCodes) {
  for (char16_t unit = 0; unit < 0x80; ++unit) {
    const bool stop = std::u16string(u"\x10\x1D\x1C\x1E\x1F\x1A\x19\x17\x15").find(unit) != std::u16string::npos;
    EXPECT_EQ(CharBuffer_IsStopChar(unit), stop ? 1 : 0) << static_cast<int>(unit);
  }
}

TEST_F(CharBufferTest, ControlKeysBecomeCharactersAndRepeatsWithin40MsCountOnce) {
  PushKey(SDL_SCANCODE_BACKSPACE, true);
  PushKey(SDL_SCANCODE_BACKSPACE, false);
  PushKey(SDL_SCANCODE_BACKSPACE, true);  // the same code at the same time
  PushKey(SDL_SCANCODE_BACKSPACE, false);
  SystemWin_ProcessMessages();
  EXPECT_EQ(Drain(), u"\x08");

  clock_.AdvanceMilliseconds(39);
  PushKey(SDL_SCANCODE_BACKSPACE, true);
  PushKey(SDL_SCANCODE_BACKSPACE, false);
  SystemWin_ProcessMessages();
  EXPECT_EQ(Drain(), u"");
  clock_.AdvanceMilliseconds(40);
  PushKey(SDL_SCANCODE_BACKSPACE, true);
  PushKey(SDL_SCANCODE_BACKSPACE, false);
  SystemWin_ProcessMessages();
  EXPECT_EQ(Drain(), u"\x08");

  clock_.AdvanceMilliseconds(100);
  SDL_Event paste{};
  paste.type = SDL_KEYDOWN;
  paste.key.keysym.scancode = SDL_SCANCODE_V;
  paste.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&paste);
  for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_TAB}) PushKey(key, true);
  SystemWin_ProcessMessages();
  EXPECT_EQ(Drain(), u"\x16\r\x1B\t");
}

TEST_F(CharBufferTest, TypedTextBecomesCharactersWhileNoCompositionRuns) {
  PushText(SDL_TEXTINPUT, "a\xE3\x81\x82");
  SystemWin_ProcessMessages();
  EXPECT_EQ(Drain(), u"a\u3042");
}

// With the input method off SDL's text input is stopped, and the keys
// themselves type what SDL's key map names, as Windows does without an
// input method; a shifted key other than a letter depends on the layout and
// types nothing rather than a guess.
TEST_F(CharBufferTest, WithTheInputMethodOffKeysTypeTheirOwnCharacters) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    const char16_t* typed;
  };
  const Case cases[] = {
      {SDLK_a, KMOD_NONE, u"a"},       {SDLK_a, KMOD_LSHIFT, u"A"},
      {SDLK_a, KMOD_CAPS, u"A"},       {SDLK_a, KMOD_CAPS | KMOD_RSHIFT, u"a"},
      {SDLK_1, KMOD_NONE, u"1"},       {SDLK_1, KMOD_LSHIFT, u""},
      {SDLK_SPACE, KMOD_NONE, u" "},   {SDLK_MINUS, KMOD_NONE, u"-"},
      {SDLK_KP_5, KMOD_NUM, u"5"},     {SDLK_KP_5, KMOD_NONE, u""},
      {SDLK_KP_PLUS, KMOD_NONE, u"+"}, {SDLK_a, KMOD_LCTRL, u""},
      {SDLK_a, KMOD_LALT, u""},        {SDLK_F1, KMOD_NONE, u""},
  };
  ASSERT_EQ(SDL_IsTextInputActive(), SDL_FALSE);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sym) + " mod " + std::to_string(c.mod));
    clock_.AdvanceMilliseconds(100);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_GetScancodeFromKey(c.sym);
    key.key.keysym.sym = c.sym;
    key.key.keysym.mod = c.mod;
    SDL_PushEvent(&key);
    SystemWin_ProcessMessages();
    EXPECT_EQ(Drain(), c.typed);
  }

  // With it on, typed text comes from SDL's text events only.
  Ime_SetEnabled(1);
  ASSERT_EQ(SDL_IsTextInputActive(), SDL_TRUE);
  clock_.AdvanceMilliseconds(100);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_A;
  key.key.keysym.sym = SDLK_a;
  SDL_PushEvent(&key);
  SystemWin_ProcessMessages();
  EXPECT_EQ(Drain(), u"");
}

TEST_F(CharBufferTest, SdlCompositionsGoThroughTheInputMethod) {
  Ime_SetEnabled(1);
  PushText(SDL_TEXTEDITING, "\xE3\x81\x8B\xE3\x82\x93", 1);  // "かん", the cursor after the first
  SystemWin_ProcessMessages();
  EXPECT_EQ(g_ImeFlags.composing, 1);
  EXPECT_EQ(g_ImeFlags.open, 1);
  EXPECT_EQ(std::u16string(g_ImeState.composition), u"\u304B\u3093");
  EXPECT_EQ(g_ImeState.cursor, 1);
  EXPECT_EQ(Drain(), u"");

  PushText(SDL_TEXTINPUT, "\xE6\xBC\xA2");  // "漢" ends it
  SystemWin_ProcessMessages();
  EXPECT_EQ(g_ImeFlags.composing, 0);
  EXPECT_EQ(std::u16string(g_ImeState.composition), u"");
  EXPECT_EQ(Drain(), u"\u6F22");
}

}  // namespace
}  // namespace input_test
