#include "game/scene/hero.h"

Hero g_Hero;

Hero::Hero() : partyMembers(kPartySlotCount) {
  id = kHeroCharacterId;
  partyLeader = 1;
  for (std::size_t n = 0; n < partyMembers.size(); ++n) {
    partyMembers[n].id = kFirstPartyMemberId - static_cast<std::int32_t>(n);
    partyMembers[n].partyMember = 1;
  }
}
