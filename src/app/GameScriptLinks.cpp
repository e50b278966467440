/*
 * Answers the interpreter's scene questions by forwarding them to the field scene and to the
 * battle scene held in parts_. Field calls do nothing while there is no field scene. Battle calls
 * use parts_.Battle without a check. A null Rules is taken to mean that no battle is running.
 */
#include "app/GameScriptLinks.h"

#include "scenes/LS_Battle.h"
#include "scenes/LS_Field.h"

void TGameScriptLinks::CheckGameOver() {
  if (FieldScene) FieldScene->CheckGameOver();
}

void TGameScriptLinks::Inn() {
  if (FieldScene) FieldScene->Inn();
}

// The result stays whatever the battle scene last stored.
int TGameScriptLinks::LastBattleResult() { return parts_.Battle->LastResult; }

int TGameScriptLinks::MonsterValue(int Monster, int Property) {
  // Outside a battle there is no monster to read: every property answers 0.
  if (!parts_.Battle->Rules) return 0;
  // The monster index goes straight to the list without a range check.
  const TLcfgMonsterItem& m = parts_.Battle->Monsters.MonsterAt(Monster);
  switch (Property) {
    case 0: return static_cast<int>(m.Hp);
    case 1: return static_cast<int>(m.Mp);
    case 2: return m.MaxHp();
    case 3: return m.MaxMp();
    case 4: return m.Attack();
    case 5: return m.Defence();
    case 6: return m.Spirit();
    case 7: return m.Agility();
    default: return 0;
  }
}

// With no battle running this answers true, as if a monster were alive.
bool TGameScriptLinks::AnyMonsterAlive() { return !parts_.Battle->Rules || parts_.Battle->Monsters.LivingCount() > 0; }

void TGameScriptLinks::ClearBattleEventFlag() { parts_.Battle->EventsPending = false; }

void TGameScriptLinks::MemberJoinedBattle(int ActorId) { parts_.Battle->PartyMembersChanged(ActorId); }

// Actor id 0 reports a change of the party as a whole, where MemberJoinedBattle passes one actor.
void TGameScriptLinks::BattleMembersChanged() { parts_.Battle->PartyMembersChanged(0); }

void TGameScriptLinks::BattlerGraphicsChanged(int ActorId) {
  if (parts_.Battle->Rules) parts_.Battle->Drawing.RefreshActor(ActorId);
}
