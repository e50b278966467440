// torvel-data new-game DIR [--title TEXT] [--from DEMO_DIR]: makes a small game that runs as it is,
// the starting point of docs/authoring.md. The folder gets a database with one hero, one tileset,
// the words of every screen (title, menus, battle, shop, inn), the battle's commands, a fallen
// state, a slime and its group, a potion, an attack animation and the hero's battle poses; a map
// tree, one walled garden map with a sign and a villager, a TORVEL_RT.ini that says the game needs
// no runtime package and names its title, a title picture showing that title (TitlePicture.h),
// and the pictures, music and sounds those files name. The other pictures and the sounds are
// copies of the bundled demo game's own (our original art), found beside the data tool the way
// the player finds its demo, or in the folder --from names.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DataToolCommand.h"
#include "RecordJson.h"
#include "TitlePicture.h"
#include "files/GameFiles.h"
#include "platform/CodePage.h"

namespace fs = std::filesystem;

namespace {

struct NewGameOptions {
  std::string folder;
  std::string title;
  std::string demoFolder;
};

// A file of the new game copied from the demo: where it lies in the demo, where it goes in the game.
struct ResourceCopy {
  const char* demoFile;
  const char* gameFile;
};

// Named after what they are in the new game, so that an author sees which file to replace.
const ResourceCopy kResources[] = {
    {"System/Demo.png", "System/Window.png"},
    {"Title/Demo.png", "Title/Title.png"},
    {"ChipSet/Town.png", "ChipSet/Town.png"},
    {"CharSet/People.png", "CharSet/People.png"},
    {"CharSet/Objects.png", "CharSet/Objects.png"},
    {"FaceSet/Faces.png", "FaceSet/Faces.png"},
    {"Music/Title.mid", "Music/Title.mid"},
    {"Music/Town.mid", "Music/Town.mid"},
    {"Sound/Cursor.wav", "Sound/Cursor.wav"},
    {"Sound/Decision.wav", "Sound/Decision.wav"},
    {"Sound/Cancel.wav", "Sound/Cancel.wav"},
    {"Sound/Buzzer.wav", "Sound/Buzzer.wav"},
    {"Sound/Item.wav", "Sound/Item.wav"},
    // The battle: its backdrop, monster, hero, attack animation, music and sounds.
    {"Backdrop/Grassland.png", "Backdrop/Grassland.png"},
    {"Monster/Slime.png", "Monster/Slime.png"},
    {"BattleCharSet/Hero.png", "BattleCharSet/Traveller.png"},
    {"Battle/Slash.png", "Battle/Slash.png"},
    {"Music/Battle.mid", "Music/Battle.mid"},
    {"Music/Victory.mid", "Music/Victory.mid"},
    {"Music/Inn.mid", "Music/Inn.mid"},
    {"Sound/Attack.wav", "Sound/Attack.wav"},
    {"Sound/Damage.wav", "Sound/Damage.wav"},
    {"Sound/BattleStart.wav", "Sound/BattleStart.wav"},
    {"Sound/Escape.wav", "Sound/Escape.wav"},
};

constexpr int kMapWidth = 20;
constexpr int kMapHeight = 15;
// Tiles of the demo's town tileset: grass (an autotile whose shape 0 joins every neighbour),
// the empty upper tile, and the tree that walls the garden in.
constexpr int kGrass = 4000;
constexpr int kNoUpperTile = 10000;
constexpr int kTree = 10001;
constexpr int kTreeIndex = kTree - kNoUpperTile;

Json Sound(const char* name, int volume) { return {{"Name", name}, {"Volume", volume}}; }

// Passage flags: every lower tile open except water and the animated tiles (the first six kinds),
// every upper tile open and drawn above the hero except the tree.
Json ChipSet() {
  std::vector<int> lower(162, 15);
  for (int kind = 0; kind < 6; ++kind) lower[kind] = 0;
  std::vector<int> upper(144, 31);
  upper[kTreeIndex] = 0;
  return Json::array({{{"Id", 1},
                       {"Name", "Town"},
                       {"PictureName", "Town"},
                       {"Terrains", std::vector<int>(162, 1)},
                       {"LowerFlags", lower},
                       {"UpperFlags", upper}}});
}

// The words of the title, the main menu, the save screen, the status screen, the battle, the
// shop and the inn, by the names the data tool gives them.
struct VocabularyWord {
  const char* name;
  const char* word;
};
// clang-format off
const VocabularyWord kVocabulary[] = {
    {"Term2", "You strike first!"}, {"Term4", "No way out!"}, {"Term5", "Victory!"},
    {"Term6", "The party has fallen..."}, {"Term7", "experience gained."}, {"Term8", "Found"}, {"Term9", "!"},
    {"Term10", " found!"}, {"Term36", "reached!"}, {"Term37", " learned!"}, {"Term38", "Monsters appear!"},
    {"Term39", "Miss"},
    {"Shop0Text1", "Welcome to the stall!"}, {"Shop0Text2", "Anything else?"}, {"Shop0Text3", "Buy"},
    {"Shop0Text4", "Sell"}, {"Shop0Text5", "Leave"}, {"Shop0Text6", "What will you buy?"},
    {"Shop0Text7", "How many?"}, {"Shop0Text8", "Thank you!"}, {"Shop0Text9", "What will you sell?"},
    {"Shop0Text10", "How many?"}, {"Shop0Text11", "A fair deal."},
    {"Inn0Text1", "A night's rest is "}, {"Inn0Text2", "."}, {"Inn0Text3", "Will you stay?"},
    {"Inn0Text4", "Stay"}, {"Inn0Text5", "Not now"},
    {"Term92", "Held"}, {"Term93", "Worn"}, {"Term95", "G"}, {"Term101", "Fight"}, {"Term102", "Auto"},
    {"Term103", "Run"}, {"Term106", "Items"}, {"Term107", "Skills"}, {"Term108", "Equip"}, {"Term110", "Save"},
    {"Term112", "Quit"}, {"Term114", "New Game"}, {"Term115", "Load Game"}, {"Term117", "Shut Down"},
    {"Term118", "Status"}, {"Term119", "Row"}, {"Term120", "Order"}, {"Term121", "Wait On"},
    {"Term122", "Wait Off"}, {"Term123", "Level"}, {"Term124", "HP"}, {"Term125", "MP"}, {"Term126", "Normal"},
    {"Term127", "Exp"}, {"Term128", "L"}, {"Term129", "HP"}, {"Term130", "MP"}, {"Term131", "MP"},
    {"Term132", "Attack"}, {"Term133", "Defence"}, {"Term134", "Spirit"}, {"Term135", "Speed"},
    {"Term136", "Weapon"}, {"Term137", "Shield"}, {"Term138", "Armour"}, {"Term139", "Helmet"},
    {"Term140", "Accessory"}, {"Term146", "Save to which slot?"}, {"Term147", "Load which slot?"},
    {"Term148", "File"}, {"Term151", "Return to the title?"}, {"Term152", "Yes"}, {"Term153", "No"},
};
// clang-format on

Json Vocabulary() {
  Json words = Json::object();
  for (const auto& [name, word] : kVocabulary) words[name] = word;
  return words;
}

// The battle: the commands every hero has, the state of a fallen hero, a slime to fight in a group
// of its own, a potion to buy, the attack's animation and the hero's battle poses.
Json BattleCommands() {
  const char* names[] = {"Attack", "Skills", "Defend", "Items", "Run"};
  const int types[] = {0, 1, 3, 4, 5};
  Json commands = Json::array();
  for (int i = 0; i < 5; ++i) commands.push_back({{"Id", i + 1}, {"Name", names[i]}, {"Type", types[i]}});
  return {{"BattleType", 1}, {"TranslucentWindows", 1}, {"Commands", commands}};
}

Json States() {
  return Json::array(
      {{{"Id", 1}, {"Name", "Fallen"}, {"Persists", 1}, {"Color", 2}, {"Priority", 100}, {"Restriction", 1}}});
}

Json SlashAnimation() {
  Json frames = Json::array();
  for (int frame = 0; frame < 10; ++frame)
    frames.push_back(
        {{"Id", frame + 1},
         {"Cells", Json::array({{{"Id", 1}, {"CellIndex", frame / 2}, {"Zoom", frame % 2 ? 110 : 100}}})}});
  Json timing = {{"Id", 1},         {"Frame", 1},      {"Sound", Sound("Attack", 80)},
                 {"FlashScope", 1}, {"FlashRed", 31},  {"FlashGreen", 31},
                 {"FlashBlue", 31}, {"FlashPower", 20}};
  return Json::array({{{"Id", 1},
                       {"Name", "Slash"},
                       {"PictureName", "Slash"},
                       {"Timings", Json::array({timing})},
                       {"Frames", frames}}});
}

Json BattlerPoses() {
  const char* poses[] = {"Idle Stance", "Right Hand", "Left Hand",    "Skill",         "Dead",    "Damage",
                         "Bad Status",  "Defend",     "Walking Left", "Walking Right", "Victory", "Item"};
  Json list = Json::array();
  for (int row = 0; row < 12; ++row)
    list.push_back({{"Id", row + 1}, {"Name", poses[row]}, {"FileName", "Traveller"}, {"Row", row}});
  return Json::array({{{"Id", 1}, {"Name", "Traveller"}, {"Poses", list}}});
}

// Max HP, max MP, attack, defence, spirit and speed at levels 1 to 99, one table after the other.
Json HeroParameters() {
  const int base[] = {50, 10, 12, 10, 10, 10};
  const int step[] = {10, 3, 2, 2, 2, 2};
  std::vector<int> values;
  for (int kind = 0; kind < 6; ++kind)
    for (int level = 1; level <= 99; ++level) values.push_back(base[kind] + step[kind] * (level - 1));
  return values;
}

Json System() {
  return {{"TitlePicture", "Title"},
          {"SystemGraphic", "Window"},
          {"PartyCount", 1},
          {"Party", Json::array({1})},
          {"MenuCommandCount", 4},
          {"MenuCommands", Json::array({1, 3, 4, 5})},  // items, equipment, save, status
          {"TitleMusic", Sound("Title", 80)},
          {"BattleMusic", Sound("Battle", 80)},
          {"VictoryMusic", Sound("Victory", 80)},
          {"InnMusic", Sound("Inn", 80)},
          {"BattleStartSound", Sound("BattleStart", 80)},
          {"EscapeSound", Sound("Escape", 80)},
          {"EnemyAttackSound", Sound("Attack", 80)},
          {"EnemyDamageSound", Sound("Damage", 80)},
          {"ActorDamageSound", Sound("Damage", 80)},
          {"EvasionSound", Sound("Cancel", 80)},
          {"EnemyDeathSound", Sound("Escape", 80)},
          {"TestBattleBack", "Grassland"},
          {"CursorSound", Sound("Cursor", 60)},
          {"DecisionSound", Sound("Decision", 70)},
          {"CancelSound", Sound("Cancel", 70)},
          {"BuzzerSound", Sound("Buzzer", 70)},
          {"ItemSound", Sound("Item", 80)}};
}

Json Database() {
  Json hero = {{"Id", 1},
               {"Name", "Robin"},
               {"Title", "Traveller"},
               {"CharSetName", "People"},
               {"CharSetIndex", 0},
               {"InitialLevel", 1},
               {"FaceName", "Faces"},
               {"FaceIndex", 0},
               {"Parameters", HeroParameters()},
               {"BattlerAnimation", 1},
               {"BattleCommands", Json::array({1, 2, 3, 4, 5, -1, -1})}};
  Json slime = {{"Id", 1},      {"Name", "Slime"}, {"PictureName", "Slime"}, {"MaxHp", 30}, {"Attack", 12},
                {"Defence", 6}, {"Spirit", 5},     {"Agility", 8},           {"Exp", 5},    {"Gold", 10}};
  Json slimes = {
      {"Id", 1}, {"Name", "Slime"}, {"Members", Json::array({{{"Id", 1}, {"MonsterId", 1}, {"X", 110}, {"Y", 120}}})}};
  Json potion = {{"Id", 1},   {"Name", "Potion"}, {"Description", "Restores 60 HP."},
                 {"Type", 6}, {"Price", 20},      {"HpAmount", 60}};
  Json grass = {{"Id", 1}, {"Name", "Grass"}, {"BackdropName", "Grassland"}};
  return {{"format", "database"},
          {"LcfPlayer", Json::array({hero})},
          {"LcfItem", Json::array({potion})},
          {"LcfMonster", Json::array({slime})},
          {"LcfMonGroup", Json::array({slimes})},
          {"LcfGround", Json::array({grass})},
          {"LcfStatus", States()},
          {"LcfAnimation", SlashAnimation()},
          {"LcfChipSet", ChipSet()},
          {"LcfVocabulary", Vocabulary()},
          {"LcfSystem", System()},
          {"LcfBattle", BattleCommands()},
          {"LcfAnimation2", BattlerPoses()}};
}

Json MapTree(const std::string& title) {
  Json garden = {
      {"Id", 1},           {"Name", "Garden"}, {"Depth", 1},    {"MusicMode", 2},     {"Music", Sound("Town", 80)},
      {"TeleportMode", 1}, {"EscapeMode", 1},  {"SaveMode", 1}, {"EncounterSteps", 0}};
  return {{"format", "maptree"},
          {"Maps", Json::array({{{"Id", 0}, {"Name", title}}, garden})},
          {"Order", Json::array({0, 1})},
          {"SelectedId", 1},
          {"StartPosition", {{"PartyMapId", 1}, {"PartyX", 9}, {"PartyY", 8}}}};
}

Json ScriptLine(int code, const std::string& text = "", Json params = Json::array()) {
  Json line = {{"code", code}, {"indent", 0}};
  if (!text.empty()) line["text"] = text;
  if (!params.empty()) line["params"] = std::move(params);
  return line;
}

// One event with one page that runs its script when the hero faces it and presses Decision.
Json TalkEvent(int id, const char* name, int x, int y, const char* sheet, int index, Json script) {
  script.push_back(ScriptLine(0));
  Json page = {{"Id", 1},      {"CharSetName", sheet}, {"CharSetIndex", index},
               {"Trigger", 0}, {"Layer", 1},           {"Script", std::move(script)}};
  return {{"Id", id}, {"Name", name}, {"X", x}, {"Y", y}, {"Pages", Json::array({page})}};
}

Json Events() {
  Json sign =
      TalkEvent(1, "Sign", 9, 6, "Objects", 2,
                {ScriptLine(10110, "Welcome to the garden!"), ScriptLine(20110, "Press Escape to open the menu.")});
  sign["Pages"][0]["AnimationType"] = 4;  // a sign post does not step
  Json villager = TalkEvent(2, "Villager", 11, 8, "People", 1,
                            {ScriptLine(10130, "Faces", {1, 0, 0}), ScriptLine(10110, "Nice day for a walk, isn't it?"),
                             ScriptLine(10130, "", {0, 0, 0})});
  return Json::array({sign, villager});
}

Json GardenMap() {
  std::vector<int> lower(kMapWidth * kMapHeight, kGrass);
  std::vector<int> upper(kMapWidth * kMapHeight, kNoUpperTile);
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      if (x == 0 || y == 0 || x == kMapWidth - 1 || y == kMapHeight - 1) upper[y * kMapWidth + x] = kTree;
    }
  }
  return {{"format", "mapunit"},
          {"Map",
           {{"ChipSetId", 1},
            {"Width", kMapWidth},
            {"Height", kMapHeight},
            {"LowerLayer", lower},
            {"UpperLayer", upper},
            {"Events", Events()}}}};
}

