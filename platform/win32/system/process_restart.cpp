/*
 * Rebuilds the argument list from /proc/self/cmdline and runs the same executable over this
 * process.
 */
#include "platform/win32/system/process_restart.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace win32 {

void RestartCurrentProcess() {
  // The arguments as the kernel keeps them, each ended by a zero byte.
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> words;
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = all.find('\0', start);
    words.push_back(all.substr(start, end - start));
    // Steps past the zero byte, so empty arguments are kept; a last piece without one ends the
    // loop.
    start = end == std::string::npos ? all.size() : end + 1;
  }
  std::vector<char*> argv;
  // These pointers refer into words, which must not change before execv.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (!words.empty()) execv("/proc/self/exe", argv.data());
  std::exit(0);
}

}  // namespace win32
