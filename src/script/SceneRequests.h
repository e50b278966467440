#pragma once
// SceneRequests: what the event commands and the new game ask of the scenes, which sit above the
// interpreter. The commands fill in the set-up of the shop, name and save scenes through the
// order records those scenes derive from, and ask the field scene for a teleport, a battle start
// or its fades through the field requests.
//
// The scenes answer them (`TSceneRequestAnswers` in scenes/, following the globals FieldScene and
// SaveFileScene), and the program links the answer at start-up; a program that uses a request
// without having linked an answer stops with an error naming the link.

#include <cstdint>
#include <vector>

#include "platform/RequiredLink.h"

class TLcfScene;

// The shop's set-up, filled by the shop command.
struct TShopOrder {
  int ShopKind = 0;        // 0 buy and sell, 1 buy only, 2 sell only
  int ShopMessages = 0;    // message set 0 to 2
  std::vector<int> Goods;  // item ids for sale, in order
  // The byte the command's branch reads afterwards: 1 when the shop opens, 0 after any trade.
  // Not owned; nullptr when nobody reads it. The script frame it points into hands the shop a
  // byte of its own when it ends first (a page change or a map change in the same frame).
  uint8_t* ShopResult = nullptr;
};

// The name input's set-up, filled by the name command.
struct TNameOrder {
  int ActorId = 0;
  int StartPage = 0;             // 0 letters, 1 symbols, 2 the code page's letters; follows page changes
  bool ShowCurrentName = false;  // the name starts as the actor's current name
};

// How the save scene opens.
struct TSaveOrder {
  bool SaveMode = false;  // true: save into the chosen slot; false: load from it
  bool FromMenu = false;  // the menu opened the scene (cancel and save return there)
};

class TSceneRequests {
 public:
  virtual ~TSceneRequests() = default;
  // The field scene as a scene (its fades and transitions); nullptr when the game has none.
  virtual TLcfScene* Field() = 0;
  // The field scene's teleport: stores a destination (`Direction`: 0 keep, 1 up, 2 right,
  // 3 down, 4 left), and carries the stored one out at once. Nothing without a field scene.
  virtual void RequestTeleport(int MapId, int X, int Y, int Direction) = 0;
  virtual void ProcessTeleport() = 0;
  // The field scene's start of a battle with the event's layout and terrain; true when the screen
  // was dark at the start. Called only while Field() answers a scene.
  virtual bool StartBattle(int Layout, int Terrain) = 0;
  // The save scene's set-up; nullptr when the game has none.
  virtual TSaveOrder* SaveScene() = 0;
};

// The requests of the running program; raises EMissingLink until an answer is linked.
TRequiredLink<TSceneRequests>& SceneRequestsLink();
inline TSceneRequests& SceneRequests() { return *SceneRequestsLink(); }
