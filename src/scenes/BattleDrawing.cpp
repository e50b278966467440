/*
 * Draws a battle and runs the motion that goes with it. Attach takes the rules and setup and loads
 * the background, and BuildPictures caches the monster pictures and makes one actor battler per
 * party position. Each frame Update steps both sides' animation players, the actor battlers, the
 * monster shakes and the scrolling terrain frames. Draw then paints the background, the battlers
 * in foot order, the side animations, damage popups, weather and the battle timers. All state sits
 * in TImpl, and both animation players reach their battlers through ForEachOnSide on the attached
 * rules.
 */
#include "scenes/BattleDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleActions.h"
#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "data/LD_Monster.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "graphics/GR_System.h"
#include "scenes/BattleAnimationPlayer.h"
#include "scenes/BattlePlacement.h"
#include "scenes/BattlerMotion.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_Screen.h"
#include "world/LGD_System.h"

namespace {

constexpr int kScreenWidth = 320, kScreenHeight = 240;
constexpr int kPopupWidth = 64, kPopupShown = 48, kPopupHeight = 16;
constexpr int kMissTerm = 39;
constexpr int kActorHalf = 24;
// The whole-screen animation's point.
constexpr int kScreenAnimationX = 160, kScreenAnimationY = 80;
// The party's timers that run on in battle.
constexpr int kTimer1X = 4, kTimer2X = 276, kTimerY = 140;

int Trunc(double v) { return static_cast<int>(std::trunc(std::clamp(v, -1e9, 1e9))); }

// These helpers give 0, null or do nothing while the global they read is unset.
int ShakeX() { return GameScreen ? GameScreen->ShakeX : 0; }
int ShakeY() { return GameScreen ? GameScreen->ShakeY : 0; }
void ApplyScreenColor(TTesselSheet& Sheet) {
  if (GameScreen) GameScreen->ApplyScreenColor(Sheet);
}
void PlayBattleSound(const TLcfSound& Sound) {
  if (GameSystem) GameSystem->PlaySound(Sound);
}
TLcfSystemGraphic* SystemGraphic() { return GameSystem ? GameSystem->SystemGraphic.get() : nullptr; }

// The offset of a battler's shake: towards a sine of the frames left, by a bounded step.
int StepShake(int Offset, const TLcfgUnitItem& Unit) {
  // With no shake frames left the offset drops back to 0 at once instead of stepping there.
  if (Unit.ShakeFrames <= 0) return 0;
  // The angle wraps to a byte. Power 3 scales the sine by 7; ShakeFrames 10 at speed 4 gives 10 x
  // 6 x 4 = 240.
  const int target =
      Trunc(SinOf(static_cast<uint8_t>(Unit.ShakeFrames * (Unit.ShakeSpeed + 2) * 4)) * (Unit.ShakePower * 2 + 1));
  // Power 3 at speed 4 gives 3 x 4 / 4 + 1 = 4 pixels per frame.
  const int step = Unit.ShakePower * Unit.ShakeSpeed / 4 + 1;
  // The offset moves at most `step` toward the target: from 0 toward 7 with step 4 it becomes 4.
  return std::clamp(target, Offset - step, Offset + step);
}

void SetBattlerFlash(TTesselSheet& Sheet, const TLcfgUnitItem& Unit) {
  // A NaN strength counts as 0. Others are held to 0 to 32 and rounded to the nearest whole
  // number.
  const double strength = std::isnan(Unit.FlashStrength) ? 0.0 : std::clamp(Unit.FlashStrength, 0.0, 32.0);
  Sheet.ColorControl->SetFlash(std::clamp(Unit.FlashRed, 0, 31), std::clamp(Unit.FlashGreen, 0, 31),
                               std::clamp(Unit.FlashBlue, 0, 31), static_cast<int>(std::nearbyint(strength)), true);
}

// One cached picture per name and hue, plus a left-right mirrored copy for battlers whose Facing
// is set.
struct TMonsterPicture {
  TTesselSheet Normal, Mirrored;
};

}  // namespace

struct TLcfBattleDrawing::TImpl {
  // The links capture `this`. TImpl lives behind impl_'s unique_ptr and never moves, so the
  // pointer stays valid.
  TImpl() : monsterSide(SideLinks(false)), actorSide(SideLinks(true)) {}

