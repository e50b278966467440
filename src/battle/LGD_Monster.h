#pragma once
// LGD_Monster: the monsters of the battle in progress (`TLcfgMonsterItem` in
// the catalog `TLcfgMonster`), built from a troop for every battle and never
// saved. A monster answers the battler operations from its database record and
// chooses its actions by the conditions and ratings of its action list.

#include <cstdint>
#include <string>

#include "battle/LGD_Unit.h"

class TLcfMonsterItem;
class TLcfMonsterActItem;

class TLcfgMonsterItem : public TLcfgUnitItem {
 public:
  // Frames of the damage shake, the escape fade and the death fade.
  static constexpr int kDamageTime = 20;
  static constexpr int kVanishTime = 36;
  static constexpr int kDeathTime = 20;

  TLcfgMonsterItem() { Reset(); }
  // Monsters are rebuilt for every battle: nothing is read or written.
  void DescribeField(int, TCatalogVarData&, bool) override {}
  void Reset() override;

  // The database monster; an empty record when the table lacks MonsterId.
  const TLcfMonsterItem& Record() const;
  // The troop position (0-based).
  int Position() const { return Id - 1; }

  // Becomes another database monster: HP no higher than the new maximum, MP
  // at least the new maximum, a white flash. Raises the monster lookup message
  // when the table lacks NewMonsterId.
  void Transform(int NewMonsterId);
  // One frame of the battle: flash, shake, the three timers, pop-up, pose
  // counter.
  void AdvanceFrame();
  // Alive, or still fading out.
  bool IsDrawn() const { return IsAlive() || VanishTimer > 0 || DeathTimer > 0; }
  // Leaves the battle (escape or self-destruct); the picture fades over the
  // given timer.
  void Vanish() {
    Present = 0;
    VanishTimer = kVanishTime;
  }

  // --- Battler answers
  // ------------------------------------------------------------------
  std::string GetName() const override;
  int MaxHp() const override;
  int MaxMp() const override;
  int BaseAttack() const override;
  int BaseDefence() const override;
  int BaseSpirit() const override;
  int BaseAgility() const override;
  int AttributeRank(int AttributeId) const override;
  int StateRank(int StateId) const override;
  double CriticalRate() const override;
  int HitRate() const override;
  bool IsActor() const override { return false; }
  // The monster action choice of the battle in progress.
  void ChooseAction() override;

  int32_t MonsterId = 0;
  // The picture: a file of the "Monster" folder and its hue; the battle
  // drawing loads it (and its mirrored copy).
  std::string PictureName;
  int32_t Hue = 0;
  int32_t DamageTimer = 0;
  int32_t VanishTimer = 0;
  int32_t DeathTimer = 0;
};

// The monsters of the battle in progress, in troop order (id = position + 1).
class TLcfgMonster : public TCatalogOf<TLcfgMonsterItem> {
 public:
  // Builds the monsters of the troop: HP and MP full, hidden members absent,
  // the troop's random appearance drawn. Raises the lookup message of the troop
  // or of a monster the tables lack. Positions, facing and gauges are the
  // battle's (TLcfBattleRules::StartBattle).
  void SetUpMonsters(int TroopId);
  // The monster at a troop position (0-based); raises "Event script referenced
  // a monster that does not exist." when there is none.
  TLcfgMonsterItem& MonsterAt(int Position) const;
  // Integer mean of the effective agility of every monster, hidden ones
  // included; at least 1.
  int AverageAgility() const;
  int LivingCount() const;
  int PresentCount() const;
  // The lowest troop position of a living monster, -1 when none lives.
  int FirstLiving() const;
};
