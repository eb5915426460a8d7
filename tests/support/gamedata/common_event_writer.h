#pragma once
// Writes CommonEvent.dat and exported .common files from common events in
// code:
//
//   CommonEventFileRecord file;
//   file.events.push_back({ConstructCommonEventRecord()});
//   dir.WriteFile("Data/BasicData/CommonEvent.dat", WriteCommonEventData(file, Storage::Scrambled()));
//
// Each event may be written in an older generation (fewer trailing fields),
// with another stored id or with a different last marker.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/files/data_writer.h"
#include "tests/support/gamedata/data_file_writer.h"

namespace test_gamedata {

struct StoredCommonEvent {
  StoredCommonEvent(CommonEventRecord record, std::int32_t generation = 5,
                    std::optional<std::int32_t> storedId = {}, std::optional<std::uint8_t> lastMarker = {})
      : record(std::move(record)), generation(generation), storedId(storedId), lastMarker(lastMarker) {}

  CommonEventRecord record;
  // 1 stops after the setting text (marker 0x8E) ... 5 writes every field.
  std::int32_t generation = 5;
  // The id written; the record's own when unset.
  std::optional<std::int32_t> storedId;
  // Replaces the last generation marker written.
  std::optional<std::uint8_t> lastMarker;
};

struct CommonEventFileRecord {
  CommonEventFileRecord() = default;
  explicit CommonEventFileRecord(std::vector<StoredCommonEvent> events) : events(std::move(events)) {}

  std::vector<StoredCommonEvent> events;
  std::uint8_t openingMarker = 0x8F;
  std::uint8_t closingMarker = 0x8F;
};

void WriteStoredCommonEvent(DataWriter& writer, const StoredCommonEvent& event);
// CommonEvent.dat, plain (kind 'C') or scrambled.
std::vector<std::uint8_t> WriteCommonEventData(const CommonEventFileRecord& file, Storage storage);
// An exported .common file; `magic` other than the right one for tests.
std::vector<std::uint8_t> WriteCommonExportFile(const std::vector<StoredCommonEvent>& events,
                                                std::int32_t magic = 0x030C386C);

}  // namespace test_gamedata
