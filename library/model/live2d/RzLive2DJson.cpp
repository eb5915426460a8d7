/*
 * Gives the framework's JSON values their behaviour. The base class answers as a value of no
 * particular type: conversions return the caller's fallback, type tests and comparisons say false,
 * and lookups return the shared error from g_Live2DFramework. Derived classes override only what
 * differs. The text getters go through the virtual TextForm, so a class supplies its text in one
 * place.
 */
#include "library/model/live2d/RzLive2DJson.h"

#include "library/model/live2d/RzLive2DFramework.h"

namespace RuZiv {

namespace {

// Null before the framework's start, after its end or when the allocation failed, so a lookup can
// return null too.
D_JsonValue* SharedError() { return g_Live2DFramework.errorValue; }

}  // namespace

const char* D_JsonValue::Utf8Text() { return TextForm(nullptr, nullptr).Text(); }
const char* D_JsonValue::NarrowText() { return TextForm(nullptr, nullptr).NarrowText(); }
const char16_t* D_JsonValue::WideText() { return TextForm(nullptr, nullptr).WideText(); }
int D_JsonValue::ToInt(int fallback) { return fallback; }
float D_JsonValue::ToFloat(float fallback) { return fallback; }
std::uint8_t D_JsonValue::ToBoolean(std::uint8_t fallback) { return fallback; }
int D_JsonValue::Count() { return 0; }
void* D_JsonValue::ToPointer(void* fallback) { return fallback; }
void* D_JsonValue::ToOtherPointer(void* fallback) { return fallback; }
Live2DStringList* D_JsonValue::Keys() { return g_Live2DFramework.emptyKeys; }
D_JsonValue* D_JsonValue::Lookup(const char*) { return SharedError(); }
D_JsonValue* D_JsonValue::Lookup(const Live2DString&) { return SharedError(); }
D_JsonValue* D_JsonValue::At(int) {
  D_JsonValue* error = SharedError();
  // Rewrites the one shared error, so the new message shows through every pointer to it handed out
  // earlier. Lookup leaves the message alone.
  if (error != nullptr) error->WithErrorMessage("D_JsonError:type mismatch");
  return error;
}
bool D_JsonValue::IsError() { return false; }
bool D_JsonValue::IsNull() { return false; }
bool D_JsonValue::IsBoolean() { return false; }
bool D_JsonValue::IsNumber() { return false; }
bool D_JsonValue::IsString() { return false; }
bool D_JsonValue::IsArray() { return false; }
bool D_JsonValue::IsMap() { return false; }
bool D_JsonValue::EqualsBoolean(std::uint8_t) { return false; }
bool D_JsonValue::EqualsInt(int) { return false; }
bool D_JsonValue::EqualsFloat(float) { return false; }
bool D_JsonValue::EqualsText(const char*) { return false; }
bool D_JsonValue::EqualsText(const Live2DString&) { return false; }
bool D_JsonValue::IsShared() { return false; }
// The message is dropped here; D_JsonError overrides this to store it.
D_JsonValue* D_JsonValue::WithErrorMessage(const char*) { return SharedError(); }

Live2DString& D_JsonString::TextForm(const void*, const void*) { return text_; }
bool D_JsonString::IsString() { return true; }
bool D_JsonString::EqualsText(const char* utf8) { return text_.Equals(utf8); }
bool D_JsonString::EqualsText(const Live2DString& text) { return text_.Equals(text); }

// An error also answers true to IsString, inherited from D_JsonString, so ask IsError first to
// tell the two apart.
bool D_JsonError::IsError() { return true; }
bool D_JsonError::IsShared() { return shared_ != 0; }
D_JsonValue* D_JsonError::WithErrorMessage(const char* message) {
  text_.Assign(message);
  return this;
}

Live2DString& D_JsonNullValue::TextForm(const void*, const void*) { return text_; }
bool D_JsonNullValue::IsNull() { return true; }
bool D_JsonNullValue::IsShared() { return true; }

Live2DString& D_JsonBoolean::TextForm(const void*, const void*) {
  // Assigned afresh on each call, which also drops the cached narrow and wide forms.
  text_.Assign(value_ != 0 ? "true" : "false");
  return text_;
}
std::uint8_t D_JsonBoolean::ToBoolean(std::uint8_t) { return value_; }
bool D_JsonBoolean::IsBoolean() { return true; }
// Compares the raw bytes: value_ is 0 or 1, so an argument of 2 does not equal true.
bool D_JsonBoolean::EqualsBoolean(std::uint8_t value) { return value_ == value; }
bool D_JsonBoolean::IsShared() { return true; }

}  // namespace RuZiv
