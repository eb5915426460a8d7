/*
 * Sizes the output with a measuring pass, then writes it into a buffer reserved once, refusing
 * passes of different lengths.
 */
#include "game/save/save_data.h"

bool WriteSaveData(const std::function<void(DataWriter&)>& writeAll, std::vector<std::uint8_t>& bytes) {
  DataWriter measure(DataWriter::Mode::kMeasure);
  writeAll(measure);
  DataWriter writer;
  writer.Reserve(measure.position());
  writeAll(writer);
  if (writer.position() != measure.position()) {
    bytes.clear();
    return false;
  }
  bytes = writer.TakeBytes();
  return true;
}
