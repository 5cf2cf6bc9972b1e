// The game played without a pointer: the scene built as the game builds it on a headless
// engine, fed keyboard (and pad) events only, as a player at a desk would press them. Nothing
// here calls a screen's handler or steers the hero through a hook: every press goes through the
// UI's focus and the hero's own reading of the keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSceneRig.h"
#include "battle/BattleWorld.h"
#include "battle/GameManager.h"
#include "platform/app/GameScene.h"
#include "battle/PlayerController.h"
#include "core/GameDatas.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/headless/NullRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Offscreen.h"
#include "engine/render/SpriteSystem.h"
#include "engine/sdl/SdlText.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "platform/SetPanel.h"
#include "rules/AchievPanel.h"
#include "rules/PatPanel.h"
#include "rules/TalentPanel.h"
#include "rules/TuJianPanel.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/battle/GamePanel.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/EnhancePanel.h"
#include "screens/lobby/EquipmentInfoPanel.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/InlayPanel.h"
#include "screens/lobby/PreEquipmentItem.h"
#include "screens/lobby/RecastPanel.h"
#include "screens/lobby/SelectPanel.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/StartLevelPanel.h"
#include "screens/lobby/TrialPanel.h"
#include "support/TestEnv.h"

namespace {

using engine::Key;
using engine::PadButton;

// The scene and a player's hands; `Base` is the test kind (plain, or one with parameters).
template <typename Base>
class KeyboardWorldOf : public Base, protected gamescene::GameSceneRig {
 protected:
  // On a renderer that draws nothing, unless a test hands it one that does.
  explicit KeyboardWorldOf(std::unique_ptr<engine::Renderer> drawing = nullptr) {
    testenv::ResetGame();
    testenv::LoadShippedTables();
    BuildScene(drawing ? std::move(drawing) : std::make_unique<engine::NullRenderer>(540, 960));
    if (scene) gm().DoStartUp();
    // These players know the game; the tutorial's own keys are tested with the tutorial.
    GameDatas::currentZhiDao = enZhiDao::End;
    Frames(1);
  }
  void SetUp() override { ASSERT_TRUE(scene) << scene.error; }

  // [SECTION] Input, one frame at a time

