/*
 * Keeps one process-wide list of sources behind a mutex, with its length repeated in an atomic so
 * that HaveMixSources needs no lock. MixSourcesInto holds the mutex through every AddTo call,
 * which is why a removal waits for a running pass, and why a source must not add or remove sources
 * from inside AddTo: the mutex is not recursive.
 */
#include "platform/mmdevice/mix_sources.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace mmdevice {
namespace {

struct Sources {
  std::mutex mutex;
  std::vector<MixSource*> list;
  std::atomic<int> count{0};
};

Sources& sources() {
  static Sources* instance = new Sources;  // lives to the end of the process
  return *instance;
}

}  // namespace

void AddMixSource(MixSource* source) {
  Sources& s = sources();
  std::lock_guard lock(s.mutex);
  // A source listed twice would be heard twice in the sum.
  if (std::find(s.list.begin(), s.list.end(), source) != s.list.end()) return;
  s.list.push_back(source);
  s.count.store(static_cast<int>(s.list.size()), std::memory_order_release);
}

void RemoveMixSource(MixSource* source) {
  Sources& s = sources();
  std::lock_guard lock(s.mutex);
  s.list.erase(std::remove(s.list.begin(), s.list.end(), source), s.list.end());
  s.count.store(static_cast<int>(s.list.size()), std::memory_order_release);
}

bool HaveMixSources() { return sources().count.load(std::memory_order_acquire) != 0; }

void MixSourcesInto(float* stereo, std::uint32_t frames, std::uint32_t rate) {
  Sources& s = sources();
  std::lock_guard lock(s.mutex);
  for (MixSource* source : s.list) source->AddTo(stereo, frames, rate);
}

}  // namespace mmdevice
