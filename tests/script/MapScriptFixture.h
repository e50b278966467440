#pragma once
// A running game for the map commands: a database, map tree and three map units made in code and
// written to a game folder, the world state of a new game (hero, vehicles, events, teleport
// destinations, common events) and the scenes with the real foreground interpreter, the message
// window and the field scene. Frames run the field scene as the main loop does.
//
// The maps are 20 x 15 of open floor (lower tile 5000, terrain 1). Map 1 holds event 1 at (2, 2)
// and event 2 at (4, 4); map 2 holds event 1 at (6, 6); map 3 has no event. Every event has one
// page without conditions, triggered by the action button, with an empty script. The hero starts
// on map 1 at (9, 7), the boat at (3, 12), the ship at (5, 12) and the airship at (7, 12).
// Lower tile 5003 has terrain 2; tileset 2 exists beside tileset 1.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScenes.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "files/GameFiles.h"
#include "graphics/TesselDraw.h"
#include "graphics/TesselPng.h"
#include "graphics/TestPictures.h"
#include "input/MultiInput.h"
#include "save/GameState.h"
#include "scenebase/LcfScene.h"
#include "scenes/LS_Field.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptLinks.h"
#include "support/FakeHost.h"
#include "support/SilentAudio.h"
#include "support/TempFolder.h"
#include "windows/MessageWindow.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"
#include "world/RunGlobals.h"

namespace mapscript {

inline TLcfEventScriptLine L(int code, std::vector<int32_t> params = {}, std::string text = {}, int indent = 0) {
  return TLcfEventScriptLine{code, indent, std::move(text), std::move(params)};
}

// The lines and the closing line.
inline TLcfEventScriptList Script(std::vector<TLcfEventScriptLine> lines) {
  TLcfEventScriptList list;
  for (auto& line : lines) list.Add(std::move(line));
  list.Add(L(0));
  return list;
}

class MapScriptTest : public testing::Test {
 protected:
  static constexpr int kRoughTerrainTile = 5003;

  MapScriptTest() {
    SetScriptStateFactory(&MakeRegularScripter);
    SetGameFolder(folder.Path(), "");
    GameDraw = &draw;
    Input = &keys;
    MapTree = &tree;
    CurrentMap = &unit;
    MakeDatabase();
    MakeMapTree();
    WriteMap(1, {{1, 2, 2}, {2, 4, 4}});
    WriteMap(2, {{1, 6, 6}});
    WriteMap(3, {});
    system.Audio = &audio;
    GameSystem = &system;
    system.CreateSystemGraphic(draw.Board);
    testpics::MakeSystemSheet(system.SystemGraphic->SystemSheet);
    state = std::make_unique<TGameState>();
    state->SetInput(&keys, false);
    TGameScenes::TOptions options;
    options.Headless = true;
    options.StopKeyHeld = [] { return false; };
    options.DebugKeyHeld = [] { return false; };
    options.ReportError = [](const std::string&) {};
    scenes = std::make_unique<TGameScenes>(keys, std::move(options));
    state->NewGame();
  }

  ~MapScriptTest() override {
    scenes.reset();
    state.reset();
    GameSystem = nullptr;
    CurrentMap = nullptr;
    MapTree = nullptr;
    Input = nullptr;
    GameDraw = nullptr;
    SetGameFolder("", "");
  }

  // --- The game files ----------------------------------------------------------------------------

  void MakeDatabase() {
    for (int id : {1, 2}) {
      TLcfChipSetItem& tiles = database.ChipSet.Need(id);
      std::fill(std::begin(tiles.LowerFlags), std::end(tiles.LowerFlags), 0x0F);
      std::fill(std::begin(tiles.UpperFlags), std::end(tiles.UpperFlags), 0x1F);
      std::fill(std::begin(tiles.Terrains), std::end(tiles.Terrains), 1);
      tiles.Terrains[TLcfChipSetItem::TileKind(kRoughTerrainTile)] = 2;
    }
    database.Ground.Need(1).Name = "Grass";
    database.Ground.Need(2).Name = "Rocks";
    database.System.PartyCount = 0;
    database.System.PartyBlock.clear();
  }