  TBattleAnimationPlayer::TLinks SideLinks(bool onActors) {
    TBattleAnimationPlayer::TLinks links;
    links.PlaySound = PlayBattleSound;
    links.PlayAttackSound = [] {
      if (GameSystem) GameSystem->PlaySystemSound(ssEnemyAttack);
    };
    links.FlashScreen = [](const TFlashColor& flash) {
      if (GameScreen) GameScreen->StartFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0, 0);
    };
    links.ShakeScreen = [](int power, int speed, int frames) {
      if (GameScreen) GameScreen->StartShake(power, speed, frames, 0);
    };
    // The side's battlers are looked up on each call through the currently attached rules.
    links.ForEachTarget = [this, onActors](int target, const std::function<void(TLcfgUnitItem&)>& visit) {
      ForEachOnSide(onActors, target, visit);
    };
    return links;
  }

  void ForEachOnSide(bool onActors, int target, const std::function<void(TLcfgUnitItem&)>& visit) const {
    // Before Attach nothing is visited.
    if (!rules) return;
    const int count = onActors ? rules->ActorCount() : rules->MonsterCount();
    for (int i = 0; i < count; ++i) {
      // Any negative target visits every present battler of the side; a position visits only that
      // one.
      if (target >= 0 && i != target) continue;
      TLcfgUnitItem* unit = onActors ? static_cast<TLcfgUnitItem*>(rules->ActorAt(i))
                                     : static_cast<TLcfgUnitItem*>(rules->MonsterAtOrNull(i));
      // Empty positions and battlers not present are skipped.
      if (unit && unit->Present) visit(*unit);
    }
  }

  TMonsterPicture& PictureOf(const TLcfgMonsterItem& monster) {
    // The same picture under two hues makes two entries.
    auto key = std::make_pair(monster.PictureName, monster.Hue);
    auto found = monsterPictures.find(key);
    if (found != monsterPictures.end()) return *found->second;
    auto picture = std::make_unique<TMonsterPicture>();
    picture->Normal.AutoSize = true;
    picture->Normal.Transparent = true;
    picture->Normal.LoadFromGameFile(monster.PictureName, "Monster", true);
    picture->Normal.ShiftHue(monster.Hue);
    const int w = picture->Normal.Width(), h = picture->Normal.Height();
    picture->Mirrored.SetSize(w, h);
    picture->Mirrored.Transparent = true;
    // The mirror shares the palette and gets a pixel copy flipped in place. The colour table is
    // copied last, after the flip.
    picture->Mirrored.Palette = picture->Normal.Palette;
    std::copy_n(picture->Normal.Pixels(), static_cast<size_t>(w) * h, picture->Mirrored.Pixels());
    picture->Mirrored.FlipHorizontal();
    picture->Mirrored.ColorTable = picture->Normal.ColorTable;
    // find failed above, so the key is new and the emplace always inserts.
    return *monsterPictures.emplace(key, std::move(picture)).first->second;
  }

  // Asking for a size loads and caches the picture if it is not cached yet.
  int HalfWidth(const TLcfgMonsterItem& monster) { return PictureOf(monster).Normal.Width() / 2; }
  int HalfHeight(const TLcfgMonsterItem& monster) { return PictureOf(monster).Normal.Height() / 2; }

  void AutoPlace(TLcfgUnitItem& unit, int index) {
    const TPlacementGrid grid = PlacementGridFor(setup.Terrain, setup.Formation);
    if (unit.IsActor()) {
      const TPoint p = AutoActorPosition(grid, rules->Layout, rules->ActorCount(), index, unit.Row);
      unit.PosX = p.X;
      unit.PosY = p.Y;
      return;
    }
    // Present monsters share the grid; a hidden one takes the place after those before it in a
    // grid sized for the whole troop.
    int before = 0;
    // Counts present monsters before this one. With 0 hidden and 1 and 2 present, index 2 gets
    // before = 1.
    for (int i = 0; i < index; ++i)
      if (const TLcfgMonsterItem* m = rules->MonsterAtOrNull(i); m && m->Present) ++before;
    const int count = unit.Present ? rules->Monsters.PresentCount() : rules->MonsterCount();
    const auto& monster = static_cast<const TLcfgMonsterItem&>(unit);
    const TPoint p = AutoMonsterPosition(grid, rules->Layout, count, before, HalfWidth(monster), HalfHeight(monster),
                                         setup.Terrain > 0);
    unit.PosX = p.X;
    unit.PosY = p.Y;
  }

  void PlayAnimation(int animationId, bool onActors, int target) {
    int facing = 0;
    // Facing comes from the single target; a whole-side or no-battler animation plays unmirrored.
    if (target >= 0) ForEachOnSide(onActors, target, [&](TLcfgUnitItem& unit) { facing = unit.Facing; });
    (onActors ? actorSide : monsterSide).Start(animationId, facing, target);
  }

  void LoadBackground() {
    // Both kinds are reset first, so a terrain without frame pictures falls back to the setup's
    // backdrop.
    terrainFrames = false;
    backdrop.Clear();
    const TLcfGroundItem* ground = setup.Terrain > 0 && LcfGround ? LcfGround->ItemById(setup.Terrain) : nullptr;
    if (ground && ground->BackdropKind != 0) {
      terrainFrames = true;
      frames[0].SetSettings(ground->Frame1Name, true, ground->Frame1HScroll, ground->Frame1VScroll,
                            ground->Frame1HScroll && ground->Frame1HSpeed != 0,
                            ground->Frame1VScroll && ground->Frame1VSpeed != 0, false, false, false, false,
                            ground->Frame1HSpeed, ground->Frame1VSpeed, 20, 15);
      frames[0].LoadFramePicture(ground->Frame1Name);
      // The second frame layer is set up and drawn only when the terrain asks for it.
      useSecondFrame = ground->UseFrame2 != 0;
      if (useSecondFrame) {
        frames[1].SetSettings(ground->Frame2Name, true, ground->Frame2HScroll, ground->Frame2VScroll,
                              ground->Frame2HScroll && ground->Frame2HSpeed != 0,
                              ground->Frame2VScroll && ground->Frame2VSpeed != 0, false, false, true, false,
                              ground->Frame2HSpeed, ground->Frame2VSpeed, 20, 15);
        frames[1].LoadFramePicture(ground->Frame2Name);
      }
      return;
    }
    LoadBackdrop(setup.BackdropName);
  }

  void LoadBackdrop(const std::string& name) {
    terrainFrames = false;
    backdrop.AutoSize = true;
    backdrop.LoadFromGameFile(name, "Backdrop", true);
  }

  void DrawBackground(TTesselBoard& board) {
    if (terrainFrames) {
      // Layers are drawn in order, so the second lies over the first. Pieces of 16 pixels, 20 x 15
      // of them, cover the 320 x 240 screen.
      for (int layer = 0; layer < (useSecondFrame ? 2 : 1); ++layer) {
        ApplyScreenColor(frames[layer].Sheet);
        for (int y = 0; y < kScreenHeight; y += 16)
          for (int x = 0; x < kScreenWidth; x += 16) frames[layer].DrawPiece(board, x, y, 0, 0);
      }
      return;
    }
    // Black shows only where the backdrop does not cover the board.
    if (backdrop.Width() < board.Width() || backdrop.Height() < board.Height())
      board.FillRect({0, 0, board.Width(), board.Height()}, 0);
    // An empty backdrop leaves the board black from the fill above.
    if (backdrop.Width() == 0) return;
    ApplyScreenColor(backdrop);
    board.Draw(0, 0, backdrop, backdrop.BoundsRect());
  }

  int MonsterOpacity(const TLcfgMonsterItem& m) const {
    // Not drawn gives 0. While damaged, the monster blinks: DamageTimer values ending in 5 to 9
    // hide it, 5 frames of every 10.
    if (!m.IsDrawn() || m.DamageTimer % 10 > 4) return 0;
    // VanishTimer 20 gives 140 and DeathTimer 10 gives 120; otherwise full opacity. The clamp then
    // bounds the result to 0 to 255.
    int opacity = m.VanishTimer > 0 ? m.VanishTimer * 7 : (m.DeathTimer > 0 ? m.DeathTimer * 12 : 255);
    opacity = std::clamp(opacity, 0, 255);
    // Transparent monsters get 160/255 of the value, so full opacity becomes 160.
    if (m.Record().Transparent) opacity = opacity * 160 / 255;
    return opacity;
  }

  static double MonsterZoom(const TLcfgMonsterItem& m) {
    // Grows by 1/20 per frame of dying: 10 frames into kDeathTime give zoom 1.5.
    return m.DeathTimer > 0 ? 1 + (TLcfgMonsterItem::kDeathTime - m.DeathTimer) / 20.0 : 1.0;
  }

  void DrawMonster(TTesselBoard& board, TLcfgMonsterItem& m, int shake) {
    const int opacity = MonsterOpacity(m);
    if (opacity <= 0) return;
    TMonsterPicture& picture = PictureOf(m);
    TTesselSheet& sheet = m.Facing ? picture.Mirrored : picture.Normal;
    if (sheet.Width() == 0) return;
    // Flying monsters bob by up to 4 pixels with their frame counter.
    const int lift = m.Record().Flies ? Trunc(SinOf(static_cast<uint8_t>(m.FrameCounter)) * 4) : 0;
    // The sheet is shared by all monsters with the same picture and hue, so flash, screen colour
    // and opacity are set on every draw and opacity is put back to 255 afterwards.
    SetBattlerFlash(sheet, m);
    ApplyScreenColor(sheet);
    sheet.Opacity = opacity;
    // The picture is drawn and zoomed around its centre, at the battler's position plus screen
    // shake, own shake and lift.
    board.DrawZoom(ShakeX() + m.PosX + shake, ShakeY() + m.PosY + lift, sheet, sheet.BoundsRect(), sheet.Width() / 2,
                   sheet.Height() / 2, MonsterZoom(m));
    sheet.Opacity = 255;
  }

  // Battlers in drawing order: by the foot of the picture, dying monsters last; on equal keys the
  // higher index first.
  struct TOrder {
    // Key is the foot line; index numbers monsters first, then actors offset by MonsterCount, so
    // both sides share one index space.
    int key, index;
    bool actor;
  };
  std::vector<TOrder> DrawingOrder() {
    std::vector<TOrder> order;
    for (int i = 0; i < rules->MonsterCount(); ++i) {
      TLcfgMonsterItem& m = *rules->MonsterAtOrNull(i);
      if (!m.IsDrawn()) continue;
      // The 1000 added to dying monsters puts them after all others, whose foot lines lie on the
      // screen.
      order.push_back({m.PosY + HalfHeight(m) + (m.DeathTimer > 0 ? 1000 : 0), i, false});
    }
    for (int i = 0; i < rules->ActorCount(); ++i)
      if (const TLcfgPlayerItem* a = rules->ActorAt(i); a && a->Present)
        order.push_back({a->PosY + kActorHalf, rules->MonsterCount() + i, true});
    // On equal keys the higher index draws first. An actor and a monster with the same foot line
    // put the actor first, so the monster lies on top.
    std::stable_sort(order.begin(), order.end(), [](const TOrder& a, const TOrder& b) {
      return a.key != b.key ? a.key < b.key : a.index > b.index;
    });
    return order;
  }

  void DrawSideAnimation(TTesselBoard& board, TBattleAnimationPlayer& player, bool onActors,
                         const std::vector<TOrder>& order) {
    // Nothing is drawn for sound-only, no-battler or stopped animations.
    if (!player.Drawn()) return;
    TLcfAnimationGraphic& graphic = player.Graphic();
    if (!graphic.Animation) return;
    const bool large = graphic.Animation->LargeCells;
    // Scope 1 draws once at the fixed screen point instead of on each target.
    if (graphic.Animation->Scope == 1) {
      graphic.DrawFrame(board, kScreenAnimationX + ShakeX(), kScreenAnimationY + ShakeY(), player.Frame(), large);
      return;
    }
    // Position 0 puts the frame at the target's top, 2 at its foot, and anything else at its
    // centre.
    const int position = graphic.Animation->Position;
    // Targets are visited in drawing order, so their frames overlap the same way as the battlers
    // do.
    for (const TOrder& o : order) {
      if (o.actor != onActors) continue;
      const int index = onActors ? o.index - rules->MonsterCount() : o.index;
      if (player.Target() >= 0 && index != player.Target()) continue;
      TLcfgUnitItem* unit = onActors ? static_cast<TLcfgUnitItem*>(rules->ActorAt(index))
                                     : static_cast<TLcfgUnitItem*>(rules->MonsterAtOrNull(index));
      if (!unit || !unit->Present) continue;
      const int half = onActors ? kActorHalf : HalfHeight(static_cast<TLcfgMonsterItem&>(*unit));
      const int y = unit->PosY + (position == 0 ? -half : (position == 2 ? half : 0));
      graphic.DrawFrame(board, ShakeX() + unit->PosX, ShakeY() + y, player.Frame(), large);
    }
  }

  void DrawPopup(TTesselBoard& board, const TLcfgUnitItem& unit, TLcfSystemGraphic& graphic) {
    if (!unit.PopupShown()) return;
    // The one popup sheet is reused for every battler and cleared to index 0 before each text.
    popup.SetSize(kPopupWidth, kPopupHeight);
    popup.Palette = graphic.SystemSheet.Palette;
    popup.Transparent = true;
    popup.FillRect(popup.BoundsRect(), 0);
    // A miss shows the vocabulary's miss term in colour 0, or nothing when no vocabulary is
    // loaded.
    const std::string text = unit.PopupMiss ? (LcfVocabulary ? LcfVocabulary->Term(kMissTerm) : std::string())
                                            : std::to_string(unit.PopupValue);
    graphic.DrawText(popup, 0, 0, text, unit.PopupMiss ? 0 : unit.PopupColor);
    popup.UpdateColorTable();
    // The popup rises with a sine of its timer, up to 8 pixels.
    const int lift = Trunc(SinOf(static_cast<uint8_t>(unit.PopupTimer)) * 8);
    // Only the left 48 of its 64 columns are shown, starting 18 pixels left of the battler's
    // point.
    board.Draw(ShakeX() + unit.PosX - 18, ShakeY() + unit.PosY - lift, popup, Bounds(0, 0, kPopupShown, kPopupHeight));
  }

  void DrawTargetInfo(TTesselBoard& board, const TDrawState& state, TLcfSystemGraphic& graphic) {
    const TLcfgUnitItem* target = nullptr;
    int top = 0;
    // A monster target is preferred; the actor target counts only when no monster is selected.
    if (TLcfgMonsterItem* m = state.TargetMonster >= 0 ? rules->MonsterAtOrNull(state.TargetMonster) : nullptr) {
      target = m;
      top = m->PosY - HalfHeight(*m);
    } else if (const TLcfgPlayerItem* a = state.TargetActor >= 0 ? rules->ActorAt(state.TargetActor) : nullptr) {
      target = a;
      top = a->PosY - kActorHalf;
    }
    // The arrow cell spans columns 40 to 55, so a narrower system picture has no arrow to draw.
    if (!target || graphic.SystemSheet.Width() < 56) return;
    // The down arrow of the system picture points at the target's top.
    graphic.SystemSheet.Transparent = true;
    // The 16 x 8 arrow is centred on the target and ends at its top.
    board.Draw(ShakeX() + target->PosX - 8, ShakeY() + top - 8, graphic.SystemSheet, Bounds(40, 16, 16, 8));
    // Actor targets get only the arrow.
    if (state.TargetMonster < 0) return;
    // The top window: the monster's five top states in their colours, drawn again only when they
    // or the system picture changed.
    if (stateLineShows != target->TopStates || stateLine.Width() == 0 ||
        stateLine.Palette != graphic.SystemSheet.Palette) {
      stateLineShows = target->TopStates;
      stateLine.SetSize(kScreenWidth, 32);
      stateLine.Palette = graphic.SystemSheet.Palette;
      stateLine.FillRect(stateLine.BoundsRect(), 0);
      graphic.DrawWindowBack(stateLine, 0, 0, kScreenWidth, 32);
      graphic.DrawWindowFrame(stateLine, 0, 0, kScreenWidth, 32);
      // States sit 54 pixels apart from x 8: the first at 8, the second at 62.
      for (int i = 0; i < TLcfgUnitItem::kTopStates; ++i) {
        // A state id with no record, or no status table, leaves its place blank.
        const TLcfStatusItem* s = LcfStatus ? LcfStatus->ItemById(stateLineShows[static_cast<size_t>(i)]) : nullptr;
        if (s) graphic.DrawText(stateLine, 8 + 54 * i, 8, s->Name, s->Color);
      }
      stateLine.UpdateColorTable();
    }
    board.Draw(0, 0, stateLine, stateLine.BoundsRect());
  }

  // Made afresh for each use; the lambdas capture `this` and ask both sides' players and the
  // cached pictures.
  TMotionLinks MotionLinks() {
    TMotionLinks links;
    links.Sides = rules;
    links.AnimationPlaying = [this] { return monsterSide.Playing() || actorSide.Playing(); };
    links.PlayAnimation = [this](int id, bool onActors, int target) { PlayAnimation(id, onActors, target); };
    links.HalfWidth = [this](const TLcfgMonsterItem& m) { return HalfWidth(m); };
    links.CanEscape = setup.CanEscape;
    return links;
  }

  // Not owned; set by Attach and read by every drawing step.
  TLcfBattleRules* rules = nullptr;
  // A copy, changed later by ChangeBackdrop.
  TLcfBattleSetup setup;
  TTesselSheet backdrop;
  bool terrainFrames = false;
  bool useSecondFrame = false;
  TLcfgPanorama frames[2];
  std::map<std::pair<std::string, int>, std::unique_ptr<TMonsterPicture>> monsterPictures;
  // Indexed by party position; an empty position holds null.
  std::vector<std::unique_ptr<TActorBattler>> actors;
  // Battlers of members who left the party mid-battle: a blow of theirs may still be running,
  // so they live until the scene is cleared.
  std::vector<std::unique_ptr<TActorBattler>> departed;
  // One shake offset per monster index, stepped by Update.
  std::vector<int> monsterShakes;
  TBattleAnimationPlayer monsterSide;
  TBattleAnimationPlayer actorSide;
  TTesselSheet popup;
  TTesselSheet stateLine;
  // The states the cached stateLine was drawn for.
  std::array<int, TLcfgUnitItem::kTopStates> stateLineShows{};
};

