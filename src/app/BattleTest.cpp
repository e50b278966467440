/*
 * Reads the battle test's troop, background choice, condition and terrain from arguments 4 to 7
 * and checks them against the loaded database. It then picks the backdrop from these values.
 * FormBattleTestParty rebuilds the party from the system record's test members and stocks it with
 * items.
 */
#include "app/BattleTest.h"

#include <charconv>
#include <stdexcept>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_System.h"

namespace {

// A decimal integer filling the whole argument, within 32 bits.
int DecimalArgument(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars must consume the whole text, so "12a" stops at 'a' and is rejected, as are a
  // leading sign "+5" and surrounding spaces.
  if (text.empty() || error != std::errc() || stop != end) throw std::runtime_error(kBattleTestTroopError);
  return value;
}

// The terrain's backdrop is used only for choice 0 with terrain placement and a terrain id of 1 or
// more; terrain 0 falls back to the system's test backdrop.
std::string ChooseBackdrop(const TBattleTestSetup& setup) {
  if (setup.BackgroundChoice == 0 && LcfBattle->AutoPlacement == 1 && setup.TerrainId >= 1)
    return LcfGround->Get(setup.TerrainId).BackdropName;
  return LcfSystem->TestBattleBack;
}

}  // namespace

TBattleTestSetup PrepareBattleTest(const PlayerOptions& options) {
  TBattleTestSetup setup;
  setup.TroopId = DecimalArgument(options.Argument(4));
  setup.BackgroundChoice = DecimalArgument(options.Argument(5));
  setup.Condition = DecimalArgument(options.Argument(6));
  setup.TerrainId = DecimalArgument(options.Argument(7));
  // Layouts run from 0 normal to 4 pincer; the battle has no meaning for any
  // other.
  if (!LcfMonGroup->ItemById(setup.TroopId) || setup.Condition < 0 || setup.Condition > 4)
    throw std::runtime_error(kBattleTestTroopError);
  setup.Backdrop = ChooseBackdrop(setup);
  // Each test actor is looked up only so that an actor missing from the database raises the actor
  // table's error here, before the battle is set up.
  for (int i = 0; i < LcfSystem->TestPlayers.Count(); ++i) LcfPlayer->Get(LcfSystem->TestPlayers.Items(i)->ActorId);
  return setup;
}

void FormBattleTestParty(TLcfgPartyState& state) {
  TLcfgPartyInfo& party = state.Party;
  while (party.MemberCount() > 0) party.RemoveMember(party.Members.front());
  for (int i = 0; i < LcfSystem->TestPlayers.Count(); ++i) {
    const TLcfTestPlayerItem& entry = *LcfSystem->TestPlayers.Items(i);
    TLcfgPlayerItem& actor = state.Players.Get(entry.ActorId);
    party.AddMember(entry.ActorId);
    // Dropping 100 levels first brings the actor to level 1, so an entry at level 5 then rises by
    // 4.
    actor.ChangeLevelDown(100);
    actor.ChangeLevelUp(entry.Level - 1, false);
    // The test party wears what its entry names; nothing goes through the inventory.
    for (int slot = 0; slot < TLcfTestPlayerItem::kSlots; ++slot) actor.SetEquipmentRaw(slot, 0);
    for (int slot = 0; slot < TLcfTestPlayerItem::kSlots; ++slot) {
      const int item = entry.Equipment(slot);
      if (item > 0 && actor.CanEquip(slot, item)) actor.SetEquipmentRaw(slot, item);
    }
    actor.FullRecover();
  }
  // Item ids run from 1 through Count inclusive.
  for (int id = 1; id <= LcfItem->Count(); ++id)
    if (party.CanUseItem(id)) party.GainItem(id, 99);
}