  void MakeMapTree() {
    tree.Need(0).Name = "Game";
    for (int id : {1, 2, 3}) {
      TSTJMBPCWUWItem& entry = tree.Need(id);
      entry.Name = "Map " + std::to_string(id);
      entry.Depth = 1;
      entry.EncounterSteps = 0;
      tree.Order.push_back(id);
    }
    const int places[4][3] = {{1, 9, 7}, {1, 3, 12}, {1, 5, 12}, {1, 7, 12}};
    for (int subject = 0; subject < 4; ++subject)
      for (int i = 0; i < 3; ++i) tree.StartPosition.Places[subject][i] = places[subject][i];
  }

  struct TEventPlace {
    int Id, X, Y;
  };

  // Map unit `id` with the events; `ShapePage`, when given, fills in each event's page.
  void WriteMap(int id, const std::vector<TEventPlace>& events,
                const std::function<void(int EventId, TLcfEventPageItem& Page)>& ShapePage = {}) {
    TLcfMap map;
    map.Width = 20;
    map.Height = 15;
    map.Lower.Resize(20, 15);
    map.Upper.Resize(20, 15);
    std::fill(map.Lower.Cells.begin(), map.Lower.Cells.end(), 5000);
    map.Lower.SetCell(8, 8, kRoughTerrainTile);
    for (const TEventPlace& place : events) {
      TLcfEventItem& event = map.Events.Need(place.Id);
      event.X = place.X;
      event.Y = place.Y;
      TLcfEventPageItem& page = event.Pages.Need(1);
      if (ShapePage) ShapePage(place.Id, page);
    }
    WriteBytes(folder.Path() + TLcfMap::FileName(id), map.SaveToBytes());
  }

  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // A small panorama picture in the game folder.
  void WritePanorama(const std::string& name) {
    TTesselPng png;
    png.SetFormat(8, 32, 32);
    png.Palette[3] = 200;
    for (int y = 0; y < 32; ++y) std::fill(png.Row(y), png.Row(y) + 32, 1);
    folder.MakeFolder("Panorama");
    WriteBytes(folder.Path() + "Panorama/" + name + ".png", png.SaveToMemory());
  }

  // --- Running scripts ---------------------------------------------------------------------------

  TLcfgScripter& Foreground() { return *dynamic_cast<TForegroundInterpreter&>(*MapInterpreter).Scripter; }

  // One pass of the main loop's field frame; `pressed` buttons are new this frame.
  void Frame(uint32_t pressed = 0) {
    ++system.FrameCount;
    keys.Pressed = keys.Repeated = keys.Buttons = pressed;
    FieldScene->Step();
    keys.Pressed = keys.Repeated = keys.Buttons = 0;
  }

  // Starts `script` in the foreground as the script of map event `eventId` (0: a common event)
  // and runs it within this frame as far as it goes.
  void RunForeground(const TLcfEventScriptList& script, int eventId = 0) {
    Foreground().StartScript(eventId, script);
    if (eventId != 0) Event(eventId).Running = 1;
    Foreground().Run();
  }

  // Starts `script` in the foreground and executes its first line only (no frame passes, so a
  // wait it sets is seen whole).
  void ExecuteFirst(const TLcfEventScriptList& script, int eventId = 0) {
    Foreground().StartScript(eventId, script);
    Foreground().ExecuteOne();
  }

  // Frames until the foreground script and its messages are done, pressing Decision whenever
  // the message window has typed its text.
  void RunToEnd(int limit = 600) {
    for (int i = 0; i < limit && (Foreground().IsRunning() || MessageWindow->IsShowing()); ++i)
      Frame(MessageWindow->IsReady() && MessageWindow->AllTyped() ? ButtonBit(ibDecision) : 0);
  }

  TLcfgCharacter& Event(int id) { return *GameMap->Events->CharacterById(id); }
  int32_t Var(int id) const { return system.GetVariable(id); }

  TempFolder folder;
  FakeHost host;
  TTesselDraw draw{host};
  TMultiInput keys{host};
  TSTJMBPCWUW tree;
  TLcfMap unit;
  TSTJMBPCWUWX database;
  SilentAudio audio;
  TLcfgSystem system;
  std::unique_ptr<TGameState> state;
  std::unique_ptr<TGameScenes> scenes;
};

}  // namespace mapscript
