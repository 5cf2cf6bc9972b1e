#include "platform/app/ScreenCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "battle/GameManager.h"
#include "battle/ZhanDouDatas.h"
#include "core/GameDatas.h"
#include "online/MatchPanel.h"
#include "online/StartMatchPanel.h"
#include "platform/app/GameScene.h"
#include "platform/OldPlayerPanel.h"
#include "platform/SetPanel.h"
#include "rules/PatPanel.h"
#include "rules/StartTanBaoPanel.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/battle/GamePanel.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/EquipmentInfoPanel.h"
#include "screens/lobby/EquipmentNavigation.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/InitNetworkPanel.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/SelectPanel.h"
#include "screens/lobby/MainPanel.h"

namespace ringfall {
namespace {

// The story level this profile plays next (the last one once all are passed).
int NextLevelId() {
  return std::clamp(GameDatas::roleEnCryptData.passGameLevel() + 1, 0, GameDatas::GameLevelCount - 1);
}

bool Fail(ScreenOpening& o, std::string why) {
  o.error = std::move(why);
  return false;
}

// The next level's battle, on its skill selection before the first round, as its start
// button leaves it (without the stamina: a look pays nothing).
bool OpenSelection(ScreenOpening& o) {
  if (o.gm.mainPanel) o.gm.mainPanel->HidePanel();
  o.gm.DoStartGameLevel(NextLevelId());
  if (!o.gm.zhanDouBaseDatas || !o.gm.selectSkillPanel || !o.gm.selectSkillPanel->IsShowing())
    return Fail(o, "the battle did not reach its skill selection");
  return true;
}

// The same battle a couple of seconds into its first round, with the first offered skill
// bought as a tap buys it.
bool OpenFight(ScreenOpening& o) {
  if (!OpenSelection(o)) return false;
  SelectSkillPanel& selection = *o.gm.selectSkillPanel;
  if (selection.selectSkillItemList.empty()) return Fail(o, "the skill selection offered nothing");
  selection.selectSkillItemList.front()->OnSkillButtonClick();
  o.run(0.1);
  selection.OnStartButtonClick();
  o.run(2.0);
  if (o.gm.gameStatus != enGameStatus::Game) return Fail(o, "the first round did not start");
  return true;
}

bool OpenSkillInfo(ScreenOpening& o) {
  if (!OpenFight(o)) return false;
  if (!o.gm.gamePanel || o.gm.gamePanel->equipSkillItemGoList.empty())
    return Fail(o, "the battle screen shows no owned skill");
  o.gm.gamePanel->equipSkillItemGoList.front()->OnSkillButtonClick();
  return true;
}

// The next level won: its last round complete, the rewards settled as the game settles them.
bool OpenLevelWon(ScreenOpening& o) {
  if (!OpenFight(o)) return false;
  ZhanDouBaseDatas& battle = *o.gm.zhanDouBaseDatas;
  battle.currentRoundId(battle.GetLevelRoundCount() - 1);
  battle.killMonsterCountInRound(battle.GetRoundMonsterCount());
  o.gm.DoGameOver(false);
  if (!o.gm.gameOverPanel || !o.gm.gameOverPanel->IsShowing()) return Fail(o, "the result screen did not open");
  return true;
}

bool OpenPause(ScreenOpening& o) {
  if (!OpenFight(o)) return false;
  o.gm.gamePanel->OnPauseButtonClick();
  return true;
}

bool OpenQuitQuestion(ScreenOpening& o) {
  if (!OpenFight(o)) return false;
  o.gm.gamePanel->OnBackButtonClick();
  if (!o.gm.selectPanel || !o.gm.selectPanel->IsShowing()) return Fail(o, "the question did not open");
  return true;
}

bool OpenMain(ScreenOpening& o) {
  if (!o.gm.mainPanel) return Fail(o, "the game has no main screen");
  o.gm.mainPanel->ShowPanel();
  return true;
}

bool OpenSettings(ScreenOpening& o) {
  if (!OpenMain(o)) return false;
  if (!o.gm.setPanel) return Fail(o, "the game has no settings screen");
  o.gm.setPanel->ShowPanel(false);
  return true;
}

bool OpenOldPlayerGift(ScreenOpening& o) {
  if (!OpenSettings(o)) return false;
  if (!o.gm.oldPlayerPanel) return Fail(o, "the game has no gift screen");
  o.gm.oldPlayerPanel->ShowPanel();
  return true;
}

// A lobby screen as its lobby button opens it: the lobby hides and the screen shows.
bool OpenFromLobby(ScreenOpening& o, const std::function<void()>& opener, void (*press)(MainPanel&), const char* what) {
  if (!opener || !o.gm.mainPanel) return Fail(o, std::string("the game has no ") + what + " screen");
  // The lobby's own button: it hides the lobby and opens the screen as a tap does.
  o.gm.mainPanel->ShowPanel();
  press(*o.gm.mainPanel);
  return true;
}

bool OpenTrial(ScreenOpening& o) { return OpenFromLobby(o, LobbyNavigation::openTrial, [](MainPanel& m) { m.OnTrialButtonClick(); }, "trial"); }

// A level's start window over the lobby, as its path entry opens it; the argument is the
// level as the player numbers it.
bool OpenStartLevel(ScreenOpening& o) {
  int level = 0;
  const std::string& a = o.argument;
  const bool number = !a.empty() && a.size() <= 4 && a.find_first_not_of("0123456789") == std::string::npos;
  if (number) level = std::stoi(a);
  if (!number || level < 1 || level > GameDatas::GameLevelCount)
    return Fail(o, "start-level takes a level from 1 to " + std::to_string(GameDatas::GameLevelCount));
  if (!LobbyNavigation::openStartLevel || !o.gm.mainPanel) return Fail(o, "the game has no level start screen");
  o.gm.mainPanel->ShowPanel();
  LobbyNavigation::openStartLevel(level - 1);
  return true;
}

bool OpenPet(ScreenOpening& o) { return OpenFromLobby(o, LobbyNavigation::openPet, [](MainPanel& m) { m.OnPatButtonClick(); }, "pet"); }
bool OpenTalent(ScreenOpening& o) { return OpenFromLobby(o, LobbyNavigation::openTalent, [](MainPanel& m) { m.OnTalentButtonClick(); }, "talent"); }
bool OpenCodex(ScreenOpening& o) { return OpenFromLobby(o, LobbyNavigation::openCodex, [](MainPanel& m) { m.OnTuJianButtonClick(); }, "codex"); }
bool OpenAchievements(ScreenOpening& o) {
  return OpenFromLobby(o, LobbyNavigation::openAchievements, [](MainPanel& m) { m.OnAchievButtonClick(); }, "achievement");
}

// The hunt start over the pet screen, as the pet screen's hunt button opens it once the pet
// may hunt; shown directly, so a profile without a pet still sees how it is drawn.
bool OpenPetHunt(ScreenOpening& o) {
  if (!OpenPet(o)) return false;
  if (!o.gm.startTanBaoPanel) return Fail(o, "the game has no hunt start screen");
  o.gm.startTanBaoPanel->ShowPanel();
  return true;
}

// The equipment screen on one of its tabs, as the lobby's button and then the tab open it.
bool OpenEquipmentTab(ScreenOpening& o, int tab) {
  if (!OpenFromLobby(o, LobbyNavigation::openEquipment, [](MainPanel& m) { m.OnEquipmentButtonClick(); }, "equipment")) return false;
  if (tab != 0 && o.gm.equipmentPanel) o.gm.equipmentPanel->OnYeQianButtonClick(tab);
  return true;
}
bool OpenEquipment(ScreenOpening& o) { return OpenEquipmentTab(o, 0); }
bool OpenEquipmentGems(ScreenOpening& o) { return OpenEquipmentTab(o, 1); }
bool OpenEquipmentPower(ScreenOpening& o) { return OpenEquipmentTab(o, 2); }

// The detail window of one piece over the equipment screen; the argument is the piece's
// place in the profile's equipment list, from 0.
bool OpenEquipmentInfo(ScreenOpening& o) {
  const std::string& a = o.argument;
  const auto& list = GameDatas::playerEquipmentList;
  const bool number = !a.empty() && a.size() <= 4 && a.find_first_not_of("0123456789") == std::string::npos;
  const int index = number ? std::stoi(a) : -1;
  if (index < 0 || index >= static_cast<int>(list.size()))
    return Fail(o, list.empty() ? std::string("equipment-info: the profile has no equipment")
                                : "equipment-info takes a piece from 0 to " + std::to_string(list.size() - 1));
  if (!OpenEquipment(o)) return false;
  if (!o.gm.equipmentInfoPanel) return Fail(o, "the game has no equipment detail window");
  o.gm.equipmentInfoPanel->ShowPanel(list[index], {540, 960}, false);
  return true;
}

// Piece N (from 0) of the profile's equipment list, or null with the reason given.
EquipmentPtr PieceArgument(ScreenOpening& o, const char* screen) {
  const std::string& a = o.argument;
  const std::size_t count = GameDatas::playerEquipmentList.size();
  const bool number = !a.empty() && a.size() <= 4 && a.find_first_not_of("0123456789") == std::string::npos;
  if (!number || static_cast<std::size_t>(std::stoi(a)) >= count) {
    Fail(o, count == 0 ? std::string(screen) + ": the profile has no equipment"
                       : std::string(screen) + " takes a piece from 0 to " + std::to_string(count - 1));
    return nullptr;
  }
  return GameDatas::playerEquipmentList[static_cast<std::size_t>(std::stoi(a))];
}

// A forge screen as the detail window's button opens it, over the equipment screen.
bool OpenForge(ScreenOpening& o, const char* screen, const std::function<void(const EquipmentPtr&)>& opener) {
  const EquipmentPtr piece = PieceArgument(o, screen);
  if (!piece) return false;
  if (!opener) return Fail(o, std::string("the game has no ") + screen + " screen");
  if (!OpenEquipment(o)) return false;
  opener(piece);
  return true;
}

bool OpenEnhance(ScreenOpening& o) { return OpenForge(o, "enhance", EquipmentNavigation::openEnhance); }
bool OpenRecast(ScreenOpening& o) { return OpenForge(o, "recast", EquipmentNavigation::openRecast); }
// The inlay screen takes the detail window's own card, so it opens through that window.
bool OpenInlay(ScreenOpening& o) {
  const EquipmentPtr piece = PieceArgument(o, "inlay");
  if (!piece) return false;
  if (!EquipmentNavigation::openInlay || !o.gm.equipmentInfoPanel) return Fail(o, "the game has no inlay screen");
  if (!OpenEquipment(o)) return false;
  o.gm.equipmentInfoPanel->ShowPanel(piece, {540, 960}, false);
  o.gm.equipmentInfoPanel->OnInlayButtonClick();
  return true;
}

// The start-up screen three seconds into its wait (no request goes out from a look).
bool OpenNetwork(ScreenOpening& o) {
  InitNetworkPanel* panel = o.gm.initNetworkPanel;
  if (!panel) return Fail(o, "the game has no start-up network screen");
  if (o.gm.mainPanel) o.gm.mainPanel->HidePanel();
  panel->gameObject().SetActive(true);
  panel->RestartTimer();
  o.run(3.2);
  return true;
}

// The same screen when no probe got through: the box that offers Retry.
bool OpenNetworkRetry(ScreenOpening& o) {
  if (!OpenNetwork(o)) return false;
  o.gm.initNetworkPanel->OnNetworkOutcome(1);
  o.run(0.5);
  return true;
}

// The match screen as the lobby's button opens it, for a player who has a nickname and a
// country (this in-memory copy of the save gets them when it has none).
bool OpenMatch(ScreenOpening& o) {
  if (GameDatas::nickName.empty()) GameDatas::nickName = "Ringfall";
  if (GameDatas::playerCountryId == -1 && !GameDatas::countryNameDatas.empty())
    GameDatas::playerCountryId = GameDatas::countryNameDatas.begin()->first;
  if (!OpenFromLobby(o, LobbyNavigation::openMatch, [](MainPanel& m) { m.OnMatchButtonClick(); }, "match")) return false;
  if (!o.gm.matchPanel || !o.gm.matchPanel->IsShowing()) return Fail(o, "the match screen did not open");
  return true;
}

// The search for an opponent on the first stage a few seconds in (a look sends no request).
bool OpenMatchSearch(ScreenOpening& o) {
  if (!OpenMatch(o)) return false;
  o.run(1.0);
  o.gm.matchPanel->OpenSearchBox(1);
  o.run(3.2);
  return true;
}

// The presentation of the shipped reference opponent once its cards have all been revealed.
bool OpenMatchStart(ScreenOpening& o) {
  const PlayerMatchRecord* opponent = battle::CurrentOpponent();
  if (!opponent) return Fail(o, "the game has no reference opponent");
  if (!OpenMatch(o)) return false;
  if (!o.gm.startMatchPanel) return Fail(o, "the game has no match presentation");
  o.gm.matchPanel->HidePanel();
  if (!o.gm.startMatchPanel->ShowPanel(*opponent)) return Fail(o, "the reference opponent's equipment is unreadable");
  o.run(3.0);
  if (!o.gm.startMatchPanel->revealed) return Fail(o, "the presentation's cards did not settle");
  return true;
}

constexpr ScreenEntry kScreens[] = {
    {"main", "", "the main screen the game opens on", OpenMain},
    {"network", "", "the start-up network screen three seconds into its wait", OpenNetwork},
    {"network-retry", "", "the start-up network screen's retry box after a failed probe", OpenNetworkRetry},
    {"settings", "", "the settings screen over the main screen", OpenSettings},
    {"old-player-gift", "", "the old player's weapon gift over the settings screen", OpenOldPlayerGift},
    {"skill-select", "", "the next level's skill selection before its first round", OpenSelection},
    {"hud", "", "the battle screen two seconds into the next level's first round", OpenFight},
    {"skill-info", "", "the detail window of the battle's first owned skill", OpenSkillInfo},
    {"pause", "", "the pause screen over a battle", OpenPause},
    {"quit-question", "", "the message box asking whether to leave a battle", OpenQuitQuestion},
    {"game-over-won", "", "the result screen of the next level, won", OpenLevelWon},
    {"start-level", "N", "the start window of story level N over the lobby", OpenStartLevel},
    {"trial", "", "the trial screen", OpenTrial},
    {"pet", "", "the pet screen (adoption while the profile has no pet)", OpenPet},
    {"pet-hunt", "", "the treasure hunt's start screen over the pet screen", OpenPetHunt},
    {"talent", "", "the talent screen", OpenTalent},
    {"codex", "", "the codex of skill entries", OpenCodex},
    {"achievements", "", "the achievement list", OpenAchievements},
    {"equipment", "", "the equipment screen on its bag", OpenEquipment},
    {"equipment:gems", "", "the equipment screen on its gem stock", OpenEquipmentGems},
    {"equipment:power", "", "the equipment screen on its skill power list", OpenEquipmentPower},
    {"equipment-info", "N", "the detail window of piece N (from 0) of the profile's equipment", OpenEquipmentInfo},
    {"enhance", "N", "the enhance screen of piece N (from 0) of the profile's equipment", OpenEnhance},
    {"recast", "N", "the recast screen of piece N (from 0) of the profile's equipment", OpenRecast},
    {"inlay", "N", "the inlay screen of piece N (from 0) of the profile's equipment", OpenInlay},
    {"match", "", "the match screen with its stages, energy and nickname", OpenMatch},
    {"match-search", "", "the match screen's search for an opponent a few seconds in", OpenMatchSearch},
    {"match-start", "", "the presentation of the reference opponent after its cards are revealed", OpenMatchStart},
};

}  // namespace

std::span<const ScreenEntry> ScreenCatalogue() { return kScreens; }

const ScreenEntry* FindScreen(const std::string& asked, std::string* argument) {
  // A name that holds a colon itself ("equipment:gems") is a screen of its own.
  for (const ScreenEntry& e : kScreens)
    if (*e.argument == '\0' && asked == e.name) {
      if (argument) argument->clear();
      return &e;
    }
  const std::size_t colon = asked.find(':');
  const std::string name = asked.substr(0, colon);
  const std::string arg = colon == std::string::npos ? std::string() : asked.substr(colon + 1);
  for (const ScreenEntry& e : kScreens) {
    if (name != e.name) continue;
    const bool takesArgument = *e.argument != '\0';
    if (takesArgument != (colon != std::string::npos) || (takesArgument && arg.empty())) return nullptr;
    if (argument) *argument = arg;
    return &e;
  }
  return nullptr;
}

std::string ScreenListText() {
  std::string out;
  for (const ScreenEntry& e : kScreens) {
    std::string name = e.name;
    if (*e.argument) name += std::string(":") + e.argument;
    char line[256];
    std::snprintf(line, sizeof line, "%-20s %s\n", name.c_str(), e.description);
    out += line;
  }
  return out;
}

}  // namespace ringfall
