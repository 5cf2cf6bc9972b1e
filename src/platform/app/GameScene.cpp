#include "platform/app/GameScene.h"

#include <algorithm>
#include <optional>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "battle/ArenaScene.h"
#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "online/RankPanel.h"
#include "online/SelectShengFenPanel.h"
#include "online/MatchPanel.h"
#include "online/StartMatchPanel.h"
#include "platform/OldPlayerPanel.h"
#include "platform/SetPanel.h"
#include "platform/SponsorCard.h"
#include "rules/AchievPanel.h"
#include "rules/GameCore.h"
#include "rules/PatPanel.h"
#include "rules/StartTanBaoPanel.h"
#include "rules/TalentPanel.h"
#include "rules/TuJianPanel.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/battle/GamePanel.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/PromptPanel.h"
#include "screens/lobby/SelectPanel.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/EquipmentInfoPanel.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/EnhancePanel.h"
#include "screens/lobby/InlayPanel.h"
#include "screens/lobby/InitNetworkPanel.h"
#include "screens/lobby/RecastPanel.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/StartLevelPanel.h"
#include "screens/lobby/TrialPanel.h"
#include "screens/lobby/ZhiDaoPanel.h"

namespace battle {
namespace {

std::optional<PlayerMatchRecord>& Opponent() {
  static std::optional<PlayerMatchRecord> record;
  return record;
}

// Keeps the canvas matched to the screen's shape as the window is resized or turned.
class CanvasMatcher final : public engine::Component {
 public:
  void Update() override {
    auto* ui = engine::ui::UISystem::For(scene());
    auto* canvas = gameObject().GetComponent<engine::ui::UICanvas>();
    if (!ui || !canvas) return;
    const engine::Vec2 screen = ui->screenSize();
    canvas->match = CanvasMatchFor(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }
};

// The headless match run plays the one opponent it was given, through the same entry rules;
// the lobby's match button opens the match screen, which asks the server for one.
void InstallStartMatchHook() {
  if (Opponent()) {
    BattleEntry::matchStage = Opponent()->matchStage;
    BattleEntry::startMatchHook = [] { StartMatchAgainstCurrentOpponent(); };
  } else {
    BattleEntry::startMatchHook = nullptr;
  }
}

}  // namespace

float CanvasMatchFor(int screenWidth, int screenHeight) {
  return static_cast<long long>(screenHeight) * 1080 < static_cast<long long>(screenWidth) * 1920 ? 1.0f : 0.0f;
}

float PopUpSpeedCurve(float t) {
  const float u = 1.0f - std::clamp(t, 0.0f, 1.0f);
  return 0.4f + 1.8f * u * u;
}

float SkillMoveSpeedCurve(float t) {
  const float u = 1.0f - std::clamp(t, 0.0f, 1.0f);
  return 0.6f + 1.2f * u * u;
}

void SetCurrentOpponent(const PlayerMatchRecord* record) {
  if (record)
    Opponent() = *record;
  else
    Opponent().reset();
  InstallStartMatchHook();
}

const PlayerMatchRecord* CurrentOpponent() { return Opponent() ? &*Opponent() : nullptr; }

bool StartMatchAgainstCurrentOpponent() {
  GameManager* gm = GameManager::gameManagerInsta;
  if (!gm || !Opponent()) return false;
  const int stage = Opponent()->matchStage;
  if (!GameCore::DoStartMatch(stage, false)) return false;
  if (gm->mainPanel) gm->mainPanel->HidePanel();
  gm->DoStartMatch(stage, *Opponent());
  return true;
}

GameScene BuildGameScene(const GameSceneServices& services) {
  GameScene built;
  if (!services.engine || !services.physics || !services.sprites || !services.ui || !services.audio) {
    built.error = "the game scene needs the engine, physics, sprites, UI and audio";
    return built;
  }
  engine::Engine& engine = *services.engine;
  engine::ui::UISystem& ui = *services.ui;

  // The arena first: its objects are made before the screens, so the screens draw over it.
  ArenaScene arena =
      BuildArenaScene(engine, *services.physics, *services.sprites, services.renderer, services.input);
  GameManager* gm = arena.gameManager;
  if (!gm) {
    built.error = "the arena could not be built";
    return built;
  }
  built.gameManager = gm;
  gm->ui = &ui;
  gm->renderer = services.renderer;
  gm->physics = services.physics;
  gm->sprites = services.sprites;

  engine::GameObject& soundObject = engine.scene().Create("SoundController");
  built.sound = &soundObject.AddComponent<SoundController>(*services.audio);
  gm->soundController = built.sound;

  // One canvas for the battle and the start screens, scaled from the 1080 x 1920 reference.
  engine::GameObject& canvasObject = ui.CreateCanvas("Canvas", 0);
  auto* canvas = canvasObject.GetComponent<engine::ui::UICanvas>();
  canvas->scaleMode = engine::ui::UICanvas::ScaleMode::ScaleWithScreenSize;
  canvas->referenceResolution = {1080, 1920};
  const engine::Vec2 screen = ui.screenSize();
  canvas->match = CanvasMatchFor(static_cast<int>(screen.x), static_cast<int>(screen.y));
  canvasObject.AddComponent<CanvasMatcher>();
  built.canvasObject = canvasObject.handle();
  gm->canvas = canvasObject.GetComponent<engine::ui::RectTransform>();

  // Drawn in this order: the HUD, the screens over it, the start screen over everything.
  const engine::Handle parent = canvasObject.handle();
  gm->gamePanel = GamePanel::Create(ui, parent);
  gm->selectSkillPanel = SelectSkillPanel::Create(ui, parent);
  gm->skillInfoPanel = SkillInfoPanel::Create(ui, parent);
  gm->gameOverPanel = GameOverPanel::Create(ui, parent);
  gm->setPanel = SetPanel::Create(ui, parent);
  gm->oldPlayerPanel = OldPlayerPanel::Create(ui, parent);  // opened over the settings or pause screen
  // The lobby's screens: the start windows open over the lobby, under the skill details.
  gm->startLevelPanel = StartLevelPanel::Create(ui, parent);
  gm->trialPanel = TrialPanel::Create(ui, parent);
  for (engine::Component* c : {static_cast<engine::Component*>(gm->trialPanel), static_cast<engine::Component*>(gm->startLevelPanel)})
    if (c) engine::ui::SetAsFirstSibling(c->gameObject());
  gm->mainPanel = MainPanel::Create(ui, parent);
  // The lobby's progress screens, over the lobby.
  gm->talentPanel = TalentPanel::Create(ui, parent);
  gm->tuJianPanel = TuJianPanel::Create(ui, parent);
  gm->achievPanel = AchievPanel::Create(ui, parent);
  // The pet screen opens over the lobby, its hunt start over the pet screen.
  gm->patPanel = PatPanel::Create(ui, parent);
  gm->startTanBaoPanel = StartTanBaoPanel::Create(ui, parent);
  if (gm->patPanel && gm->startTanBaoPanel)
    gm->startTanBaoPanel->onTanBaoStarted = [gm] {
      if (gm->patPanel->IsShowing()) gm->patPanel->RefreshPanel();
    };
  // The equipment screen sits under the skill details its power list opens; its detail window
  // over everything, the game-over screen it also opens from included.
  gm->equipmentPanel = EquipmentPanel::Create(ui, parent);
  gm->equipmentInfoPanel = EquipmentInfoPanel::Create(ui, parent);
  if (gm->equipmentPanel && gm->skillInfoPanel)
    engine::ui::SetSiblingIndex(gm->equipmentPanel->gameObject(), engine::ui::SiblingIndex(gm->skillInfoPanel->gameObject()));
  // The enhance, recast and inlay screens open over the equipment screen from the detail window.
  gm->enhancePanel = EnhancePanel::Create(ui, parent);
  gm->recastPanel = RecastPanel::Create(ui, parent);
  gm->inlayPanel = InlayPanel::Create(ui, parent);
  // The match screen over the lobby, the opponent's presentation over it.
  gm->matchPanel = MatchPanel::Create(ui, parent);
  gm->startMatchPanel = StartMatchPanel::Create(ui, parent);
  // The rankings open over the lobby and the match screen, the country choice over them.
  gm->rankPanel = RankPanel::Create(ui, parent);
  gm->selectShengFenPanel = SelectShengFenPanel::Create(ui, parent);
  // The tutorial's guide over all of these, under the toast and the message box.
  gm->zhiDaoPanel = ZhiDaoPanel::Create(ui, parent);
  gm->initNetworkPanel = InitNetworkPanel::Create(ui);
  const struct {
    const void* screen;
    const char* name;
  } screens[] = {{gm->gamePanel, "battle HUD (ui/battle/game_panel.json)"},
                 {gm->selectSkillPanel, "skill selection (ui/battle/select_skill.json)"},
                 {gm->skillInfoPanel, "skill details (ui/battle/skill_info.json)"},
                 {gm->gameOverPanel, "game over (ui/battle/game_over.json)"},
                 {gm->setPanel, "settings (ui/settings/set_panel.json)"},
                 {gm->oldPlayerPanel, "weapon gift (ui/settings/old_player.json)"},
                 {gm->mainPanel, "lobby (ui/lobby/main_panel.json)"},
                 {gm->startLevelPanel, "level start (ui/lobby/start_level_panel.json)"},
                 {gm->trialPanel, "trial (ui/lobby/trial_panel.json)"},
                 {gm->talentPanel, "talent (ui/progress/talent_panel.json)"},
                 {gm->tuJianPanel, "codex (ui/progress/tujian_panel.json)"},
                 {gm->achievPanel, "achievements (ui/progress/achiev_panel.json)"},
                 {gm->patPanel, "pet (ui/pet/pat_panel.json)"},
                 {gm->startTanBaoPanel, "hunt start (ui/pet/start_tan_bao.json)"},
                 {gm->equipmentPanel, "equipment (ui/lobby/equipment_panel.json)"},
                 {gm->equipmentInfoPanel, "equipment details (ui/lobby/equipment_info_panel.json)"},
                 {gm->enhancePanel, "enhance (ui/lobby/enhance_panel.json)"},
                 {gm->recastPanel, "recast (ui/lobby/recast_panel.json)"},
                 {gm->inlayPanel, "inlay (ui/lobby/inlay_panel.json)"},
                 {gm->matchPanel, "match (ui/match/match_panel.json)"},
                 {gm->startMatchPanel, "match presentation (ui/match/start_match_panel.json)"},
                 {gm->zhiDaoPanel, "tutorial guide (ui/lobby/zhidao_panel.json)"},
                 {gm->initNetworkPanel, "start-up network (ui/lobby/init_network_panel.json)"},
                 {gm->rankPanel, "rankings (ui/rank/rank_panel.json)"},
                 {gm->selectShengFenPanel, "country choice (ui/rank/select_shengfen_panel.json)"}};
  for (const auto& s : screens)
    if (!s.screen) {
      built.error = std::string("the ") + s.name + " screen could not be built";
      return built;
    }

  const InstalledDialogs dialogs = InstallDialogs(ui, built.sound);
  if (!dialogs.prompt || !dialogs.select) {
    built.error = "the toast and message box (ui/dialogs/) could not be built";
    return built;
  }
  gm->promptPanel = dialogs.prompt;
  gm->selectPanel = dialogs.select;
  if (!SponsorCard::Install(ui)) {
    built.error = "the sponsor card (ui/dialogs/sponsor.json) could not be built";
    return built;
  }

  gm->animationCurve = PopUpSpeedCurve;
  gm->skillMoveCurve = SkillMoveSpeedCurve;
  gm->promptPanel->animationCurve = PopUpSpeedCurve;

  // The seams the rules leave for the screens, where a screen did not fill its own.
  if (!GameCore::refreshCoinTextHook)
    GameCore::refreshCoinTextHook = [] {
      if (GameManager* g = GameManager::gameManagerInsta; g && g->gamePanel) g->gamePanel->RefreshPlayerCoin();
    };
  // The settings screen's weapon gift opens its own screen; the hook goes with that screen.
  gm->oldPlayerPanel->InstallGiftHook();
  InstallStartMatchHook();
  return built;
}

}  // namespace battle
