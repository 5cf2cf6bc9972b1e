// A new player's first hour against our real server on loopback, played only with what a
// player's hands do: taps at the middle of what they would tap (it must be showing and the tap
// must reach it through the UI's own hit testing), keys where they type, and in battle the bot
// steering while the skill choices and Start are taps. The profile lives in a real store in a
// temporary folder; after each stage it is read back from there, and once the game is closed
// and opened again in the middle of the tutorial.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameSceneRig.h"
#include "QuillCommonDll/PlayerMatchRecord.h"
#include "battle/GameManager.h"
#include "battle/ZhanDouDatas.h"
#include "core/CommonDefine.h"
#include "core/Equipment.h"
#include "core/GameDatas.h"
#include "core/GameRandom.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/headless/NullRenderer.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "online/MatchPanel.h"
#include "online/PreMatchItem.h"
#include "online/PreRankItem.h"
#include "online/RankPanel.h"
#include "online/SelectShengFenPanel.h"
#include "online/StartMatchPanel.h"
#include "platform/app/RuntimeParts.h"
#include "platform/app/Seams.h"
#include "platform/app/bot/BattleBot.h"
#include "rules/AchievPanel.h"
#include "rules/PreAchievItem.h"
#include "rules/PatPanel.h"
#include "rules/TalentPanel.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/EquipmentInfoPanel.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/InitNetworkPanel.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/PreEquipmentItem.h"
#include "screens/lobby/PreZhiDaoItem.h"
#include "screens/lobby/PromptPanel.h"
#include "screens/lobby/SelectPanel.h"
#include "screens/lobby/StartLevelPanel.h"
#include "screens/lobby/TrialPanel.h"
#include "screens/lobby/ZhiDaoPanel.h"
#include "server/ServerHarness.h"

namespace {

namespace st = ringfall::server::testing;
using engine::GameObject;
using engine::ui::Find;

constexpr const char* kTestCryptKey = "TestKey-16-chars";
constexpr int kSeededRuns = 3;
st::ServerProcess* server = nullptr;
std::string serverWhy;

// What the store holds of the player, read back through the game's own reads.
struct Profile {
  int passGameLevel = -1;
  int gold = 0;
  int talentLevel = 0;
  bool hasPet = false;
  enZhiDao zhiDao = enZhiDao::NULL_;
  std::multiset<int> worn;  // equipment ids
  int claimedAchievs = 0;
  int trialMaxRound = 0;
  std::string nickName;
  int soul = 0;
  int tiLi = 0;
  int matchEnergy = 0;
  int country = -1;
  std::map<int, int> gems;
  std::vector<std::string> bag;  // every piece as it is saved, worn or not