TLcfBattleDrawing::TLcfBattleDrawing() : impl_(std::make_unique<TImpl>()) {}
TLcfBattleDrawing::~TLcfBattleDrawing() = default;

void TLcfBattleDrawing::Attach(TLcfBattleRules& Rules, const TLcfBattleSetup& Setup) {
  TImpl& d = *impl_;
  d.rules = &Rules;
  // Monster pictures stay cached and the actor battlers are dropped; BuildPictures makes them
  // again.
  d.setup = Setup;
  d.actors.clear();
  d.LoadBackground();
}

void TLcfBattleDrawing::AutoPlace(TLcfgUnitItem& Unit, int Index) { impl_->AutoPlace(Unit, Index); }

int TLcfBattleDrawing::MonsterPictureHeight(const TLcfgMonsterItem& Monster) {
  return impl_->PictureOf(Monster).Normal.Height();
}

void TLcfBattleDrawing::BuildPictures() {
  TImpl& d = *impl_;
  // Before Attach there is nothing to build.
  if (!d.rules) return;
  for (int i = 0; i < d.rules->MonsterCount(); ++i) d.PictureOf(*d.rules->MonsterAtOrNull(i));
  // Shake offsets start at 0 for each monster index.
  d.monsterShakes.assign(static_cast<size_t>(d.rules->MonsterCount()), 0);
  d.actors.clear();
  // Room for a full party, so that members joining later never move the list.
  d.actors.reserve(TLcfgPartyInfo::kMaxMembers);
  for (int i = 0; i < d.rules->ActorCount(); ++i) {
    TLcfgPlayerItem* actor = d.rules->ActorAt(i);
    if (!actor) {
      // Null keeps each battler at its actor's party position.
      d.actors.push_back(nullptr);
      continue;
    }
    d.actors.push_back(std::make_unique<TActorBattler>(*actor, PlayBattleSound));
    d.actors.back()->LoadPictures();
  }
}

