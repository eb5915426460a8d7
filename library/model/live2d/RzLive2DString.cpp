/*
 * Stores UTF-8 text inline or on the heap and compares strings by length and hash before looking
 * at bytes. Assign runs Clear and then Store, which keeps the length, hash and buffers in step.
 * The narrow and wide forms are converted on first request and kept until the text changes.
 * Returned pointers belong to the string and must not be used after the next Assign.
 */
#include "library/model/live2d/RzLive2DString.h"

#include <climits>
#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzChar.h"
#include "library/core/text/RzText.h"
#include "library/model/live2d/RzLive2DFramework.h"

namespace RuZiv {

std::int32_t Live2DString_Hash(const char* text, int length) {
  std::uint32_t hash = 0;
  // Starts on the terminator, which adds 0. For "AB" the hash goes 0, then 66, then 65 + 31 * 66 =
  // 2111.
  for (int i = length; i >= 0; --i)
    hash = static_cast<std::uint32_t>(static_cast<signed char>(text[i])) + 31u * hash;
  const auto result = static_cast<std::int32_t>(hash);
  return result == -1 ? -2 : result;
}

Live2DString::Live2DString() = default;

Live2DString::Live2DString(const char* utf8) { Store(utf8); }

Live2DString::~Live2DString() {
  if (heapText_ == nullptr && inlineText_[0] == '\0') return;
  Memory_Free(heapText_);
  Memory_Free(wideHeap_);
  Memory_Free(narrowHeap_);
}

int Live2DString::Assign(const char* utf8) {
  // The old text goes first, so utf8 must not point into this string.
  Clear();
  return Store(utf8);
}

void Live2DString::Clear() {
  Memory_Free(heapText_);
  heapText_ = nullptr;
  length_ = 0;
  inlineText_[0] = '\0';
  ReleaseCaches();
  hash_ = 0;
}

void Live2DString::ReleaseCaches() {
  Memory_Free(narrowHeap_);
  narrowHeap_ = nullptr;
  narrowValid_ = 0;
  Memory_Free(wideHeap_);
  wideHeap_ = nullptr;
  wideValid_ = 0;
}

int Live2DString::Store(const char* utf8) {
  const int length = utf8 != nullptr ? Text_Length(kCodePageUtf8, utf8) : 0;
  // Null and empty text return with the fields untouched, so the string must already be empty, as
  // it is after Clear or in a constructor.
  if (length == 0) return 0;
  int result = 0;
  // 62 bytes still go inline, 63 go to the heap. Text makes the same test on length_, so the two
  // must change together.
  if (length >= kInlineLimit) {
    heapText_ = static_cast<char*>(Memory_Alloc(static_cast<std::size_t>(length) + 1, kLive2DFrameworkTag, 1324));
    if (heapText_ != nullptr) {
      std::memcpy(heapText_, utf8, static_cast<std::size_t>(length));
      heapText_[length] = '\0';
      length_ = length;
    } else {
      result = -1;  // stays empty
    }
  } else {
    std::memcpy(inlineText_, utf8, static_cast<std::size_t>(length));
    inlineText_[length] = '\0';
    length_ = length;
  }
  ReleaseCaches();
  // After a failed allocation length_ is still 0 and Text gives the empty inline buffer, so the
  // hash is 0, the same as after Clear.
  hash_ = Live2DString_Hash(Text(), length_);
  return result;
}

const char* Live2DString::Text() const { return length_ < kInlineLimit ? inlineText_ : heapText_; }

const char* Live2DString::NarrowText() {
  if (!narrowValid_) {
    if (g_NarrowCodePage == 0) CharCode_InitDefaults();
    // A first pass without a destination measures the result, terminator included. A size of 63
    // still goes inline, 64 goes to the heap.
    const int size = CharCode_ConvertString(Text(), -1, kCodePageUtf8, nullptr, INT_MAX, g_NarrowCodePage);
    narrowLength_ = size - 1;
    narrowInline_[0] = '\0';
    if (size < static_cast<int>(sizeof(narrowInline_))) {
      CharCode_ConvertString(Text(), -1, kCodePageUtf8, narrowInline_, sizeof(narrowInline_), g_NarrowCodePage);
    } else {
      narrowHeap_ = static_cast<char*>(Memory_Alloc(static_cast<std::size_t>(size), kLive2DFrameworkTag, 1491));
      if (narrowHeap_ != nullptr)
        CharCode_ConvertString(Text(), -1, kCodePageUtf8, narrowHeap_, size, g_NarrowCodePage);
    }
    // Set even when the allocation failed: the empty inline form is then returned until the text
    // changes, without another try.
    narrowValid_ = 1;
  }
  return narrowHeap_ != nullptr ? narrowHeap_ : narrowInline_;
}

const char16_t* Live2DString::WideText() {
  if (!wideValid_) {
    if (g_WideCodePage == 0) CharCode_InitDefaults();
    const int size = CharCode_ConvertString(Text(), -1, kCodePageUtf8, nullptr, INT_MAX, g_WideCodePage);
    wideLength_ = size - 1;
    wideInline_[0] = u'\0';
    if (size < 128) {
      CharCode_ConvertString(Text(), -1, kCodePageUtf8, wideInline_, sizeof(wideInline_), g_WideCodePage);
    } else {
      wideHeap_ = static_cast<char16_t*>(Memory_Alloc(static_cast<std::size_t>(size), kLive2DFrameworkTag, 1521));
      if (wideHeap_ != nullptr) CharCode_ConvertString(Text(), -1, kCodePageUtf8, wideHeap_, size, g_WideCodePage);
    }
    wideValid_ = 1;
  }
  return wideHeap_ != nullptr ? wideHeap_ : wideInline_;
}

bool Live2DString::Equals(const Live2DString& other) const {
  // Different hashes prove different texts, but equal ones do not prove equality, so the bytes are
  // still compared.
  if (length_ != other.length_ || hash_ != other.hash_) return false;
  const char* mine = Text();
  const char* theirs = other.Text();
  for (int i = length_ - 1; i >= 0; --i)
    if (mine[i] != theirs[i]) return false;
  return true;
}

bool Live2DString::Equals(const char* utf8) const {
  // Null counts as empty text, just as Store treats it.
  if (utf8 == nullptr) return length_ == 0;
  if (Text_Length(kCodePageUtf8, utf8) != length_) return false;
  const char* mine = Text();
  for (int i = length_ - 1; i >= 0; --i)
    if (mine[i] != utf8[i]) return false;
  return true;
}

Live2DStringList::~Live2DStringList() {
  // The strings share one block, so each destructor is run by hand before the block is freed.
  // Slots from count up to capacity are taken to hold no string.
  for (std::int32_t i = 0; i < count; ++i) items[i].~Live2DString();
  Live2DFramework_Free(items);
  items = nullptr;
  count = 0;
  capacity = 0;
}

}  // namespace RuZiv