  static Profile OfMemory() {
    Profile p;
    p.passGameLevel = GameDatas::roleEnCryptData.passGameLevel();
    p.gold = GameDatas::roleEnCryptData.playerGold();
    p.talentLevel = GameDatas::roleEnCryptData.playerTalentLevel();
    p.hasPet = GameDatas::rolePatData.has_value();
    p.zhiDao = GameDatas::currentZhiDao;
    for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
      if (e && e->isEquip) p.worn.insert(e->equipmentId);
    for (const auto& [id, status] : GameDatas::playerAchievStatus) p.claimedAchievs += status == enAchievStatus::Finish;
    p.trialMaxRound = GameDatas::trialMaxRound;
    p.nickName = GameDatas::nickName;
    p.soul = GameDatas::roleEnCryptData.equipmentSoul();
    p.tiLi = GameDatas::roleEnCryptData.playerTiLi();
    p.matchEnergy = GameDatas::matchShengYuCiShu;
    p.country = GameDatas::playerCountryId;
    p.gems = GameDatas::playerGems;
    for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
      if (e) p.bag.push_back(EquipmentToJson(*e));
    return p;
  }
  // Reads every value again from the store (what a restart would see) and returns it; the
  // running game keeps its own values (and the very objects its screens hold).
  static Profile OfStore() {
    const gamedatas_detail::Profile running = gamedatas_detail::profile;
    GameDatas::ReadPassGameLevel();
    GameDatas::ReadPlayerGold();
    GameDatas::ReadPlayerTalentLevel();
    GameDatas::ReadRolePatData();
    GameDatas::ReadCurrentZhiDao();
    GameDatas::ReadPlayerEquipments();
    GameDatas::ReadAchievStatus();
    GameDatas::ReadTrialMaxRound();
    GameDatas::ReadNickName();
    GameDatas::ReadEquipmentSoul();
    GameDatas::ReadPlayerTiLi();
    GameDatas::ReadMatchShengYuCiShu();
    GameDatas::ReadPlayerCountry();
    GameDatas::ReadPlayerGemsData();
    const Profile stored = OfMemory();
    gamedatas_detail::profile = running;
    return stored;
  }
  std::string Describe() const {
    std::ostringstream s;
    s << "passed level " << passGameLevel << ", gold " << gold << ", talent " << talentLevel << ", pet "
      << (hasPet ? "yes" : "no") << ", tutorial " << ZhiDaoName(zhiDao) << ", worn " << worn.size()
      << ", claimed achievements " << claimedAchievs << ", best trial round " << trialMaxRound << ", nickname \""
      << nickName << "\", soul " << soul << ", stamina " << tiLi << ", match energy " << matchEnergy << ", country "
      << country << ", gem kinds " << gems.size() << ", pieces " << bag.size();
    return s.str();
  }
  bool operator==(const Profile&) const = default;
};
void PrintTo(const Profile& p, std::ostream* os) { *os << p.Describe(); }

class FirstHourAgainstServer : public ::testing::Test, protected gamescene::GameSceneRig {
 protected:
  static void SetUpTestSuite() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    // Battles run hundreds of times faster than a player's: the server's limits per player
    // (an upload every half minute, a few analytics events a second) are lifted.
    const std::string config =
        std::string(R"({"signKeys":{"13":")") + st::kKey13 + R"("},"minProtocolVersion":13,"cryptKey":")" +
        kTestCryptKey + R"(","threads":2,"rateLimits":{"address":{"perSecond":100000,"burst":100000},)"
                        R"("0":{"perSecond":100000,"burst":100000},"1":{"perSecond":100000,"burst":100000},)"
                        R"("2":{"perSecond":100000,"burst":100000},"3":{"perSecond":100000,"burst":100000},)"
                        R"("4":{"perSecond":100000,"burst":100000}}})";
    server = new st::ServerProcess(config);
    // The pool of stage 1 holds the bot's recorded runs before the first player comes.
    if (!SeedPool(config, &serverWhy) || !server->Start(&serverWhy)) {
      delete server;
      server = nullptr;
    }
  }
  static bool SeedPool(const std::string& config, std::string* why) {
    const std::filesystem::path file = std::filesystem::path(server->dataDir()).parent_path() / "seed-config.json";
    std::filesystem::create_directories(server->dataDir());
    std::ofstream(file) << config;
    const std::string command = std::string(RINGFALL_SERVER_BINARY) + " seed --stages 1-1 --per-stage " +
                                std::to_string(kSeededRuns) + " --data " + server->dataDir() + " --config " +
                                file.string() + " 2>&1";
    std::string output;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return (*why = "cannot run " + command, false);
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    const int status = ::pclose(p);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        output.find("stage 1: " + std::to_string(kSeededRuns) + " stored") == std::string::npos)
      return (*why = "the pool was not seeded: " + output, false);
    return true;
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(server, nullptr) << "the game server of this test did not start: " << serverWhy;
    dataDir_ = std::filesystem::temp_directory_path() /
               ("ringfall-firsthour-" + std::to_string(::getpid()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dataDir_);
    // The game finds its data folder and its server as an installed game would: by the
    // environment, over the shipped settings. The server reads equipment with the key the
    // game's tests scramble it with.
    const std::string base = "http://" + server->host() + ":" + std::to_string(server->port()) + "/";
    SetEnv("RINGFALL_DATA_DIR", dataDir_.string());
    SetEnv("RINGFALL_CRYPT_KEY", kTestCryptKey);
    SetEnv("RINGFALL_SERVER_BASE_URL", base);
    SetEnv("RINGFALL_REQUEST_SIGN_KEY", st::kKey13);
    SetEnv("RINGFALL_NETWORK_PROBE_URL_A", base + "ping");
    SetEnv("RINGFALL_NETWORK_PROBE_URL_B", base + "ServerConfig.txt");
    SetEnv("RINGFALL_TIME_SERVICE_URL", base + "checktime?otype=xml");
  }
  void TearDown() override {
    CloseGame();
    for (const auto& [name, value] : oldEnv_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  // [SECTION] The game opened and closed, as the window does it

  // Start-up as the window runs it: the core (settings, texts, the store in the data folder,
  // the tables), the scene, the dialogs on the real boxes, the connection to our server, and
  // the start-up with its network screen.
  ::testing::AssertionResult OpenGame() {
    GameDatas::ResetAll();
    ringfall::ResetSeams();
    GameRandom::Seed(20270103);
    std::string error;
    if (!ringfall::runtime::StartUpCore(&error)) return ::testing::AssertionFailure() << "start-up: " << error;
    BuildScene(std::make_unique<engine::NullRenderer>(540, 960));
    if (!scene) return ::testing::AssertionFailure() << "the scene: " << scene.error;
    http_ = std::make_unique<engine::HttpClient>(engine);
    ringfall::runtime::RouteDialogs(gm(), std::make_shared<ringfall::runtime::ShownTexts>());
    ringfall::runtime::ConnectToServer(gm(), *http_, app_, true);
    gm().DoStartUp();
    Frames(1);
    return ::testing::AssertionSuccess();
  }
  void CloseGame() {
    if (!scene) return;
    gm().DoQuitGame();
    TearDownScene();
    scene = {};
    ringfall::ResetSeams();
    http_.reset();
    GameDatas::ResetAll();
  }

  // [SECTION] Time

  void Frame(const std::function<void(engine::Input&)>& feed = nullptr) {
    // An answer on its way is let in before the frame, as a real frame would find it.
    if (http_ && http_->InFlight() > 0) http_->Wait(1);
    input.BeginFrame();
    if (feed) feed(input);
    engine.Frame(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kStep + 0.5)); }
  // Frames until `done`, at most `limit` seconds of game time (and 30 s of the machine's).
  bool Until(const std::function<bool()>& done, double limit = 10) {
    const auto wall = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0, n = static_cast<int>(limit / kStep); i < n && !done(); ++i) {
      if (std::chrono::steady_clock::now() > wall) break;
      Frame();
    }
    return done();
  }

