// The headless autoplay: one whole battle played by the bot with no window, reported as one
// JSON line.
#include "platform/app/GameRuntime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "battle/GameManager.h"
#include "battle/MapController.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "core/BuildSettings.h"
#include "core/GameDatas.h"
#include "core/GameRandom.h"
#include "engine/Log.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/headless/NullRenderer.h"
#include "engine/render/Offscreen.h"
#include "online/MatchRecordBuilder.h"
#include "online/WebController.h"
#include "platform/app/GameScene.h"
#include "platform/app/RuntimeParts.h"
#include "platform/app/Seams.h"
#include "platform/app/bot/BattleBot.h"
#include "rules/GameCore.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/SelectPanel.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/MainPanel.h"

namespace ringfall {
namespace {

using Clock = std::chrono::steady_clock;

// Simulated seconds the battle may stand still (between rounds, in a box) before the run
// counts as stuck.
constexpr double kStuckSeconds = 600;
// A screenshot asked for after the battle's end waits this long for the result screen to open.
constexpr double kEndShotSettleSeconds = 1.0;
constexpr int kMaxMatchStage = 50;
// The match screen asks for an opponent this long after its search starts.
constexpr double kSearchDelaySeconds = 1.0;

// [SECTION] Developer options

// The levels before `level` (as the player numbers them) count as passed.
void UnlockTo(int level) {
  const int passed = level - 2;
  if (passed <= GameDatas::roleEnCryptData.passGameLevel()) return;
  GameDatas::roleEnCryptData.passGameLevel(passed);
  GameDatas::SavePassGameLevel();
}

// What a match at `stage` asks of the profile: a worn piece of every kind at that stage or
// above, one match energy and a nickname.
void GrantKit(int stage) {
  const enEquipmentType kinds[] = {enEquipmentType::Weapon, enEquipmentType::Jewelry, enEquipmentType::Armor,
                                   enEquipmentType::Shoes};
  for (enEquipmentType kind : kinds) {
    bool fits = false;
    for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
      if (e && e->isEquip && e->equipmentType == kind && e->equipmentStage >= stage) fits = true;
    if (fits) continue;
    int id = -1;
    for (const auto& [equipmentId, data] : GameDatas::equipmentDatas)
      if (data.equipmentType == kind) {
        id = equipmentId;
        break;
      }
    if (id < 0) continue;
    for (const EquipmentPtr& piece : GameCore::DoAddPlayerEquipment({id}, {stage})) GameCore::DoEquipEquipment(piece);
  }
  if (GameDatas::matchShengYuCiShu < 1) {
    GameDatas::matchShengYuCiShu = GameDatas::MaxMatchShengYuCiShu;
    GameDatas::SaveMatchShengYuCiShu();
  }
  if (GameDatas::nickName.empty()) {
    GameDatas::nickName = "Bot";
    GameDatas::SaveNickName();
  }
}

// The highest match stage the worn kit admits: every kind worn, the lowest worn stage; 1
// when something is missing.
int AdmittedStage() {
  const enEquipmentType kinds[] = {enEquipmentType::Weapon, enEquipmentType::Jewelry, enEquipmentType::Armor,
                                   enEquipmentType::Shoes};
  int lowest = kMaxMatchStage;
  for (enEquipmentType kind : kinds) {
    int best = 0;
    for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
      if (e && e->isEquip && e->equipmentType == kind) best = std::max(best, e->equipmentStage);
    if (best < 1) return 1;
    lowest = std::min(lowest, best);
  }
  return lowest;
}

// [SECTION] The search for an opponent, as the match screen runs it

struct Search {
  std::optional<PlayerMatchRecord> found;
  bool answered = false;  // the reply was handled, found or not
  bool unsent = false;
};

engine::Task SearchIe(int stage, std::shared_ptr<Search> search) {
  co_await engine::Seconds(kSearchDelaySeconds);
  if (!WebController::GetCompetitorData(stage, [search](const PlayerMatchRecord& r) { search->found = r; }))
    search->unsent = true;
}

// [SECTION] A renderer that draws only when asked

// Loads and measures through the offscreen renderer every frame (so textures and sizes are
// those of a drawing run), but draws only while `drawing` is set: a screenshot of a long
// battle costs one drawn frame, not all of them.
class GatedRenderer final : public engine::Renderer {
 public:
  explicit GatedRenderer(std::unique_ptr<engine::Renderer> inner) : inner_(std::move(inner)) {}
  bool drawing = false;
  engine::Renderer& inner() { return *inner_; }

