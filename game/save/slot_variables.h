#pragma once
// One variable of a save slot, read or changed without loading that game:
// the save is read into the store once (later reads of the same slot are
// answered from it), and a change is written back to the slot's file at
// once. The slot and name make the file as for SaveGame; a negative slot
// is refused.
//
// IDs that name the self variables of the running map event or common
// event (1,100,000-1,199,999 and 1,600,000-1,699,999) mean nothing in a
// save and are refused (the string reads refuse only the second range; the
// first names no text anyway).

#include <cstdint>
#include <string>

#include "game/save/game_state.h"

// 0 for a refused slot or ID and for a save that is missing, damaged or of
// another game (which the load reports as it does).
std::int32_t ReadSavedVariable(SaveStore& store, std::int32_t slot, std::int32_t id, const std::string& name);
// An empty text where ReadSavedVariable gives 0; for a negative slot the
// error text of the current language.
std::string ReadSavedStringVariable(SaveStore& store, std::int32_t slot, std::int32_t id,
                                    const std::string& name);
// A slot without a good save gets one: a fresh state holding the one value.
// During a replay the value changes in the store only.
void WriteSavedVariable(SaveStore& store, std::int32_t slot, std::int32_t id, std::int32_t value,
                        const std::string& name);
void WriteSavedStringVariable(SaveStore& store, std::int32_t slot, std::int32_t id, const std::string& text,
                              const std::string& name);