  // [SECTION] What the player sees

  static bool Showing(const GameObject* o) { return o && o->activeInHierarchy(); }
  template <typename Panel>
  static bool Up(const Panel* p) {
    return p && p->gameObject().activeInHierarchy();
  }
  // The screens that show, the guide's words, the last toasts and the open box: what the player
  // saw when a stage failed.
  std::string Saw() {
    std::ostringstream s;
    s << "\n  stage: " << stage_ << "\n  screens:";
    if (GameObject* canvas = engine.scene().Get(scene.canvasObject))
      for (engine::Handle h : canvas->children())
        if (GameObject* c = engine.scene().Get(h); c && c->activeInHierarchy())
          if (c->handle() != gm().zhiDaoPanel->owner() || guide().IsShowing()) s << " " << c->name();
    if (Up(gm().zhiDaoPanel) && guide().IsShowing())
      if (PreZhiDaoItem* e = guide().ShownEntry())
        s << "\n  guide: step " << ZhiDaoName(e->tempCurrentZhiDao)
          << (e->shuoMingText ? " \"" + ringfall::runtime::PlainText(e->shuoMingText->text) + "\"" : "");
    const auto& prompts = Dialogs::ShownPrompts();
    for (std::size_t i = prompts.size() > 3 ? prompts.size() - 3 : 0; i < prompts.size(); ++i)
      s << "\n  toast: " << ringfall::runtime::PlainText(prompts[i].text);
    if (Up(gm().selectPanel)) {
      s << "\n  box: " << (gm().selectPanel->promptText ? ringfall::runtime::PlainText(gm().selectPanel->promptText->text) : "");
      for (engine::ui::UIText* b : gm().selectPanel->buttonTextList)
        if (b && Showing(&b->gameObject())) s << " [" << b->text << "]";
    }
    s << "\n  game status " << static_cast<int>(gm().gameStatus) << ", focus "
      << (engine.scene().Get(ui->focused()) ? engine::ui::PathOf(*engine.scene().Get(ui->focused())) : "none")
      << "\n  profile: " << Profile::OfMemory().Describe();
    return s.str();
  }

  ZhiDaoPanel& guide() { return *gm().zhiDaoPanel; }
  enZhiDao GuideStep() {
    PreZhiDaoItem* e = guide().IsShowing() ? guide().ShownEntry() : nullptr;
    return e ? e->tempCurrentZhiDao : enZhiDao::NULL_;
  }
  static bool Within(const GameObject& o, engine::Handle ancestor, const engine::Scene& scene) {
    for (const GameObject* at = &o; at; at = scene.Get(at->parent()))
      if (at->handle() == ancestor) return true;
    return false;
  }

  // [SECTION] The player's hands