  int OutputWidth() const override { return inner_->OutputWidth(); }
  int OutputHeight() const override { return inner_->OutputHeight(); }
  engine::TextureId LoadTexture(std::string_view p) override { return inner_->LoadTexture(p); }
  bool TextureExists(std::string_view p) const override { return inner_->TextureExists(p); }
  engine::TextureId CreateTexture(const engine::Image& i) override { return inner_->CreateTexture(i); }
  void UpdateTexture(engine::TextureId id, const engine::Image& i) override { inner_->UpdateTexture(id, i); }
  void DestroyTexture(engine::TextureId id) override { inner_->DestroyTexture(id); }
  engine::Vec2 TextureSize(engine::TextureId id) const override { return inner_->TextureSize(id); }
  void Clear(engine::Color c) override {
    if (drawing) inner_->Clear(c);
  }
  void Draw(const engine::DrawTexture& cmd) override {
    if (drawing) inner_->Draw(cmd);
  }
  void DrawBatch(const engine::DrawTexture* cmds, std::size_t n) override {
    if (drawing) inner_->DrawBatch(cmds, n);
  }
  void FillRect(const engine::RectF& r, engine::Color c) override {
    if (drawing) inner_->FillRect(r, c);
  }
  void SetClip(const engine::RectI& r) override { inner_->SetClip(r); }
  void Present() override {
    if (drawing) inner_->Present();
  }
  bool ReadPixels(engine::Image& out) override { return inner_->ReadPixels(out); }
  engine::TextureId RenderText(std::string_view t, int px, engine::Vec2* size) override {
    return inner_->RenderText(t, px, size);
  }
  engine::Vec2 MeasureText(std::string_view t, int px) override { return inner_->MeasureText(t, px); }
  int LineHeight(int px) override { return inner_->LineHeight(px); }

 private:
  std::unique_ptr<engine::Renderer> inner_;
};

// [SECTION] The state hash

class Fnv1a {
 public:
  void Add(const std::string& text) {
    for (unsigned char c : text) {
      hash_ ^= c;
      hash_ *= 0x100000001B3ULL;
    }
  }
  std::string Hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash_));
    return buf;
  }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

std::string Fixed(double v, int decimals) {
  char buf[64];
  // -0.0000 and 0.0000 are one state.
  if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

void AppendProgress(const GameManager& gm, int roundsDone, int kills, double wallSeconds) {
  const ZhanDouBaseDatas& d = *gm.zhanDouBaseDatas;
  std::string rounds = std::to_string(roundsDone);
  if (d.GetLevelRoundCount() > 0 && d.zhanDouType != enZhanDouType::Trial)
    rounds += "/" + std::to_string(d.GetLevelRoundCount());
  std::fprintf(stderr, "  round %s done: hp %lld/%lld, coins %d, kills %d, skills %zu, battle %.1f s, wall %.1f s\n",
               rounds.c_str(), static_cast<long long>(d.currentPlayerHp()), static_cast<long long>(d.maxPlayerHp),
               d.playerCoin(), kills, d.playerSkills.size(), d.gameTime, wallSeconds);
}
}  // namespace

std::string BattleStateHash(const GameManager& gm, int kills) {
  Fnv1a h;
  if (!gm.zhanDouBaseDatas) return h.Hex();
  const ZhanDouBaseDatas& d = *gm.zhanDouBaseDatas;
  h.Add("hp " + std::to_string(d.currentPlayerHp()) + "/" + std::to_string(d.maxPlayerHp) + ";");
  h.Add("coins " + std::to_string(d.playerCoin()) + ";");
  h.Add("round " + std::to_string(d.currentRoundId()) + " loop " + std::to_string(d.currentLoopId()) + " killed " +
        std::to_string(d.killMonsterCountInRound()) + ";");
  h.Add("kills " + std::to_string(kills) + ";");
  h.Add("time " + Fixed(d.gameTime, 4) + ";");
  for (const auto& [id, skill] : d.playerSkills)
    h.Add("skill " + std::to_string(id) + " " + std::to_string(skill.skillLevel()) + " " +
          std::to_string(skill.skillExp()) + ";");
  if (gm.playerController) {
    const engine::Vec2 p = gm.playerController->HeroPosition();
    h.Add("hero " + Fixed(p.x, 3) + " " + Fixed(p.y, 3) + ";");
  }
  if (gm.mapController)
    for (const PreMonsterItem* m : gm.mapController->monsterItemList) {
      if (!m) continue;
      const engine::Vec2 p = m->gameObject().position();
      h.Add("monster " + std::to_string(static_cast<int>(m->monsterType)) + " " + std::to_string(m->monsterHp) + " " +
            Fixed(p.x, 3) + " " + Fixed(p.y, 3) + ";");
    }
  return h.Hex();
}