void TLcfBattleDrawing::FollowPartyMembers() {
  TImpl& d = *impl_;
  if (!d.rules) return;
  // Reordered in place, never reallocated: an Update looping over the battlers may be waiting
  // under this call (a battle event that ran during a blow).
  const int count = d.rules->ActorCount();
  // Grows for members who joined; slots past the count are emptied below, not removed.
  if (static_cast<int>(d.actors.size()) < count) d.actors.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TLcfgPlayerItem* actor = d.rules->ActorAt(i);
    auto& slot = d.actors[static_cast<size_t>(i)];
    // Slots already holding their actor's battler are left alone.
    if (slot && &slot->Actor == actor) continue;
    // A battler further down is swapped in, keeping its running motion, when the member only
    // changed position.
    auto found = std::find_if(d.actors.begin() + i + 1, d.actors.end(),
                              [actor](const auto& b) { return actor && b && &b->Actor == actor; });
    if (found != d.actors.end()) {
      std::swap(slot, *found);
      continue;
    }
    // A slot whose member left moves to departed, so a blow still running keeps its battler.
    if (slot) d.departed.push_back(std::move(slot));
    if (actor) {
      slot = std::make_unique<TActorBattler>(*actor, PlayBattleSound);
      slot->LoadPictures();
    }
  }
  // Battlers past the party's end also move to departed, leaving null slots behind.
  for (size_t i = static_cast<size_t>(count); i < d.actors.size(); ++i)
    if (d.actors[i]) d.departed.push_back(std::move(d.actors[i]));
}