  // A finger's tap at the middle of `o`. It must show, and the UI's own hit test at that point
  // must land on it (or on the guide's button laid over it while the guide points at it).
  ::testing::AssertionResult Tap(GameObject* o, const std::string& what) {
    if (!o) return ::testing::AssertionFailure() << what << " does not exist" << Saw();
    if (!o->activeInHierarchy()) return ::testing::AssertionFailure() << what << " is not showing" << Saw();
    // A player taps what has stopped moving (a screen popping open, a list sliding in).
    engine::RectF r = engine::ui::RectOf(*o)->screenRect();
    for (int still = 0, frames = 0; still < 3 && frames < 90; ++frames) {
      Frame();
      const engine::RectF now = engine::ui::RectOf(*o)->screenRect();
      still = (now.x == r.x && now.y == r.y && now.w == r.w && now.h == r.h) ? still + 1 : 0;
      r = now;
    }
    if (!o->activeInHierarchy()) return ::testing::AssertionFailure() << what << " went away" << Saw();
    const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    const engine::Vec2 screen = ui->screenSize();
    if (at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y)
      return ::testing::AssertionFailure() << what << " is off the screen" << Saw();
    const engine::Handle hit = ui->Raycast(at);
    const GameObject* top = engine.scene().Get(hit);
    bool reaches = top && Within(*top, o->handle(), engine.scene());
    if (!reaches && top && guide().IsShowing() && hit == guide().zhiDaoButton->owner())
      if (PreZhiDaoItem* e = guide().ShownEntry()) reaches = e->clickButtonGo == o->handle() || o == &guide().zhiDaoButton->gameObject();
    if (!reaches)
      return ::testing::AssertionFailure() << what << " (" << engine::ui::PathOf(*o) << ") is covered by "
                                           << (top ? engine::ui::PathOf(*top) : std::string("nothing that takes the tap"))
                                           << " at " << at.x << "," << at.y << " (its box " << r.x << "," << r.y << " "
                                           << r.w << "x" << r.h << ")" << Saw();
    Frame([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Down, 1, at, 0}); });
    Frame([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Up, 1, at, 0}); });
    Frames(2);
    return ::testing::AssertionSuccess();
  }
  template <typename Panel>
  ::testing::AssertionResult TapIn(Panel* panel, const std::string& path) {
    if (!panel) return ::testing::AssertionFailure() << "no screen for " << path << Saw();
    return Tap(Find(panel->gameObject(), path), path);
  }
  void TypeText(const std::string& text) {
    Frame([&](engine::Input& in) { in.OnText(text); });
  }
  void PressKey(engine::Key k) {
    Frame([&](engine::Input& in) { in.OnKey(k, true); });
    Frame([&](engine::Input& in) { in.OnKey(k, false); });
  }

  // The guide's entry of `step` typed out and waiting for the tap.
  ::testing::AssertionResult GuideAt(enZhiDao step, double limit = 40) {
    if (!Until([&] { return GuideStep() == step && guide().ShownEntry()->IsArmed(); }, limit))
      return ::testing::AssertionFailure() << "the guide never showed step " << ZhiDaoName(step) << Saw();
    return ::testing::AssertionSuccess();
  }
  // The tap the guide asks for: on its target, or on its explanation.
  ::testing::AssertionResult TapGuide(const std::string& what) {
    PreZhiDaoItem* e = guide().ShownEntry();
    if (!e) return ::testing::AssertionFailure() << "no guide to tap for " << what << Saw();
    GameObject* target = engine.scene().Get(e->clickButtonGo);
    return Tap(target ? target : &guide().zhiDaoButton->gameObject(), what);
  }
  // A message box the player reads and answers with its first button (the one that declines
  // an offer); false when none shows.
  bool AnswerBox() {
    if (!Up(gm().selectPanel)) return false;
    last_box_ = gm().selectPanel->promptText ? gm().selectPanel->promptText->text : "";
    EXPECT_TRUE(TapIn(gm().selectPanel, "Box/Buttons/Button0"));
    return true;
  }

  // [SECTION] A battle: the bot steers, the choices are taps

  // The best offer on the selection screen as the bot values it, or null.
  PreSelectSkillItem* BestOffer(BattleBot& bot) {
    PreSelectSkillItem* best = nullptr;
    float bestValue = 0;
    for (PreSelectSkillItem* item : gm().selectSkillPanel->selectSkillItemList) {
      const float v = bot.ValueOfOffer(item->skillId);
      if (v > bestValue && refused_.count(item->skillId) == 0) {
        bestValue = v;
        best = item;
      }
    }
    return best;
  }
  // One visit to the selection screen: the worthwhile offers bought, then Start.
  ::testing::AssertionResult ChooseAndStart(BattleBot& bot) {
    refused_.clear();
    Seconds(0.3);  // the offers come in
    for (int taps = 0; taps < 8; ++taps) {
      PreSelectSkillItem* offer = BestOffer(bot);
      if (!offer) break;
      const int id = offer->skillId;
      const std::size_t before = gm().selectSkillPanel->selectSkillItemList.size();
      if (auto r = Tap(&offer->gameObject(), "the offer of skill " + std::to_string(id)); !r) return r;
      Seconds(0.15);
      if (gm().selectSkillPanel->selectSkillItemList.size() == before) refused_.insert(id);
      AnswerBox();
    }
    if (auto r = TapIn(gm().selectSkillPanel, "Root/BottomRow/StartButton"); !r) return r;
    return ::testing::AssertionSuccess();
  }
  // Plays the running battle to its end: the result screen shows.
  ::testing::AssertionResult PlayBattle(double limit = 1200) {
    BattleBot& bot = BattleBot::Attach(gm());
    bot.tuning.pressesScreens = false;
    const auto wall = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!Up(gm().gameOverPanel)) {
      if (std::chrono::steady_clock::now() > wall || engine.time().time > battleStart_ + limit)
        return ::testing::AssertionFailure() << "the battle did not end" << Saw();
      if (AnswerBox()) continue;
      if (gm().gameStatus == enGameStatus::SelectSkill && Up(gm().selectSkillPanel) && !gm().selectSkillPanel->IsClosing() &&
          !guide().IsShowing()) {
        if (auto r = ChooseAndStart(bot); !r) return r;
        continue;
      }
      Frame();
    }
    Seconds(1);  // the result counts up
    return ::testing::AssertionSuccess();
  }
  bool Won() const { return won_; }
  // Closes the result screen back to the lobby.
  ::testing::AssertionResult CloseResult() {
    won_ = Showing(gm().gameOverPanel->vectoryTitleText ? &gm().gameOverPanel->vectoryTitleText->gameObject() : nullptr);
    for (int i = 0; i < 3 && Up(gm().gameOverPanel); ++i) {
      if (Showing(Find(gm().gameOverPanel->gameObject(), "Box/TuJianBox")))
        if (auto r = TapIn(gm().gameOverPanel, "Box/TuJianBox/CloseTuJianBoxButton"); !r) return r;
      if (auto r = TapIn(gm().gameOverPanel, "Box/CloseButton"); !r) return r;
      Seconds(0.5);
    }
    while (AnswerBox()) Seconds(0.3);
    if (!Until([&] { return Up(gm().mainPanel) || Up(gm().trialPanel) || Up(gm().matchPanel); }, 5))
      return ::testing::AssertionFailure() << "the result screen did not lead back" << Saw();
    return ::testing::AssertionSuccess();
  }
  GameObject* LevelEntry(int levelId) {
    for (engine::Handle h : gm().mainPanel->gameLevelItemList)
      if (GameObject* o = engine.scene().Get(h))
        if (auto* item = o->GetComponent<PreGameLevelItem>(); item && item->levelId == levelId) return o;
    return nullptr;
  }
  GameObject* FirstLevelEntry() { return LevelEntry(0); }
  // A story level from the lobby's path: its entry, then Start.
  ::testing::AssertionResult PlayLevel(int levelId) {
    stage_ = "level " + std::to_string(levelId + 1);
    if (auto r = Tap(LevelEntry(levelId), "the path's entry of level " + std::to_string(levelId + 1)); !r) return r;
    if (!Until([&] { return Up(gm().startLevelPanel); }, 3)) return ::testing::AssertionFailure() << "no start screen" << Saw();
    if (auto r = TapIn(gm().startLevelPanel, "Window/StartButton"); !r) return r;
    battleStart_ = engine.time().time;
    if (auto r = PlayBattle(); !r) return r;
    return CloseResult();
  }

  // [SECTION] The profile

  // The store holds what the game shows; `what` names the stage.
  void ExpectSaved(const std::string& what) {
    const Profile shown = Profile::OfMemory();
    const Profile stored = Profile::OfStore();
    EXPECT_EQ(stored, shown) << what << ": the store reads back other values than the game shows";
  }

  void SetEnv(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    oldEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  std::filesystem::path dataDir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> oldEnv_;
  std::unique_ptr<engine::HttpClient> http_;
  engine::HeadlessApp app_;  // opens no address; only the server wiring asks for it
  std::string stage_ = "start-up";
  std::string last_box_;
  std::set<int> refused_;
  double battleStart_ = 0;
  bool won_ = false;
};

