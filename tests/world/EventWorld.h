#pragma once
// A small world with real map events, the hero and the vehicles: a database with one tileset and
// one terrain, a map unit in memory whose events the test adds, the system state (switches,
// variables, music recorded instead of played), the party, the map state with the event list,
// the hero and the three vehicles, all pointed at by the globals the units read.
//
// Tile set-up: lower tile 5000 is open floor (terrain 1), 5001 a wall, 5002 water (terrain 2,
// boat and ship only); upper tile 10000 is transparent and open, 10001 solid and closed, 10002 a
// counter (open from no side, above the characters, counter flag).

#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "input/MultiInput.h"
#include "support/FakeHost.h"
#include "support/WorldStandIns.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"

// Remembers the music played, by name.
class MusicRecorder final : public TSystemAudio {
 public:
  void PlayMusic(const std::string& name) override { music.push_back(name); }
  void FadeInMusic(int) override {}
  void SetMusicVolume(int) override {}
  void SetMusicTempo(int) override {}
  void SetMusicBalance(int) override {}
  void FadeOutMusic(int) override {}
  void StopMusic() override {}
  void PlaySound(const std::string&, int, int, int) override {}
  void PreloadSound(const std::string&) override {}
  void UnloadSound(const std::string&) override {}
  std::vector<std::string> music;
};

inline constexpr int kFloor = 5000;
inline constexpr int kWallTile = 5001;
inline constexpr int kWater = 5002;
inline constexpr int kCounter = 10002;

// A script of one command (a message line) and the closing line: something to start.
inline void GiveScript(TLcfEventPageItem& Page) {
  Page.Script.Clear();
  Page.Script.Add({10110, 0, "Hello", {}});
  Page.Script.Add({0, 0, "", {}});
}

class EventWorld {
 public:
  explicit EventWorld(int Width = 20, int Height = 15, int ScrollType = 0) {
    TLcfChipSetItem& tiles = database.ChipSet.Need(1);
    std::fill(std::begin(tiles.LowerFlags), std::end(tiles.LowerFlags), 0x0F);
    std::fill(std::begin(tiles.UpperFlags), std::end(tiles.UpperFlags), 0x1F);
    tiles.LowerFlags[TLcfChipSetItem::TileKind(kWallTile)] = 0;
    tiles.UpperFlags[1] = 0;
    tiles.UpperFlags[2] = 0x10 | 0x40;
    std::fill(std::begin(tiles.Terrains), std::end(tiles.Terrains), 1);
    tiles.Terrains[TLcfChipSetItem::TileKind(kWater)] = 2;
    TLcfGroundItem& ground = database.Ground.Need(1);
    ground.Vehicle3Land = 1;
    TLcfGroundItem& water = database.Ground.Need(2);
    water.Vehicle1Pass = water.Vehicle2Pass = 1;
    water.Vehicle3Land = 0;
    database.System.Vehicle1Music.Name = "BoatTune";

    unit.Id = 1;
    unit.Width = Width;
    unit.Height = Height;
    unit.ScrollType = static_cast<uint8_t>(ScrollType);
    for (TLcfMapLayer* layer : {&unit.Lower, &unit.Upper}) {
      layer->Resize(Width, Height);
      layer->LoopX = ScrollType >= 2;
      layer->LoopY = ScrollType == 1 || ScrollType == 3;
    }
    std::fill(unit.Lower.Cells.begin(), unit.Lower.Cells.end(), kFloor);
    CurrentMap = &unit;

    system.Audio = &audio;
    GameSystem = &system;
    GamePartyInfo = &party;
    party.Links.Set(&worldLinks);
    map.Links.Set(&mapLinks);
    hero.Links.Set(&heroLinks);
    map.ChipSet = &tiles;
    map.Hero = &hero;
    map.Vehicles = {&boat, &ship, &airship};
    GameMap = &map;
    GameHero = &hero;
    hero.Keys = &keys;
    hero.MapId = 1;  // already on the map: no map file to load
    hero.SetPosition(1, 5, 5);
    for (TLcfgShip* v : {&boat, &ship, &airship}) v->SetPosition(0, 0, 0);
  }
  ~EventWorld() {
    GameMap = nullptr;
    GameHero = nullptr;
    CurrentMap = nullptr;
    GameSystem = nullptr;
    GamePartyInfo = nullptr;
  }

  // A map event with one page (trigger, layer) on (X, Y); its state is created afresh by
  // Refresh().
  TLcfEventItem& AddEvent(int Id, int X, int Y, int Trigger = 0, int Layer = 1) {
    TLcfEventItem& event = unit.Events.Need(Id);
    event.X = X;
    event.Y = Y;
    TLcfEventPageItem& page = event.Pages.Need(1);
    page.Trigger = static_cast<uint8_t>(Trigger);
    page.Layer = static_cast<uint8_t>(Layer);
    GiveScript(page);
    return event;
  }
  // Fresh event states from the map unit (as loading the map makes them).
  void Refresh() { map.Events->CreateFromMap(unit); }
  TLcfgEvent& Events() { return static_cast<TLcfgEvent&>(*map.Events); }
  TLcfgEventItem& State(int Id) { return Events().ItemById(Id); }

  // One field frame of the characters.
  void Step() {
    map.BeginFrame();
    for (int i = 0; i < map.CharacterCount(); ++i) map.Characters(i)->Update();
    keys.Pressed = 0;
  }
  // Frames with the hero's input: `Dir4` held, `Pressed` on the first frame.
  void Hold(int Dir4, int Frames, uint32_t Pressed = 0) {
    for (int i = 0; i < Frames; ++i) {
      keys.Dir4 = Dir4;
      keys.Pressed = i == 0 ? Pressed : 0;
      Step();
    }
    keys.Dir4 = 0;
  }
  void Press(uint32_t Button) { Hold(0, 1, Button); }

  TSTJMBPCWUWX database;
  TLcfMap unit;
  MusicRecorder audio;
  TLcfgSystem system;
  // What the map, the hero and the party ask of the units above them; linked in the constructor.
  MapLinksStandIn mapLinks;
  HeroLinksStandIn heroLinks;
  WorldLinksStandIn worldLinks;
  TLcfgPartyInfo party;
  FakeHost host;
  TMultiInput keys{host};
  TLcfgMap map{std::make_unique<TLcfgEvent>()};
  TLcfgParty hero;
  TLcfgShip boat{vkBoat}, ship{vkShip}, airship{vkAirship};
};