void TLcfBattleDrawing::RefreshActor(int ActorId) {
  for (auto& battler : impl_->actors)
    if (battler && battler->Actor.Id == ActorId) battler->LoadPictures();
}

void TLcfBattleDrawing::ChangeBackdrop(const std::string& Name) {
  // Terrain 0 makes later placement and background loads use the named backdrop.
  impl_->setup.Terrain = 0;
  impl_->setup.BackdropName = Name;
  impl_->LoadBackdrop(Name);
}

void TLcfBattleDrawing::Clear() {
  TImpl& d = *impl_;
  // Stopping first takes back target flashes through the still attached rules.
  d.monsterSide.Stop();
  d.actorSide.Stop();
  d.actors.clear();
  d.departed.clear();
  // The pictures are freed, so later use loads them from the game files again.
  d.monsterPictures.clear();
  d.monsterShakes.clear();
  d.backdrop.FreePixels();
  d.stateLine.FreePixels();
  d.terrainFrames = false;
}

void TLcfBattleDrawing::Update(bool EventRunning, bool VictoryShown) {
  TImpl& d = *impl_;
  if (!d.rules) return;
  // Animations step before the battlers, so a battler's Update sees this frame's playing state.
  d.monsterSide.Step();
  d.actorSide.Step();
  const TMotionLinks links = d.MotionLinks();
  for (auto& battler : d.actors) {
    if (!battler) continue;
    battler->Animate();
    // Battlers keep animating during events, but their actions wait until no event runs.
    if (!EventRunning) battler->Update(links, VictoryShown);
  }
  // The resize keeps the offsets of existing monsters when the troop grows.
  d.monsterShakes.resize(static_cast<size_t>(d.rules->MonsterCount()), 0);
  for (int i = 0; i < d.rules->MonsterCount(); ++i)
    d.monsterShakes[static_cast<size_t>(i)] =
        StepShake(d.monsterShakes[static_cast<size_t>(i)], *d.rules->MonsterAtOrNull(i));
  if (d.terrainFrames) {
    d.frames[0].AutoScroll();
    if (d.useSecondFrame) d.frames[1].AutoScroll();
  }
}

