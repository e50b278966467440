/*
 * Lints a whole game folder. LintGame sets the code page, then reads the database, the map tree
 * and each map unit, and a file that fails to read becomes a finding. The passes over system data,
 * actors and monsters, graphics records, common events, troops, maps and the tree all share one
 * LintContext. Each pass reports missing records and resources at once, and also records switch
 * and variable reads and writes, maps led to and gold sources. LintWholeGame runs last, since its
 * warnings need everything the earlier passes collected.
 */
#include "GameLint.h"

#include <stdexcept>

#include "DumpCodePage.h"
#include "LintContext.h"
#include "graphics/GR_CharSet.h"
#include "graphics/TesselSheet.h"
#include "platform/CodePage.h"
#include "platform/FileBudgets.h"
#include "platform/fonts/GameFont.h"

namespace {

// Labels that begin a finding's place. The files themselves are opened through GameDataFile with
// kDatabaseFileName and kMapTreeFileName.
constexpr const char* kDatabasePlace = "TORVEL_RT.ldb";
constexpr const char* kTreePlace = "TORVEL_RT.lmt";

// LintText returns the raw bytes when they do not decode, so a name always appears in some form
// between the quotes.
std::string Quoted(const std::string& gameText) { return "\"" + LintText(gameText) + "\""; }

// For example, RecordPlace("actor", 3, name) gives TORVEL_RT.ldb: actor 3 followed by the decoded
// name in quotes.
std::string RecordPlace(const char* table, int id, const std::string& name) {
  return std::string(kDatabasePlace) + ": " + table + " " + std::to_string(id) + " " + Quoted(name);
}

// Reads one data file of the game; a file the player refuses becomes a finding.
template <class Read>
bool ReadDataFile(LintFindings& findings, const std::string& place, Read read) {
  // EReadError is caught first, so its byte offset and inner path reach the finding; any other
  // std::exception gives only its message. Either way the caller gets false and skips what depends
  // on the file.
  try {
    read();
    return true;
  } catch (const EReadError& error) {
    std::string where = " at byte " + std::to_string(error.Offset());
    if (!error.Path().empty()) where += " in " + error.Path();
    findings.Error("refused-record", place, std::string("the player refuses it: ") + error.what() + where);
  } catch (const std::exception& error) {
    findings.Error("refused-record", place, std::string("the player refuses it: ") + error.what());
  }
  return false;
}

// --- Database ---------------------------------------------------------------------------------

void LintSystem(LintContext& c) {
  const TLcfSystem& s = c.database.System;
  const std::string place = std::string(kDatabasePlace) + ": system";
  c.CheckResource(s.TitlePicture, "Title", ImageExts, place + " TitlePicture");
  c.CheckResource(s.GameOverPicture, "GameOver", ImageExts, place + " GameOverPicture");
  c.CheckResource(s.SystemGraphic, "System", ImageExts, place + " SystemGraphic");
  c.CheckResource(s.System2Graphic, "System2", ImageExts, place + " System2Graphic");
  // The frame picture is checked only when UseFrame is set, so an unused leftover name is not
  // reported.
  if (s.UseFrame) c.CheckResource(s.FramePicture, "Frame", ImageExts, place + " FramePicture");
  c.CheckResource(s.Vehicle1Sprite, "CharSet", ImageExts, place + " Vehicle1Sprite");
  c.CheckResource(s.Vehicle2Sprite, "CharSet", ImageExts, place + " Vehicle2Sprite");
  c.CheckResource(s.Vehicle3Sprite, "CharSet", ImageExts, place + " Vehicle3Sprite");
  const std::pair<const char*, const TLcfMusic*> musics[] = {
      {"TitleMusic", &s.TitleMusic},       {"BattleMusic", &s.BattleMusic},     {"VictoryMusic", &s.VictoryMusic},
      {"InnMusic", &s.InnMusic},           {"Vehicle1Music", &s.Vehicle1Music}, {"Vehicle2Music", &s.Vehicle2Music},
      {"Vehicle3Music", &s.Vehicle3Music}, {"GameOverMusic", &s.GameOverMusic}};
  for (const auto& [field, music] : musics) c.CheckResource(music->Name, "Music", MusicExts, place + " " + field);
  const std::pair<const char*, const TLcfSound*> sounds[] = {
      {"CursorSound", &s.CursorSound},           {"DecisionSound", &s.DecisionSound},
      {"CancelSound", &s.CancelSound},           {"BuzzerSound", &s.BuzzerSound},
      {"BattleStartSound", &s.BattleStartSound}, {"EscapeSound", &s.EscapeSound},
      {"EnemyAttackSound", &s.EnemyAttackSound}, {"EnemyDamageSound", &s.EnemyDamageSound},
      {"ActorDamageSound", &s.ActorDamageSound}, {"EvasionSound", &s.EvasionSound},
      {"EnemyDeathSound", &s.EnemyDeathSound},   {"ItemSound", &s.ItemSound}};
  for (const auto& [field, sound] : sounds) c.CheckResource(sound->Name, "Sound", SoundExts, place + " " + field);
  // Each party slot up to PartyCount must name an existing actor record.
  for (int i = 0; i < s.PartyCount; ++i) c.CheckRecord(c.database.Player, s.Party(i), "actor", place + " Party");
  // The game's text font, as the player opens it for this code page (the user's font settings
  // first): without it no window shows any text.
  const platform::GameFontFiles fonts =
      platform::DefaultGameFontFiles(s.FontOption == 0 ? 0 : 1, platform::GameCodePage());
  if (!platform::OpenGameFont(fonts, platform::GameCodePage())->HasFonts())
    c.findings.Error("missing-resource", place + " FontOption", platform::MissingFontsMessage(fonts));
}

void LintActorsAndMonsters(LintContext& c) {
  const TSTJMBPCWUWX& d = c.database;
  for (int i = 0; i < d.Player.Count(); ++i) {
    const TLcfPlayerItem& actor = *d.Player.Items(i);
    const std::string place = RecordPlace("actor", actor.Id, actor.Name);
    c.CheckResource(actor.CharSetName, "CharSet", ImageExts, place + " CharSetName");
    c.CheckResource(actor.FaceName, "FaceSet", ImageExts, place + " FaceName");
  }
  for (int i = 0; i < d.Monster.Count(); ++i) {
    const TLcfMonsterItem& monster = *d.Monster.Items(i);
    const std::string place = RecordPlace("monster", monster.Id, monster.Name);
    c.CheckResource(monster.PictureName, "Monster", ImageExts, place + " PictureName");
    // A single monster that drops gold counts as a source, which silences every unaffordable-shop
    // warning in LintWholeGame.
    if (monster.Gold > 0) c.goldSource = true;
    for (int a = 0; a < monster.Actions.Count(); ++a) {
      const TLcfMonsterActItem& act = *monster.Actions.Items(a);
      // Action numbers in places are 1-based, so the first action reads "action 1".
      const std::string at = place + " action " + std::to_string(a + 1);
      if (act.Kind == TLcfMonsterActItem::akSkill) c.CheckRecord(d.Skill, act.SkillId, "skill", at);
      if (act.Kind == TLcfMonsterActItem::akTransform) c.CheckRecord(d.Monster, act.TransformId, "monster", at);
      if (act.ConditionType == 1) c.ReadSwitch(act.ConditionSwitch, at);
      if (act.TurnsSwitchOn) c.WriteSwitch(act.SwitchOnId, at);
      if (act.TurnsSwitchOff) c.WriteSwitch(act.SwitchOffId, at);
    }
  }
  for (int i = 0; i < d.Skill.Count(); ++i) {
    const TLcfSkillItem& skill = *d.Skill.Items(i);
    const std::string place = RecordPlace("skill", skill.Id, skill.Name);
    c.CheckResource(skill.Sound.Name, "Sound", SoundExts, place + " Sound");
    // The checks use EffectiveType rather than a stored field, so a switch skill writes its switch
    // and only a normal skill needs a battle animation.
    if (skill.EffectiveType() == TLcfSkillItem::skSwitch) c.WriteSwitch(skill.SwitchId, place);
    // An AnimationId of 0 is skipped rather than reported as a missing record.
    if (skill.EffectiveType() == TLcfSkillItem::skNormal && skill.AnimationId != 0)
      c.CheckRecord(d.Animation, skill.AnimationId, "battle animation", place + " AnimationId");
  }
  for (int i = 0; i < d.Item.Count(); ++i) {
    const TLcfItemItem& item = *d.Item.Items(i);
    const std::string place = RecordPlace("item", item.Id, item.Name);
    if (item.Type == TLcfItemItem::itSwitch) c.WriteSwitch(item.SwitchId, place);
    if (item.IsWeapon() && item.AnimationId != 0)
      c.CheckRecord(d.Animation, item.AnimationId, "battle animation", place + " AnimationId");
  }
}

void LintGraphicsRecords(LintContext& c) {
  const TSTJMBPCWUWX& d = c.database;
  for (int i = 0; i < d.Animation.Count(); ++i) {
    const TLcfAnimationItem& animation = *d.Animation.Items(i);
    const std::string place = RecordPlace("battle animation", animation.Id, animation.Name);
    c.CheckResource(animation.PictureName, "Battle", ImageExts, place + " PictureName");
    // Each timing's sound is checked, numbered from 1 in the place.
    for (int t = 0; t < animation.Timings.Count(); ++t)
      c.CheckResource(animation.Timings.Items(t)->Sound.Name, "Sound", SoundExts,
                      place + " timing " + std::to_string(t + 1));
  }
  for (int i = 0; i < d.ChipSet.Count(); ++i) {
    const TLcfChipSetItem& tiles = *d.ChipSet.Items(i);
    c.CheckResource(tiles.PictureName, "ChipSet", ImageExts,
                    RecordPlace("tileset", tiles.Id, tiles.Name) + " PictureName");
  }
  for (int i = 0; i < d.Ground.Count(); ++i) {
    const TLcfGroundItem& ground = *d.Ground.Items(i);
    c.CheckResource(ground.BackdropName, "Backdrop", ImageExts,
                    RecordPlace("terrain", ground.Id, ground.Name) + " BackdropName");
  }
  for (int i = 0; i < d.Animation2.Count(); ++i) {
    const TLcfAnimation2Item& set = *d.Animation2.Items(i);
    const std::string place = RecordPlace("battle graphics", set.Id, set.Name);
    for (int p = 0; p < set.Poses.Count(); ++p)
      c.CheckResource(set.Poses.Items(p)->FileName, "BattleCharSet", ImageExts,
                      place + " pose " + std::to_string(p + 1));
    for (int w = 0; w < set.Weapons.Count(); ++w)
      c.CheckResource(set.Weapons.Items(w)->FileName, "BattleWeapon", ImageExts,
                      place + " weapon " + std::to_string(w + 1));
  }
}

void LintCommonEvents(LintContext& c) {
  for (int i = 0; i < c.database.CommonEvent.Count(); ++i) {
    const TLcfCommonEventItem& event = *c.database.CommonEvent.Items(i);
    const std::string place = RecordPlace("common event", event.Id, event.Name);
    // Only a common event that is not ctCalled and has SwitchCondition set counts as reading its
    // switch.
    if (event.Trigger != ctCalled && event.SwitchCondition) c.ReadSwitch(event.SwitchId, place);
    LintScript(c, event.Script, place);
  }
}

void LintTroops(LintContext& c) {
  for (int i = 0; i < c.database.MonGroup.Count(); ++i) {
    const TLcfMonGroupItem& troop = *c.database.MonGroup.Items(i);
    const std::string place = RecordPlace("troop", troop.Id, troop.Name);
    // Each troop member must name an existing monster; members are numbered from 1.
    for (int m = 0; m < troop.Members.Count(); ++m)
      c.CheckRecord(c.database.Monster, troop.Members.Items(m)->MonsterId, "monster",
                    place + " member " + std::to_string(m + 1));
    for (int p = 0; p < troop.Pages.Count(); ++p) {
      const TLcfBattleEventPageItem& page = *troop.Pages.Items(p);
      const std::string at = place + " page " + std::to_string(p + 1);
      // Each condition flag that is set counts as a read, so switches and variables used only by
      // troop pages are not reported as never read.
      if (page.Trigger.Has(TLcfBattleEventTrigger::tfSwitchA)) c.ReadSwitch(page.Trigger.SwitchA, at);
      if (page.Trigger.Has(TLcfBattleEventTrigger::tfSwitchB)) c.ReadSwitch(page.Trigger.SwitchB, at);
      if (page.Trigger.Has(TLcfBattleEventTrigger::tfVariable)) c.ReadVariable(page.Trigger.VariableId, at);
      LintScript(c, page.Script, at);
    }
  }
}

// A script of nothing but its end line: an empty page, as a new troop has one.
bool DoesNothing(const TLcfEventScriptList& script) {
  // An empty list also counts as doing nothing, since only lines with a nonzero Code count.
  for (int i = 0; i < script.Count(); ++i)
    if (script.Lines(i)->Code != 0) return false;
  return true;
}

// Why a troop page's conditions can never all hold, or nothing when they can.
std::string TroopPageNeverHolds(const LintContext& c, const TLcfMonGroupItem& troop, const TLcfBattleEventTrigger& t) {
  using T = TLcfBattleEventTrigger;
  // The checks run in order and the first that fails is the one reported. Positions are 0-based,
  // so a troop of 3 members fills positions 0 to 2, and position 3 fails.
  const int members = troop.Members.Count();
  if (t.Flags == 0) return "it has no condition, so it never runs";
  if (t.Has(T::tfExhaustion) && t.ExhaustionLow > t.ExhaustionHigh) return "its exhaustion range is empty";
  if (t.Has(T::tfMonsterHp) && (t.MonsterHpLow > t.MonsterHpHigh || t.MonsterPosition >= members))
    return "its monster HP condition names an empty range or a position the troop does not fill";
  if (t.Has(T::tfMonsterTurn) && t.MonsterTurnPosition >= members)
    return "its monster turn condition names position " + std::to_string(t.MonsterTurnPosition + 1) +
           ", which the troop does not fill";
  if (t.Has(T::tfActorHp) && (t.ActorHpLow > t.ActorHpHigh || !LcfPlayer->ItemById(t.ActorId)))
    return "its actor HP condition names an empty range or a missing actor";
  // Each switch condition must have some recorded write unless a command writes switches
  // indirectly. This is only sound after every script has been walked, which is why the caller
  // runs last.
  for (auto [flag, id] : {std::pair{T::tfSwitchA, t.SwitchA}, std::pair{T::tfSwitchB, t.SwitchB}}) {
    if (!t.Has(flag) || c.switchesWrittenIndirectly) continue;
    const auto use = c.switches.find(id);
    if (use == c.switches.end() || use->second.writtenAt.empty())
      return "it waits for switch " + std::to_string(id) + ", which nothing turns on";
  }
  // Variables start at 0: a page that waits for more from a variable nothing sets never runs.
  if (t.Has(T::tfVariable) && t.VariableValue > 0 && !c.variablesWrittenIndirectly) {
    // A VariableValue of 0 or less is not checked here, since a variable that starts at 0 may
    // already meet it.
    const auto use = c.variables.find(t.VariableId);
    if (use == c.variables.end() || use->second.writtenAt.empty())
      return "it waits for variable " + std::to_string(t.VariableId) + " to reach " + std::to_string(t.VariableValue) +
             ", but nothing sets it";
  }
  return {};
}

// --- Maps ---------------------------------------------------------------------------------------

// The size of a sprite sheet as the player reads it; nothing for a sheet that does not read.
struct SheetSizes {
  // The sizes are cached by name, so each sheet is loaded at most once. A sheet that fails to load
  // is stored as 0x0, which is not retried and tells LintPageGraphic to skip the bounds check;
  // CheckResource already reports the missing file.
  std::map<std::string, std::pair<int, int>> known;
  std::pair<int, int> Of(const std::string& name) {
    if (auto found = known.find(name); found != known.end()) return found->second;
    std::pair<int, int> size{0, 0};
    try {
      TPictureBitmap picture;
      // The read is capped at the player's picture size limit, so an oversized file counts as
      // unreadable.
      LoadPictureBytes(picture, ReadResourceFile(name, "CharSet", ImageExts, platform::MaxPictureFileBytes));
      size = {picture.Width(), picture.Height()};
    } catch (const std::exception&) {
    }
    return known[name] = size;
  }
};

void LintPageGraphic(LintContext& c, SheetSizes& sheets, const TLcfEventPageItem& page, const std::string& place) {
  // An empty CharSetName means the page shows an upper tile of the tileset, so the index must lie
  // in 0 to kUpperTiles - 1.
  if (page.CharSetName.empty()) {
    if (page.CharSetIndex < 0 || page.CharSetIndex >= TLcfChipSetItem::kUpperTiles)
      c.findings.Error("graphic-outside-sheet", place,
                       "shows upper tile " + std::to_string(page.CharSetIndex) + "; the tileset has 0 to 143");
    return;
  }
  c.CheckResource(page.CharSetName, "CharSet", ImageExts, place);
  const auto [width, height] = sheets.Of(page.CharSetName);
  if (width == 0) return;
  // One character block is 3 pattern cells wide and 4 facing cells tall.
  constexpr int kCharacterWidth = 3 * TLcfCharSetGraphic::CellWidth,
                kCharacterHeight = 4 * TLcfCharSetGraphic::CellHeight;
  const int index = page.CharSetIndex;
  // A sheet holds up to 8 characters, 4 per row. For index 5, index % 4 + 1 = 2 and index / 4 + 1
  // = 2, so the sheet must be at least 6 cells wide and 8 cells tall. Facing must be below 4 and
  // Pattern must be in 0 to 2.
  const bool inside = index >= 0 && index < 8 && (index % 4 + 1) * kCharacterWidth <= width &&
                      (index / 4 + 1) * kCharacterHeight <= height && page.Facing < 4 && page.Pattern >= 0 &&
                      page.Pattern < 3;
  if (!inside)
    c.findings.Error("graphic-outside-sheet", place,
                     "shows character " + std::to_string(index) + " facing " + std::to_string(page.Facing) +
                         " pattern " + std::to_string(page.Pattern) + " of " + Quoted(page.CharSetName) + " (" +
                         std::to_string(width) + "x" + std::to_string(height) + "), outside the sheet");
}

// Only maps that read cleanly are passed in. The tileset id is checked here, which is also why
// CheckMapPlace can skip a place whose tileset is missing.
void LintMap(LintContext& c, SheetSizes& sheets, int id, const TLcfMap& map) {
  const std::string file = TLcfMap::FileName(id);
  c.CheckRecord(c.database.ChipSet, map.ChipSetId, "tileset", file + ": ChipSetId");
  if (map.PanoramaUsed) c.CheckResource(map.PanoramaName, "Panorama", ImageExts, file + ": PanoramaName");
  for (int e = 0; e < map.Events.Count(); ++e) {
    const TLcfEventItem& event = *map.Events.Items(e);
    for (int p = 0; p < event.Pages.Count(); ++p) {
      const TLcfEventPageItem& page = *event.Pages.Items(p);
      const std::string place =
          file + ": event " + std::to_string(event.Id) + " " + Quoted(event.Name) + " page " + std::to_string(p + 1);
      const TLcfEventCondition& condition = page.Condition;
      // Each flag that is set adds a switch or variable read, or requires an existing item or
      // actor record.
      if (condition.Flags & TLcfEventCondition::ecSwitchA) c.ReadSwitch(condition.SwitchA, place);
      if (condition.Flags & TLcfEventCondition::ecSwitchB) c.ReadSwitch(condition.SwitchB, place);
      if (condition.Flags & TLcfEventCondition::ecVariable) c.ReadVariable(condition.VariableId, place);
      if (condition.Flags & TLcfEventCondition::ecItem) c.CheckRecord(c.database.Item, condition.ItemId, "item", place);
      if (condition.Flags & TLcfEventCondition::ecActor)
        c.CheckRecord(c.database.Player, condition.ActorId, "actor", place);
      LintPageGraphic(c, sheets, page, place);
      LintScript(c, page.Script, place);
    }
  }
}

void LintTree(LintContext& c) {
  for (int i = 0; i < c.tree.Count(); ++i) {
    const TSTJMBPCWUWItem& entry = *c.tree.Items(i);
    const std::string place = std::string(kTreePlace) + ": map " + std::to_string(entry.Id) + " " + Quoted(entry.Name);
    // Music and backdrop names are checked only for mode 2; other modes leave the stored name
    // unchecked.
    if (entry.MusicMode == 2) c.CheckResource(entry.Music.Name, "Music", MusicExts, place + " Music");
    if (entry.BackMode == 2) c.CheckResource(entry.BackName, "Backdrop", ImageExts, place + " BackName");
    for (int e = 0; e < entry.Encounters.Count(); ++e)
      c.CheckRecord(c.database.MonGroup, entry.Encounters.Items(e)->MonGroupId, "troop",
                    place + " encounter " + std::to_string(e + 1));
  }
  static const char* const kSubjects[] = {"party", "boat", "ship", "airship"};
  for (int subject = 0; subject < TLcfMapStartPosition::kSubjects; ++subject) {
    const TLcfMapStartPosition& start = c.tree.StartPosition;
    // A vehicle with map id 0 is skipped. The party's start is always checked, and only the party
    // is on foot, so a vehicle start needs only an existing map and in-bounds coordinates.
    if (subject > 0 && start.MapId(subject) == 0) continue;
    c.CheckMapPlace({start.MapId(subject), start.X(subject), start.Y(subject), subject == 0},
                    std::string(kTreePlace) + ": start position of the " + kSubjects[subject]);
  }
  // The party's start map counts as led to, so it never gets an unreachable-map warning.
  c.mapsLedTo.insert(c.tree.StartPosition.MapId(0));
}

// --- Checks of the whole game ---------------------------------------------------------------------

void LintUses(LintContext& c) {
  // Returns a leading space and the quoted name, or nothing when the record is missing or its
  // decoded name is empty. For example, switch 12 named Door reads as switch 12 "Door".
  auto name = [](const auto& table, int id) -> std::string {
    const auto* item = table.ItemById(id);
    const std::string text = item ? LintText(item->Name) : std::string();
    return text.empty() ? "" : " \"" + text + "\"";
  };
  for (const auto& [id, use] : c.switches) {
    const std::string what = "switch " + std::to_string(id) + name(c.database.Switch, id);
    // A never-written warning points to the first read and a never-read warning to the first
    // write, the only places recorded. Switches have no read-indirectly flag, so never-read switch
    // warnings always apply.
    if (use.writtenAt.empty() && !c.switchesWrittenIndirectly)
      c.findings.Warning("switch-never-written", use.readAt, what + " is read but nothing turns it on or off");
    if (use.readAt.empty())
      c.findings.Warning("switch-never-read", use.writtenAt, what + " is set but nothing reads it");
  }
  for (const auto& [id, use] : c.variables) {
    const std::string what = "variable " + std::to_string(id) + name(c.database.Variable, id);
    if (use.writtenAt.empty() && !c.variablesWrittenIndirectly)
      c.findings.Warning("variable-never-written", use.readAt, what + " is read but nothing sets it");
    if (use.readAt.empty() && !c.variablesReadIndirectly)
      c.findings.Warning("variable-never-read", use.writtenAt, what + " is set but nothing reads it");
  }
}

void LintWholeGame(LintContext& c) {
  LintUses(c);
  for (int i = 0; i < c.database.MonGroup.Count(); ++i) {
    const TLcfMonGroupItem& troop = *c.database.MonGroup.Items(i);
    for (int p = 0; p < troop.Pages.Count(); ++p) {
      // A page whose script does nothing is skipped, so the default empty page of a new troop is
      // not warned about.
      if (DoesNothing(troop.Pages.Items(p)->Script)) continue;
      const std::string why = TroopPageNeverHolds(c, troop, troop.Pages.Items(p)->Trigger);
      if (!why.empty())
        c.findings.Warning("troop-page-never-runs",
                           RecordPlace("troop", troop.Id, troop.Name) + " page " + std::to_string(p + 1), why);
    }
  }
  // The unreachable-map check is skipped when any teleport takes its map from variables. Otherwise
  // each loaded map that is not in mapsLedTo is warned about.
  if (!c.mapsLedToIndirectly)
    for (const auto& [id, map] : c.maps)
      if (!c.mapsLedTo.contains(id))
        c.findings.Warning("unreachable-map", TLcfMap::FileName(id),
                           "no teleport leads to map " + std::to_string(id) + " " + Quoted(c.tree.Get(id).Name) +
                               " and the game does not start there");
  // Each recorded price is warned about only when no gold source was found anywhere.
  if (!c.goldSource)
    for (const auto& [place, price] : c.prices)
      c.findings.Warning("unaffordable-shop", place,
                         "asks for " + std::to_string(price) + " gold, but nothing in the game gives gold");
}

}  // namespace

