/*
 * Writes the archives through minizip. Plain entries are deflated by the library, while the other
 * two kinds are opened raw: their bytes go in as given, and the size and CRC are handed over at
 * the close. Raw mode is what lets one packed block stand for many, and a size be claimed that the
 * data lacks. Each entry is opened, written and closed before the next, on a handle that lives
 * from the constructor to Close.
 */
#include "tests/game/shell/internet/test_zip.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <vector>

namespace {

// One MiB of zero bytes deflated and flushed so that the packer starts
// afresh after it: the same bytes then stand for every further MiB.
const std::string& PackedZeroMebibyte() {
  // Packed once, on the first call, and shared by later ones.
  static const std::string packed = [] {
    z_stream stream{};
    // Negative window bits give bare deflate data without zlib's header and trailer, as a ZIP
    // entry holds it.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::vector<Bytef> zeros(kMebibyte, 0);
    std::vector<Bytef> out(kMebibyte);
    stream.next_in = zeros.data();
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // The full flush also ends on a byte boundary and marks no block as final, so copies can be
    // joined end to end.
    deflate(&stream, Z_FULL_FLUSH);
    const std::string bytes(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
    deflateEnd(&stream);
    return bytes;
  }();
  return packed;
}

// A final empty block with fixed codes: the end of a deflated stream.
constexpr char kLastBlock[] = {0x03, 0x00};

zip_fileinfo NoDates() { return zip_fileinfo{}; }

}  // namespace

TestZip::TestZip(const std::string& path) : zip_(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {
  // An ASSERT returns from its function, which a constructor does not allow, so a failed open is
  // only recorded here.
  EXPECT_NE(zip_, nullptr) << path;
}

TestZip::~TestZip() { Close(); }

void TestZip::Add(const std::string& name, const std::string& body) {
  const zip_fileinfo info = NoDates();
  ASSERT_EQ(zipOpenNewFileInZip64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0),
            ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(zip_, body.data(), static_cast<unsigned>(body.size())), ZIP_OK);
  ASSERT_EQ(zipCloseFileInZip(zip_), ZIP_OK);
}

void TestZip::AddZeros(const std::string& name, std::uint64_t mebibytes) {
  const zip_fileinfo info = NoDates();
  // The closing arguments 1, 1 ask for raw mode and for ZIP64 fields, which sizes of 4 GiB and
  // more need.
  ASSERT_EQ(zipOpenNewFileInZip2_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_BEST_COMPRESSION, 1, 1),
            ZIP_OK);
  const std::string& packed = PackedZeroMebibyte();
  const std::vector<Bytef> zeros(kMebibyte, 0);
  const uLong mebibyteCrc = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
  uLong crc = 0;
  // The CRC grows by combination, so the full data is never built or hashed. For 3 MiB the packed
  // block is written three times and the size given is 3145728.
  for (std::uint64_t i = 0; i < mebibytes; ++i) {
    ASSERT_EQ(zipWriteInFileInZip(zip_, packed.data(), static_cast<unsigned>(packed.size())), ZIP_OK);
    crc = crc32_combine(crc, mebibyteCrc, static_cast<z_off_t>(kMebibyte));
  }
  // Needed even for zero MiB: the entry is then just this empty block, with size 0 and CRC 0.
  ASSERT_EQ(zipWriteInFileInZip(zip_, kLastBlock, sizeof kLastBlock), ZIP_OK);
  ASSERT_EQ(zipCloseFileInZipRaw64(zip_, mebibytes * kMebibyte, crc), ZIP_OK);
}

void TestZip::AddClaiming(const std::string& name, const std::string& body, std::uint64_t claimedSize) {
  const zip_fileinfo info = NoDates();
  // Method 0 means stored, so the body needs no packing before it goes in raw.
  ASSERT_EQ(zipOpenNewFileInZip2_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1, 1),
            ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(zip_, body.data(), static_cast<unsigned>(body.size())), ZIP_OK);
  // The CRC is that of the real body, so a differing size is the one thing that disagrees with the
  // data.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  ASSERT_EQ(zipCloseFileInZipRaw64(zip_, claimedSize, crc), ZIP_OK);
}

void TestZip::Close() {
  if (zip_ == nullptr) return;
  EXPECT_EQ(zipClose(zip_, nullptr), ZIP_OK);
  // Cleared so that the destructor does not close the archive again after an explicit Close.
  zip_ = nullptr;
}