void TLcfBattleDrawing::PlayAnimation(int AnimationId, bool OnActors, int Target) {
  impl_->PlayAnimation(AnimationId, OnActors, Target);
}

bool TLcfBattleDrawing::AnimationPlaying() const { return impl_->monsterSide.Playing() || impl_->actorSide.Playing(); }

// Hands the action to the actor's battler, which calls LandBlow and AfterAction as its motion
// goes.
void TLcfBattleDrawing::StartActorAction(TLcfgPlayerItem& Actor, std::function<void(int)> LandBlow,
                                         std::function<void()> AfterAction) {
  TImpl& d = *impl_;
  for (auto& battler : d.actors)
    if (battler && &battler->Actor == &Actor) {
      battler->StartAction(d.MotionLinks(), std::move(LandBlow), std::move(AfterAction));
      return;
    }
  // An actor the drawing does not show acts at once.
  if (LandBlow) LandBlow(-1);
  if (AfterAction) AfterAction();
  Actor.ActState = 0;
}

void TLcfBattleDrawing::Draw(TTesselBoard& Board) {
  TImpl& d = *impl_;
  d.DrawBackground(Board);
  // Without rules only the background is drawn.
  if (!d.rules) return;
  const std::vector<TImpl::TOrder> order = d.DrawingOrder();
  TBattlerView view;
  view.ShakeX = ShakeX();
  view.ShakeY = ShakeY();
  view.ApplyScreenColor = ApplyScreenColor;
  for (const TImpl::TOrder& o : order) {
    if (!o.actor) {
      const size_t i = static_cast<size_t>(o.index);
      // The shake is checked against the list, since it is resized only in Update.
      d.DrawMonster(Board, *d.rules->MonsterAtOrNull(o.index), i < d.monsterShakes.size() ? d.monsterShakes[i] : 0);
    } else if (TActorBattler* battler = ActorBattler(o.index - d.rules->MonsterCount())) {
      battler->Draw(Board, view);
    }
  }
  // Monster-side animations are drawn before actor-side ones, so the latter lie on top.
  d.DrawSideAnimation(Board, d.monsterSide, false, order);
  d.DrawSideAnimation(Board, d.actorSide, true, order);
  TLcfSystemGraphic* graphic = SystemGraphic();
  // Popups come after animations so that numbers stay readable; they need the system graphic.
  if (graphic)
    for (const TImpl::TOrder& o : order) {
      const TLcfgUnitItem* unit =
          o.actor ? static_cast<const TLcfgUnitItem*>(d.rules->ActorAt(o.index - d.rules->MonsterCount()))
                  : d.rules->MonsterAtOrNull(o.index);
      if (unit) d.DrawPopup(Board, *unit, *graphic);
    }
  // Weather covers the battlers and animations but not the timers.
  if (GameScreen) GameScreen->DrawWeather(Board);
  if (!graphic) return;
  if (const TLcfgPartyInfo* party = GamePartyInfo) {
    if (party->Timer1Running && party->Timer1InBattle) graphic->DrawTimer(kTimer1X, kTimerY, party->Timer1Frames);
    if (party->Timer2Running && party->Timer2InBattle) graphic->DrawTimer(kTimer2X, kTimerY, party->Timer2Frames);
  }
}

