/*
 * The single shared set-up that callers fill and the battle scene reads.
 */
#include "battle/BattleSetup.h"

TLcfBattleSetup BattleSetup;
