/*
 * Passes debug text to one installed handler; a mutex keeps handler and context a matching pair.
 */
#include "platform/win32/system/debug_output.h"

#include <mutex>

namespace win32 {
namespace {

std::mutex g_mutex;
DebugOutputHandler g_handler = nullptr;
void* g_context = nullptr;

}  // namespace

void OutputDebugStringA(const char* text) {
  // Held during the callback, so a handler must not call either function here.
  std::lock_guard lock(g_mutex);
  if (g_handler != nullptr && text != nullptr) g_handler(text, g_context);
}

void SetDebugOutputHandler(DebugOutputHandler handler, void* context) {
  std::lock_guard lock(g_mutex);
  g_handler = handler;
  g_context = context;
}

}  // namespace win32