void TLcfBattleDrawing::DrawTarget(TTesselBoard& Board, const TDrawState& State) {
  TImpl& d = *impl_;
  TLcfSystemGraphic* graphic = SystemGraphic();
  if (d.rules && graphic) d.DrawTargetInfo(Board, State, *graphic);
}

TActorBattler* TLcfBattleDrawing::ActorBattler(int Position) const {
  // Out-of-range positions and empty slots give null.
  if (Position < 0 || Position >= static_cast<int>(impl_->actors.size())) return nullptr;
  return impl_->actors[static_cast<size_t>(Position)].get();
}

TBattleAnimationPlayer& TLcfBattleDrawing::SidePlayer(bool OnActors) const {
  return OnActors ? impl_->actorSide : impl_->monsterSide;
}

TTesselSheet& TLcfBattleDrawing::MonsterPicture(const TLcfgMonsterItem& Monster) const {
  TMonsterPicture& picture = impl_->PictureOf(Monster);
  // A set Facing gives the mirrored picture.
  return Monster.Facing ? picture.Mirrored : picture.Normal;
}

int TLcfBattleDrawing::MonsterOpacity(const TLcfgMonsterItem& Monster) const { return impl_->MonsterOpacity(Monster); }
double TLcfBattleDrawing::MonsterZoom(const TLcfgMonsterItem& Monster) const { return TImpl::MonsterZoom(Monster); }
