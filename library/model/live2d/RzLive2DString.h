#pragma once
// The framework's string: UTF-8 text (always zero-terminated) with its
// length and hash, kept inline while short, and caches of its forms in the
// layer's narrow and wide code pages made on first use after each change.

#include <cstdint>

namespace RuZiv {

class Live2DString {
 public:
  // Texts shorter than this many bytes stay inline.
  static constexpr int kInlineLimit = 63;

  Live2DString();
  explicit Live2DString(const char* utf8);
  virtual ~Live2DString();
  Live2DString(const Live2DString&) = delete;
  Live2DString& operator=(const Live2DString&) = delete;

  // Replaces the text (an empty text clears it). -1 when the heap cannot
  // hold a long text; the string is then empty.
  int Assign(const char* utf8);
  const char* Text() const;
  // The text in the layer's narrow code page, and as UTF-16.
  const char* NarrowText();
  const char16_t* WideText();
  bool Equals(const Live2DString& other) const;
  bool Equals(const char* utf8) const;

  int Length() const { return length_; }
  int Hash() const { return hash_; }
  bool IsOnHeap() const { return heapText_ != nullptr; }

 private:
  int Store(const char* utf8);
  void Clear();
  void ReleaseCaches();

  char* heapText_ = nullptr;
  std::int32_t length_ = 0;
  std::int32_t hash_ = 0;
  char inlineText_[64] = {};
  std::uint8_t narrowValid_ = 0;
  char* narrowHeap_ = nullptr;
  std::int32_t narrowLength_ = 0;
  char narrowInline_[64] = {};
  std::uint8_t wideValid_ = 0;
  char16_t* wideHeap_ = nullptr;
  std::int32_t wideLength_ = 0;
  char16_t wideInline_[128] = {};
};

// The hash of `length` bytes of text with their terminator: from the
// terminator back to the first byte, h = byte (signed) + 31 h, wrapping at
// 32 bits; -1 becomes -2.
std::int32_t Live2DString_Hash(const char* text, int length);

// A list of strings that owns them.
class Live2DStringList {
 public:
  Live2DStringList() = default;
  virtual ~Live2DStringList();
  Live2DStringList(const Live2DStringList&) = delete;
  Live2DStringList& operator=(const Live2DStringList&) = delete;

  Live2DString* items = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
};

}  // namespace RuZiv
