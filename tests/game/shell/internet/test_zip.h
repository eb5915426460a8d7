#pragma once
// ZIP archives made by the tests: plain entries, entries of zero bytes that
// unpack to a thousand times their packed size, and entries whose
// directory gives an unpacked size other than their data's.

#include <cstdint>
#include <string>

inline constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;

class TestZip {
 public:
  explicit TestZip(const std::string& path);
  // Closes the archive when Close was not called.
  ~TestZip();
  TestZip(const TestZip&) = delete;
  TestZip& operator=(const TestZip&) = delete;

  void Add(const std::string& name, const std::string& body);
  // `mebibytes` MiB of zero bytes.
  void AddZeros(const std::string& name, std::uint64_t mebibytes);
  // `body` stored as it is, the directory giving `claimedSize` as its size.
  void AddClaiming(const std::string& name, const std::string& body, std::uint64_t claimedSize);
  void Close();

 private:
  void* zip_ = nullptr;
};