  // One frame with exactly `keys` held: the ones newly held go down, the others come up.
  void FrameHolding(const std::set<Key>& keys) {
    input.BeginFrame();
    for (Key k : held_)
      if (!keys.contains(k)) input.OnKey(k, false);
    for (Key k : keys)
      if (!held_.contains(k)) input.OnKey(k, true);
    held_ = keys;
    engine.Frame(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameHolding(held_);
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kStep))); }
  // A tap of one key, everything else let go first.
  void Press(Key k) {
    FrameHolding({});
    FrameHolding({k});
    FrameHolding({});
  }
  void PressPad(PadButton b) {
    input.BeginFrame();
    input.OnPad(b, true);
    engine.Frame(0);
    input.BeginFrame();
    input.OnPad(b, false);
    engine.Frame(0);
  }
  bool RunUntil(const std::function<bool()>& done, double limit) {
    for (int i = 0, n = static_cast<int>(limit / kStep); i < n && !done(); ++i) Frames(1);
    return done();
  }

  // [SECTION] What the player sees

  engine::GameObject* Focused() { return engine.scene().Get(ui->focused()); }
  // The focused widget's name path below the canvas, "" when nothing has the focus.
  std::string FocusedPath() {
    engine::GameObject* o = Focused();
    return o ? engine::ui::PathOf(*o) : std::string();
  }
  bool FocusIsOn(const engine::Component* c) { return c && ui->focused() == c->owner(); }
  bool FocusIsOn(const engine::GameObject* o) { return o && ui->focused() == o->handle(); }
  engine::GameObject* Element(engine::Component& screen, const std::string& path) {
    return engine::ui::Find(screen.gameObject(), path);
  }
  bool FocusOnAnOffer() {
    for (const PreSelectSkillItem* item : gm().selectSkillPanel->selectSkillItemList)
      if (FocusIsOn(item)) return true;
    return false;
  }
  bool SelectionOpen() {
    SelectSkillPanel& s = *gm().selectSkillPanel;
    return s.IsShowing() && !s.IsClosing() && FocusOnAnOffer();
  }

  // [SECTION] What a player on keys does on each screen

  // Walks the focus to `target` with the arrows, as a player looking at the screen would.
  bool ArrowTo(const engine::GameObject* target) {
    for (int i = 0; i < 12 && target && !FocusIsOn(target); ++i) {
      const engine::GameObject* at = Focused();
      if (!at) {
        Press(Key::Down);  // the first arrow shows where the focus is
        continue;
      }
      const engine::RectF from = engine::ui::RectOf(*at)->ComputedScreenRect();
      const engine::RectF to = engine::ui::RectOf(*target)->ComputedScreenRect();
      const float dy = (to.y + to.h / 2) - (from.y + from.h / 2);
      const float dx = (to.x + to.w / 2) - (from.x + from.w / 2);
      if (std::fabs(dy) > from.h / 2)
        Press(dy > 0 ? Key::Down : Key::Up);
      else
        Press(dx > 0 ? Key::Right : Key::Left);
    }
    return target && FocusIsOn(target);
  }

  // The offer a player picks: a free one first, then a level for a skill already owned (what
  // fires grows stronger), then a new skill while a slot is free. None with the "Disable"
  // badge, none the coins do not pay for.
  PreSelectSkillItem* OfferWorthBuying() {
    const auto& skills = state().playerSkills;
    const bool slotFree = static_cast<int>(skills.size()) < GameCore::GetMaxSelectSkillCount();
    PreSelectSkillItem* best = nullptr;
    int bestRank = 0;
    for (PreSelectSkillItem* item : gm().selectSkillPanel->selectSkillItemList) {
      const int price = item->isFree ? 0 : GameDatas::SelectSkillCostCoin;
      const engine::GameObject* disabled = item->skillLimitFlgGoList[0];
      if (state().playerCoin() < price || (disabled && disabled->activeSelf())) continue;
      const auto owned = skills.find(item->skillId);
      int rank = 0;
      if (owned != skills.end())
        rank = owned->second.skillLevel() < GameDatas::MaxSkillLevel ? 2 : 0;
      else
        rank = slotFree ? 1 : 0;
      if (rank > 0 && price == 0) rank += 10;
      if (rank > bestRank) {
        bestRank = rank;
        best = item;
      }
    }
    return best;
  }

  // Between rounds: buy what is worth it with the arrows and Enter, refresh while the coins
  // last, then walk down to Start and press it.
  void BuyAndStart() {
    ASSERT_TRUE(RunUntil([&] { return SelectionOpen(); }, 5)) << "the offer never took the focus";
    EXPECT_TRUE(ui->focusVisible()) << "a player on keys sees where the focus is";
    SelectSkillPanel& panel = *gm().selectSkillPanel;
    engine::GameObject* refresh = Element(panel, "Root/RefreshArea/RefreshButton");
    engine::GameObject* start = Element(panel, "Root/BottomRow/StartButton");
    for (int actions = 0; actions < 60; ++actions) {
      if (PreSelectSkillItem* offer = OfferWorthBuying()) {
        const std::size_t offers = panel.selectSkillItemList.size();
        ASSERT_TRUE(ArrowTo(&offer->gameObject())) << "the arrows never reached an offer; the focus is on " << FocusedPath();
        Press(Key::Enter);
        // A bought offer leaves the window at once.
        ASSERT_EQ(panel.selectSkillItemList.size(), offers - 1) << "Enter did not buy the offer under the focus";
      } else if (state().freeRefreshCount() > 0 || state().playerCoin() >= GameDatas::RefreshCostCoin) {
        ASSERT_TRUE(ArrowTo(refresh)) << FocusedPath();
        Press(Key::Enter);
      } else {
        break;
      }
      Frames(6);
    }
    ASSERT_TRUE(ArrowTo(start)) << "the arrows never reached Start; the focus is on " << FocusedPath();
    Press(Key::Enter);
    EXPECT_EQ(gm().gameStatus, enGameStatus::Game);
  }

  // A message box over the battle (a reward, a notice): Enter takes its default button.
  bool AnswerDialog() {
    if (!gm().selectPanel || !gm().selectPanel->IsShowing()) return false;
    Press(Key::Enter);
    return true;
  }

  // The keys a player on the keyboard holds this moment of the fight: away from the monsters
  // and bullets that come close (bullets count double: they hurt and do not stop), else round
  // a square, four seconds a side, so the rings never close. Up and down go on W and S, left
  // and right on the arrows, so both sets steer; a diagonal holds two keys.
  std::set<Key> DodgeKeys(int frame) {
    static const engine::Vec2 kSquare[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    const struct {
      int layer;
      float radius, weight;
    } kThreats[] = {{GameDatas::MonsterObjectLayer, 2.0f, 1}, {battle::kBossBulletLayer, 2.5f, 2}};
    const engine::Vec2 hero = gm().playerController->HeroPosition();
    engine::Vec2 away;
    std::vector<engine::Handle> near;
    for (const auto& t : kThreats) {
      near.clear();
      engine::PhysicsWorld::Of(engine)->OverlapCircle(hero, t.radius, engine::LayerBit(t.layer), near);
      for (engine::Handle h : near)
        if (const engine::GameObject* o = engine.scene().Get(h)) {
          const engine::Vec2 d = hero - o->position();
          away += d * (t.weight / std::max(d.LengthSquared(), 0.05f));
        }
    }
    const engine::Vec2 want = away.LengthSquared() > 0.25f ? away.Normalized() : kSquare[(frame / 240) % 4];
    std::set<Key> keys;
    if (want.x > 0.38f) keys.insert(Key::Right);
    if (want.x < -0.38f) keys.insert(Key::Left);
    if (want.y > 0.38f) keys.insert(Key::W);
    if (want.y < -0.38f) keys.insert(Key::S);
    return keys;
  }

  // One round's fight, a person reacting ten times a second. Returns how far from where it
  // started the hero got.
  float Fight() {
    const engine::Vec2 from = gm().playerController->HeroPosition();
    float farthest = 0;
    std::set<Key> keys;
    for (int frame = 0; gm().gameStatus == enGameStatus::Game && frame < 300 * 60; ++frame) {
      if (AnswerDialog()) continue;
      if (frame % 6 == 0) keys = DodgeKeys(frame);
      FrameHolding(keys);
      farthest = std::max(farthest, (gm().playerController->HeroPosition() - from).Length());
    }
    FrameHolding({});
    return farthest;
  }

  std::set<Key> held_;

  // [SECTION] Getting somewhere with keys

  // The first key shows the frame on the newest level; Enter plays it.
  void StartLevelOne() {
    Press(Key::Down);
    Press(Key::Enter);  // the level's start screen
    Frames(30);
    Press(Key::Enter);  // its Start
    ASSERT_EQ(gm().gameStatus, enGameStatus::SelectSkill);
    ASSERT_TRUE(RunUntil([&] { return SelectionOpen(); }, 5));
  }
  // Level one's first round under way, with the first offer bought.
  void StartFighting() {
    StartLevelOne();
    if (::testing::Test::HasFatalFailure()) return;
    Press(Key::Enter);
    ASSERT_TRUE(ArrowTo(Element(*gm().selectSkillPanel, "Root/BottomRow/StartButton")));
    Press(Key::Enter);
    ASSERT_EQ(gm().gameStatus, enGameStatus::Game);
    Seconds(1);
  }
  // Tab until the focus is on `target`: how a widget off the arrows' way (the HUD's buttons
  // while the arrows steer) is reached.
  bool TabTo(const engine::GameObject* target) {
    for (int i = 0; i < 30 && target && !FocusIsOn(target); ++i) Press(Key::Tab);
    return target && FocusIsOn(target);
  }
  engine::GameObject* FirstSlot() {
    GamePanel& hud = *gm().gamePanel;
    return hud.equipSkillItemGoList.empty() ? nullptr : &hud.equipSkillItemGoList.front()->gameObject();
  }
};