// --- The context ----------------------------------------------------------------------------------

std::string LintText(const std::string& gameText) {
  // A text that does not decode in the game's code page is returned as its raw bytes.
  return platform::ToUtf8(platform::GameCodePage(), gameText).value_or(gameText);
}

void LintContext::ReadSwitch(int id, const std::string& place) {
  // operator[] creates the entry, so a switch that is only read still appears in switches. Only
  // the first place is kept, so findings point to the earliest use in walk order.
  if (std::string& at = switches[id].readAt; at.empty()) at = place;
}
void LintContext::WriteSwitch(int id, const std::string& place) {
  if (std::string& at = switches[id].writtenAt; at.empty()) at = place;
}
void LintContext::ReadVariable(int id, const std::string& place) {
  if (std::string& at = variables[id].readAt; at.empty()) at = place;
}
void LintContext::WriteVariable(int id, const std::string& place) {
  if (std::string& at = variables[id].writtenAt; at.empty()) at = place;
}

void LintContext::CheckResource(const std::string& name, const std::string& folder, const TExtList& exts,
                                const std::string& place) {
  // An empty name passes for any folder, but "(OFF)" passes only in Music and Sound. An empty
  // result from FindResourceFile means neither the game folder nor the runtime package holds the
  // file.
  if (name.empty() || ((folder == "Music" || folder == "Sound") && name == "(OFF)")) return;
  if (!FindResourceFile(name, folder, exts).empty()) return;
  findings.Error("missing-resource", place,
                 folder + "/" + LintText(name) + " is in neither the game folder nor the runtime package");
}

