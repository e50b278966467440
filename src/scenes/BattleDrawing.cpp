#include "scenes/BattleDrawing.h"

// Placeholder bodies: the battle drawing is being written; until it lands the battle shows
// nothing of its own and every actor's action lands at once.
#include "battle/BattleActions.h"

struct TLcfBattleDrawing::TImpl {};

TLcfBattleDrawing::TLcfBattleDrawing() : impl_(std::make_unique<TImpl>()) {}
TLcfBattleDrawing::~TLcfBattleDrawing() = default;
void TLcfBattleDrawing::Attach(TLcfBattleRules&, const TLcfBattleSetup&) {}
void TLcfBattleDrawing::BuildPictures() {}
void TLcfBattleDrawing::RefreshActor(int) {}
void TLcfBattleDrawing::ChangeBackdrop(const std::string&) {}
void TLcfBattleDrawing::Clear() {}
void TLcfBattleDrawing::Update(bool, bool) {}
void TLcfBattleDrawing::PlayAnimation(int, bool, int) {}
bool TLcfBattleDrawing::AnimationPlaying() const { return false; }
void TLcfBattleDrawing::StartActorAction(TLcfgPlayerItem&, std::function<void()> LandBlow,
                                         std::function<void()> AfterAction) {
  if (LandBlow) LandBlow();
  if (AfterAction) AfterAction();
}
void TLcfBattleDrawing::Draw(TTesselBoard&, const TDrawState&) {}
