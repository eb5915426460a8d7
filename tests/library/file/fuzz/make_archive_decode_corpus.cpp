// Writes the seed corpus of archive_decode_fuzz into a folder:
//   make_archive_decode_corpus tests/library/file/fuzz/corpus/archive_decode
// The files are checked in; run this again when the formats change.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "library/file/archive/RzArchive_Format.h"
#include "tests/support/archive/archive_codecs.h"
#include "tests/support/archive/member_encoder.h"

namespace {

using test_support::Bytes;
using test_support::MemberForm;

// The mode byte goes ahead of the body because archive_decode_fuzz picks its decoder from the
// first byte modulo 5 and hands the rest on as input. A file that can't be opened, for instance
// because the folder doesn't exist, leaves the stream failed, so the check at the end reports that
// too.
bool Write(const std::string& folder, const std::string& name, std::uint8_t mode, const Bytes& body) {
  std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
  file.put(static_cast<char>(mode));
  file.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  return static_cast<bool>(file);
}

// Lowest byte first, the order in which the fuzz target's U64 puts the bytes together: 0x0102
// becomes 02 01 and six zero bytes.
void PutU64(Bytes* out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The order must match DecodeMember: three 8-byte sizes, the kilobytes byte at offset 24 and the
// stored region from offset 25.
Bytes MemberInput(const Bytes& data, MemberForm form, std::uint8_t kilobytes) {
  const auto member = test_support::EncodeMember(data, form, kilobytes);
  Bytes input;
  PutU64(&input, member.dataSize);
  PutU64(&input, member.lzSize);
  PutU64(&input, member.huffmanSize);
  input.push_back(kilobytes);
  input.insert(input.end(), member.stored.begin(), member.stored.end());
  return input;
}

// DecodeHead reads this back as a 4-byte size, lowest byte first, a flags byte at offset 4 and the
// stored block from offset 5.
Bytes HeadInput(const Bytes& head, bool plain) {
  Bytes input;
  for (int i = 0; i < 4; ++i) input.push_back(static_cast<std::uint8_t>(head.size() >> (8 * i)));
  // The flag and the argument to EncodeHead both follow `plain`; if they differed, the flags would
  // describe another form than the one stored.
  input.push_back(
      static_cast<std::uint8_t>(RuZiv::kRzaFlagNotScrambled | (plain ? RuZiv::kRzaFlagHeadPlain : 0)));
  const Bytes stored = test_support::EncodeHead(head, plain, nullptr);
  input.insert(input.end(), stored.begin(), stored.end());
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_archive_decode_corpus FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string text = "abracadabra, abracadabra: the same words again and again and again";
  const Bytes data(text.begin(), text.end());
  // Forty copies of the 66-byte text make 2640 bytes, more than the single kilobyte that
  // member_partial.bin passes.
  Bytes long_data;
  for (int i = 0; i < 40; ++i) long_data.insert(long_data.end(), data.begin(), data.end());
  const std::string base64 = test_support::Base64BlobEncode(test_support::LzEncode(data));
  // The third argument must match the switch in archive_decode_fuzz. The chain stops at the first
  // file that fails, and the exit code is then 1.
  bool ok = Write(folder, "huffman.bin", 0, test_support::HuffmanEncode(data)) &&
            Write(folder, "lz.bin", 1, test_support::LzEncode(long_data)) &&
            Write(folder, "base64.bin", 2, Bytes(base64.begin(), base64.end())) &&
            Write(folder, "member_plain.bin", 3, MemberInput(data, MemberForm::kPlain, 255)) &&
            Write(folder, "member_lz_huffman.bin", 3, MemberInput(long_data, MemberForm::kLzHuffman, 255)) &&
            Write(folder, "member_partial.bin", 3, MemberInput(long_data, MemberForm::kHuffman, 1)) &&
            Write(folder, "head.bin", 4, HeadInput(long_data, false)) &&
            Write(folder, "head_plain.bin", 4, HeadInput(data, true));
  return ok ? 0 : 1;
}