void LintContext::CheckMapPlace(const LintMapPlace& where, const std::string& place) {
  const std::string at =
      "map " + std::to_string(where.mapId) + " (" + std::to_string(where.x) + ", " + std::to_string(where.y) + ")";
  // The checks stop at the first failure: missing map, then out of bounds, then walkability.
  const auto found = maps.find(where.mapId);
  if (found == maps.end()) {
    findings.Error("missing-map", place, "leads to " + at + ", a map the game does not have");
    return;
  }
  const TLcfMap& map = *found->second;
  // Valid cells run from 0 to Width - 1 and 0 to Height - 1. On a 20x15 map, x = 20 or y = 15 is
  // outside.
  if (where.x < 0 || where.y < 0 || where.x >= map.Width || where.y >= map.Height) {
    findings.Error("outside-map", place,
                   "leads to " + at + ", outside the map's " + std::to_string(map.Width) + "x" +
                       std::to_string(map.Height) + " tiles");
    return;
  }
  // A generated map makes the arrival cell floor whatever its stored layers hold.
  if (!where.onFoot || map.Generate) return;
  const TLcfChipSetItem* tiles = database.ChipSet.ItemById(map.ChipSetId);
  // A missing tileset is already reported by LintMap's record check, so it is skipped here.
  if (!tiles) return;
  // The player's rule for a cell with no event on it, entered from any side: a solid upper tile
  // decides alone; under an upper tile drawn above the characters the lower tile decides.
  constexpr int kSides =
      TLcfChipSetItem::pfDown | TLcfChipSetItem::pfLeft | TLcfChipSetItem::pfRight | TLcfChipSetItem::pfUp;
  const int upper = tiles->UpperFlagsOf(map.Upper.GetCell(where.x, where.y));
  const int lower = tiles->LowerFlagsOf(map.Lower.GetCell(where.x, where.y));
  // An upper tile with no side flags blocks whatever lies below. An upper tile marked pfAbove over
  // a lower tile with no side flags and no pfWallTop also blocks.
  const bool walkable = (upper & kSides) && (!(upper & TLcfChipSetItem::pfAbove) || (lower & kSides) ||
                                             (lower & TLcfChipSetItem::pfWallTop));
  if (!walkable) findings.Error("blocked-tile", place, "leads to " + at + ", a tile that cannot be stood on");
}

