// The unattended player and the match record it leaves: the record carries exactly what the
// profile and the battle held when the match ended; the bot runs from what hurts, walks to what
// pays and only buys what can still grow.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArenaWorld.h"
#include "platform/app/GameScene.h"
#include "battle/Pickups.h"
#include "platform/app/bot/BattleBot.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "online/MatchRecordBuilder.h"
#include "rules/GameCoreSkill.h"
#include "engine/audio/SilentAudio.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "screens/battle/GamePanel.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/SelectPanel.h"
#include "support/TestEnv.h"

namespace {

using engine::Vec2;

// [SECTION] The match record

class MatchRecordTest : public ::testing::Test {
 protected:
  MatchRecordTest() {
    testenv::ResetGame(DateTime::FromCivil(2026, 5, 6, 7, 8, 9));
    testenv::LoadShippedTables();
  }

  static EquipmentPtr Piece(int id, enEquipmentType type, int stage, bool worn) {
    auto e = std::make_shared<Equipment>();
    e->equipmentId = id;
    e->equipmentType = type;
    e->equipmentStage = stage;
    e->enhanceLevel(stage % 4);
    e->isEquip = worn;
    return e;
  }

  // A player who has played a while: named, with a country, talent, passed levels and a bag
  // mixing worn and spare pieces (the spares must stay out of the record).
  static void FillProfile() {
    GameDatas::nickName = "Ann\u00A0Lee";
    GameDatas::playerCountryId = 17;
    GameDatas::firstOpenDateTime = 1'700'000'123;
    GameDatas::roleEnCryptData.playerTalentLevel(12);
    GameDatas::roleEnCryptData.passGameLevel(57);
    GameDatas::playerEquipmentList = {
        Piece(3, enEquipmentType::Armor, 5, true),   Piece(8, enEquipmentType::Weapon, 7, false),
        Piece(1, enEquipmentType::Weapon, 6, true),  Piece(9, enEquipmentType::Shoes, 2, true),
        Piece(4, enEquipmentType::Jewelry, 4, true), nullptr,
    };
  }

