/*
 * Runs the game either as one headless battle played by a bot or in a window, and parses the
 * command line that chooses between them. Both runs take the same path: reset the global game
 * data, seed the random numbers, start the core, build a World and the battle scene in it, and
 * finally clear the static hooks and the data again. The headless run steps frames itself until
 * the battle ends, stalls or is stopped, then reports a result, a state hash and a JSON line. Much
 * state is global (GameDatas, the GameManager hooks, the opponent), so every way out after
 * start-up has to undo it, and two runs cannot overlap.
 */
#include "platform/app/GameRuntime.h"

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "battle/GameManager.h"
#include "battle/GameScene.h"
#include "battle/MapController.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "bot/BattleBot.h"
#include "core/BuildSettings.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "core/GameRandom.h"
#include "core/GameTablesLoader.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/app/CommandLine.h"
#include "engine/app/RunLoop.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/headless/NullRenderer.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Offscreen.h"
#include "engine/render/SpriteSystem.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "online/MatchRecordBuilder.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/PromptPanel.h"
#include "screens/lobby/SelectPanel.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/LobbyNavigation.h"

namespace ringfall {
namespace {

using Clock = std::chrono::steady_clock;

// Relative to the assets folder and without its extension; LoadOpponent adds ".txt".
constexpr const char* kReferenceRecord = "GameDatas/CanKaoMatchRecord";
constexpr int kMaxMatchStage = 50;
// Simulated seconds the battle may stand still (between rounds, in a box) before the run
// counts as stuck.
constexpr double kStuckSeconds = 600;

// [SECTION] Start-up shared by the window and the headless runs

// The game's clock until the game server exists: the device's clock, as UTC+8 wall time.
// RINGFALL_NOW ("yyyy/MM/dd HH:mm:ss", UTC+8) pins it for tests that must not cross a day.
DateTime ServerTimeNow() {
  // Unset and empty both mean no pin. A value that does not parse is reported and then ignored, so
  // a typo leads to the device clock and not to a failed start.
  if (const char* pinned = std::getenv("RINGFALL_NOW"); pinned && *pinned) {
    if (auto t = DateTime::ParseStoredText(pinned)) return *t;
    engine::LogWarning(std::string("RINGFALL_NOW \"") + pinned + "\" is not yyyy/MM/dd HH:mm:ss; using the device clock");
  }
  const double unix = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Adding 28800 seconds before the conversion turns UTC into UTC+8 wall time: 16:30 UTC becomes
  // 00:30 of the next day, which is where the game's day changes.
  return DateTime::FromUnixSeconds(unix + 8 * 3600);
}

// Settings, texts, the player's store, the clock and the tables, in the order start-up needs
// them. False with the reason; nothing in the store changes on a fault.
bool StartUpCore(std::string* error) {
  // Every number the game prints or parses uses the invariant form.
  std::setlocale(LC_ALL, "C");
  // The C locale and the C++ global locale are separate settings for streams and printf, so both
  // are set. With a locale that writes a decimal comma, numbers in saves and in the JSON line
  // would change form.
  std::locale::global(std::locale::classic());
  if (!BuildSettings::Load(error)) return false;
  Localization_Text::InstallCoreTexts();
  std::string keptAside;
  if (!GameDatas::OpenPlayerStore(error, &keptAside)) return false;
  if (!keptAside.empty())
    std::fprintf(stderr, "note: the save could not be read; it was kept as %s and a new one was started\n",
                 keptAside.c_str());
  // The clock is handed over after the store is open and before the tables load, and it is read
  // once per start-up.
  GameDatas::SetServerDateTime(ServerTimeNow());
  return GameDatas::LoadGameDatas(error);
}

// The engine with its systems, in the order the frame needs them: physics (adds itself), the
// sprites, then the UI over them, then HTTP.
struct World {
  // Members are built in the order of their declaration, not of this list, so `engine` has to stay
  // the first one: the others take it in their constructors. Destruction runs the other way and
  // leaves the engine for last. The renderer and the input are only referenced and must outlive
  // the World.
  explicit World(engine::Renderer& renderer, engine::Input& input)
      : physics(engine), sprites(engine, renderer), ui(engine, &renderer, &input), http(engine) {
    engine.AddSystem(&sprites);
    engine.AddSystem(&ui);
    // Gives the UI its way from a text key to the words of the current language.
    ui.SetTextResolver([](std::string_view key) { return Localization_Text::ByKey(key); });
  }
  ~World() {
    // Everything the game put in the scene goes before the systems it is registered with,
    // and nothing may route to the screens afterwards.
    engine.scene().DestroyAll();
    // Dialogs and InterfaceManager hold callbacks that outlive the World unless reset, and the
    // ones installed for this scene refer to its panels.
    Dialogs::Reset();
    InterfaceManager::Reset();
    engine.RemoveSystem(&ui);
    engine.RemoveSystem(&sprites);
  }
  engine::Engine engine;
  engine::PhysicsWorld physics;
  engine::SpriteSystem sprites;
  engine::ui::UISystem ui;
  engine::HttpClient http;
};

// The seams every run fills back to nothing when it ends.
void ClearSeams() {
  // These hooks are static and survive a run. The upload hook of the autoplay captures that
  // function's locals by reference, so a call after its end would touch variables that no longer
  // exist.
  GameManager::analyticsHook = nullptr;
  GameManager::uploadMatchRecordHook = nullptr;
  GameCore::refreshCoinTextHook = nullptr;
  battle::SetCurrentOpponent(nullptr);
  BattleEntry::Reset();
  LobbyNavigation::Reset();
}

// [SECTION] Opponent records

struct OpponentLoad {
  // An empty record means failure, and then exitCode and message say why. Callers test the record,
  // not the code.
  std::optional<PlayerMatchRecord> record;
  int exitCode = kExitDone;
  std::string message;
};

// `ok` tells only whether the file could be opened. An empty file gives true and an empty text,
// and is turned down later by the parser.
std::string ReadWholeFile(const std::filesystem::path& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

// A record as the match replays it: it parses, has a start and at least one later snapshot,
// and names a stage that exists. `what` names it in the messages.
OpponentLoad ParseOpponent(const std::string& text, const std::string& what) {
  // The checks run from the form to the content, and the first that fails fills in the code and
  // message and returns without a record.
  OpponentLoad load;
  PlayerMatchRecord record;
  std::string error;
  std::string body = text;
  // A file of several records (one a line) plays its first.
  if (!PlayerMatchRecordFromJson(body, record, &error)) {
    // The whole text is tried first, so one record spread over several lines is accepted. Only
    // when that fails is the text cut at the first line break: of "A\nB" just A is parsed. Without
    // any line break there is nothing shorter to try, and the first error is reported.
    const std::size_t eol = body.find_first_of("\r\n");
    if (eol == std::string::npos || !PlayerMatchRecordFromJson(body.substr(0, eol), record, &error)) {
      load.exitCode = kExitRefused;
      load.message = "the opponent record " + what + " is not a match record: " + error;
      return load;
    }
  }
  // One snapshot is only the start; a replay needs a second one to move towards.
  if (record.fd.size() < 2) {
    load.exitCode = kExitRefused;
    load.message = "the opponent record " + what + " cannot be replayed: it has " + std::to_string(record.fd.size()) +
                   " progress snapshot(s), at least 2 are needed";
    return load;
  }
  // Both ends belong to the range: 1 and 50 pass, 0 and 51 are refused.
  if (record.matchStage < 1 || record.matchStage > kMaxMatchStage) {
    load.exitCode = kExitRefused;
    load.message = "the opponent record " + what + " cannot be replayed: its stage " +
                   std::to_string(record.matchStage) + " is not one of 1 to " + std::to_string(kMaxMatchStage);
    return load;
  }
  load.record = std::move(record);
  return load;
}

// The named file (a refusal when unreadable), or the reference record of the assets (a
// missing resource when absent).
OpponentLoad LoadOpponent(const std::string& file) {
  // An empty name selects the reference record. The two failures to open a file carry different
  // codes, because a wrong name is the caller's to correct while a missing asset means a broken
  // installation.
  bool ok = false;
  if (!file.empty()) {
    const std::string text = ReadWholeFile(file, &ok);
    if (!ok) {
      OpponentLoad load;
      load.exitCode = kExitRefused;
      load.message = "the opponent record " + file + " cannot be read";
      return load;
    }
    return ParseOpponent(text, file);
  }
  const std::filesystem::path path = engine::AssetsDir() / (std::string(kReferenceRecord) + ".txt");
  const std::string text = ReadWholeFile(path, &ok);
  if (!ok) {
    OpponentLoad load;
    load.exitCode = kExitFault;
    load.message = "missing resource: the reference match record " + path.string();
    return load;
  }
  return ParseOpponent(text, path.string());
}

// [SECTION] Developer options

// The levels before `level` (as the player numbers them) count as passed.
void UnlockTo(int level) {
  // The store keeps the index of the last passed level, counted from 0. For `--unlock-to 5` the
  // levels 1 to 4 count as passed, their indexes are 0 to 3, and the last is 3 = 5 - 2.
  const int passed = level - 2;
  // Progress is only ever raised: a profile already at or past this point is left alone and not
  // saved again.
  if (passed <= GameDatas::roleEnCryptData.passGameLevel()) return;
  GameDatas::roleEnCryptData.passGameLevel(passed);
  GameDatas::SavePassGameLevel();
}

// What a match at `stage` asks of the profile: a worn piece of every kind at that stage or
// above, one match energy and a nickname.
void GrantKit(int stage) {
  // Each part is granted only where the profile lacks it, so a second run with the same profile
  // and stage adds nothing that is still in place.
  const enEquipmentType kinds[] = {enEquipmentType::Weapon, enEquipmentType::Jewelry, enEquipmentType::Armor,
                                   enEquipmentType::Shoes};
  for (enEquipmentType kind : kinds) {
    // Only a worn piece counts. One lying unworn in the bag does not satisfy the kind, however
    // high its stage.
    bool fits = false;
    for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
      if (e && e->isEquip && e->equipmentType == kind && e->equipmentStage >= stage) fits = true;
    if (fits) continue;
    int id = -1;
    // Takes the first table entry of the kind in the container's order; the stage is set when the
    // piece is added, so any entry of that kind will do.
    for (const auto& [equipmentId, data] : GameDatas::equipmentDatas)
      if (data.equipmentType == kind) {
        id = equipmentId;
        break;
      }
    // A kind without a table entry is passed over, and the remaining kinds are still handled.
    if (id < 0) continue;
    // Adding a piece does not replace what is worn, so the pieces returned are put on one by one.
    for (const EquipmentPtr& piece : GameCore::DoAddPlayerEquipment({id}, {stage})) GameCore::DoEquipEquipment(piece);
  }
  if (GameDatas::matchShengYuCiShu < 1) {
    // Refills to the maximum and not just to the one that is needed, but only when less than one
    // is left.
    GameDatas::matchShengYuCiShu = GameDatas::MaxMatchShengYuCiShu;
    GameDatas::SaveMatchShengYuCiShu();
  }
  if (GameDatas::nickName.empty()) {
    GameDatas::nickName = "Bot";
    GameDatas::SaveNickName();
  }
}

// [SECTION] A renderer that draws only when asked

// Loads and measures through the offscreen renderer every frame (so textures and sizes are
// those of a drawing run), but draws only while `drawing` is set: a screenshot of a long
// battle costs one drawn frame, not all of them.
class GatedRenderer final : public engine::Renderer {
 public:
  // Takes ownership of the real renderer. It must not be null, as every call is forwarded without
  // a test.
  explicit GatedRenderer(std::unique_ptr<engine::Renderer> inner) : inner_(std::move(inner)) {}
  bool drawing = false;
  // Lets the screenshot code read pixels from the renderer that really holds the picture.
  engine::Renderer& inner() { return *inner_; }

  int OutputWidth() const override { return inner_->OutputWidth(); }
  int OutputHeight() const override { return inner_->OutputHeight(); }
  engine::TextureId LoadTexture(std::string_view p) override { return inner_->LoadTexture(p); }
  bool TextureExists(std::string_view p) const override { return inner_->TextureExists(p); }
  engine::TextureId CreateTexture(const engine::Image& i) override { return inner_->CreateTexture(i); }
  void UpdateTexture(engine::TextureId id, const engine::Image& i) override { inner_->UpdateTexture(id, i); }
  void DestroyTexture(engine::TextureId id) override { inner_->DestroyTexture(id); }
  engine::Vec2 TextureSize(engine::TextureId id) const override { return inner_->TextureSize(id); }
  // The calls that put something on the output (Clear, Draw, DrawBatch, FillRect, Present) are
  // dropped while `drawing` is false; textures, text and measuring go through regardless.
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
  // Forwarded even when nothing is drawn, because the clip is state: the inner renderer then has
  // the current one when drawing is switched on.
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

// [SECTION] What the rules showed

// Routes the rules' toasts and message boxes to the real screens (as InstallDialogs does)
// and remembers the last text, so a refused start can be told on the command line.
struct ShownTexts {
  // Shared by both dialog callbacks and the run that reads it, hence the shared_ptr: the callbacks
  // keep the text alive for as long as they are installed.
  std::string last;
};

// The callbacks hold the scene and handles instead of panel pointers and look the panel up on
// every call, so a destroyed panel is simply not shown. The scene pointer itself must stay valid
// until Dialogs::Reset, which the World's destructor calls while its engine still exists.
void RouteDialogs(GameManager& gm, std::shared_ptr<ShownTexts> shown) {
  engine::Scene* scene = &gm.scene();
  const engine::Handle prompt = gm.promptPanel ? gm.promptPanel->owner() : engine::Handle{};
  const engine::Handle select = gm.selectPanel ? gm.selectPanel->owner() : engine::Handle{};
  Dialogs::Install(
      [scene, prompt, shown](const Dialogs::Prompt& p) {
        // Stored before the panel is looked up, so the text is known even when there is no panel
        // to show it.
        shown->last = p.text;
        engine::GameObject* o = scene->Get(prompt);
        if (auto* panel = o ? o->GetComponent<PromptPanel>() : nullptr) panel->ShowPanel(p.text, p.isError, 1.0f);
      },
      [scene, select, shown](const Dialogs::Select& s) {
        shown->last = s.text;
        engine::GameObject* o = scene->Get(select);
        auto* panel = o ? o->GetComponent<SelectPanel>() : nullptr;
        if (panel) ShowSelectOn(*panel, s);
      });
}

// Rich-text tags and line breaks out of a text shown on the command line.
std::string PlainText(const std::string& text) {
  // The flag is set before the append and cleared after it, so both angle brackets vanish with the
  // tag: "<b>No energy</b>\nWait" becomes "No energy Wait". A "<" that is never closed drops the
  // rest of the text, and "\r\n" gives two spaces.
  std::string out;
  bool inTag = false;
  for (char c : text) {
    if (c == '<') inTag = true;
    if (!inTag) out += (c == '\r' || c == '\n') ? ' ' : c;
    if (c == '>') inTag = false;
  }
  return out;
}

// [SECTION] The state hash

class Fnv1a {
 public:
  // Each byte is mixed in by xor first and multiplication second, the order that sets FNV-1a apart
  // from FNV-1. Reading through unsigned char keeps bytes above 127 from being sign-extended, so
  // the hash does not depend on whether char is signed. The multiplication wraps at 64 bits, which
  // is well defined for unsigned types.
  void Add(const std::string& text) {
    for (unsigned char c : text) {
      hash_ ^= c;
      hash_ *= 0x100000001B3ULL;
    }
  }
  std::string Hex() const {
    // Sixteen hex digits and the terminator. Leading zeros are printed, so every hash has the same
    // length.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash_));
    return buf;
  }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

// Formats with a fixed number of decimals, and first turns to 0 whatever would round to zero. With
// 4 decimals the limit is 0.00005, so -0.00003 prints "0.0000" and not "-0.0000"; otherwise two
// equal states could hash differently.
std::string Fixed(double v, int decimals) {
  char buf[64];
  // -0.0000 and 0.0000 are one state.
  if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

void AppendProgress(const GameManager& gm, int roundsDone, int kills, double wallSeconds) {
  const ZhanDouBaseDatas& d = *gm.zhanDouBaseDatas;
  // Shows "3/20" when the battle has a known number of rounds, and just "3" for a trial or when
  // the count is 0.
  std::string rounds = std::to_string(roundsDone);
  if (d.GetLevelRoundCount() > 0 && d.zhanDouType != enZhanDouType::Trial)
    rounds += "/" + std::to_string(d.GetLevelRoundCount());
  std::fprintf(stderr, "  round %s done: hp %lld/%lld, coins %d, kills %d, skills %zu, battle %.1f s, wall %.1f s\n",
               rounds.c_str(), static_cast<long long>(d.currentPlayerHp()), static_cast<long long>(d.maxPlayerHp),
               d.playerCoin(), kills, d.playerSkills.size(), d.gameTime, wallSeconds);
}

// Writes what the renderer shows now as a PNG (creating its folder); false with a logged reason.
bool SaveShot(engine::Renderer& renderer, const std::string& path) {
  engine::Image image;
  // The pixels are read before any folder is made, so a failed read leaves nothing behind on the
  // disk.
  if (!renderer.ReadPixels(image)) {
    engine::LogError("no screenshot " + path + ": the output could not be read");
    return false;
  }
  // The error code keeps create_directories from throwing. It is not looked at, because a folder
  // that could not be made shows up as a failed SavePng with its own message.
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent path, and there is then no folder to create.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string error;
  if (!image.SavePng(path, &error)) {
    engine::LogError("no screenshot " + path + ": " + error);
    return false;
  }
  return true;
}

}  // namespace

// Writes the state as labelled text and hashes that text. The labels, separators, order and
// decimals are all part of the result, so a change to any of them makes new hashes differ from
// stored ones for the same battle. Without a battle it returns the hash of no input.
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
  // Skills enter in the container's iteration order, and monsters below in list order, so a
  // different order alone gives a different hash.
  for (const auto& [id, skill] : d.playerSkills)
    h.Add("skill " + std::to_string(id) + " " + std::to_string(skill.skillLevel()) + " " +
          std::to_string(skill.skillExp()) + ";");
  if (gm.playerController) {
    // Positions are rounded to 3 decimals, so most differences smaller than that leave the hash as
    // it is.
    const engine::Vec2 p = gm.playerController->HeroPosition();
    h.Add("hero " + Fixed(p.x, 3) + " " + Fixed(p.y, 3) + ";");
  }
  if (gm.mapController)
    for (const PreMonsterItem* m : gm.mapController->monsterItemList) {
      // The monster list may hold empty entries; they add nothing to the hash.
      if (!m) continue;
      const engine::Vec2 p = m->gameObject().position();
      h.Add("monster " + std::to_string(static_cast<int>(m->monsterType)) + " " + std::to_string(m->monsterHp) + " " +
            Fixed(p.x, 3) + " " + Fixed(p.y, 3) + ";");
    }
  return h.Hex();
}

// [SECTION] The headless autoplay

AutoplayResult RunAutoplay(const AutoplayOptions& options) {
  // Goes through validation, start-up, battle and report in that order, and ends at the first
  // failure with a code and a message. The validation touches neither the global data nor the
  // save. After it, each early return has to put the global state back by itself, and those inside
  // the World's block also null `*clockOf` and clear the hooks.
  const Clock::time_point wallStart = Clock::now();
  auto wallSeconds = [&] { return std::chrono::duration<double>(Clock::now() - wallStart).count(); };
  AutoplayResult r;
  // Fills `r`, which is kept apart from the `result` built during the battle, so a failed run
  // returns neither partial numbers nor a JSON line.
  auto fail = [&r](int code, std::string message) {
    r.exitCode = code;
    r.message = std::move(message);
    return r;
  };

  // Repeats checks the command line makes for some options, because RunWindow and other callers
  // fill the options directly.
  if (options.mode != "level" && options.mode != "trial" && options.mode != "match")
    return fail(kExitRefused, "unknown mode \"" + options.mode + "\" (level, trial or match)");
  if (!options.recordMatchFile.empty() && options.mode != "match")
    return fail(kExitRefused, "--record-match records a match (--mode match)");
  if (options.mode == "level" && (options.level < 1 || options.level > GameDatas::GameLevelCount))
    return fail(kExitRefused, "there is no level " + std::to_string(options.level) + " (1 to " +
                                  std::to_string(GameDatas::GameLevelCount) + ")");
  if (!options.screenshotFile.empty() && options.screenshotAt < 0)
    return fail(kExitRefused, "--at must be a battle time of 0 seconds or more");

  // The opponent is checked before anything touches the save.
  std::optional<PlayerMatchRecord> opponent;
  if (options.mode == "match") {
    OpponentLoad load = LoadOpponent(options.opponentFile);
    // The code comes from the loader: a refusal for a file that was named, a fault when the
    // reference record is missing.
    if (!load.record) return fail(load.exitCode, load.message);
    opponent = std::move(load.record);
  }

  // The game data is global, so whatever an earlier run in this process left is dropped before the
  // store is opened.
  GameDatas::ResetAll();
  // Seeds the draws of start-up; the same seed is set again just before the battle.
  GameRandom::Seed(options.seed);
  std::string error;
  // The platform's elapsed counter follows the simulated clock (set once the engine exists);
  // until then it stands at 0.
  std::shared_ptr<engine::Engine*> clockOf = std::make_shared<engine::Engine*>(nullptr);
  // The callback shares ownership of a slot that holds the engine pointer, so it stays usable when
  // this function has ended. The slot is nulled on every way out of the World's block; from then
  // on the counter reads 0 instead of reaching into a destroyed engine.
  GameDatas::SetElapsedSecondsSource([clockOf] {
    return *clockOf ? static_cast<std::int64_t>((*clockOf)->time().realtimeSinceStartup) : std::int64_t{0};
  });
  if (!StartUpCore(&error)) {
    GameDatas::ResetAll();
    return fail(kExitFault, error);
  }

  engine::HeadlessConfig config;
  // The headless app gets the battle's seed too, so both depend on the same option.
  config.seed = options.seed;
  config.checkSoundFiles = true;
  const bool screenshot = !options.screenshotFile.empty();
  // A borrowed view of the renderer owned by `renderer` below. Null means that no screenshot was
  // asked for, and the loop tests it for that.
  GatedRenderer* gated = nullptr;
  std::unique_ptr<engine::Renderer> renderer;
  if (screenshot) {
    // Made with the size of the headless configuration, the same one the null renderer gets, so
    // the layout does not depend on whether a screenshot is taken.
    auto offscreen = engine::CreateOffscreenRenderer(config.width, config.height);
    if (!offscreen) {
      GameDatas::ResetAll();
      return fail(kExitFault, "no offscreen renderer could be made for the screenshot");
    }
    auto g = std::make_unique<GatedRenderer>(std::move(offscreen));
    gated = g.get();
    renderer = std::move(g);
  } else {
    renderer = std::make_unique<engine::NullRenderer>(config.width, config.height);
  }
  engine::HeadlessApp app(config);

  AutoplayResult result;
  {
    // The inner block makes the World end before the renderer and the app, both declared outside
    // it and used by reference.
    World world(*renderer, app.input());
    *clockOf = &world.engine;
    app.Start(world.engine);

    battle::GameSceneServices services{&world.engine, &world.physics, &world.sprites, &world.ui,
                                       renderer.get(), &app.audio(), &app.input()};
    battle::GameScene scene = battle::BuildGameScene(services);
    if (!scene) {
      *clockOf = nullptr;
      ClearSeams();
      GameDatas::ResetAll();
      return fail(kExitFault, "missing resource: " + scene.error);
    }
    GameManager& gm = *scene.gameManager;
    auto shown = std::make_shared<ShownTexts>();
    // Has to be in place before the battle is asked for, as the reason for a refusal is taken from
    // these dialogs.
    RouteDialogs(gm, shown);
    // Passes the address of `opponent`, which is declared outside the block and so outlives the
    // World.
    if (opponent) battle::SetCurrentOpponent(&*opponent);

    // The match's own result and record, as the upload would send it.
    std::optional<bool> matchVictory;
    // Starts as true so that a run without --record-match passes the later check; only the hook
    // can turn it false.
    bool recordWritten = true;
    // A record left from an earlier run must not pass for this one's.
    if (!options.recordMatchFile.empty()) {
      // The error code is ignored on purpose: when there is no old file, there is nothing to
      // remove.
      std::error_code ignored;
      std::filesystem::remove(options.recordMatchFile, ignored);
    }
    // Stands in for the upload: the record goes to a file, or nowhere. The victory is noted before
    // the file name is tested, since the result needs it even when no record is wanted. Whether it
    // was set at all also tells later that the match got as far as the upload.
    GameManager::uploadMatchRecordHook = [&](const MatchZhanDouDatas& match, bool isVictory) {
      matchVictory = isVictory;
      if (options.recordMatchFile.empty()) return;
      const PlayerMatchRecord own = BuildPlayerMatchRecord(match, isVictory);
      std::ofstream out(options.recordMatchFile, std::ios::binary | std::ios::trunc);
      out << PlayerMatchRecordToJson(own) << "\n";
      recordWritten = static_cast<bool>(out);
    };

    // The order matters: the start-up brings the game to its first screen, then the profile is
    // unlocked and equipped, then the bot is attached, and only then is a battle requested, so its
    // entry conditions see the changed profile.
    gm.DoStartUp();
    if (options.unlockTo > 0) UnlockTo(options.unlockTo);
    // The kit matches the opponent's stage, as the match is played at that stage; in the other
    // modes there is no opponent and stage 1 is used.
    if (options.grantKit) GrantKit(opponent ? opponent->matchStage : 1);
    BattleBot::Attach(gm);

    // Whatever the profile's start-up drew, the battle's draws follow from the seed alone.
    GameRandom::Seed(options.seed);
    // Forgets what start-up may have shown, so that a toast from there is not reported as the
    // reason for a refused battle.
    shown->last.clear();
    bool started = false;
    // Levels are numbered from 1 on the command line and from 0 in the game: `--level 7` starts
    // index 6.
    if (options.mode == "level")
      started = BattleEntry::StartLevel(options.level - 1);
    else if (options.mode == "trial")
      started = BattleEntry::StartTrial();
    else
      started = BattleEntry::StartMatch();
    // Both conditions are needed: a start may report success, but the code below dereferences the
    // battle's data.
    if (!started || !gm.zhanDouBaseDatas) {
      const std::string why = shown->last.empty() ? std::string("the battle did not start") : PlainText(shown->last);
      *clockOf = nullptr;
      ClearSeams();
      GameDatas::ResetAll();
      return fail(kExitRefused, "refused: " + why);
    }
    // Called once, before the first frame, so a caller can look at or prepare the fresh battle.
    if (options.onBattleStarted) options.onBattleStarted(gm);

    const ZhanDouBaseDatas* battle = gm.zhanDouBaseDatas.get();
    // A battle need not begin at round 0, so the rounds done are counted from here.
    const int startRound = battle->currentRoundId();
    result.startRound = startRound;
    int lastRound = startRound;
    int killsBefore = 0;  // monsters of the rounds completed in this run
    bool over = false, victory = false;
    int endKills = 0, endRounds = 0;
    std::string endHash;
    // Takes the final numbers and the hash at the moment the battle is ending, because the same
    // frame may still change the scene afterwards.
    gm.onBattleEnding = [&](bool) {
      const ZhanDouBaseDatas& d = *gm.zhanDouBaseDatas;
      // A win needs the current round's kills to reach its monster count. The extra test for more
      // than 0 keeps a round without monsters, where 0 >= 0 holds, from counting as won. A trial
      // is never a win here.
      victory = d.zhanDouType != enZhanDouType::Trial && d.killMonsterCountInRound() >= d.GetRoundMonsterCount() &&
                d.GetRoundMonsterCount() > 0;
      // The round being played counts only when it was won. Starting at index 0, a defeat in index
      // 4 gives 4 rounds and a victory there gives 5.
      endRounds = d.currentRoundId() - startRound + (victory ? 1 : 0);
      endKills = killsBefore + d.killMonsterCountInRound();
      endHash = BattleStateHash(gm, endKills);
    };
    // Only sets a flag; the loop leaves by itself once the frame is complete, so nothing is torn
    // down from inside a callback.
    gm.onGameOver = [&](bool) { over = true; };

    if (options.progress)
      std::fprintf(stderr, "ringfall: %s%s, seed %llu: playing\n", options.mode.c_str(),
                   options.mode == "level" ? (" " + std::to_string(options.level)).c_str() : "",
                   static_cast<unsigned long long>(options.seed));

    bool shotTaken = false;
    bool stopped = false;
    double lastBattleTime = battle->gameTime;
    // Measured on the engine's simulated clock, not on the wall clock, so a slow machine cannot
    // make a running battle look stuck.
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
      // Begins, runs and ends exactly one step. The screenshot and all checks below come after it
      // and so see a finished frame.
      const float dt = app.BeginFrame();
      world.engine.Frame(dt);
      app.EndFrame();
      if (gated && gated->drawing && battle->gameTime >= options.screenshotAt) {
        // Must come before `drawing` is switched off, since the gate drops a Present made
        // afterwards.
        gated->Present();
        if (!SaveShot(gated->inner(), options.screenshotFile)) {
          *clockOf = nullptr;
          ClearSeams();
          GameDatas::ResetAll();
          return fail(kExitFault, "the screenshot " + options.screenshotFile + " could not be written");
        }
        // Keeps the gate shut for the rest of the battle, so the file is written once.
        shotTaken = true;
        gated->drawing = false;
      }
      // Tested after the screenshot, so the frame that ends the battle can still be the one
      // pictured, and before the checks below, which apply only to a battle still going on.
      if (over) break;
      const int round = battle->currentRoundId();
      if (round != lastRound) {
        // Adds the full monster count of every round passed since the last frame, as a round is
        // left when its monsters are dead. Going from index 2 to 4 in one step adds rounds 2 and
        // 3.
        for (int rr = lastRound; rr < round; ++rr) killsBefore += GameManager::RoundMonsterCountOfBattle(*battle, rr);
        lastRound = round;
        if (options.progress) AppendProgress(gm, round - startRound, killsBefore, wallSeconds());
      }
      // Battle time stands still only between rounds and in boxes; a player who never gets
      // back to the fight is stuck.
      if (battle->gameTime != lastBattleTime) {
        lastBattleTime = battle->gameTime;
        // Any progress in battle time restarts the wait, so only one unbroken standstill of more
        // than 600 simulated seconds counts as stuck.
        stillSince = world.engine.time().realtimeSinceStartup;
      } else if (world.engine.time().realtimeSinceStartup - stillSince > kStuckSeconds) {
        // Names the box that is open, which tells a developer what the bot failed to answer.
        const std::string where = gm.selectPanel && gm.selectPanel->IsShowing()           ? "a message box"
                                  : gm.selectSkillPanel && gm.selectSkillPanel->IsShowing() ? "the skill selection"
                                                                                            : "the battle";
        *clockOf = nullptr;
        ClearSeams();
        GameDatas::ResetAll();
        return fail(kExitFault, "the battle stood still for " + Fixed(kStuckSeconds, 0) + " s on " + where +
                                    " (round " + std::to_string(round + 1) + ")");
      }
      // Covers the case the standstill check cannot see: battle time moves on, but the battle
      // never ends.
      if (battle->gameTime > options.maxBattleSeconds) {
        *clockOf = nullptr;
        ClearSeams();
        GameDatas::ResetAll();
        return fail(kExitFault, "the battle did not end within " + Fixed(options.maxBattleSeconds, 0) +
                                    " battle seconds (round " + std::to_string(round + 1) + ")");
      }
      // A callback that returns false ends the run early. `over` then stays false, so the result
      // is marked unfinished and no JSON line is made.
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
        // The battle ended first: the picture is the end of it.
        engine::LogWarning("the battle ended at " + Fixed(battle->gameTime, 2) + " s, before --at " +
                           Fixed(options.screenshotAt, 2) + "; the screenshot shows its end");
        gated->drawing = true;
        gated->Clear(engine::Color::Black());
        world.engine.Frame(app.BeginFrame());
        app.EndFrame();
        gated->Present();
        if (!SaveShot(gated->inner(), options.screenshotFile)) {
          *clockOf = nullptr;
          ClearSeams();
          GameDatas::ResetAll();
          return fail(kExitFault, "the screenshot " + options.screenshotFile + " could not be written");
        }
      }
      if (!recordWritten) {
        *clockOf = nullptr;
        ClearSeams();
        GameDatas::ResetAll();
        return fail(kExitFault, "the match record " + options.recordMatchFile + " could not be written");
      }
      // The hook sets matchVictory before it writes, so an empty value means that it was never
      // called and no file exists. A caller who asked for the record gets a fault instead of a
      // success without the file.
      if (!options.recordMatchFile.empty() && !matchVictory) {
        // Only a match played to its end and passing the integrity check is uploaded.
        *clockOf = nullptr;
        ClearSeams();
        GameDatas::ResetAll();
        return fail(kExitFault, "no match record was made: the battle was not uploaded (not a match played to its end, "
                                "or it failed the integrity check)");
      }
      // In a match the verdict handed to the upload hook decides, and a match that never reached
      // it counts as lost. The other modes use the verdict worked out as the battle ended.
      const bool won = options.mode == "match" ? matchVictory.value_or(false) : victory;
      result.result = won ? "win" : "lose";
      result.rounds = endRounds;
      result.kills = endKills;
      result.hp = battle->currentPlayerHp();
      result.coins = battle->playerCoin();
      result.battleSeconds = battle->gameTime;
      // The hash taken by the ending callback, not one of the present state, which may have moved
      // on since.
      result.stateHash = endHash;
      if (options.progress)
        std::fprintf(stderr, "ringfall: battle over: %s after %d round(s), %d kill(s), hp %lld, %.1f battle s, %.1f wall s\n",
                     result.result.c_str(), result.rounds, result.kills, static_cast<long long>(result.hp),
                     result.battleSeconds, wallSeconds());
    }
    // Both callbacks capture locals of this block by reference. Those locals are destroyed before
    // the World, so the callbacks are removed while the captures still exist.
    gm.onBattleEnding = nullptr;
    gm.onGameOver = nullptr;
    *clockOf = nullptr;
  }
  ClearSeams();
  GameDatas::ResetAll();

  // Read after the World is gone, so the total includes the tear-down.
  result.wallSeconds = wallSeconds();
  // Only a finished battle yields a line, so a script can take the lack of one as "no result". The
  // keys keep their order of insertion.
  if (result.finished) {
    nlohmann::ordered_json line;
    line["mode"] = options.mode;
    if (options.mode == "level") line["level"] = options.level;
    if (options.mode == "match" && opponent) line["stage"] = opponent->matchStage;
    // Printed as the player counts rounds, one more than the index kept in the result.
    if (options.mode == "trial") line["start_round"] = result.startRound + 1;
    line["seed"] = options.seed;
    line["result"] = result.result;
    line["rounds"] = result.rounds;
    line["kills"] = result.kills;
    line["hp"] = result.hp;
    line["coins"] = result.coins;
    // Rounds to milliseconds: 83.45678 becomes 83457 after scaling and prints as 83.457.
    line["battle_seconds"] = std::round(result.battleSeconds * 1000) / 1000;
    line["wall_seconds"] = std::round(result.wallSeconds * 1000) / 1000;
    line["state_hash"] = result.stateHash;
    result.jsonLine = line.dump();
  }
  return result;
}

// [SECTION] The window

namespace {

// SDL falls back to a window in memory when the desktop has no display server; a player would
// then face a game nobody can see. Unless a video driver was asked for by name, a desktop
// without DISPLAY or WAYLAND_DISPLAY has no display.
bool DisplayMissing(std::string* why) {
#if defined(__linux__)
  // A variable that is set but empty counts as unset.
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  // Naming a driver overrides the display check, so a deliberate choice such as SDL's dummy driver
  // still works.
  if (set("SDL_VIDEODRIVER")) return false;
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return true;
  }
#endif
  (void)why;
  // Reached on Linux with a display, and on the other platforms, where the check does not apply.
  return false;
}

}  // namespace

// Opens the window first and touches the game's data only once that has worked. The fallback
// therefore hands RunAutoplay an untouched state, and that function does its own reset and
// start-up.
int RunWindow(const WindowOptions& options) {
  std::string error;
  engine::AppConfig config;
  std::unique_ptr<engine::sdl::SdlApp> app;
  // A missing display skips the creation altogether. Either way a failure leaves `app` null with
  // the reason in `error`, so one branch handles both.
  if (!DisplayMissing(&error)) app = engine::sdl::SdlApp::Create(config, &error);
  if (!app) {
    if (!options.fallBackToAutoplay) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return kExitFault;
    }
    std::fprintf(stderr, "no display: running the headless autoplay instead\n  (%s)\n", error.c_str());
    AutoplayOptions autoplay;
    // No level chosen (0 or less) means the start screen in a window; a battle without one needs a
    // real level, so the first is taken.
    autoplay.level = options.level > 0 ? options.level : 1;
    autoplay.seed = options.seed;
    autoplay.progress = true;
    const AutoplayResult r = RunAutoplay(autoplay);
    if (!r.message.empty()) std::fprintf(stderr, "%s\n", r.message.c_str());
    if (!r.jsonLine.empty()) std::printf("%s\n", r.jsonLine.c_str());
    return r.exitCode;
  }