// --- The whole lint -------------------------------------------------------------------------------

LintFindings LintGame(const std::string& folder) {
  // Only a folder that holds no game throws; every later file problem becomes a finding.
  if (auto fault = FindGameFolderFault(folder)) throw std::runtime_error(fault->title + ": " + fault->text);
  SetGameFolder(folder, "");
  // Texts and names in the code page the player would choose for this game (chosen first: the
  // choice reads the database on its own).
  platform::SetGameCodePage(ChooseGameFolderCodePage(folder));
  LintFindings findings;
  TSTJMBPCWUWX database;
  TSTJMBPCWUW tree;
  const std::string databasePath = GameDataFile(kDatabaseFileName);
  // Both files are read even when the first fails, so both refusals are reported. Every pass needs
  // both, so the lint stops there.
  const bool databaseRead = ReadDataFile(findings, kDatabasePlace, [&] { database.LoadFile(databasePath); });
  const bool treeRead = ReadDataFile(findings, kTreePlace, [&] { tree.LoadFile(GameDataFile(kMapTreeFileName)); });
  if (!databaseRead || !treeRead) return findings;

  LintContext c(findings, database, tree);
  for (int i = 0; i < tree.Count(); ++i) {
    const TSTJMBPCWUWItem& entry = *tree.Items(i);
    // Entries with an id of 0 or less, and areas, have no map unit to read.
    if (entry.Id <= 0 || entry.IsArea()) continue;
    auto map = std::make_unique<TLcfMap>();
    // A map that fails to read stays out of c.maps, so its events go unchecked and a teleport to
    // it reports missing-map.
    if (ReadDataFile(findings, TLcfMap::FileName(entry.Id), [&] { map->LoadMap(GameFolder, entry.Id); }))
      c.maps.emplace(entry.Id, std::move(map));
  }
  LintSystem(c);
  LintActorsAndMonsters(c);
  LintGraphicsRecords(c);
  LintCommonEvents(c);
  LintTroops(c);
  SheetSizes sheets;
  for (const auto& [id, map] : c.maps) LintMap(c, sheets, id, *map);
  LintTree(c);
  // This must run after every other pass, since its checks rely on the uses they recorded.
  LintWholeGame(c);
  return findings;
}