  // A stage-3 match two rounds in: snapshots, refresh totals and best hits.
  static std::unique_ptr<MatchZhanDouDatas> PlayedMatch() {
    auto battle = std::make_unique<MatchZhanDouDatas>(3, PlayerMatchRecord{});
    battle->gameTime = 12.346;
    battle->currentRoundId(1);
    battle->killMonsterCountInRound(4);
    battle->SaveFightData();
    battle->roundRefreshCounts = {{0, 2}, {1, 5}};
    battle->skd = {{4, {{1, 90}, {2, 170}}}, {11, {{1, 35}}}};
    return battle;
  }
};

TEST_F(MatchRecordTest, CarriesTheRunAndThePlayerAsTheyWereAtTheEnd) {
  FillProfile();
  auto battle = PlayedMatch();
  const PlayerMatchRecord r = BuildPlayerMatchRecord(*battle, true);

  EXPECT_EQ(r.userId, CommonDefine::GetUserId(-1));
  EXPECT_FALSE(r.userId.empty());
  EXPECT_EQ(r.matchId, CommonDefine::MD5Code(r.userId + "2026/05/06 07:08:09"));
  EXPECT_EQ(r.nickname, "Ann\u00A0Lee");
  EXPECT_EQ(r.cid, 17);
  EXPECT_EQ(r.matchStage, 3);
  EXPECT_TRUE(r.isVictory);
  EXPECT_EQ(r.tl, 12);
  EXPECT_EQ(r.mp, 57);
  EXPECT_EQ(r.ft, 1'700'000'123);

  // The start snapshot the battle took itself, then the one above.
  ASSERT_EQ(r.fd.size(), 2u);
  EXPECT_EQ(r.fd, battle->fightDataList);
  EXPECT_EQ(r.fd[1].t, 12.35);
  EXPECT_EQ(r.fd[1].rid, 1);
  EXPECT_EQ(r.fd[1].km, 4);
  EXPECT_EQ(r.rc, (std::map<std::int32_t, std::int32_t>{{0, 2}, {1, 5}}));
  EXPECT_EQ(r.skd, battle->skd);

  // Worn pieces only, in the bag's order, each its own readable text.
  std::vector<EquipmentPtr> worn;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && e->isEquip) worn.push_back(e);
  ASSERT_EQ(r.eq.size(), worn.size());
  for (std::size_t i = 0; i < r.eq.size(); ++i) {
    Equipment back;
    std::string error;
    ASSERT_TRUE(EquipmentFromJson(r.eq[i], back, &error)) << error;
    EXPECT_EQ(static_cast<const WebEquipment&>(back), static_cast<const WebEquipment&>(*worn[i]));
  }
  EXPECT_EQ(worn.size(), 4u);
  EXPECT_EQ(worn[1]->equipmentId, 1) << "the spare weapon between them is left out";

  // What only the server knows stays as a new record has it.
  const PlayerMatchRecord fresh;
  EXPECT_EQ(r.recordDateTime, fresh.recordDateTime);
  EXPECT_EQ(r.userIp, "");
  EXPECT_EQ(r.lockString, "");
}

TEST_F(MatchRecordTest, PetMembersFollowThePetRecord) {
  struct Case {
    const char* name;
    bool hasPet;
    std::int32_t pl, ps, cc;
    std::vector<std::int32_t> psk;
  };
  const std::vector<Case> cases{
      {"no pet: zeros and an empty list", false, 0, 0, 0, {}},
      {"pet: level, star, cans and its bonus skills", true, 14, 3, 27, {5, 0, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::ResetGame();
    testenv::LoadShippedTables();
    if (c.hasPet) {
      RolePatData pet;
      pet.patLevel(c.pl);
      pet.patStar(c.ps);
      pet.guanTouShuLiang(c.cc);
      pet.extBonusSkillIdList = c.psk;
      GameDatas::rolePatData = pet;
    }
    const PlayerMatchRecord r = BuildPlayerMatchRecord(*PlayedMatch(), false);
    EXPECT_EQ(r.pl, c.pl);
    EXPECT_EQ(r.ps, c.ps);
    EXPECT_EQ(r.cc, c.cc);
    EXPECT_EQ(r.psk, c.psk);
    EXPECT_FALSE(r.isVictory);
  }
}

TEST_F(MatchRecordTest, UploadTextLeavesTheServersMembersOut) {
  FillProfile();
  const PlayerMatchRecord r = BuildPlayerMatchRecord(*PlayedMatch(), true);
  const std::string text = PlayerMatchRecordToJson(r, MatchRecordUploadExclusions());
  for (const char* member : {"\"recordDateTime\"", "\"userIp\"", "\"lockString\""})
    EXPECT_EQ(text.find(member), std::string::npos) << member;

  // What the server hands to the next player reads back as the same run.
  PlayerMatchRecord back;
  std::string error;
  ASSERT_TRUE(PlayerMatchRecordFromJson(text, back, &error)) << error;
  EXPECT_EQ(back, r);
}

// [SECTION] The bot in the arena

class BotTest : public arenatest::ArenaWorld {
 protected:
  BattleBot& Bot() { return BattleBot::Attach(gm()); }

  // The HUD's drop list without the HUD's widgets: the bot reads only the list.
  GamePanel& DropList() {
    if (!gm().gamePanel) gm().gamePanel = &engine.scene().Create("GamePanel").AddComponent<GamePanel>();
    return *gm().gamePanel;
  }
  PreDiaoLuoWuItem& PutDrop(enDiaoLuoWuType type, Vec2 at) {
    GamePanel& hud = DropList();
    engine::GameObject& o = engine.scene().Create("drop", gm().owner());
    o.SetPosition(at);
    auto& drop = o.AddComponent<PreDiaoLuoWuItem>();
    drop.SetData(type);
    hud.diaoLuoWuItemItemList.push_back(&drop);
    return drop;
  }
  void SetHpRate(double rate) {
    state().currentPlayerHp(static_cast<std::int64_t>(static_cast<double>(state().maxPlayerHp) * rate));
  }
};

TEST_F(BotTest, RunsFromAMonsterBesideTheHero) {
  struct Case {
    const char* name;
    enMonsterType type;
    Vec2 offset;
  };
  // Slow kinds, so the gap can only grow if the hero really walks away.
  const std::vector<Case> cases{
      {"big monster to the right", enMonsterType::BigMonster, {0.6f, 0}},
      {"big monster below", enMonsterType::BigMonster, {0, -0.6f}},
      {"small boss up and left", enMonsterType::SmallBoss, {-0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartLevel(0);
    Bot();
    PreMonsterItem& m = PutMonster(c.type, HeroPosition() + c.offset);
    const Vec2 start = HeroPosition();
    const float gapBefore = (m.gameObject().position() - start).Length();
    Seconds(1);
    const Vec2 moved = HeroPosition() - start;
    const Vec2 away = (start - (start + c.offset)).Normalized();
    EXPECT_GT(moved.Length(), 0.6f * GameDatas::PlayerMoveSpeed) << "the hero hardly moved";
    EXPECT_GT(Vec2::Dot(moved.Normalized(), away), 0.5f) << "moved " << moved.x << "," << moved.y;
    EXPECT_GT((m.gameObject().position() - HeroPosition()).Length(), gapBefore);
    map().DestroyAllMonsters();
    Frames(1);
  }
}

TEST_F(BotTest, BringsAMonsterOffScreenIntoViewWithoutTouchingIt) {
  // Skills only hit what is on screen: a bot that only ever keeps away from the round's last
  // slow monster never ends the round.
  StartLevel(0);
  Bot();
  PreMonsterItem& m = PutMonster(enMonsterType::BigMonster, HeroPosition() + Vec2{4.0f, 0});
  Frames(1);
  ASSERT_FALSE(m.isBecameVisible) << "the monster must start off screen";
  bool seen = false;
  float closest = 1e9f;
  for (int i = 0; i < 180; ++i) {
    Frames(1);
    seen = seen || m.isBecameVisible;
    closest = std::min(closest, (m.gameObject().position() - HeroPosition()).Length());
  }
  EXPECT_TRUE(seen);
  EXPECT_GT(closest, 0.5f) << "walked into it";
}

TEST_F(BotTest, FetchesCoinsAlwaysAndFoodOnlyWhenHurt) {
  struct Case {
    const char* name;
    enDiaoLuoWuType type;
    double hpRate;
    bool fetched;
  };
  const std::vector<Case> cases{
      {"coin at full health", enDiaoLuoWuType::Coin, 1.0, true},
      {"food at full health stays for later", enDiaoLuoWuType::Food, 1.0, false},
      {"food when badly hurt", enDiaoLuoWuType::Food, 0.3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartLevel(0);
    Bot();
    SetHpRate(c.hpRate);
    const Vec2 at = HeroPosition() + Vec2{1.5f, 1.0f};
    PreDiaoLuoWuItem& drop = PutDrop(c.type, at);
    const engine::Handle dropObject = drop.owner();
    float closest = (at - HeroPosition()).Length();
    for (int i = 0; i < 150 && engine.scene().IsAlive(dropObject); ++i) {
      Frames(1);
      closest = std::min(closest, (at - HeroPosition()).Length());
    }
    const bool reached = !engine.scene().IsAlive(dropObject) || closest < 0.2f;
    EXPECT_EQ(reached, c.fetched) << "closest " << closest;
    if (engine::GameObject* o = engine.scene().Get(dropObject)) engine.scene().Destroy(o->handle());
    DropList().diaoLuoWuItemItemList.clear();
    Frames(1);
  }
}

TEST_F(BotTest, OnlyBuysWhatCanStillGrow) {
  StartLevel(0);
  BattleBot& bot = Bot();
  ZhanDouBaseDatas& battle = state();
  battle.playerSkills.emplace(2, SkillBase(2));
  SkillBase maxed(5);
  maxed.skillLevel(GameDatas::MaxSkillLevel);
  battle.playerSkills.emplace(5, maxed);

  EXPECT_GT(bot.ValueOfOffer(2), bot.ValueOfOffer(7)) << "growing an owned skill comes first";
  EXPECT_GT(bot.ValueOfOffer(7), 0) << "a free slot is worth filling";
  EXPECT_EQ(bot.ValueOfOffer(5), 0) << "a skill at the top level cannot be bought";

  // Every slot taken: a new skill would be refused, an owned one still grows.
  for (int id = 10; static_cast<int>(battle.playerSkills.size()) < GameCoreSkill::GetMaxSelectSkillCount(); ++id)
    battle.playerSkills.emplace(id, SkillBase(id));
  EXPECT_EQ(bot.ValueOfOffer(7), 0);
  EXPECT_GT(bot.ValueOfOffer(2), 0);
}

TEST_F(BotTest, OnlyBuysWhatTheLevelSells) {
  StartLevel(0);
  BattleBot& bot = Bot();
  const int levelId = state().GetLevelId();
  GameDatas::skillLimitDatas[levelId][6] = enSkillLimitType::Disable;
  GameDatas::skillLimitDatas[levelId][8] = enSkillLimitType::ProbabilityDown;
  EXPECT_EQ(bot.ValueOfOffer(6), 0);
  EXPECT_GT(bot.ValueOfOffer(8), 0);
}

TEST_F(BotTest, AnswersEveryRecordedBoxOnceWithItsLeftButton) {
  // No message box on screen: the recorder keeps the boxes and the bot presses for the player.
  StartLevel(0);
  BattleBot& bot = Bot();
  std::vector<std::string> pressed;
  Dialogs::ShowSelect({"Watch an advert for gems?", {"Cancel", "Claim"},
                       [&](int i) {
                         pressed.push_back("advert " + std::to_string(i));
                         // Declining opens the next box, as the trial's reward chain does.
                         Dialogs::ShowSelect({"Claimed", {"OK"}, [&](int j) { pressed.push_back("ok " + std::to_string(j)); }});
                       }});
  Seconds(2);
  EXPECT_EQ(pressed, (std::vector<std::string>{"advert 0", "ok 0"}));
  EXPECT_EQ(bot.counters().dialogsAnswered, 2);
}

// [SECTION] The bot on the skill selection screen

// The whole game scene (arena, HUD, selection screen, message box) on a headless engine.
class BotSelectionTest : public ::testing::Test {
 protected:
  BotSelectionTest() : renderer(540, 960) {
    testenv::ResetGame();
    testenv::LoadShippedTables();
    arenatest::AddShippedPictures(renderer, testenv::SourceAssetsDir());
    engine.time().fixedStep = 1.0f / 60;
    physics = std::make_unique<engine::PhysicsWorld>(engine);
    sprites = std::make_unique<engine::SpriteSystem>(engine, renderer);
    ui = std::make_unique<engine::ui::UISystem>(engine, &renderer, &input);
    ui->SetTextResolver([](std::string_view key) { return Localization_Text::ByKey(key); });
    engine.AddSystem(sprites.get());
    engine.AddSystem(ui.get());
    scene = battle::BuildGameScene({&engine, physics.get(), sprites.get(), ui.get(), &renderer, &audio, &input});
  }
  ~BotSelectionTest() override {
    Dialogs::Reset();
    InterfaceManager::Reset();
    engine.scene().DestroyAll();
    engine.RemoveSystem(ui.get());
    engine.RemoveSystem(sprites.get());
  }

  GameManager& gm() { return *scene.gameManager; }
  ZhanDouBaseDatas& state() { return *gm().zhanDouBaseDatas; }

  // A story level on its first selection screen, showing `offer`, with `coins` and the skills
  // `owned` at level 1. The level sells every skill at its price: entries keep a Free badge
  // once shown, so a level with a free starter would leave its badge on a replaced entry.
  void OpenSelection(const std::vector<int>& owned, const std::vector<int>& offer, int coins) {
    constexpr int kLevelWithoutFreeSkills = 31;
    gm().DoStartGameLevel(kLevelWithoutFreeSkills);
    engine.Frame(0);
    for (int id : owned) state().playerSkills.emplace(id, SkillBase(id));
    state().playerCoin(coins);
    state().freeRefreshCount(0);
    auto& entries = gm().selectSkillPanel->selectSkillItemList;
    ASSERT_EQ(entries.size(), offer.size());
    for (std::size_t i = 0; i < offer.size(); ++i) entries[i]->SetData(offer[i]);
  }
  // Frames until the round starts (or 10 s pass).
  void PlayUntilRoundStarts() {
    for (int i = 0; i < 600 && gm().gameStatus != enGameStatus::Game; ++i) engine.Frame(0);
  }

  engine::RecordingRenderer renderer;
  engine::Engine engine;
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::unique_ptr<engine::SpriteSystem> sprites;
  std::unique_ptr<engine::ui::UISystem> ui;
  engine::SilentAudio audio{false};
  engine::Input input;
  battle::GameScene scene;
};

TEST_F(BotSelectionTest, SpendsCoinsWhereTheyStillBuySomething) {
  ASSERT_TRUE(scene) << scene.error;
  struct Case {
    const char* name;
    int coins;
    bool slotsFull;
    std::vector<int> offer;
    int refreshes;     // expected
    int coinsAfter;    // expected; -1: whatever the new offer took
    std::vector<int> grown;  // owned skills expected above level 1 experience 0
  };
  const std::vector<Case> cases{
      {"the last coin grows the owned skill rather than a new one", 1, false, {7, 2, 9}, 0, 0, {2}},
      {"a useless offer is refreshed when a purchase still fits after it", 5, true, {0, 1, 3}, 1, -1, {}},
      {"a useless offer is left when the refresh would take the last coins", 2, true, {0, 1, 3}, 0, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> owned{2};
    if (c.slotsFull)
      for (int id = 10; static_cast<int>(owned.size()) < GameCoreSkill::GetMaxSelectSkillCount(); ++id) owned.push_back(id);
    OpenSelection(owned, c.offer, c.coins);
    BattleBot& bot = BattleBot::Attach(gm());
    const BattleBot::Counters before = bot.counters();
    PlayUntilRoundStarts();

    EXPECT_EQ(gm().gameStatus, enGameStatus::Game) << "the bot never started the round";
    EXPECT_EQ(bot.counters().refreshes - before.refreshes, c.refreshes);
    if (c.coinsAfter >= 0) {
      EXPECT_EQ(state().playerCoin(), c.coinsAfter);
    }
    EXPECT_GE(state().playerCoin(), 0);
    for (int id : c.offer)
      if (std::find(owned.begin(), owned.end(), id) == owned.end()) {
        EXPECT_FALSE(state().playerSkills.contains(id)) << "bought " << id << " with no slot for it or over an owned skill";
      }
    for (int id : c.grown) {
      const SkillBase& s = state().playerSkills.at(id);
      EXPECT_TRUE(s.skillLevel() > 1 || s.skillExp() > 0) << id << " did not grow";
    }
    gm().DoGameOver(true);
    engine.Frame(0);
  }
}

TEST_F(BotSelectionTest, LeftToSteerItPressesNothingAndStillSteersInTheRound) {
  ASSERT_TRUE(scene) << scene.error;
  OpenSelection({2}, {7, 2, 9}, 5);
  BattleBot& bot = BattleBot::Attach(gm());
  bot.tuning.pressesScreens = false;
  const std::size_t offers = gm().selectSkillPanel->selectSkillItemList.size();
  Dialogs::ShowSelect({"Watch an advert for gems?", {"Cancel", "Claim"}, nullptr});
  PlayUntilRoundStarts();
  EXPECT_EQ(gm().gameStatus, enGameStatus::SelectSkill) << "the round was started for the player";
  EXPECT_EQ(gm().selectSkillPanel->selectSkillItemList.size(), offers);
  EXPECT_EQ(state().playerCoin(), 5);
  EXPECT_EQ(bot.counters().purchases + bot.counters().refreshes + bot.counters().dialogsAnswered, 0);

  // The player starts the round; the bot takes the hero from there.
  gm().selectSkillPanel->OnStartButtonClick();
  ASSERT_EQ(gm().gameStatus, enGameStatus::Game);
  for (int i = 0; i < 240; ++i) engine.Frame(0);
  EXPECT_GT(bot.wantedDirection().LengthSquared(), 0.5f) << "the bot stopped steering";
  gm().DoGameOver(true);
  engine.Frame(0);
}

TEST_F(BotSelectionTest, BuysHitPointsBackInTheTrialOnlyWhenLow) {
  ASSERT_TRUE(scene) << scene.error;
  struct Case {
    const char* name;
    double hpRate;
    int coins;
    bool restored;
    bool coinsKept;  // nothing else bought: saving for the restore
  };
  const std::vector<Case> cases{
      {"low with the price in hand: restored through the confirmation box", 0.3, 12, true, false},
      {"low without the price: the coins wait for a later restore", 0.3, 6, false, true},
      {"healthy: the coins go to skills", 0.9, 12, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(gm().DoStartTrial());
    engine.Frame(0);
    auto& trial = static_cast<TrialZhanDouDatas&>(state());
    trial.playerSkills.emplace(3, SkillBase(3));
    trial.currentPlayerHp(static_cast<std::int64_t>(static_cast<double>(trial.maxPlayerHp) * c.hpRate));
    trial.playerCoin(c.coins);
    trial.freeRefreshCount(0);
    const std::int64_t hpBefore = trial.currentPlayerHp();
    const int restoresBefore = trial.restoreCount;  // the same day resumes the saved run
    BattleBot::Attach(gm());
    PlayUntilRoundStarts();

    EXPECT_EQ(gm().gameStatus, enGameStatus::Game);
    EXPECT_EQ(trial.restoreCount - restoresBefore, c.restored ? 1 : 0);
    EXPECT_EQ(trial.currentPlayerHp() > hpBefore, c.restored);
    if (c.coinsKept)
      EXPECT_EQ(trial.playerCoin(), c.coins);
    else
      EXPECT_LT(trial.playerCoin(), c.coins);
    EXPECT_FALSE(gm().selectPanel->IsShowing()) << "a box was left open";
    gm().DoGameOver(true);
    engine.Frame(0);
  }
}

}  // namespace
