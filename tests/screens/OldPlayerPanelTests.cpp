// The old player's weapon gift, reached the way a player reaches it: the settings screen's
// toggles, then Equip, a tap outside or back; its animations over a paused battle; and the
// open screen drawn offscreen in two languages (tests/fixtures/screens/old_player_*.png;
// RINGFALL_UPDATE_SCREENSHOTS=1 rewrites them; look at each before keeping it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/app/GameScene.h"
#include "core/GameDatas.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/PrefsStore.h"
#include "engine/render/SpriteSystem.h"
#include "engine/sdl/SdlText.h"
#include "localization/Localization_Text.h"
#include "platform/OldPlayerPanel.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/PreEquipmentItem.h"
#include "platform/SetPanel.h"
#include "rules/Dialogs.h"
#include "TextContrast.h"
#include "rules/GameCore.h"
#include "GameScreensWorld.h"

namespace {

using engine::ui::Find;
using engine::ui::UIImage;

// The first legendary weapon of the shipped table.
constexpr int kShippedGiftId = 40;

class OldPlayerPanelTest : public screenstest::GameScreensWorld {
 protected:
  OldPlayerPanelTest() {
    FreshProfile();
    setPanel = SetPanel::Create(*ui, canvas);
    panel = OldPlayerPanel::Create(*ui, canvas);
    gm->setPanel = setPanel;
    gm->oldPlayerPanel = panel;
    if (panel) panel->InstallGiftHook();
  }
  ~OldPlayerPanelTest() override { SetPanel::oldPlayerGiftHook = nullptr; }

  // A new player's profile in the current save format, as start-up leaves it.
  static void FreshProfile() {
    testenv::ResetGame();
    testenv::LoadShippedTables();
    GameDatas::localPlayerDataVersion = GameDatas::PlayerDataVersion;
  }
  engine::GameObject& SetElement(const std::string& path) {
    engine::GameObject* o = Find(setPanel->gameObject(), path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  engine::GameObject& Element(const std::string& path) {
    engine::GameObject* o = Find(panel->gameObject(), path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // Sound off, then damage numbers off: "0101", the old player's pattern.
  void EnterOldPlayerPattern() {
    Click(SetElement("Box/Toggles/Sound"));
    Click(SetElement("Box/Toggles/ShangHaiShuZi"));
  }
  engine::GameObject* Tile() { return engine.scene().Get(panel->equipmentTile); }
  float TileWidth() { return Tile() ? Tile()->local().scale.x : -1.0f; }
  float GlowAngle() { return panel->glowGo->local().rotation; }

  // What the store holds, read back as the game reads it at start-up.
  static std::vector<EquipmentPtr> SavedEquipment() {
    const std::vector<EquipmentPtr> inMemory = GameDatas::playerEquipmentList;
    GameDatas::playerEquipmentList.clear();
    GameDatas::ReadPlayerEquipments();
    std::vector<EquipmentPtr> saved = GameDatas::playerEquipmentList;
    GameDatas::playerEquipmentList = inMemory;
    return saved;
  }
  static std::vector<enLiBaoType> SavedClaims() {
    const std::vector<enLiBaoType> inMemory = GameDatas::yiLingQuLiBaoIdList;
    GameDatas::yiLingQuLiBaoIdList.clear();
    GameDatas::ReadYiLingQuLiBaoIdList();
    std::vector<enLiBaoType> saved = GameDatas::yiLingQuLiBaoIdList;
    GameDatas::yiLingQuLiBaoIdList = inMemory;
    return saved;
  }
  static int CountOf(const std::vector<EquipmentPtr>& list, int id) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const EquipmentPtr& e) { return e->equipmentId == id; }));
  }
  static bool WornIn(const std::vector<EquipmentPtr>& list, int id) {
    return std::any_of(list.begin(), list.end(), [&](const EquipmentPtr& e) { return e->equipmentId == id && e->isEquip; });
  }