  GameDatas::ResetAll();
  // Play in the window is meant to differ each time, so the draws do not follow options.seed; that
  // one is used only by the fallback above.
  GameRandom::SeedFromDevice();
  if (!StartUpCore(&error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    GameDatas::ResetAll();
    return kExitFault;
  }
  int code = kExitDone;
  {
    World world(*app->renderer(), app->input());
    battle::GameSceneServices services{&world.engine, &world.physics, &world.sprites, &world.ui,
                                       app->renderer(), &app->audio(), &app->input()};
    battle::GameScene scene = battle::BuildGameScene(services);
    if (!scene) {
      std::fprintf(stderr, "error: missing resource: %s\n", scene.error.c_str());
      // Sets the code instead of returning, so the World is destroyed and the common clean-up
      // below still runs.
      code = kExitFault;
    } else {
      GameManager& gm = *scene.gameManager;
      // The empty name asks for the reference record. The variable lives until the end of this
      // branch and thus through the whole RunLoop, during which its address is in use.
      OpponentLoad reference = LoadOpponent("");
      if (reference.record)
        battle::SetCurrentOpponent(&*reference.record);
      else
        engine::LogWarning("no match from the start screen: " + reference.message);
      gm.DoStartUp();
      // Jumps straight into the battle, after start-up has prepared the profile and the screens.
      if (options.level > 0) BattleEntry::StartLevel(options.level - 1);
      engine::RunOptions run;
      run.clearColor.reset();  // the arena camera clears
      // Closing the window goes through the game's own quit, and `gm` outlives the loop that calls
      // this.
      run.onQuit = [&gm] { gm.DoQuitGame(); };
      engine::RunLoop(world.engine, *app, run);
    }
  }
  // Runs after the World's destructor, which may still reach game code, and ends with the data
  // reset, just like the headless run.
  ClearSeams();
  GameDatas::ResetAll();
  return code;
}

// [SECTION] The command line

namespace {

// Returns `code` unchanged, so that each caller's exit code stands next to the reason for printing
// the text.
int Usage(std::FILE* to, int code) {
  std::fprintf(to,
               "usage:\n"
               "  ringfall [--level N]            open the window on the start screen, or straight in level N\n"
               "  ringfall --headless --autoplay [--mode level|trial|match] [options]\n"
               "                                  play one battle with no window; one JSON line on stdout\n"
               "  ringfall --check-data           load every table and the texts, write nothing, print one line\n"
               "  ringfall --help\n"
               "autoplay options:\n"
               "  --level N              story level as numbered on screen (default 1)\n"
               "  --seed S               random seed of the battle (default 1)\n"
               "  --opponent FILE        match: the opponent's record (default: the reference record)\n"
               "  --record-match FILE    match: write the player's own record of it as JSON\n"
               "  --screenshot FILE --at SECONDS   write a PNG of the battle at that battle time\n"
               "  --grant-kit            give the profile what a match's entry conditions need\n"
               "  --unlock-to N          mark the levels before N as passed\n"
               "  --quiet                no progress on stderr\n"
               "The profile is the one in RINGFALL_DATA_DIR (a fresh one when the folder is empty).\n"
               "Exit codes: 0 done, 1 fault, 2 refusal.\n");
  return code;
}

// Loads the tables in each of the three languages (their name columns differ) without
// opening the player's store, and the compiled-in texts.
int CheckData() {
  std::string error;
  // Without the build settings there is no channel to load the tables for, so the check ends here
  // with a fault.
  if (!BuildSettings::Load(&error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return kExitFault;
  }
  TableLoadInfo info;
  // The player's store is never opened here, so the check can run beside a real profile without
  // changing it.
  for (int language : {40, 41, 10}) {
    GameTables tables;
    if (!LoadGameTables(engine::AssetsDir(), language, BuildSettings::Get().channelId, BuiltInTablesDigest(), tables,
                        &info, &error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return kExitFault;
    }
  }
  nlohmann::ordered_json line;
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  // Copies the counts under their table names into one nested object.
  for (const auto& [name, rows] : info.lineCounts) counts[name] = rows;
  line["tables"] = counts;
  line["text_keys"] = Localization_Text::KeyCount();
  line["digest"] = info.digest;
  std::printf("%s\n", line.dump().c_str());
  return kExitDone;
}

using engine::ParseDoubleArg;
using engine::ParseIntArg;

}  // namespace

// Collects all options before acting on them, so their order does not matter: `--autoplay
// --headless` equals `--headless --autoplay`. When an option is repeated, the last value wins.
int RunCommandLine(const std::vector<std::string>& args) {
  bool headless = false, autoplay = false, checkData = false;
  AutoplayOptions options;
  WindowOptions window;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* out) { return engine::TakeOptionValue(args, i, out); };
    std::string v;
    long long n = 0;
    if (a == "--help" || a == "-h") return Usage(stdout, kExitDone);
    if (a == "--check-data") {
      checkData = true;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--autoplay") {
      autoplay = true;
    } else if (a == "--mode") {
      if (!value(&options.mode)) return Usage(stderr, kExitRefused);
    } else if (a == "--level") {
      // The value is taken first and parsed second; the short circuit keeps a missing value from
      // being parsed. Both failures give the same message.
      if (!value(&v) || !ParseIntArg(v, 1, GameDatas::GameLevelCount, &n)) {
        std::fprintf(stderr, "error: --level takes a level from 1 to %d\n", GameDatas::GameLevelCount);
        return kExitRefused;
      }
      options.level = window.level = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!value(&v) || !ParseIntArg(v, 0, std::numeric_limits<long long>::max(), &n)) {
        std::fprintf(stderr, "error: --seed takes a whole number of 0 or more\n");
        return kExitRefused;
      }
      options.seed = window.seed = static_cast<std::uint64_t>(n);
    } else if (a == "--opponent") {
      if (!value(&options.opponentFile)) return kExitRefused;
    } else if (a == "--record-match") {
      if (!value(&options.recordMatchFile)) return kExitRefused;
    } else if (a == "--screenshot") {
      if (!value(&options.screenshotFile)) return kExitRefused;
    } else if (a == "--at") {
      if (!value(&v) || !ParseDoubleArg(v, &options.screenshotAt) || options.screenshotAt < 0) {
        std::fprintf(stderr, "error: --at takes a battle time in seconds\n");
        return kExitRefused;
      }
    } else if (a == "--grant-kit") {
      options.grantKit = true;
    } else if (a == "--unlock-to") {
      if (!value(&v) || !ParseIntArg(v, 1, GameDatas::GameLevelCount, &n)) {
        std::fprintf(stderr, "error: --unlock-to takes a level from 1 to %d\n", GameDatas::GameLevelCount);
        return kExitRefused;
      }
      options.unlockTo = static_cast<int>(n);
    } else if (a == "--quiet") {
      options.progress = false;
    } else {
      std::fprintf(stderr, "error: unknown option %s\n", a.c_str());
      return Usage(stderr, kExitRefused);
    }
  }
  // Needs neither a window nor a battle, so it goes ahead of the rule that pairs the two flags.
  if (checkData) return CheckData();
  if (headless != autoplay) {
    std::fprintf(stderr, "error: --headless and --autoplay go together\n");
    return Usage(stderr, kExitRefused);
  }
  // The pairing rule has just been passed, so no --autoplay means no --headless either.
  if (!autoplay) return RunWindow(window);
  const AutoplayResult r = RunAutoplay(options);
  // The message goes to stderr and the JSON line to stdout, so the result can be piped while
  // faults stay visible.
  if (!r.message.empty()) std::fprintf(stderr, "%s%s\n", r.exitCode == kExitFault ? "error: " : "", r.message.c_str());
  if (!r.jsonLine.empty()) std::printf("%s\n", r.jsonLine.c_str());
  std::fflush(stdout);
  return r.exitCode;
}

}  // namespace ringfall