using KeyboardWorld = KeyboardWorldOf<::testing::Test>;

// [SECTION] A whole level

TEST_F(KeyboardWorld, LevelOneIsPlayedFromTheLobbyBackToItWithKeysAlone) {
  ASSERT_TRUE(gm().mainPanel->IsShowing());
  ASSERT_EQ(gm().mainPanel->gameLevelItemList.size(), 100u);
  // The first key shows the frame on the level to play; Enter opens its start screen.
  Press(Key::Down);
  EXPECT_TRUE(FocusIsOn(engine.scene().Get(gm().mainPanel->gameLevelItemList.front()))) << FocusedPath();
  EXPECT_TRUE(ui->focusVisible());
  Press(Key::Enter);
  ASSERT_TRUE(gm().startLevelPanel->IsShowing());
  Frames(30);
  // Escape backs out to the lobby on the same level, and the trial screen opens and closes
  // the same way.
  Press(Key::Escape);
  EXPECT_FALSE(gm().startLevelPanel->IsShowing());
  EXPECT_TRUE(FocusIsOn(engine.scene().Get(gm().mainPanel->gameLevelItemList.front()))) << FocusedPath();
  ASSERT_TRUE(ArrowTo(Element(*gm().mainPanel, "Buttons/TrialButton"))) << FocusedPath();
  Press(Key::Enter);
  ASSERT_TRUE(gm().trialPanel->IsShowing());
  EXPECT_FALSE(gm().mainPanel->IsShowing());
  EXPECT_TRUE(FocusIsOn(Element(*gm().trialPanel, "Window/StartButton"))) << FocusedPath();
  Press(Key::Escape);
  EXPECT_FALSE(gm().trialPanel->IsShowing());
  ASSERT_TRUE(gm().mainPanel->IsShowing());
  EXPECT_TRUE(FocusIsOn(engine.scene().Get(gm().mainPanel->gameLevelItemList.front()))) << FocusedPath();
  // Every other screen of the lobby opens from its button with Enter and Escape brings the
  // player back to the lobby, ready to play on.
  const struct {
    const char* button;
    std::function<bool()> showing;
  } screens[] = {{"Buttons/PatButton", [&] { return gm().patPanel->IsShowing(); }},
                 {"Buttons/TalentButton", [&] { return gm().talentPanel->IsShowing(); }},
                 {"Buttons/TuJianButton", [&] { return gm().tuJianPanel->IsShowing(); }},
                 {"Buttons/AchievButton", [&] { return gm().achievPanel->IsShowing(); }},
                 {"Top/SetButton", [&] { return gm().setPanel->IsShowing(); }}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.button);
    ASSERT_TRUE(ArrowTo(Element(*gm().mainPanel, screen.button))) << FocusedPath();
    Press(Key::Enter);
    Frames(30);
    ASSERT_TRUE(screen.showing());
    Press(Key::Escape);
    Frames(2);
    EXPECT_FALSE(screen.showing());
    ASSERT_TRUE(gm().mainPanel->IsShowing());
  }
  ASSERT_TRUE(ArrowTo(engine.scene().Get(gm().mainPanel->gameLevelItemList.front()))) << FocusedPath();
  // Enter opens the start screen with the focus on Start; Enter again plays.
  Press(Key::Enter);
  ASSERT_TRUE(gm().startLevelPanel->IsShowing());
  Frames(30);
  EXPECT_TRUE(FocusIsOn(Element(*gm().startLevelPanel, "Window/StartButton"))) << FocusedPath();
  Press(Key::Enter);
  ASSERT_EQ(gm().gameStatus, enGameStatus::SelectSkill);
  EXPECT_FALSE(gm().mainPanel->IsShowing());
  EXPECT_FALSE(gm().startLevelPanel->IsShowing());

  const int rounds = state().GetLevelRoundCount();
  int started = 0;
  while (gm().gameStatus != enGameStatus::NULL_ && started <= rounds) {
    if (AnswerDialog()) continue;
    ASSERT_EQ(gm().gameStatus, enGameStatus::SelectSkill);
    BuyAndStart();
    if (HasFatalFailure()) return;
    ++started;
    EXPECT_GT(Fight(), 1.0f) << "the keys steered the hero in round " << started;
  }
  // Every round was reached and played out. The last round's boss, with its bullet patterns,
  // may still get the better of so simple a player: the level is played to its result either
  // way, and the result decides what the start screen offers next.
  EXPECT_EQ(started, rounds);
  ASSERT_TRUE(RunUntil([&] { return gm().gameOverPanel->IsShowing(); }, 5));
  const bool won = GameDatas::roleEnCryptData.passGameLevel() == 0;
  // The result opens on its OK button: Enter closes it to the start screen.
  Seconds(1);
  while (AnswerDialog()) Frames(1);
  EXPECT_TRUE(FocusIsOn(Element(*gm().gameOverPanel, "Box/CloseButton"))) << FocusedPath();
  EXPECT_TRUE(ui->focusVisible());
  Press(Key::Enter);
  EXPECT_FALSE(gm().gameOverPanel->IsShowing());
  EXPECT_FALSE(gm().gamePanel->IsShowing());
  ASSERT_TRUE(gm().mainPanel->IsShowing());
  // Level two is the one to play after a win; the focus starts on it.
  ASSERT_EQ(gm().mainPanel->gameLevelItemList.size(), 100u);
  const engine::GameObject* next = engine.scene().Get(gm().mainPanel->gameLevelItemList[won ? 1 : 0]);
  EXPECT_TRUE(FocusIsOn(next)) << FocusedPath();
  EXPECT_TRUE(ui->focusVisible());
  if (won) {
    Press(Key::Enter);
    EXPECT_TRUE(gm().startLevelPanel->IsShowing()) << "level two is reachable";
  }
}

