#pragma once
// What the save and load commands ask of the save room that stands on the
// interpreter: the save store's file work. The save room fills in this
// table while the program starts (a static initialiser that its link
// options keep in every program linking it). Until then there is no store:
// nothing is saved, every load fails, a saved variable reads 0 or an empty
// text and a write is dropped.

#include <cstdint>
#include <string>

// The base name the event commands give numbered slots.
inline constexpr const char* kSaveSlotBaseName = "Save/SaveData";

struct SaveCalls {
  // Saves the running game into `slot`, or into the file `name` when given.
  void (*saveGame)(std::int32_t slot, const std::string& name);
  // Checks a save and keeps it for the frame's safe point, with the load's
  // screen transition. False when it cannot be loaded.
  bool (*prepareLiveLoad)(std::int32_t slot, const std::string& name);
  // Loads a save as a replay. False when it cannot be loaded.
  bool (*loadReplay)(std::int32_t slot, const std::string& name);
  // One variable of a save, by its ID inside the save.
  std::int32_t (*readVariable)(std::int32_t slot, std::int32_t id, const std::string& name);
  std::string (*readStringVariable)(std::int32_t slot, std::int32_t id, const std::string& name);
  void (*writeVariable)(std::int32_t slot, std::int32_t id, std::int32_t value, const std::string& name);
  void (*writeStringVariable)(std::int32_t slot, std::int32_t id, const std::string& text,
                              const std::string& name);
};

extern SaveCalls g_SaveCalls;
