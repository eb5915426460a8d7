#pragma once
// The catalogue that message lookups search: every key of the fixed tables
// with its text in one language, ordered by key.

#include <cstdint>
#include <string_view>
#include <vector>

class MessageCatalogue {
 public:
  // Replaces every entry by the rows of the table for `language`: 0 the
  // Japanese table, 1 the English table; any other value leaves it empty.
  void Fill(std::int32_t language);

  // The text stored for `key`, compared as whole byte strings, or nullptr when
  // the key is not in the catalogue. The text is static and never freed.
  const char* Find(std::string_view key) const;

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string_view key;
    const char* text;
  };
  std::vector<Entry> entries_;  // sorted by key, bytewise unsigned
};
