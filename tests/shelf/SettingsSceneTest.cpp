#include <gtest/gtest.h>

#include "platform/VirtualKeys.h"
#include "shelf/SettingsScene.h"
#include "support/FakeHost.h"

namespace {

struct SceneFixture {
  FakeHost host;
  TMultiInput input{host};
  TSettingsScene scene{
      platform::PlayerSettings{}, SettingsChoices{3, {"/fonts/a.sf2", "/fonts/b.sf2"}, {"/games/"}}, {}};
  std::vector<platform::PlayerSettings> applied;

  SceneFixture() {
    scene.OnApply = [this](const platform::PlayerSettings& settings) { applied.push_back(settings); };
  }
  void Press(TInputButton button) {
    input.Pressed = input.Repeated = ButtonBit(button);
    scene.Step(input);
    input.Pressed = input.Repeated = 0;
  }
  void GoTo(int row) {
    while (scene.Cursor() != row) Press(ibDown);
  }
};

}  // namespace

// The keys row names the game's own keys when the player chose none, and the games folder row
// names the user's own games folder when the settings name none.
TEST(SettingsScene, RowsShowTheRealKeysAndFolder) {
  SettingsChoices choices{2, {}, {}};
  choices.ownGamesFolder = "/data/torvel/games/";
  platform::PlayerSettings settings;
  TSettingsScene scene(settings, choices, {});
  EXPECT_EQ(scene.ValueText(TSettingsScene::rowKeyButton), "Decision");
  EXPECT_EQ(scene.ValueText(TSettingsScene::rowKeys), "Space Enter Z (default)");
  EXPECT_EQ(scene.ValueText(TSettingsScene::rowGamesFolder), "/data/torvel/games/");
  settings.Keys(platform::KeyButton::Decision) = {platform::vk::Letter('K')};
  settings.gamesFolder = "/games/";
  TSettingsScene chosen(settings, choices, {});
  EXPECT_EQ(chosen.ValueText(TSettingsScene::rowKeys), "K");
  EXPECT_EQ(chosen.ValueText(TSettingsScene::rowGamesFolder), "/games/");
}

// Left and Right change a row's value within its range; each change is applied at once.
TEST(SettingsScene, RowsChangeWithinTheirRanges) {
  SceneFixture f;
  f.GoTo(TSettingsScene::rowZoom);
  for (int i = 0; i < 4; ++i) f.Press(ibRight);
  EXPECT_EQ(f.scene.Settings().zoom, 3);  // the largest that fits
  for (int i = 0; i < 4; ++i) f.Press(ibLeft);
  EXPECT_EQ(f.scene.Settings().zoom, 1);
  f.GoTo(TSettingsScene::rowMusic);
  f.Press(ibLeft);
  EXPECT_EQ(f.scene.Settings().musicVolume, 90);
  f.GoTo(TSettingsScene::rowSoundFont);
  f.Press(ibRight);
  EXPECT_EQ(f.scene.Settings().soundFont, "/fonts/a.sf2");
  f.Press(ibLeft);
  f.Press(ibLeft);  // from the default back round to the last one installed
  EXPECT_EQ(f.scene.Settings().soundFont, "/fonts/b.sf2");
  f.GoTo(TSettingsScene::rowScreen);
  f.Press(ibDecision);
  EXPECT_EQ(f.scene.Settings().screen, platform::ScreenMode::FullScreen);
  ASSERT_FALSE(f.applied.empty());
  EXPECT_EQ(f.applied.back(), f.scene.Settings());
  EXPECT_FALSE(f.scene.Done());
}

// Decision on the keys row waits for a key, which is added to the keys of the button the row
// above names (Decision at first); Escape stops the wait without one, and Left clears back to the
// game's own keys. Another button's keys are kept apart.
TEST(SettingsScene, KeyRowsTakeTheNextKeyPressed) {
  using platform::KeyButton;
  SceneFixture f;
  f.GoTo(TSettingsScene::rowKeys);
  f.Press(ibDecision);
  ASSERT_TRUE(f.scene.WaitingForKey());
  f.scene.Step(f.input);  // a frame without a key keeps waiting
  EXPECT_TRUE(f.scene.WaitingForKey());
  f.scene.KeyPressed(platform::vk::Letter('K'));
  f.scene.Step(f.input);
  EXPECT_FALSE(f.scene.WaitingForKey());
  EXPECT_EQ(f.scene.Settings().Keys(KeyButton::Decision), std::vector<int>{platform::vk::Letter('K')});
  f.Press(ibDecision);
  f.scene.KeyPressed(platform::vk::Escape);
  f.scene.Step(f.input);
  EXPECT_FALSE(f.scene.WaitingForKey());
  EXPECT_EQ(f.scene.Settings().Keys(KeyButton::Decision).size(), 1u);
  EXPECT_FALSE(f.scene.Done());  // Escape ended the wait, not the scene

  // Up's keys: four buttons back from Decision on the row above.
  f.GoTo(TSettingsScene::rowKeyButton);
  for (int i = 0; i < 4; ++i) f.Press(ibLeft);
  f.GoTo(TSettingsScene::rowKeys);
  f.Press(ibDecision);
  f.scene.KeyPressed(platform::vk::Letter('W'));
  f.scene.Step(f.input);
  EXPECT_EQ(f.scene.Settings().Keys(KeyButton::Up), std::vector<int>{platform::vk::Letter('W')});
  EXPECT_EQ(f.scene.Settings().Keys(KeyButton::Decision), std::vector<int>{platform::vk::Letter('K')});
  f.Press(ibLeft);
  EXPECT_TRUE(f.scene.Settings().Keys(KeyButton::Up).empty());
  EXPECT_EQ(f.scene.Settings().Keys(KeyButton::Decision).size(), 1u);
}

