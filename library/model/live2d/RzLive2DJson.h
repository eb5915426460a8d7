#pragma once
// The framework's JSON values. Nothing in this program parses JSON; the
// part makes and ends its shared values (true, false, the error value, the
// null value) at every start-up and end, so the classes are built whole.
// The virtual operations keep a fixed order, the base class answering for
// every class that does not say otherwise.

#include <cstdint>

#include "library/model/live2d/RzLive2DString.h"

namespace RuZiv {

class D_JsonValue {
 public:
  D_JsonValue() = default;
  explicit D_JsonValue(const char* text) : text_(text) {}
  virtual ~D_JsonValue() = default;
  D_JsonValue(const D_JsonValue&) = delete;
  D_JsonValue& operator=(const D_JsonValue&) = delete;

  // The value's text form; the two arguments are not used by these classes.
  virtual Live2DString& TextForm(const void* first, const void* second) = 0;
  virtual const char* Utf8Text();
  virtual const char* NarrowText();
  virtual const char16_t* WideText();
  virtual int ToInt(int fallback);
  virtual float ToFloat(float fallback);
  virtual std::uint8_t ToBoolean(std::uint8_t fallback);
  virtual int Count();
  virtual void* ToPointer(void* fallback);
  virtual void* ToOtherPointer(void* fallback);
  virtual Live2DStringList* Keys();
  virtual D_JsonValue* Lookup(const char* key);
  virtual D_JsonValue* Lookup(const Live2DString& key);
  virtual D_JsonValue* At(int index);
  virtual bool IsError();
  virtual bool IsNull();
  virtual bool IsBoolean();
  virtual bool IsNumber();
  virtual bool IsString();
  virtual bool IsArray();
  virtual bool IsMap();
  virtual bool EqualsBoolean(std::uint8_t value);
  virtual bool EqualsInt(int value);
  virtual bool EqualsFloat(float value);
  virtual bool EqualsText(const char* utf8);
  virtual bool EqualsText(const Live2DString& text);
  // Shared values belong to the framework: their users must not end them.
  virtual bool IsShared();
  virtual D_JsonValue* WithErrorMessage(const char* message);

 protected:
  Live2DString text_;
};

class D_JsonString : public D_JsonValue {
 public:
  using D_JsonValue::D_JsonValue;
  Live2DString& TextForm(const void* first, const void* second) override;
  bool IsString() override;
  bool EqualsText(const char* utf8) override;
  bool EqualsText(const Live2DString& text) override;
};

class D_JsonError : public D_JsonString {
 public:
  D_JsonError(const char* message, bool shared) : D_JsonString(message), shared_(shared) {}
  bool IsError() override;
  bool IsShared() override;
  D_JsonValue* WithErrorMessage(const char* message) override;

 private:
  std::uint8_t shared_;
};

class D_JsonNullValue : public D_JsonValue {
 public:
  D_JsonNullValue() : D_JsonValue("D_JsonNullValue") {}
  Live2DString& TextForm(const void* first, const void* second) override;
  bool IsNull() override;
  bool IsShared() override;
};

class D_JsonBoolean : public D_JsonValue {
 public:
  explicit D_JsonBoolean(bool value) : value_(value ? 1 : 0) {}
  Live2DString& TextForm(const void* first, const void* second) override;
  std::uint8_t ToBoolean(std::uint8_t fallback) override;
  bool IsBoolean() override;
  bool EqualsBoolean(std::uint8_t value) override;
  bool IsShared() override;

 private:
  std::uint8_t value_;
};

}  // namespace RuZiv