// The demo where the player finds it: installed, <prefix>/bin/torvel-data with the demo in
// <prefix>/share/torvel/demo; in a build tree, <build>/bin/torvel-data next to <build>/demo.
fs::path DefaultDemoFolder() {
  const fs::path bin = fs::path(GetExeFolder()).parent_path();
  const fs::path installed = bin.parent_path() / "share" / "torvel" / "demo";
  std::error_code error;
  if (fs::is_regular_file(installed / "TORVEL_RT.ldb", error)) return installed;
  return bin.parent_path() / "demo";
}

bool IsNewOrEmptyFolder(const fs::path& folder) {
  std::error_code error;
  if (!fs::exists(folder, error)) return true;
  return fs::is_directory(folder, error) && fs::is_empty(folder, error);
}

// The last part of the folder's path, also when the path ends in a separator.
std::string FolderName(const fs::path& folder) {
  fs::path path = fs::absolute(folder).lexically_normal();
  if (path.filename().empty()) path = path.parent_path();
  return path.filename().string();
}

// A title goes into the ini file as one line of text in the game's code page.
std::string TitleForIni(const std::string& title) {
  for (unsigned char c : title) {
    if (c < 0x20 || c == 0x7f) throw std::runtime_error("the title must be one line of text");
  }
  try {
    return TextFromJson(Json(title), "--title");
  } catch (const EJsonFormatError&) {
    throw std::runtime_error("the title \"" + title + "\" has characters the game's text cannot hold");
  }
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error(path.string() + ": cannot write");
}

