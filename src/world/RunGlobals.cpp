/*
 * Defines the run-wide flags and display and input pointers with their start-up values; both
 * pointers start null.
 */
#include "world/RunGlobals.h"

bool BattleTestMode = false;
bool TestPlayMode = false;
bool ShowLogo = true;
bool ShowTitle = true;
bool ExeReadOnly = false;
TTesselDraw* GameDraw = nullptr;
TMultiInput* Input = nullptr;