// [SECTION] The headless autoplay

AutoplayResult RunAutoplay(const AutoplayOptions& options) {
  const Clock::time_point wallStart = Clock::now();
  auto wallSeconds = [&] { return std::chrono::duration<double>(Clock::now() - wallStart).count(); };
  AutoplayResult r;
  auto fail = [&r](int code, std::string message) {
    r.exitCode = code;
    r.message = std::move(message);
    return r;
  };

  if (options.mode != "level" && options.mode != "trial" && options.mode != "match")
    return fail(kExitRefused, "unknown mode \"" + options.mode + "\" (level, trial or match)");
  if (!options.recordMatchFile.empty() && options.mode != "match")
    return fail(kExitRefused, "--record-match records a match (--mode match)");
  if (options.mode == "level" && (options.level < 1 || options.level > GameDatas::GameLevelCount))
    return fail(kExitRefused, "there is no level " + std::to_string(options.level) + " (1 to " +
                                  std::to_string(GameDatas::GameLevelCount) + ")");
  if (!options.screenshotFile.empty() && options.screenshotAt < 0)
    return fail(kExitRefused, "--at must be a battle time of 0 seconds or more");
  // Without a file the opponent comes from the game server, and the run's own record goes back.
  const bool throughServer = options.mode == "match" && options.opponentFile.empty();
  if (options.stage != 0 && !throughServer)
    return fail(kExitRefused, "--stage goes with a match against the game server (--mode match without --opponent)");
  if (options.stage < 0 || options.stage > kMaxMatchStage)
    return fail(kExitRefused, "there is no match stage " + std::to_string(options.stage) + " (1 to " +
                                  std::to_string(kMaxMatchStage) + ")");

  // The opponent is checked before anything touches the save.
  std::optional<PlayerMatchRecord> opponent;
  if (options.mode == "match" && !throughServer) {
    runtime::OpponentLoad load = runtime::LoadOpponent(options.opponentFile);
    if (!load.record) return fail(load.exitCode, load.message);
    opponent = std::move(load.record);
  }

  GameDatas::ResetAll();
  ResetSeams();
  const runtime::EndOfRun cleanup;
  GameRandom::Seed(options.seed);
  std::string error;
  // So is the server: with none answering, the save is not opened.
  std::optional<DateTime> serverNow;
  std::string server;
  if (throughServer) {
    if (!BuildSettings::Load(&error)) return fail(kExitFault, error);
    server = WebController::url();
    serverNow = runtime::AskServerTime(WebController::kStartUpTimeoutSeconds, &error);
    if (!serverNow) return fail(kExitFault, "no game server answers at " + server + ": " + error);
  }
  // The platform's elapsed counter follows the simulated clock (set once the engine exists);
  // until then it stands at 0.
  std::shared_ptr<engine::Engine*> clockOf = std::make_shared<engine::Engine*>(nullptr);
  GameDatas::SetElapsedSecondsSource([clockOf] {
    return *clockOf ? static_cast<std::int64_t>((*clockOf)->time().realtimeSinceStartup) : std::int64_t{0};
  });
  if (!runtime::StartUpCore(&error, serverNow)) return fail(kExitFault, error);

  engine::HeadlessConfig config;
  config.seed = options.seed;
  config.checkSoundFiles = true;
  const bool screenshot = !options.screenshotFile.empty();
  GatedRenderer* gated = nullptr;
  std::unique_ptr<engine::Renderer> renderer;
  if (screenshot) {
    auto offscreen = engine::CreateOffscreenRenderer(config.width, config.height);
    if (!offscreen) return fail(kExitFault, "no offscreen renderer could be made for the screenshot");
    auto g = std::make_unique<GatedRenderer>(std::move(offscreen));
    gated = g.get();
    renderer = std::move(g);
  } else {
    renderer = std::make_unique<engine::NullRenderer>(config.width, config.height);
  }
  engine::HeadlessApp app(config);

  AutoplayResult result;
  {
    runtime::World world(*renderer, app.input());
    *clockOf = &world.engine;
    app.Start(world.engine);

    battle::GameSceneServices services{&world.engine, &world.physics, &world.sprites, &world.ui,
                                       renderer.get(), &app.audio(), &app.input()};
    battle::GameScene scene = battle::BuildGameScene(services);
    if (!scene) return fail(kExitFault, "missing resource: " + scene.error);
    GameManager& gm = *scene.gameManager;
    auto shown = std::make_shared<runtime::ShownTexts>();
    runtime::RouteDialogs(gm, shown);
    if (opponent) battle::SetCurrentOpponent(&*opponent);

    // As the window: requests on the game manager's object, the run uploaded at its end.
    std::optional<WebController::ReplyOutcome> uploadOutcome;
    auto search = std::make_shared<Search>();
    if (throughServer) {
      runtime::ConnectToServer(gm, world.http, app, false);
      WebController::replyHandledHook = [search, &uploadOutcome](enRequestType type, WebController::ReplyOutcome outcome) {
        if (type == enRequestType::GetMatchCompetitorData) search->answered = true;
        if (type == enRequestType::UploadPlayerMatchRecord) uploadOutcome = outcome;
      };
    }
    const auto upload = GameManager::uploadMatchRecordHook;
    bool uploadSent = false;

    // The match's own result and record, as the upload would send it.
    std::optional<bool> matchVictory;
    bool recordWritten = true;
    // A record left from an earlier run must not pass for this one's.
    if (!options.recordMatchFile.empty()) {
      std::error_code ignored;
      std::filesystem::remove(options.recordMatchFile, ignored);
    }
    GameManager::uploadMatchRecordHook = [&, upload](const MatchZhanDouDatas& match, bool isVictory) {
      matchVictory = isVictory;
      if (!options.recordMatchFile.empty()) {
        const PlayerMatchRecord own = BuildPlayerMatchRecord(match, isVictory);
        std::ofstream out(options.recordMatchFile, std::ios::binary | std::ios::trunc);
        out << PlayerMatchRecordToJson(own) << "\n";
        recordWritten = static_cast<bool>(out);
      }
      if (upload) {
        uploadSent = true;
        upload(match, isVictory);
      }
    };
    // One frame of the run outside the battle, with time for the transfers in flight.
    auto idleFrame = [&] {
      world.ui.drawEnabled = world.sprites.drawEnabled = false;
      world.engine.Frame(app.BeginFrame());
      app.EndFrame();
      world.http.Wait(5);
    };
    // The server's answers are waited for on the wall clock: a stalled one ends at its time-out.
    const auto answerDeadline = [] {
      return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                WebController::requestTimeoutSeconds + WebController::kStartUpTimeoutSeconds));
    };

    gm.DoStartUp();
    if (options.unlockTo > 0) UnlockTo(options.unlockTo);
    if (options.grantKit) GrantKit(opponent ? opponent->matchStage : std::max(1, options.stage));
    BattleBot::Attach(gm);
    const int matchStage = opponent ? opponent->matchStage : options.stage > 0 ? options.stage : AdmittedStage();

    // Whatever the profile's start-up drew, the battle's draws follow from the seed alone.
    GameRandom::Seed(options.seed);
    shown->last.clear();
    bool started = false;
    if (options.mode == "level") {
      started = BattleEntry::StartLevel(options.level - 1);
    } else if (options.mode == "trial") {
      started = BattleEntry::StartTrial();
    } else if (!throughServer) {
      started = BattleEntry::StartMatch();
    } else if (GameCore::DoStartMatch(matchStage, true)) {
      // The search, as the match screen runs it; nothing is paid until an opponent is found.
      world.engine.StartTask(gm.owner(), SearchIe(matchStage, search));
      for (const auto deadline = answerDeadline(); !search->found && !search->answered && !search->unsent;) {
        if (Clock::now() > deadline) return fail(kExitFault, "no opponent came from the game server at " + server);
        idleFrame();
      }
      if (!search->found)
        return fail(kExitFault, "the game server at " + server + " sent no opponent that could be read or verified");
      runtime::OpponentLoad load = runtime::CheckOpponent(*search->found, "served by " + server, kExitFault);
      if (!load.record) return fail(load.exitCode, load.message);
      opponent = std::move(load.record);
      GameRandom::Seed(options.seed);
      shown->last.clear();
      if (GameCore::DoStartMatch(matchStage, false)) {
        if (gm.mainPanel) gm.mainPanel->HidePanel();
        gm.DoStartMatch(matchStage, *opponent);
        started = true;
      }
    }
    if (!started || !gm.zhanDouBaseDatas) {
      const std::string why = shown->last.empty() ? std::string("the battle did not start") : runtime::PlainText(shown->last);
      return fail(kExitRefused, "refused: " + why);
    }
    if (options.onBattleStarted) options.onBattleStarted(gm);

    const ZhanDouBaseDatas* battle = gm.zhanDouBaseDatas.get();
    const int startRound = battle->currentRoundId();
    result.startRound = startRound;
    int lastRound = startRound;
    int killsBefore = 0;  // monsters of the rounds completed in this run
    bool over = false, victory = false;
    int endKills = 0, endRounds = 0;
    std::string endHash;
    gm.onBattleEnding = [&](bool) {
      const ZhanDouBaseDatas& d = *gm.zhanDouBaseDatas;
      victory = d.zhanDouType != enZhanDouType::Trial && d.killMonsterCountInRound() >= d.GetRoundMonsterCount() &&
                d.GetRoundMonsterCount() > 0;
      endRounds = d.currentRoundId() - startRound + (victory ? 1 : 0);
      endKills = killsBefore + d.killMonsterCountInRound();
      endHash = BattleStateHash(gm, endKills);
    };
    gm.onGameOver = [&](bool) { over = true; };

    if (options.progress)
      std::fprintf(stderr, "ringfall: %s%s, seed %llu: playing\n", options.mode.c_str(),
                   options.mode == "level" ? (" " + std::to_string(options.level)).c_str() : "",
                   static_cast<unsigned long long>(options.seed));

    bool shotTaken = false;
    bool stopped = false;
    double lastBattleTime = battle->gameTime;
    double stillSince = world.engine.time().realtimeSinceStartup;
    const float step = app.step();
    while (!over) {
      if (gated) {
        // Drawn from a few frames before the moment, so the picture has settled.
        gated->drawing = !shotTaken && battle->gameTime + 3 * step >= options.screenshotAt;
        if (gated->drawing) gated->Clear(engine::Color::Black());
      }
      // Laying out and shaping the text of every screen is a third of a frame that draws for
      // nobody: only the frames of the screenshot draw.
      world.ui.drawEnabled = world.sprites.drawEnabled = gated && gated->drawing;
      const float dt = app.BeginFrame();
      world.engine.Frame(dt);
      app.EndFrame();
      if (gated && gated->drawing && battle->gameTime >= options.screenshotAt) {
        gated->Present();
        if (!runtime::SaveShot(gated->inner(), options.screenshotFile)) {
          return fail(kExitFault, "the screenshot " + options.screenshotFile + " could not be written");
        }
        shotTaken = true;
        gated->drawing = false;
      }
      if (over) break;
      const int round = battle->currentRoundId();
      if (round != lastRound) {
        for (int rr = lastRound; rr < round; ++rr) killsBefore += GameManager::RoundMonsterCountOfBattle(*battle, rr);
        lastRound = round;
        if (options.progress) AppendProgress(gm, round - startRound, killsBefore, wallSeconds());
      }
      // Battle time stands still only between rounds and in boxes; a player who never gets
      // back to the fight is stuck.
      if (battle->gameTime != lastBattleTime) {
        lastBattleTime = battle->gameTime;
        stillSince = world.engine.time().realtimeSinceStartup;
      } else if (world.engine.time().realtimeSinceStartup - stillSince > kStuckSeconds) {
        const std::string where = gm.selectPanel && gm.selectPanel->IsShowing()           ? "a message box"
                                  : gm.selectSkillPanel && gm.selectSkillPanel->IsShowing() ? "the skill selection"
                                                                                            : "the battle";
        return fail(kExitFault, "the battle stood still for " + Fixed(kStuckSeconds, 0) + " s on " + where +
                                    " (round " + std::to_string(round + 1) + ")");
      }
      if (battle->gameTime > options.maxBattleSeconds) {
        return fail(kExitFault, "the battle did not end within " + Fixed(options.maxBattleSeconds, 0) +
                                    " battle seconds (round " + std::to_string(round + 1) + ")");
      }
      if (options.onFrame && !options.onFrame(gm)) {
        stopped = true;
        break;
      }
    }

    result.finished = over;
    if (stopped) {
      result.message = "stopped before the battle ended";
    } else {
      if (screenshot && !shotTaken) {
        // The battle ended first: the picture is its end, the result screen once it has
        // opened. Every frame since the last round drew for nobody, so this one draws again.
        engine::LogWarning("the battle ended at " + Fixed(battle->gameTime, 2) + " s, before --at " +
                           Fixed(options.screenshotAt, 2) + "; the screenshot shows its end");
        world.ui.drawEnabled = world.sprites.drawEnabled = true;
        const int settle = std::max(1, static_cast<int>(std::lround(kEndShotSettleSeconds / step)));
        for (int i = 0; i < settle; ++i) {
          gated->drawing = i + 1 == settle;
          if (gated->drawing) gated->Clear(engine::Color::Black());
          world.engine.Frame(app.BeginFrame());
          app.EndFrame();
        }
        gated->Present();
        if (!runtime::SaveShot(gated->inner(), options.screenshotFile))
          return fail(kExitFault, "the screenshot " + options.screenshotFile + " could not be written");
        if (runtime::ShotIsBlank(options.screenshotFile))
          return fail(kExitFault, "the battle ended at " + Fixed(battle->gameTime, 2) + " s, before --at " +
                                      Fixed(options.screenshotAt, 2) + ", and its end drew nothing to show");
      }
      if (!recordWritten) {
        return fail(kExitFault, "the match record " + options.recordMatchFile + " could not be written");
      }
      if (throughServer) {
        // The run ends only once the server answered the upload (and whatever else is in flight).
        const auto deadline = answerDeadline();
        while ((uploadSent && !uploadOutcome) || world.http.InFlight() > 0) {
          if (Clock::now() > deadline) break;
          idleFrame();
        }
        if (!uploadSent)
          result.uploadProblem = "the match was not uploaded (not played to its end, or it failed the integrity check)";
        else if (!uploadOutcome)
          result.uploadProblem = "the upload to the game server at " + server + " got no answer";
        else if (*uploadOutcome != WebController::ReplyOutcome::Used)
          result.uploadProblem = "the game server at " + server + " did not take the match record";
      }
      if (!options.recordMatchFile.empty() && !matchVictory) {
        // Only a match played to its end and passing the integrity check is uploaded.
        return fail(kExitFault, "no match record was made: the battle was not uploaded (not a match played to its end, "
                                "or it failed the integrity check)");
      }
      const bool won = options.mode == "match" ? matchVictory.value_or(false) : victory;
      result.result = won ? "win" : "lose";
      result.rounds = endRounds;
      result.kills = endKills;
      result.hp = battle->currentPlayerHp();
      result.coins = battle->playerCoin();
      result.battleSeconds = battle->gameTime;
      result.stateHash = endHash;
      if (opponent) {
        result.opponent = throughServer ? "server" : "file";
        result.opponentName = opponent->nickname;
        result.stage = matchStage;
      }
      if (options.progress)
        std::fprintf(stderr, "ringfall: battle over: %s after %d round(s), %d kill(s), hp %lld, %.1f battle s, %.1f wall s\n",
                     result.result.c_str(), result.rounds, result.kills, static_cast<long long>(result.hp),
                     result.battleSeconds, wallSeconds());
    }
    gm.onBattleEnding = nullptr;
    gm.onGameOver = nullptr;
  }
  // The engine went with the world; the rest of the run reads no clock.
  *clockOf = nullptr;

  result.wallSeconds = wallSeconds();
  if (result.finished) {
    nlohmann::ordered_json line;
    line["mode"] = options.mode;
    if (options.mode == "level") line["level"] = options.level;
    if (options.mode == "match") {
      line["stage"] = result.stage;
      line["opponent"] = result.opponent;
    }
    if (options.mode == "trial") line["start_round"] = result.startRound + 1;
    line["seed"] = options.seed;
    line["result"] = result.result;
    line["rounds"] = result.rounds;
    line["kills"] = result.kills;
    line["hp"] = result.hp;
    line["coins"] = result.coins;
    line["battle_seconds"] = std::round(result.battleSeconds * 1000) / 1000;
    line["wall_seconds"] = std::round(result.wallSeconds * 1000) / 1000;
    line["state_hash"] = result.stateHash;
    result.jsonLine = line.dump();
  }
  if (!result.uploadProblem.empty()) {
    result.exitCode = kExitUploadFailed;
    result.message = result.uploadProblem;
  }
  return result;
}

}  // namespace ringfall