void WriteDataFile(const fs::path& path, const Json& json) {
  std::vector<uint8_t> bytes = DataFileFromJson(json);
  WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

int MakeNewGame(const NewGameOptions& options) {
  const fs::path game = options.folder;
  if (!IsNewOrEmptyFolder(game)) {
    std::fprintf(stderr, "%s exists and is not an empty folder; new-game only makes a new game folder\n",
                 options.folder.c_str());
    return 1;
  }
  const fs::path demo = options.demoFolder.empty() ? DefaultDemoFolder() : fs::path(options.demoFolder);
  for (const ResourceCopy& resource : kResources) {
    std::error_code error;
    if (!fs::is_regular_file(demo / resource.demoFile, error)) {
      std::fprintf(stderr, "%s: the demo game has no %s; name the demo's folder with --from\n", demo.string().c_str(),
                   resource.demoFile);
      return 1;
    }
  }
  const std::string title = options.title.empty() ? FolderName(game) : options.title;
  const std::string iniTitle = TitleForIni(title);

  fs::create_directories(game);
  WriteDataFile(game / "TORVEL_RT.ldb", Database());
  WriteDataFile(game / "TORVEL_RT.lmt", MapTree(title));
  WriteDataFile(game / "Map0001.lmu", GardenMap());
  for (const ResourceCopy& resource : kResources) {
    fs::create_directories((game / resource.gameFile).parent_path());
    fs::copy_file(demo / resource.demoFile, game / resource.gameFile);
  }
  fs::create_directories(game / "Title");
  WriteTitlePicture((game / "Title" / "Title.png").string(), iniTitle, platform::GameCodePage());
  WriteBytes(game / "TORVEL_RT.ini", "[TORVEL_RT]\nFullPackageFlag=1\nGameTitle=" + iniTitle + "\n");
  std::printf("%s: a new game \"%s\" with one map; try it with torvel-rt --game %s --window\n", options.folder.c_str(),
              title.c_str(), options.folder.c_str());
  return 0;
}

const RegisterDataToolCommand kNewGame{{
    "new-game",
    "Make a small game that runs as it is in a new folder, to start a game from",
    [](CLI::App& sub) -> std::function<int()> {
      auto options = std::make_shared<NewGameOptions>();
      sub.add_option("DIR", options->folder, "the new game's folder (new or empty)")->required();
      sub.add_option("--title", options->title, "the game's title (default: the folder's name)");
      sub.add_option("--from", options->demoFolder,
                     "the demo game whose pictures and sounds to copy (default: the build's demo)");
      return [options] { return MakeNewGame(*options); };
    },
}};

}  // namespace