  SetPanel* setPanel = nullptr;
  OldPlayerPanel* panel = nullptr;
};

TEST_F(OldPlayerPanelTest, TheWeaponIsTheFirstLegendaryWeaponInTableOrder) {
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(OldPlayerPanel::GiftEquipmentId(), kShippedGiftId);
  auto& legendary = GameDatas::qualityEquipmentDatas[enEquipmentQuality::ChuanShuo];
  // A table whose rows do not follow the ids: the row order decides, not the smallest id.
  std::stable_sort(legendary.begin(), legendary.end(),
                   [](const EquipmentData& a, const EquipmentData& b) { return a.equipmentId > b.equipmentId; });
  EXPECT_EQ(OldPlayerPanel::GiftEquipmentId(), 42);
  std::erase_if(legendary, [](const EquipmentData& e) { return e.equipmentType == enEquipmentType::Weapon; });
  EXPECT_EQ(OldPlayerPanel::GiftEquipmentId(), 0);
}

// From the settings screen: the pattern opens the gift with the weapon already the player's
// (and saved), the gift claimed; then each way out.
TEST_F(OldPlayerPanelTest, ThePatternGivesTheWeaponAndEachWayOutKeepsIt) {
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(setPanel, nullptr);
  enum class Leave { Equip, Enter, TapOutside, Back };
  struct Case {
    const char* name;
    Leave leave;
    bool wearsStarterWeapon;  // an iron sword worn before the gift
    bool worn;
  };
  const Case cases[] = {
      {"Equip", Leave::Equip, false, true},
      {"Equip over a worn weapon", Leave::Equip, true, true},
      {"Enter: keys start on Equip", Leave::Enter, false, true},
      {"tap outside", Leave::TapOutside, true, false},
      {"back", Leave::Back, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshProfile();
    // The reset cleared every hook, as it does for each test; the screen is still built.
    panel->InstallGiftHook();
    if (c.wearsStarterWeapon) {
      for (const EquipmentPtr& e : GameCore::DoAddPlayerEquipment({0}, {1})) GameCore::DoEquipEquipment(e);
    }
    const int killBossBefore = Played("Sounds/KillBoss");
    setPanel->ShowPanel(false);
    Frames(1);
    EnterOldPlayerPattern();

    // Given at once: the piece is in the list at stage 1, saved, and the gift is claimed.
    ASSERT_TRUE(panel->IsShowing());
    ASSERT_NE(panel->equipment, nullptr);
    EXPECT_EQ(panel->equipment->equipmentId, kShippedGiftId);
    EXPECT_EQ(panel->equipment->equipmentStage, 1);
    EXPECT_FALSE(panel->equipment->isEquip);
    EXPECT_EQ(CountOf(GameDatas::playerEquipmentList, kShippedGiftId), 1);
    EXPECT_EQ(CountOf(SavedEquipment(), kShippedGiftId), 1);
    EXPECT_EQ(SavedClaims(), std::vector<enLiBaoType>{enLiBaoType::OldPlayer});
    EXPECT_EQ(Played("Sounds/KillBoss") - killBossBefore, 1);
    EXPECT_FALSE(setPanel->IsShowing()) << "the settings close under the gift";
    // The piece's card, a picture only: the legendary background, the weapon, no lock to press.
    ASSERT_NE(Tile(), nullptr);
    auto* card = Tile()->GetComponent<PreEquipmentItem>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->equipment, panel->equipment);
    EXPECT_EQ(card->bkImage->texture, "EquipmentBkImages/4");
    EXPECT_EQ(card->equipmentImage->texture, "EquipmentImages/40");
    EXPECT_TRUE(card->IsPreview());
    EXPECT_FALSE(card->suoFlgButtonGo->activeSelf());
    EXPECT_EQ(Element("Box/TitleBk/TitleText").GetComponent<engine::ui::UIText>()->text,
              Localization_Text::OldPlayerTitleText());

    Seconds(0.5);
    const engine::Handle tile = panel->equipmentTile;
    const int buttonSoundsBefore = Played("Sounds/ButtonSound");
    switch (c.leave) {
      case Leave::Equip: Click(Element("Box/EquipButton")); break;
      case Leave::Enter: Key(engine::Key::Enter); break;
      case Leave::TapOutside: ClickAt({4, 4}); break;
      case Leave::Back: Key(engine::Key::Escape); break;
    }
    Frames(1);
    EXPECT_FALSE(panel->IsShowing());
    EXPECT_EQ(engine.scene().Get(tile), nullptr) << "hiding destroys the tile";
    EXPECT_EQ(Played("Sounds/ButtonSound") - buttonSoundsBefore, c.worn ? 1 : 0);
    // Kept either way; worn (and saved worn) only through Equip, in place of the old weapon.
    const std::vector<EquipmentPtr> saved = SavedEquipment();
    EXPECT_EQ(CountOf(saved, kShippedGiftId), 1);
    EXPECT_EQ(WornIn(GameDatas::playerEquipmentList, kShippedGiftId), c.worn);
    EXPECT_EQ(WornIn(saved, kShippedGiftId), c.worn);
    if (c.wearsStarterWeapon) {
      EXPECT_EQ(WornIn(saved, 0), !c.worn);
    }
    const auto& prompts = Dialogs::ShownPrompts();
    if (c.worn) {
      ASSERT_EQ(prompts.size(), 1u);
      EXPECT_EQ(prompts.back().text, Localization_Text::PeiDaiChengGongTiShiText());
      EXPECT_FALSE(prompts.back().isError);
    } else {
      EXPECT_TRUE(prompts.empty());
    }

    // Claimed for good: the pattern again gives nothing and opens nothing.
    const std::size_t owned = GameDatas::playerEquipmentList.size();
    setPanel->ShowPanel(false);
    Frames(1);
    EnterOldPlayerPattern();
    Frames(1);
    EXPECT_FALSE(panel->IsShowing());
    EXPECT_EQ(GameDatas::playerEquipmentList.size(), owned);
    EXPECT_EQ(SavedClaims().size(), 1u);
    setPanel->gameObject().SetActive(false);
    Frames(1);
  }
}

// Over the pause screen the battle's clock is stopped; the tile and the glow turn all the
// same, and back closes only the gift.
TEST_F(OldPlayerPanelTest, EquipTheStoreRefusesSaysNothingAndLeavesTheGiftUnworn) {
  ASSERT_TRUE(panel);
  panel->ShowPanel();
  ASSERT_TRUE(panel->equipment);
  GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));
  Dialogs::Reset();
  panel->OnEquipButtonClick();
  EXPECT_FALSE(panel->equipment->isEquip);
  EXPECT_FALSE(panel->IsShowing());
  EXPECT_TRUE(Dialogs::ShownPrompts().empty());
}

