#pragma once
// The layer's member and head encoders under the names the tests use.

#include <cstdint>

#include "library/file/packing/RzPack_Member.h"
#include "tests/support/archive/archive_codecs.h"

namespace test_support {

using MemberForm = RuZiv::RzaMemberForm;
using EncodedMember = RuZiv::RzaEncodedMember;

inline EncodedMember EncodeMember(const Bytes& data, MemberForm form, std::uint8_t huffmanKilobytes) {
  return RuZiv::RzaMember_Encode(data, form, huffmanKilobytes);
}
inline Bytes EncodeHead(const Bytes& head, bool plain, const RuZiv::RzaKey* key) {
  return RuZiv::RzaHead_Encode(head, plain, key);
}

}  // namespace test_support