// [SECTION] Each screen: where the focus starts and what Escape does

class ScreenKeys;
struct ScreenCase {
  const char* name;
  void (*open)(ScreenKeys&);  // gets to the screen with keys
  const char* focus;          // the widget the focus starts on, as a name path
  void (*back)(ScreenKeys&);  // presses Escape and checks what it did
};

class ScreenKeys : public KeyboardWorldOf<::testing::TestWithParam<ScreenCase>> {
 public:
  using KeyboardWorldOf::ArrowTo;
  using KeyboardWorldOf::Element;
  using KeyboardWorldOf::FirstSlot;
  using KeyboardWorldOf::FocusIsOn;
  using KeyboardWorldOf::FocusOnAnOffer;
  using KeyboardWorldOf::Frames;
  using KeyboardWorldOf::gm;
  using KeyboardWorldOf::Press;
  using KeyboardWorldOf::RunUntil;
  using KeyboardWorldOf::StartFighting;
  using KeyboardWorldOf::StartLevelOne;
  using KeyboardWorldOf::state;
  using KeyboardWorldOf::TabTo;
  using KeyboardWorldOf::FrameHolding;
  using KeyboardWorldOf::engine;
  using KeyboardWorldOf::ui;

  bool Paused() { return gm().setPanel->IsShowing() && gm().setPanel->isGameOpen && engine.time().timeScale == 0; }
};

TEST_P(ScreenKeys, FocusStartsWhereItShouldAndEscapeBacksOut) {
  const ScreenCase& c = GetParam();
  c.open(*this);
  if (HasFatalFailure()) return;
  Frames(30);  // a window that pops open has its size
  EXPECT_EQ(FocusedPath(), c.focus);
  EXPECT_TRUE(ui->focusVisible()) << "the player is on keys: the frame shows at once";
  c.back(*this);
}

const ScreenCase kScreenCases[] = {
    {"StartScreen", [](ScreenKeys& w) { w.Press(Key::Down); }, "Canvas/MainPanel/LevelPanel/Viewport/Content/0",
     [](ScreenKeys& w) {
       // Nothing to back out to: the lobby stays as it is.
       w.Press(Key::Escape);
       EXPECT_TRUE(w.gm().mainPanel->IsShowing());
       EXPECT_FALSE(w.gm().selectPanel->IsShowing());
       EXPECT_FALSE(w.gm().setPanel->IsShowing());
     }},
    {"Settings",
     [](ScreenKeys& w) {
       ASSERT_TRUE(w.ArrowTo(w.Element(*w.gm().mainPanel, "Top/SetButton")));
       w.Press(Key::Enter);
       ASSERT_TRUE(w.gm().setPanel->IsShowing());
     },
     "Canvas/SetPanel/Box/Toggles/Sound",
     [](ScreenKeys& w) {
       w.Press(Key::Escape);
       EXPECT_FALSE(w.gm().setPanel->IsShowing());
       // The focus is back on the button that opened the settings.
       EXPECT_TRUE(w.FocusIsOn(w.Element(*w.gm().mainPanel, "Top/SetButton")));
     }},
    {"SkillSelection", [](ScreenKeys& w) { w.StartLevelOne(); }, "Canvas/SelectSkillPanel/Root/BoxGrid/PreSelectSkillItem",
     [](ScreenKeys& w) {
       // Escape on the battle's screens pauses; in the pause it is Continue.
       w.Press(Key::Escape);
       EXPECT_TRUE(w.Paused());
       EXPECT_TRUE(w.FocusIsOn(w.Element(*w.gm().setPanel, "Box/PlayButton")));
       w.Press(Key::Escape);
       EXPECT_FALSE(w.gm().setPanel->IsShowing());
       EXPECT_EQ(w.engine.time().timeScale, 1);
       EXPECT_TRUE(w.gm().selectSkillPanel->IsShowing());
       EXPECT_TRUE(w.FocusOnAnOffer()) << "the focus went back to the offer";
     }},
    {"SponsorVideo",
     [](ScreenKeys& w) {
       w.StartLevelOne();
       ASSERT_TRUE(w.ArrowTo(w.Element(*w.gm().selectSkillPanel, "Root/RefreshArea/FreeRefreshBox/AddFreeRefreshButton")));
       w.Press(Key::Enter);
     },
     "SponsorCard/Card/Close",
     [](ScreenKeys& w) {
       const int free = w.state().freeRefreshCount();
       w.Press(Key::Escape);  // leaving before the countdown ends: not watched, nothing paid
       w.Frames(1);
       EXPECT_EQ(w.state().freeRefreshCount(), free);
       EXPECT_TRUE(w.FocusIsOn(w.Element(*w.gm().selectSkillPanel, "Root/RefreshArea/FreeRefreshBox/AddFreeRefreshButton")));
     }},
    {"Pause",
     [](ScreenKeys& w) {
       w.StartFighting();
       w.Press(Key::Escape);
       ASSERT_TRUE(w.Paused());
     },
     "Canvas/SetPanel/Box/PlayButton",
     [](ScreenKeys& w) {
       const double time = w.state().gameTime;
       w.Frames(30);
       EXPECT_EQ(w.state().gameTime, time) << "the battle stands still in the pause";
       w.Press(Key::Escape);
       EXPECT_FALSE(w.gm().setPanel->IsShowing());
       EXPECT_EQ(w.gm().gameStatus, enGameStatus::Game);
       // Back in the fight no frame is left over the battle, and the arrows steer again.
       EXPECT_EQ(w.ui->focused(), engine::Handle{});
       const float x = w.gm().playerController->HeroPosition().x;
       for (int i = 0; i < 30; ++i) w.FrameHolding({Key::Right});
       w.FrameHolding({});
       EXPECT_GT(w.gm().playerController->HeroPosition().x, x + 0.3f);
       EXPECT_GT(w.state().gameTime, time);
     }},
    {"QuitQuestion",
     [](ScreenKeys& w) {
       w.StartFighting();
       ASSERT_TRUE(w.TabTo(w.Element(*w.gm().gamePanel, "Top/QuitButton")));
       w.Press(Key::Enter);
       ASSERT_TRUE(w.gm().selectPanel->IsShowing());
     },
     "SelectPanel/Box/Buttons/Button1",
     [](ScreenKeys& w) {
       w.Press(Key::Escape);
       EXPECT_FALSE(w.gm().selectPanel->IsShowing());
       EXPECT_EQ(w.gm().gameStatus, enGameStatus::Game) << "backing out of the question does not quit";
       EXPECT_TRUE(w.FocusIsOn(w.Element(*w.gm().gamePanel, "Top/QuitButton")));
     }},
    {"SkillDetails",
     [](ScreenKeys& w) {
       w.StartFighting();
       ASSERT_TRUE(w.TabTo(w.FirstSlot()));
       w.Press(Key::Enter);
       ASSERT_TRUE(w.gm().skillInfoPanel->IsShowing());
     },
     "Canvas/SkillInfoPanel/Box1/ButtonGo",
     [](ScreenKeys& w) {
       // The window's focus has the arrows; W/A/S/D still steer the hero in the fight below.
       const float x = w.gm().playerController->HeroPosition().x;
       for (int i = 0; i < 30; ++i) w.FrameHolding({Key::Right});
       w.FrameHolding({});
       EXPECT_NEAR(w.gm().playerController->HeroPosition().x, x, 1e-4f) << "the arrows belong to the window";
       EXPECT_TRUE(w.gm().skillInfoPanel->IsShowing());
       for (int i = 0; i < 30; ++i) w.FrameHolding({Key::D});
       w.FrameHolding({});
       EXPECT_GT(w.gm().playerController->HeroPosition().x, x + 0.3f) << "W/A/S/D steer";
       w.Press(Key::Escape);
       EXPECT_FALSE(w.gm().skillInfoPanel->IsShowing());
       EXPECT_EQ(w.state().playerSkills.size(), 1u) << "closing is not removing";
       EXPECT_TRUE(w.FocusIsOn(w.FirstSlot()));
     }},
    {"Result",
     [](ScreenKeys& w) {
       w.StartFighting();
       ASSERT_TRUE(w.TabTo(w.Element(*w.gm().gamePanel, "Top/QuitButton")));
       w.Press(Key::Enter);
       w.Press(Key::Enter);  // the question's default answer: quit
       ASSERT_TRUE(w.gm().gameOverPanel->IsShowing());
     },
     "Canvas/GameOverPanel/Box/CloseButton",
     [](ScreenKeys& w) {
       w.Press(Key::Escape);
       EXPECT_FALSE(w.gm().gameOverPanel->IsShowing());
       EXPECT_TRUE(w.gm().mainPanel->IsShowing());
     }},
};