TEST_F(OldPlayerPanelTest, TheAnimationsRunOnRealTimeOverThePause) {
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(setPanel, nullptr);
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale == 0 ? "paused" : "running");
    GameDatas::yiLingQuLiBaoIdList.clear();
    engine.time().timeScale = timeScale;
    setPanel->ShowPanel(true);
    Frames(1);
    EnterOldPlayerPattern();
    ASSERT_TRUE(panel->IsShowing());
    EXPECT_TRUE(setPanel->IsShowing()) << "the pause stays under the gift";
    // Edge-on at first: at most one frame of the turn has passed.
    EXPECT_LE(TileWidth(), std::sin(OldPlayerPanel::kTileTurnSpeed / 60 * std::numbers::pi_v<float> / 180) + 1e-4f);

    Seconds(0.25);  // 50 of the 90 degrees
    const float expected = std::cos(40.0f * std::numbers::pi_v<float> / 180.0f);
    EXPECT_NEAR(TileWidth(), expected, 0.05f);
    Seconds(0.25);  // past the 0.45 s the turn takes
    EXPECT_FLOAT_EQ(TileWidth(), 1.0f);
    EXPECT_EQ(Tile()->local().scale.y, 1.0f);
    Seconds(1.5);   // 2 s open in all
    EXPECT_NEAR(GlowAngle(), 20.0f, 0.5f);
    EXPECT_FLOAT_EQ(TileWidth(), 1.0f) << "the turn ends face-on";

    Key(engine::Key::Escape);
    EXPECT_FALSE(panel->IsShowing());
    EXPECT_TRUE(setPanel->IsShowing());
    EXPECT_EQ(engine.time().timeScale, timeScale) << "closing the gift does not resume the battle";
    setPanel->gameObject().SetActive(false);
    engine.time().timeScale = 1;
    Frames(1);
  }
}

