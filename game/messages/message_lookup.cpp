#include "game/messages/message_lookup.h"

#include <optional>

#include "game/messages/message_catalogue.h"

std::int32_t g_Language = -1;

namespace {

struct LookupState {
  MessageCatalogue catalogue;
  // The value of g_Language the catalogue was last filled for; none before
  // the first lookup, so that one always fills.
  std::optional<std::int32_t> catalogueLanguage;
};

// Created by the first lookup, destroyed at program exit.
LookupState& State() {
  static LookupState state;
  return state;
}

}  // namespace

const char* LookupMessage(std::string_view key) {
  LookupState& state = State();
  const std::int32_t language = g_Language;
  if (state.catalogueLanguage != language) {
    state.catalogue.Fill(language);
    state.catalogueLanguage = language;
  }
  const char* text = state.catalogue.Find(key);
  return text != nullptr ? text : kMissingMessage;
}