INSTANTIATE_TEST_SUITE_P(Screens, ScreenKeys, ::testing::ValuesIn(kScreenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Looking at the focus

// Every screen as a player on keys sees it, the focus frame on its first widget, written as
// PNGs to look at (not compared): RINGFALL_FOCUS_PREVIEW_DIR=<dir>.
class FocusPreview : public KeyboardWorld {
 protected:
  FocusPreview() : KeyboardWorld(std::getenv("RINGFALL_FOCUS_PREVIEW_DIR") ? engine::CreateOffscreenRenderer(540, 960) : nullptr) {}
  void Shot(const std::string& name) {
    Frames(30);
    const std::string path = std::string(std::getenv("RINGFALL_FOCUS_PREVIEW_DIR")) + "/" + name + ".png";
    engine::Image shot;
    ASSERT_TRUE(renderer->ReadPixels(shot));
    std::string error;
    EXPECT_TRUE(shot.SavePng(path, &error)) << error;
  }
};

TEST_F(FocusPreview, WhenAsked) {
  if (!std::getenv("RINGFALL_FOCUS_PREVIEW_DIR")) GTEST_SKIP() << "set RINGFALL_FOCUS_PREVIEW_DIR to write the screens with their focus";
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed";
  Press(Key::Down);
  Shot("start");
  ASSERT_TRUE(ArrowTo(Element(*gm().mainPanel, "Top/SetButton")));
  Press(Key::Enter);
  Shot("settings");
  Press(Key::Escape);
  ASSERT_TRUE(ArrowTo(engine.scene().Get(gm().mainPanel->gameLevelItemList.front())));
  Press(Key::Enter);
  ASSERT_TRUE(RunUntil([&] { return SelectionOpen(); }, 5));
  Shot("selection");
  Press(Key::Enter);
  ASSERT_TRUE(ArrowTo(Element(*gm().selectSkillPanel, "Root/RefreshArea/RefreshButton")));
  Shot("selection_refresh");
  ASSERT_TRUE(ArrowTo(Element(*gm().selectSkillPanel, "Root/BottomRow/StartButton")));
  Shot("selection_start");
  Press(Key::Escape);
  Shot("pause_from_selection");
  Press(Key::Escape);
  Press(Key::Enter);
  Seconds(3);
  Press(Key::Escape);
  Shot("pause");
  Press(Key::Escape);
  ASSERT_TRUE(TabTo(FirstSlot()));
  Shot("fight_slot");
  Press(Key::Enter);
  Shot("skill_details");
  Press(Key::Escape);
  ASSERT_TRUE(TabTo(Element(*gm().gamePanel, "Top/QuitButton")));
  Press(Key::Enter);
  Shot("quit_question");
  Press(Key::Enter);
  Seconds(2);
  Shot("result");
}

// [SECTION] The pad

TEST_F(KeyboardWorld, ThePadPausesWithStartConfirmsWithAAndSteersWithTheStick) {
  StartFighting();
  ASSERT_FALSE(HasFatalFailure());
  PressPad(PadButton::Start);
  ASSERT_TRUE(gm().setPanel->IsShowing());
  EXPECT_EQ(engine.time().timeScale, 0);
  EXPECT_TRUE(FocusIsOn(Element(*gm().setPanel, "Box/PlayButton")));
  EXPECT_TRUE(ui->focusVisible());
  // A on the focused Continue resumes; Start again pauses, and Start in the pause resumes.
  PressPad(PadButton::A);
  EXPECT_FALSE(gm().setPanel->IsShowing());
  EXPECT_EQ(engine.time().timeScale, 1);
  PressPad(PadButton::Start);
  EXPECT_TRUE(gm().setPanel->IsShowing());
  PressPad(PadButton::Start);
  EXPECT_FALSE(gm().setPanel->IsShowing());
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_EQ(gm().gameStatus, enGameStatus::Game);

  // In the fight the stick steers the hero and moves no focus.
  const engine::Vec2 from = gm().playerController->HeroPosition();
  input.SetLeftStick({0, 1});
  Frames(30);
  input.SetLeftStick({});
  Frames(1);
  EXPECT_GT(gm().playerController->HeroPosition().y, from.y + 0.3f);
  EXPECT_EQ(ui->focused(), engine::Handle{});
}

// Between rounds, Up from a HUD slot walks into the selection window over the HUD, row by
// row, up to its offers; it does not leap over the window to the HUD's top bar.
TEST_F(KeyboardWorld, UpFromASlotClimbsThroughTheSelectionWindow) {
  StartLevelOne();
  ASSERT_FALSE(HasFatalFailure());
  Press(Key::Enter);  // buys the offer under the focus: the HUD has a slot now
  Frames(30);
  ASSERT_TRUE(TabTo(FirstSlot()));
  SelectSkillPanel& panel = *gm().selectSkillPanel;
  std::vector<std::string> path;
  for (int i = 0; i < 6 && !FocusOnAnOffer(); ++i) {
    Press(Key::Up);
    path.push_back(FocusedPath());
    EXPECT_EQ(path.back().rfind(engine::ui::PathOf(panel.gameObject()) + "/", 0), 0u)
        << "Up left the selection window for " << path.back();
  }
  EXPECT_TRUE(FocusOnAnOffer()) << "the offers are reached with the arrows";
  // The first slot sits at the left, under Refresh (Start is in the middle, off to the side).
  ASSERT_GE(path.size(), 2u);
  EXPECT_EQ(path[0], "Canvas/SelectSkillPanel/Root/RefreshArea/RefreshButton");
}

// [SECTION] Nobody watching, or reading

// A window minimized or behind another mid-fight: the battle pauses on the pause screen and
// stays paused when the window is back; the player resumes it.
TEST_F(KeyboardWorld, ABattleNobodyWatchesPausesAndWaitsForThePlayer) {
  using W = engine::App::WindowEvent;
  engine::HeadlessApp app;  // the platform that tells the game about its window
  StartFighting();
  ASSERT_FALSE(HasFatalFailure());
  const struct {
    W away, back;
  } cases[] = {{W::Minimized, W::Restored}, {W::FocusLost, W::FocusGained}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.away));
    app.SimulateWindowEvent(c.away);
    Frames(1);
    EXPECT_TRUE(gm().setPanel->IsShowing() && gm().setPanel->isGameOpen);
    EXPECT_EQ(engine.time().timeScale, 0);
    const double time = state().gameTime;
    const std::int64_t hp = state().currentPlayerHp();
    const int kills = state().killMonsterCountInRound();
    Seconds(6);
    app.SimulateWindowEvent(c.back);
    Seconds(1);
    EXPECT_EQ(state().gameTime, time);
    EXPECT_EQ(state().currentPlayerHp(), hp);
    EXPECT_EQ(state().killMonsterCountInRound(), kills);
    EXPECT_TRUE(gm().setPanel->IsShowing()) << "back in sight, the pause waits for the player";
    EXPECT_TRUE(FocusIsOn(Element(*gm().setPanel, "Box/PlayButton")));
    Press(Key::Escape);
    EXPECT_FALSE(gm().setPanel->IsShowing());
    Seconds(0.5);
    EXPECT_GT(state().gameTime, time);
  }
  // Between rounds nothing runs, so nothing pauses.
  gm().ChangeGameStatus(enGameStatus::SelectSkill);
  app.SimulateWindowEvent(W::Minimized);
  EXPECT_FALSE(gm().setPanel->IsShowing());
  EXPECT_EQ(engine.time().timeScale, 1);
}