TEST(SettingsScene, CancelF1OrDoneClose) {
  for (int way = 0; way < 3; ++way) {
    SceneFixture f;
    if (way == 0) f.Press(ibCancel);
    if (way == 1) {
      f.scene.KeyPressed(platform::vk::F1);
      f.scene.Step(f.input);
    }
    if (way == 2) {
      f.GoTo(TSettingsScene::rowDone);
      f.Press(ibDecision);
    }
    EXPECT_TRUE(f.scene.Done()) << way;
    EXPECT_TRUE(f.applied.empty()) << way;
  }
}

// "Code page" offers automatic and the seven code pages for the game the scene was opened for;
// each choice is handed on to be stored. Without a game it stays as it is.
TEST(SettingsScene, CodePageRowChoosesForTheGame) {
  FakeHost host;
  TMultiInput input{host};
  SettingsChoices choices{3, {}, {"/games/"}};
  choices.gameKey = "0123456789abcdef";
  TSettingsScene scene{platform::PlayerSettings{}, choices, {}};
  std::vector<std::optional<int>> chosen;
  scene.OnCodePageChosen = [&chosen](std::optional<int> codePage) { chosen.push_back(codePage); };
  const auto press = [&](TInputButton button) {
    input.Pressed = input.Repeated = ButtonBit(button);
    scene.Step(input);
    input.Pressed = input.Repeated = 0;
  };
  while (scene.Cursor() != TSettingsScene::rowCodePage) press(ibDown);
  press(ibRight);
  press(ibRight);
  press(ibLeft);
  press(ibLeft);
  press(ibLeft);  // from automatic round to the last one
  EXPECT_EQ(chosen, (std::vector<std::optional<int>>{932, 1252, 932, std::nullopt, 950}));
  EXPECT_EQ(scene.CodePage(), 950);

  SceneFixture f;  // no game
  f.GoTo(TSettingsScene::rowCodePage);
  f.Press(ibRight);
  EXPECT_EQ(f.scene.CodePage(), std::nullopt);
  EXPECT_TRUE(f.applied.empty());
}

// "Language" offers the game's own language and each of its translations, by folder name; each
// choice is handed on to be stored. A game without translations, or no game, keeps its own.
TEST(SettingsScene, LanguageRowChoosesAmongTheGamesTranslations) {
  FakeHost host;
  TMultiInput input{host};
  SettingsChoices choices{3, {}, {"/games/"}};
  choices.gameKey = "0123456789abcdef";
  choices.languages = {{"de", "Deutsch"}, {"fr", "Français"}};
  choices.language = "fr";
  TSettingsScene scene{platform::PlayerSettings{}, choices, {}};
  std::vector<std::string> chosen;
  scene.OnLanguageChosen = [&chosen](const std::string& language) { chosen.push_back(language); };
  const auto press = [&](TInputButton button) {
    input.Pressed = input.Repeated = ButtonBit(button);
    scene.Step(input);
    input.Pressed = input.Repeated = 0;
  };
  while (scene.Cursor() != TSettingsScene::rowLanguage) press(ibDown);
  EXPECT_EQ(scene.ValueText(TSettingsScene::rowLanguage), "Français");
  press(ibRight);
  EXPECT_EQ(scene.ValueText(TSettingsScene::rowLanguage), "the game's own");
  press(ibRight);
  press(ibLeft);
  press(ibLeft);
  EXPECT_EQ(chosen, (std::vector<std::string>{"", "de", "", "fr"}));

  choices.languages.clear();
  TSettingsScene without{platform::PlayerSettings{}, choices, {}};
  EXPECT_EQ(without.ValueText(TSettingsScene::rowLanguage), "the game's own (no translation)");
  SceneFixture f;  // no game
  f.GoTo(TSettingsScene::rowLanguage);
  f.Press(ibRight);
  EXPECT_EQ(f.scene.ValueText(TSettingsScene::rowLanguage), "no game chosen");
}

// In the browser's page only what a page player can change is offered: Down walks those rows
// and comes round to the first again.
TEST(SettingsScene, BrowserPageOffersOnlyItsRows) {
  FakeHost host;
  TMultiInput input{host};
  SettingsChoices choices{3, {"/fonts/a.sf2"}, {"/games/"}};
  choices.inBrowserPage = true;
  TSettingsScene scene{platform::PlayerSettings{}, choices, {}};
  std::vector<int> visited{scene.Cursor()};
  for (int i = 0; i < 9; ++i) {
    input.Pressed = input.Repeated = ButtonBit(ibDown);
    scene.Step(input);
    visited.push_back(scene.Cursor());
  }
  using S = TSettingsScene;
  EXPECT_EQ(visited, (std::vector<int>{S::rowScaling, S::rowMusic, S::rowSound, S::rowKeyButton, S::rowKeys,
                                       S::rowPadDecision, S::rowPadCancel, S::rowCodePage, S::rowDone, S::rowScaling}));
}