TEST_F(OldPlayerPanelTest, LooksAsStoredInTwoLanguages) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  ASSERT_NE(panel, nullptr);
  struct Case {
    int language;
    const char* name;
  };
  const Case cases[] = {{screenstest::kLanguageEnglish, "old_player_en"},
                        {screenstest::kLanguageSimplifiedChinese, "old_player_zh_hans"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReloadTablesInLanguage(c.language);
    panel->ShowPanel();
    Seconds(3);  // the tile face-on, the glow turned by 30 degrees
    ExpectDrawnAsStored(c.name);
    EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, screenstest::TopOf(engine, panel->gameObject()))), "");
    panel->OnCloseButtonClick();
    Frames(1);
  }
}

// [SECTION] In the game's own scene

class OldPlayerGameSceneTest : public screenstest::ScreensWorld {
 protected:
  OldPlayerGameSceneTest() : physics(engine), sprites(engine, *renderer), audio(false) {
    testenv::LoadShippedTables();
    GameDatas::localPlayerDataVersion = GameDatas::PlayerDataVersion;
    engine.AddSystem(&sprites);
    scene = battle::BuildGameScene({&engine, &physics, &sprites, ui.get(), renderer.get(), &audio, &input});
    Dialogs::Reset();
  }
  ~OldPlayerGameSceneTest() override {
    SetPanel::oldPlayerGiftHook = nullptr;
    GameCore::refreshCoinTextHook = nullptr;
    BattleEntry::startMatchHook = nullptr;
    engine.scene().DestroyAll();
    engine.RemoveSystem(&sprites);
  }

  engine::PhysicsWorld physics;
  engine::SpriteSystem sprites;
  engine::SilentAudio audio;
  battle::GameScene scene;
};

// The start screen's settings, the pattern, and the gift on top of everything: it takes the
// pointer. The gift goes with the scene.
TEST_F(OldPlayerGameSceneTest, TheSettingsOfTheStartScreenOpenTheGiftOnTop) {
  ASSERT_TRUE(scene) << scene.error;
  GameManager& gm = *scene.gameManager;
  ASSERT_NE(gm.oldPlayerPanel, nullptr);
  gm.mainPanel->ShowPanel();
  Frames(1);
  Click(*Find(gm.mainPanel->gameObject(), "Top/SetButton"));
  ASSERT_TRUE(gm.setPanel->IsShowing());
  Click(*Find(gm.setPanel->gameObject(), "Box/Toggles/Sound"));
  Click(*Find(gm.setPanel->gameObject(), "Box/Toggles/ShangHaiShuZi"));
  ASSERT_TRUE(gm.oldPlayerPanel->IsShowing());
  EXPECT_EQ(GameDatas::yiLingQuLiBaoIdList, std::vector<enLiBaoType>{enLiBaoType::OldPlayer});

  engine::GameObject& equip = *Find(gm.oldPlayerPanel->gameObject(), "Box/EquipButton");
  const engine::RectF r = equip.GetComponent<engine::ui::RectTransform>()->screenRect();
  EXPECT_EQ(ui->Raycast({r.x + r.w / 2, r.y + r.h / 2}), equip.handle());
  Click(equip);
  EXPECT_FALSE(gm.oldPlayerPanel->IsShowing());
  EXPECT_TRUE(gm.mainPanel->IsShowing());

  engine.scene().DestroyAll();
  Frames(1);
  EXPECT_FALSE(SetPanel::oldPlayerGiftHook) << "no gift screen left to open";
}

}  // namespace