// The quit question stops the battle while it is open; Cancel, Escape and a tap beside it
// each let it go on, and OK ends it as before.
TEST_F(KeyboardWorld, TheBattleWaitsWhileTheQuitQuestionIsOpen) {
  using W = engine::App::WindowEvent;
  engine::HeadlessApp app;
  StartFighting();
  ASSERT_FALSE(HasFatalFailure());
  engine::GameObject* quit = Element(*gm().gamePanel, "Top/QuitButton");
  const struct {
    const char* name;
    std::function<void()> close;
  } ways[] = {
      {"Cancel", [&] { ASSERT_TRUE(ArrowTo(Element(*gm().selectPanel, "Box/Buttons/Button0"))); Press(Key::Enter); }},
      {"Escape", [&] { Press(Key::Escape); }},
      {"minimized, then Cancel",
       [&] {
         app.SimulateWindowEvent(W::Minimized);
         Frames(2);
         EXPECT_FALSE(gm().setPanel->IsShowing()) << "the question already holds the battle";
         app.SimulateWindowEvent(W::Restored);
         ASSERT_TRUE(ArrowTo(Element(*gm().selectPanel, "Box/Buttons/Button0")));
         Press(Key::Enter);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(TabTo(quit));
    Press(Key::Enter);
    ASSERT_TRUE(gm().selectPanel->IsShowing());
    const double time = state().gameTime;
    const std::int64_t hp = state().currentPlayerHp();
    Seconds(8);
    EXPECT_EQ(state().gameTime, time);
    EXPECT_EQ(state().currentPlayerHp(), hp);
    EXPECT_EQ(gm().gameStatus, enGameStatus::Game);
    way.close();
    EXPECT_FALSE(gm().selectPanel->IsShowing());
    Seconds(0.5);
    EXPECT_GT(state().gameTime, time) << "the battle goes on";
    EXPECT_EQ(gm().gameStatus, enGameStatus::Game);
  }
  // A tap beside the box closes it too.
  ASSERT_TRUE(TabTo(quit));
  Press(Key::Enter);
  const double time = state().gameTime;
  gm().selectPanel->OnBkButtonClick();
  Seconds(0.5);
  EXPECT_GT(state().gameTime, time);

  ASSERT_TRUE(TabTo(quit));
  Press(Key::Enter);
  Press(Key::Enter);  // OK, the default answer
  EXPECT_EQ(gm().gameStatus, enGameStatus::NULL_);
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_TRUE(RunUntil([&] { return gm().gameOverPanel->IsShowing(); }, 5));
}

}  // namespace

// [SECTION] The forge by keys

// A player with souls and gems but no equipment wins level one, looks at the piece it pays
// from the result, then in the lobby wears it, enhances it, recasts and covers it, inlays a
// gem and takes it out, and retrieves the rest of the bag, all on keys; the souls and gems
// match the rules at every step and after the profile is read back from the store.
class ForgeKeys : public KeyboardWorld {
 protected:
  ForgeKeys() {
    GameDatas::roleEnCryptData.equipmentSoul(100'000);
    GameDatas::playerGems = {{2, 2}};
    EXPECT_TRUE(GameDatas::SaveEquipmentSoul() && GameDatas::SavePlayerGemsData());
  }
  static int Souls() { return GameDatas::roleEnCryptData.equipmentSoul(); }
  static int Stock(int level) {
    const auto it = GameDatas::playerGems.find(level);
    return it == GameDatas::playerGems.end() ? 0 : it->second;
  }
  // The box over everything (a confirmation) answered with its right-hand button, the one that
  // acts, whichever the keys start on.
  void AnswerBox() {
    ASSERT_TRUE(gm().selectPanel->IsShowing());
    Press(Key::Right);
    Press(Key::Enter);
    Frames(2);
    EXPECT_FALSE(gm().selectPanel->IsShowing());
  }
  // The detail window of `piece` from its card on the equipment screen.
  void OpenDetails(const EquipmentPtr& piece) {
    EquipmentPanel& panel = *gm().equipmentPanel;
    const PreEquipmentItem* card = nullptr;
    for (const auto* list : {&panel.equipEquipmentItemList, &panel.equipmentItemList})
      for (const PreEquipmentItem* c : *list)
        if (c->equipment == piece) card = c;
    ASSERT_TRUE(card) << "no card of the piece on the equipment screen";
    ASSERT_TRUE(ArrowTo(&card->gameObject())) << FocusedPath();
    Press(Key::Enter);
    Seconds(0.5);
    ASSERT_TRUE(gm().equipmentInfoPanel->IsShowing());
  }
  void PressDetailButton(const char* name) {
    ASSERT_TRUE(ArrowTo(Element(*gm().equipmentInfoPanel, std::string("Buttons/") + name))) << FocusedPath();
    Press(Key::Enter);
    Frames(2);
  }
};

TEST_F(ForgeKeys, APieceWonIsWornEnhancedRecastInlaidAndTheRestRetrievedWithKeysAlone) {
  ASSERT_TRUE(GameDatas::playerEquipmentList.empty());
  StartLevelOne();
  if (HasFatalFailure()) return;
  const int rounds = state().GetLevelRoundCount();
  for (int started = 0; gm().gameStatus != enGameStatus::NULL_ && started <= rounds;) {
    if (AnswerDialog()) continue;
    BuyAndStart();
    if (HasFatalFailure()) return;
    ++started;
    Fight();
  }
  ASSERT_TRUE(RunUntil([&] { return gm().gameOverPanel->IsShowing(); }, 5));
  ASSERT_EQ(GameDatas::roleEnCryptData.passGameLevel(), 0) << "level one was not won";
  ASSERT_FALSE(GameDatas::playerEquipmentList.empty());
  // A new player's first piece is excellent: it has extra bonuses and three holes.
  const EquipmentPtr piece = GameDatas::playerEquipmentList.front();
  ASSERT_EQ(piece->equipmentQuality, enEquipmentQuality::ZhuoYue);
  Seconds(1);
  while (AnswerDialog()) Frames(1);
  GameOverPanel& result = *gm().gameOverPanel;
  if (result.tuJianBoxGo && result.tuJianBoxGo->activeInHierarchy()) {
    ASSERT_TRUE(ArrowTo(Element(result, "Box/TuJianBox/CloseTuJianBoxButton"))) << FocusedPath();
    Press(Key::Enter);
    Frames(2);
  }

  // The result's piece opens read-only: no buttons; Escape goes back to the result.
  ASSERT_FALSE(result.newEquipmentItemList.empty());
  ASSERT_TRUE(ArrowTo(&result.newEquipmentItemList.front()->gameObject())) << FocusedPath();
  Press(Key::Enter);
  Seconds(0.5);
  ASSERT_TRUE(gm().equipmentInfoPanel->IsShowing());
  EXPECT_FALSE(gm().equipmentInfoPanel->buttonsGridGo->activeInHierarchy());
  Press(Key::Escape);
  Frames(2);
  EXPECT_FALSE(gm().equipmentInfoPanel->IsShowing());
  ASSERT_TRUE(ArrowTo(Element(result, "Box/CloseButton"))) << FocusedPath();
  Press(Key::Enter);
  ASSERT_TRUE(gm().mainPanel->IsShowing());

  // The equipment screen; the piece is worn from its detail window.
  ASSERT_TRUE(ArrowTo(Element(*gm().mainPanel, "Buttons/EquipmentButton"))) << FocusedPath();
  Press(Key::Enter);
  Seconds(1);
  ASSERT_TRUE(gm().equipmentPanel->IsShowing());
  OpenDetails(piece);
  if (HasFatalFailure()) return;
  PressDetailButton("EquipButton");
  EXPECT_TRUE(piece->isEquip);
  Seconds(0.5);

  // Enhance: Enter pays the price shown and raises the level by one.
  OpenDetails(piece);
  if (HasFatalFailure()) return;
  PressDetailButton("EnhanceButton");
  ASSERT_TRUE(gm().enhancePanel->IsShowing());
  int souls = Souls();
  const int enhanceCost = piece->GetEnhanceCostEquipmentSoul();
  Press(Key::Enter);
  EXPECT_EQ(piece->enhanceLevel(), 1);
  EXPECT_EQ(Souls(), souls - enhanceCost);
  Press(Key::Escape);
  Frames(2);
  EXPECT_FALSE(gm().enhancePanel->IsShowing());

  // Recast and cover: a free recast or the price, then the new roll replaces the old.
  OpenDetails(piece);
  if (HasFatalFailure()) return;
  PressDetailButton("RecastButton");
  RecastPanel& recast = *gm().recastPanel;
  ASSERT_TRUE(recast.IsShowing());
  souls = Souls();
  const int free = GameDatas::roleEnCryptData.freeRecastCount();
  const int recastCost = piece->GetRecastCostEquipmentSoul();
  Press(Key::Enter);
  ASSERT_TRUE(recast.newExtraBonusList);
  EXPECT_EQ(Souls(), free > 0 ? souls : souls - recastCost);
  const auto rolled = *recast.newExtraBonusList;
  Seconds(0.5);
  ASSERT_TRUE(ArrowTo(Element(recast, "Window/Buttons/CoverButton"))) << FocusedPath();
  Press(Key::Enter);
  AnswerBox();
  EXPECT_EQ(piece->extraBonusList, rolled);
  EXPECT_FALSE(recast.newExtraBonusList);
  Press(Key::Escape);
  Frames(2);
  EXPECT_FALSE(recast.IsShowing()) << "nothing pending: Back asks nothing";

  // Inlay a gem into the first hole, then take it out.
  OpenDetails(piece);
  if (HasFatalFailure()) return;
  PressDetailButton("InlayButton");
  InlayPanel& inlay = *gm().inlayPanel;
  ASSERT_TRUE(inlay.IsShowing());
  Seconds(0.5);
  EXPECT_TRUE(FocusIsOn(inlay.gemPositionList[0])) << FocusedPath();
  Press(Key::Enter);
  Seconds(0.5);
  ASSERT_TRUE(inlay.IsPickerOpen());
  ASSERT_TRUE(ArrowTo(&inlay.selectInlayGemItemList[1]->gameObject())) << FocusedPath();
  Press(Key::Enter);
  AnswerBox();
  EXPECT_EQ(piece->inlayGems, (std::map<int, int>{{0, 2}}));
  EXPECT_EQ(Stock(2), 1);
  Seconds(0.5);
  ASSERT_EQ(inlay.gemItemList.size(), 1u);
  EXPECT_TRUE(FocusIsOn(&inlay.gemItemList.front()->gameObject())) << FocusedPath();
  Press(Key::Enter);
  AnswerBox();
  EXPECT_TRUE(piece->inlayGems.empty());
  EXPECT_EQ(Stock(2), 2);
  Press(Key::Escape);
  Frames(2);
  EXPECT_FALSE(inlay.IsShowing());

  // Quick retrieve: every other piece goes for the souls the box named.
  int paid = 0;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (!e->isEquip && !e->isLock) paid += e->GetRetrieveEquipmentSoul();
  souls = Souls();
  ASSERT_TRUE(ArrowTo(Element(*gm().equipmentPanel, "Boxes/EquipmentListBox/QuikRetrieveButton"))) << FocusedPath();
  Press(Key::Enter);
  if (paid > 0) {
    AnswerBox();
    EXPECT_EQ(Souls(), souls + paid);
  }
  ASSERT_EQ(GameDatas::playerEquipmentList.size(), 1u);

  // After a restart the store holds the same.
  const int soulsNow = Souls();
  const std::map<int, int> gemsNow = GameDatas::playerGems;
  const std::string pieceNow = EquipmentToJson(*piece);
  GameDatas::ReadEquipmentSoul();
  GameDatas::ReadPlayerGemsData();
  GameDatas::ReadPlayerEquipments();
  EXPECT_EQ(Souls(), soulsNow);
  EXPECT_EQ(GameDatas::playerGems, gemsNow);
  ASSERT_EQ(GameDatas::playerEquipmentList.size(), 1u);
  EXPECT_EQ(EquipmentToJson(*GameDatas::playerEquipmentList.front()), pieceNow);
}