TEST_F(FirstHourAgainstServer, ANewPlayersFirstHourByTapsAndKeysOnly) {
  ASSERT_TRUE(OpenGame());

  // The network screen, until the lobby and the guide come up behind it.
  stage_ = "the network screen";
  EXPECT_TRUE(Up(gm().initNetworkPanel)) << "the network screen comes first" << Saw();
  ASSERT_TRUE(Until([&] { return !Up(gm().initNetworkPanel) && Up(gm().mainPanel); }, 20)) << Saw();

  // The tutorial: its explanation, the level's entry, Start.
  stage_ = "the tutorial before the first level";
  ASSERT_TRUE(GuideAt(enZhiDao::MatchShuoMing));
  ASSERT_TRUE(TapGuide("the first explanation"));
  ASSERT_TRUE(GuideAt(enZhiDao::SelectLevel));
  ASSERT_TRUE(TapGuide("the first level's entry"));
  ASSERT_TRUE(GuideAt(enZhiDao::StartLevel));
  EXPECT_EQ(Profile::OfStore().zhiDao, enZhiDao::StartLevel) << Saw();

  // Closed and opened again in the middle of the tutorial: the guide resumes at its step.
  stage_ = "the restart in the middle of the tutorial";
  const Profile before = Profile::OfMemory();
  CloseGame();
  ASSERT_TRUE(OpenGame());
  ASSERT_TRUE(Until([&] { return !Up(gm().initNetworkPanel) && Up(gm().mainPanel); }, 20)) << Saw();
  EXPECT_EQ(Profile::OfMemory(), before) << "the profile after the restart, and before it" << Saw();
  // The step waits for the start screen, which a restart does not open: the player opens it
  // from the level's own entry, and the guide takes up at the saved step.
  Seconds(1);
  EXPECT_EQ(GuideStep(), enZhiDao::NULL_) << Saw();
  ASSERT_TRUE(Tap(FirstLevelEntry(), "the first level's entry"));
  ASSERT_TRUE(GuideAt(enZhiDao::StartLevel));
  ASSERT_TRUE(TapGuide("Start of the first level"));
  battleStart_ = engine.time().time;

  // The first level: the selections explained and guided, the rest played.
  stage_ = "the tutorial's first level";
  ASSERT_TRUE(GuideAt(enZhiDao::RoundShuoMing));
  ASSERT_TRUE(TapGuide("the explanation of a round"));
  for (int bought = 0; bought < 3; ++bought) {
    ASSERT_TRUE(GuideAt(enZhiDao::SelectSkill)) << "purchase " << bought;
    ASSERT_TRUE(TapGuide("a guided offer"));
  }
  ASSERT_TRUE(GuideAt(enZhiDao::RefreshShuoMing));
  ASSERT_TRUE(TapGuide("the explanation of the refresh"));
  ASSERT_TRUE(GuideAt(enZhiDao::StartRound));
  ASSERT_TRUE(TapGuide("Start of the first round"));
  {
    BattleBot& bot = BattleBot::Attach(gm());
    bot.tuning.pressesScreens = false;
  }
  ASSERT_TRUE(GuideAt(enZhiDao::SameSkillShuoMing, 200));
  ASSERT_TRUE(TapGuide("the explanation of a repeated skill"));
  ASSERT_TRUE(PlayBattle()) << "the first level";
  ASSERT_TRUE(CloseResult());
  EXPECT_TRUE(Won()) << "the first level is won" << Saw();
  EXPECT_EQ(Profile::OfStore().passGameLevel, 0) << Saw();
  ExpectSaved("after the first level");

  // The first piece worn, under the guide.
  stage_ = "the tutorial's equipment";
  ASSERT_TRUE(GuideAt(enZhiDao::OpenEquipment));
  ASSERT_TRUE(TapGuide("the equipment button"));
  for (int rounds = 0; GameDatas::currentZhiDao != enZhiDao::End && rounds < 4; ++rounds) {
    ASSERT_TRUE(GuideAt(enZhiDao::ClickEquipment));
    ASSERT_TRUE(TapGuide("a piece in the bag"));
    ASSERT_TRUE(GuideAt(enZhiDao::EquipEquipment));
    ASSERT_TRUE(TapGuide("Equip"));
  }
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::End) << Saw();
  ExpectSaved("after the tutorial");
  EXPECT_EQ(Profile::OfStore().zhiDao, enZhiDao::End);
  EXPECT_FALSE(Profile::OfStore().worn.empty()) << "the first piece is worn in the store";
  ASSERT_TRUE(TapIn(gm().equipmentPanel, "Top/BackButton"));
  ASSERT_FALSE(HasFailure());

  // The trial is still locked: it opens with the second level.
  stage_ = "the locked trial";
  ASSERT_TRUE(TapIn(gm().mainPanel, "Buttons/TrialButton"));
  ASSERT_TRUE(Until([&] { return Up(gm().trialPanel); }, 2)) << Saw();
  ASSERT_TRUE(TapIn(gm().trialPanel, "Window/StartButton"));
  ASSERT_TRUE(AnswerBox()) << "a locked trial says so" << Saw();
  EXPECT_EQ(last_box_, Localization_Text::UnlockTrialText());
  EXPECT_EQ(gm().gameStatus, enGameStatus::NULL_) << Saw();
  ASSERT_TRUE(TapIn(gm().trialPanel, "Window/CloseButton"));
  ASSERT_TRUE(Until([&] { return Up(gm().mainPanel); }, 2)) << Saw();

  // The second level, from the lobby's path.
  ASSERT_TRUE(PlayLevel(1));
  EXPECT_TRUE(Won()) << "the second level is won" << Saw();
  ExpectSaved("after the second level");
  EXPECT_EQ(Profile::OfStore().passGameLevel, 1);

  // The pet, open since the first level was passed.
  stage_ = "the pet";
  ASSERT_TRUE(TapIn(gm().mainPanel, "Buttons/PatButton"));
  ASSERT_TRUE(Until([&] { return Up(gm().patPanel); }, 2)) << Saw();
  ASSERT_TRUE(TapIn(gm().patPanel, "NoPatRoot/LingYangButton"));
  ASSERT_TRUE(AnswerBox()) << "the adoption is told in a box" << Saw();
  EXPECT_TRUE(Profile::OfStore().hasPet) << "the pet is in the store" << Saw();
  ExpectSaved("after the adoption");
  ASSERT_TRUE(TapIn(gm().patPanel, "Header/BackButton"));
  ASSERT_TRUE(Until([&] { return Up(gm().mainPanel); }, 2)) << Saw();

  // An achievement of the levels passed, claimed; its gold pays for a talent level.
  stage_ = "an achievement";
  ASSERT_TRUE(TapIn(gm().mainPanel, "Buttons/AchievButton"));
  ASSERT_TRUE(Until([&] { return Up(gm().achievPanel); }, 2)) << Saw();
  const auto listed = AchievPanel::ListedAchievs();
  std::size_t reached = listed.size();
  for (std::size_t i = 0; i < listed.size() && reached == listed.size(); ++i)
    if (listed[i].second == enAchievStatus::Reached) reached = i;
  ASSERT_LT(reached, gm().achievPanel->achievItemList.size()) << "an achievement of the levels passed is there to claim" << Saw();
  const int claimedId = listed[reached].first;
  const int goldBeforeClaim = GameDatas::roleEnCryptData.playerGold();
  ASSERT_TRUE(Tap(&gm().achievPanel->achievItemList[reached]->gameObject(), "the reached achievement"));
  while (AnswerBox()) Seconds(0.3);
  EXPECT_EQ(GameDatas::playerAchievStatus[claimedId], enAchievStatus::Finish) << Saw();
  ExpectSaved("after the claim");
  EXPECT_GT(Profile::OfStore().gold, goldBeforeClaim) << "the claim paid its gold" << Saw();
  ASSERT_TRUE(TapIn(gm().achievPanel, "Top/CloseButton"));
  ASSERT_TRUE(Until([&] { return Up(gm().mainPanel); }, 2)) << Saw();

  stage_ = "a talent";
  const Profile beforeTalent = Profile::OfStore();
  ASSERT_TRUE(TapIn(gm().mainPanel, "Buttons/TalentButton"));
  ASSERT_TRUE(Until([&] { return Up(gm().talentPanel); }, 2)) << Saw();
  ASSERT_TRUE(TapIn(gm().talentPanel, "Box/UpgradeButton"));
  while (AnswerBox()) Seconds(0.3);
  const Profile afterTalent = Profile::OfStore();
  EXPECT_EQ(afterTalent.talentLevel, beforeTalent.talentLevel + 1) << Saw();
  EXPECT_EQ(afterTalent.gold, beforeTalent.gold - GameDatas::UpgradeTalentCostGold) << Saw();
  ExpectSaved("after the talent");
  // The rest of the gold goes the same way, as a player readying for the match spends it.
  for (int taps = 0; taps < 100 && GameDatas::roleEnCryptData.playerGold() >= GameDatas::UpgradeTalentCostGold; ++taps) {
    ASSERT_TRUE(TapIn(gm().talentPanel, "Box/UpgradeButton"));
    while (AnswerBox()) Seconds(0.3);
  }
  ExpectSaved("after the gold was spent on talents");
  ASSERT_TRUE(TapIn(gm().talentPanel, "Top/CloseButton"));
  ASSERT_TRUE(Until([&] { return Up(gm().mainPanel); }, 2)) << Saw();

  // The trial, open since the second level was passed, played until the hero falls.
  stage_ = "the trial";
  ASSERT_TRUE(TapIn(gm().mainPanel, "Buttons/TrialButton"));
  ASSERT_TRUE(Until([&] { return Up(gm().trialPanel); }, 2)) << Saw();
  ASSERT_TRUE(TapIn(gm().trialPanel, "Window/StartButton"));
  battleStart_ = engine.time().time;
  ASSERT_EQ(gm().gameStatus, enGameStatus::SelectSkill) << "the trial starts at its selection" << Saw();
  ASSERT_TRUE(PlayBattle(3000)) << "the trial";
  ASSERT_TRUE(CloseResult());
  EXPECT_GT(Profile::OfStore().trialMaxRound, 0) << "the trial's best round is kept" << Saw();
  ExpectSaved("after the trial");
  if (Up(gm().trialPanel)) {
    ASSERT_TRUE(TapIn(gm().trialPanel, "Window/CloseButton"));
  }
  ASSERT_TRUE(Until([&] { return Up(gm().mainPanel); }, 2)) << Saw();

  // The match: a country and the nickname first, then stage 1 against the runs seeded on the
  // server, until one is won.
  stage_ = "the country";
  ASSERT_TRUE(TapIn(gm().mainPanel, "Buttons/MatchButton"));
  ASSERT_TRUE(Until([&] { return Up(gm().matchPanel); }, 2)) << Saw();
  // The match asks for a country first; the player opens the list and picks one in view.
  ASSERT_TRUE(Up(gm().selectPanel)) << "the country is asked for" << Saw();
  ASSERT_TRUE(TapIn(gm().selectPanel, "Box/Buttons/Button1"));
  ASSERT_TRUE(Until([&] { return Up(gm().selectShengFenPanel); }, 2)) << Saw();
  SelectShengFenPanel& countries = *gm().selectShengFenPanel;
  ASSERT_TRUE(TapIn(&countries, "Window/CountryDropdown"));
  const int shownFirst = countries.dropdown->value();
  GameObject* pick = nullptr;
  if (GameObject* list = Find(*engine.scene().Get(scene.canvasObject), "DropdownList/List/Rows/Content"))
    for (std::size_t i = 0; i < countries.dropdown->options.size() && !pick; ++i) {
      GameObject* row = Find(*list, "Item " + std::to_string(i));
      if (!row || static_cast<int>(i) == shownFirst) continue;
      const engine::RectF r = engine::ui::RectOf(*row)->screenRect();
      if (ui->Raycast({r.x + r.w / 2, r.y + r.h / 2}) == row->handle()) pick = row;
    }
  ASSERT_TRUE(Tap(pick, "another country in the open list"));
  EXPECT_NE(countries.dropdown->value(), shownFirst) << Saw();
  const int chosen = countries.SelectedCountryId();
  ASSERT_TRUE(TapIn(&countries, "Window/Buttons/BaoCunShengFenButton"));
  while (AnswerBox()) Seconds(0.3);
  EXPECT_EQ(GameDatas::playerCountryId, chosen) << Saw();
  EXPECT_EQ(Profile::OfStore().country, chosen) << "the country is in the store" << Saw();

  stage_ = "the nickname";
  ASSERT_TRUE(TapIn(gm().matchPanel, "Top/ChangeNickNameButton"));
  ASSERT_TRUE(TapIn(gm().matchPanel, "ChangeNickNamePanel/Box/NickNameInputField"));
  TypeText("Rookie");
  PressKey(engine::Key::Enter);
  Seconds(0.3);
  EXPECT_EQ(Profile::OfStore().nickName, "Rookie") << Saw();
  EXPECT_FALSE(Showing(gm().matchPanel->changeNickNamePanelGo)) << Saw();
  ExpectSaved("after the nickname");

  stage_ = "the match";
  const std::int64_t uploadsBefore = server->Count("uploads");
  bool wonMatch = false;
  for (int attempt = 0; attempt < 3 && !wonMatch; ++attempt) {
    ASSERT_TRUE(Up(gm().matchPanel)) << Saw();
    ASSERT_TRUE(Tap(Find(*engine.scene().Get(gm().matchPanel->matchItemList.at(0)), "StartButton"),
                    "Start of stage 1"));
    ASSERT_TRUE(Until([&] { return Up(gm().startMatchPanel); }, 10)) << "no opponent came" << Saw();
    ASSERT_TRUE(TapIn(gm().startMatchPanel, "StartButton"));
    battleStart_ = engine.time().time;
    const auto* match = dynamic_cast<const MatchZhanDouDatas*>(gm().zhanDouBaseDatas.get());
    ASSERT_NE(match, nullptr) << "Start began no match" << Saw();
    EXPECT_EQ(server->Count("uploads", "match_id = '" + match->competitorPlayerMatchRecord.matchId + "' AND user_id <> '" +
                                           CommonDefine::GetUserId(-1) + "'"),
              1)
        << "the opponent is a run of the seeded pool";
    ASSERT_TRUE(PlayBattle()) << "match " << attempt + 1;
    ASSERT_TRUE(CloseResult());
    wonMatch = Won();
    ASSERT_TRUE(Until([&] { return server->Count("uploads") > uploadsBefore + attempt; }, 10))
        << "the match's run reached the server" << Saw();
    if (!Up(gm().matchPanel)) {
      ASSERT_TRUE(TapIn(gm().mainPanel, "Buttons/MatchButton"));
      ASSERT_TRUE(Until([&] { return Up(gm().matchPanel); }, 2)) << Saw();
    }
  }
  ASSERT_TRUE(wonMatch) << "no match of three was won" << Saw();
  EXPECT_EQ(server->Count("uploads", "points = 10 AND user_id = '" + CommonDefine::GetUserId(-1) + "'"), 1)
      << "the win scored stage + 9 on the server";
  EXPECT_EQ(server->Text("SELECT nickname FROM players WHERE user_id = '" + CommonDefine::GetUserId(-1) + "'"),
            std::optional<std::string>("Rookie"))
      << "other players see the typed name";

  // The ranking shows the won match's points on the player's own row.
  stage_ = "the ranking";
  ASSERT_TRUE(TapIn(gm().matchPanel, "Top/BackButton"));
  ASSERT_TRUE(Until([&] { return Up(gm().mainPanel); }, 2)) << Saw();
  ASSERT_TRUE(TapIn(gm().mainPanel, "Top/RankButton"));
  ASSERT_TRUE(Until([&] { return gm().rankPanel->rankResponse.has_value(); }, 10)) << Saw();
  Seconds(0.5);
  const std::string score = gm().rankPanel->selfRankItem->scoreText->text;
  EXPECT_EQ(score, CommonDefine::ReplaceStar(Localization_Text::ScoreText(), "10")) << "the own row's points" << Saw();
  EXPECT_EQ(gm().rankPanel->selfRankItem->nameText->text, "Rookie") << Saw();
  // The country's tab: the same points went to the country the player picked.
  ASSERT_TRUE(TapIn(gm().rankPanel, "Window/Tabs/CityRankButton"));
  EXPECT_EQ(gm().rankPanel->currentYeQianIndex, 1) << Saw();
  EXPECT_EQ(gm().rankPanel->selfRankItem->scoreText->text, CommonDefine::ReplaceStar(Localization_Text::ScoreText(), "10"))
      << "the own country's points" << Saw();
}

}  // namespace
