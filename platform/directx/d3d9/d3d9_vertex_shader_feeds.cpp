/*
 * Finds by plain text search which of the fixed-function names a vertex shader declares as
 * outputs, and whether each is flat. FeedsOf looks up one name after another; a whole-word hit
 * counts only when `out` stands before it in its statement. The GLSL is not parsed, so text inside
 * comments is searched like code.
 */
#include "platform/directx/d3d9/d3d9_vertex_shader_feeds.h"

#include <cctype>

namespace d3d9 {

const char* const kVertexShaderFeedNames[kVertexShaderFeedCount] = {
    "ff_diffuse", "ff_specular", "ff_fog", "ff_tex0", "ff_tex1", "ff_tex2",
    "ff_tex3",    "ff_tex4",     "ff_tex5", "ff_tex6", "ff_tex7"};

namespace {

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Whether the statement before `at` (back to the last ';', '{' or '}')
// holds the word `word`.
bool StatementHolds(std::string_view source, std::size_t at, std::string_view word) {
  std::size_t start = source.find_last_of(";{}", at);
  start = start == std::string_view::npos ? 0 : start + 1;
  const std::string_view statement = source.substr(start, at - start);
  for (std::size_t i = statement.find(word); i != std::string_view::npos; i = statement.find(word, i + 1)) {
    const bool before = i == 0 || !IsNameCharacter(statement[i - 1]);
    const std::size_t end = i + word.size();
    const bool after = end == statement.size() || !IsNameCharacter(statement[end]);
    if (before && after) return true;
  }
  return false;
}

Feed FeedOf(std::string_view source, std::string_view name) {
  for (std::size_t at = source.find(name); at != std::string_view::npos; at = source.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    // Skips a hit inside a longer name, such as ff_tex1 in ff_tex10.
    if ((at > 0 && IsNameCharacter(source[at - 1])) || (end < source.size() && IsNameCharacter(source[end])))
      continue;
    // A plain use such as `ff_fog = 1.0;` has no `out` before it, so the search moves on to the
    // next hit.
    if (!StatementHolds(source, at, "out")) continue;
    return StatementHolds(source, at, "flat") ? Feed::Flat : Feed::Smooth;
  }
  return Feed::None;
}

}  // namespace

// Smooth ff_diffuse and flat ff_fog alone give "10200000000".
std::string VertexShaderFeeds::Text() const {
  std::string text;
  for (const Feed feed : outputs) text += static_cast<char>('0' + static_cast<int>(feed));
  return text;
}

VertexShaderFeeds FeedsOf(std::string_view source) {
  VertexShaderFeeds feeds;
  for (int i = 0; i < kVertexShaderFeedCount; ++i) feeds.outputs[static_cast<std::size_t>(i)] = FeedOf(source, kVertexShaderFeedNames[i]);
  return feeds;
}

}  // namespace d3d9
