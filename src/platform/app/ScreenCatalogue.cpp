#include "platform/app/ScreenCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "battle/GameManager.h"
#include "battle/ZhanDouDatas.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "online/PreRankItem.h"
#include "online/RankPanel.h"
#include "online/SelectShengFenPanel.h"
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
#include "rules/GameCore.h"
#include "screens/lobby/PreEquipmentItem.h"
#include "screens/lobby/PreZhiDaoItem.h"
#include "screens/lobby/ZhiDaoPanel.h"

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

// [SECTION] The rankings and the country choice, fed a made-up reply (a look asks no server)

// A dozen players of the day, the player among them at place 5, and a few countries with
// points; yesterday's place is 0, so no reward box covers the look.
RankResponse SampleRankReply() {
  struct Player {
    int cid;
    int score;
    const char* name;
  };
  static constexpr Player kPlayers[] = {
      {0, 1860, "Lanternfish"}, {1, 1745, "Mira Quell"},    {2, 1690, "Kestrel-09"}, {5, 1502, "Dune Walker"},
      {-1, 0, nullptr},         {3, 1377, "Oaken"},         {8, 1290, "Night Heron"}, {1, 1188, "Bramble"},
      {40, 1104, "Pip"},        {12, 1056, "Velvet Storm"}, {0, 990, "Tamsin"},      {9, 940, "Ardent Ash"}};
  RankResponse reply;
  int rank = 0;
  for (const Player& p : kPlayers) {
    ++rank;
    PlayerRankResponseItem item;
    if (!p.name) {
      // The player's own entry: the server names it by the player's identity.
      item.cid = GameDatas::playerCountryId;
      item.score = 1444;
      item.userId = CommonDefine::GetUserId(-1);
      item.name = "server copy";
      reply.pScore = item.score;
      reply.pRank = rank;
    } else {
      item.cid = p.cid;
      item.score = p.score;
      item.userId = "5f0c" + std::to_string(rank) + "e1a9d2b7c4f8a0e3d6b9c2f5a8e1d4";
      item.name = p.name;
    }
    reply.pRankList.push_back(item);
  }
  for (const auto& [cid, score] : {std::pair{0, 9120}, {1, 8840}, {2, 5210}, {5, 5210}, {3, 4400}, {8, 1290}}) {
    CityRankResponseItem c;
    c.cid = cid;
    c.score = score;
    reply.cityRankScores[cid] = c;
  }
  reply.yd = "2026/12/31";
  reply.yr = 0;
  return reply;
}

// The look's player has a name and a country, as one who reached the rankings has.
void GiveThePlayerANameAndCountry() {
  if (GameDatas::nickName.empty()) GameDatas::nickName = "Ringfall Rookie";
  if (GameDatas::playerCountryId < 0) GameDatas::playerCountryId = 7;
}

bool OpenRankTab(ScreenOpening& o, int tab) {
  if (!OpenMain(o)) return false;
  if (!o.gm.rankPanel || !LobbyNavigation::openRanking) return Fail(o, "the game has no ranking screen");
  GiveThePlayerANameAndCountry();
  o.gm.mainPanel->OnRankButtonClick();
  o.gm.rankPanel->DoGetRankData(SampleRankReply());
  if (tab != 0) o.gm.rankPanel->OnYeQianButtonClick(tab);
  o.run(0.2);
  return true;
}
bool OpenRank(ScreenOpening& o) { return OpenRankTab(o, 0); }
bool OpenRankNational(ScreenOpening& o) { return OpenRankTab(o, 1); }
bool OpenRankRewards(ScreenOpening& o) { return OpenRankTab(o, 2); }

// The country choice over the rankings, as the flag of the player's own row opens it.
bool OpenCountry(ScreenOpening& o) {
  if (!OpenRank(o)) return false;
  if (!o.gm.selectShengFenPanel) return Fail(o, "the game has no country choice");
  o.gm.rankPanel->selfRankItem->OnChangeCityButtonClick();
  if (!o.gm.selectShengFenPanel->IsShowing()) return Fail(o, "the country choice did not open");
  o.run(0.2);
  return true;
}

// The tutorial's guide at step N (1 = the first, on the lobby) on the screen where that step
// shows, its explanation typed out. The played profile has its slots filled: the equipment
// steps take its weapon off first, so a bag piece can fill the slot again.
bool OpenTutorialStep(ScreenOpening& o, enZhiDao step) {
  ZhiDaoPanel* guide = o.gm.zhiDaoPanel;
  if (!guide || !o.gm.mainPanel) return Fail(o, "the game has no tutorial guide");
  const bool equipmentStep = step >= enZhiDao::OpenEquipment;
  if (equipmentStep) {
    for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
      if (e && e->isEquip && e->GetEquipmentType() == enEquipmentType::Weapon) GameCore::DoTakeOffEquipment(e);
  }
  // The selection steps show the offers the tutorial fixes for the first battle.
  const bool battleStep = step >= enZhiDao::RoundShuoMing && step <= enZhiDao::SameSkillShuoMing;
  GameDatas::currentZhiDao = battleStep && step != enZhiDao::SameSkillShuoMing ? enZhiDao::StartLevel : step;
  o.gm.mainPanel->ShowPanel();
  if (step == enZhiDao::StartLevel) {
    if (!LobbyNavigation::openStartLevel) return Fail(o, "the game has no level start screen");
    LobbyNavigation::openStartLevel(NextLevelId());
  } else if (battleStep) {
    if (!OpenSelection(o)) return false;
    GameDatas::currentZhiDao = step;
    o.run(1.0);  // the selection opens fully before the guide points into it
  } else if (step == enZhiDao::ClickEquipment || step == enZhiDao::EquipEquipment) {
    o.gm.mainPanel->OnEquipmentButtonClick();
    o.run(1.5);
    if (step == enZhiDao::EquipEquipment) {
      PreEquipmentItem* card = nullptr;
      for (PreEquipmentItem* c : o.gm.equipmentPanel ? o.gm.equipmentPanel->equipmentItemList : std::vector<PreEquipmentItem*>{})
        if (c && c->equipment && PreEquipmentItem::XiaoHongDianReason(c->equipment) == "1") card = card ? card : c;
      if (!card) return Fail(o, "the bag has no piece for an empty slot");
      card->OnEquipmentClick();
      o.run(0.5);
    }
  }
  guide->CheckZhiDao();
  o.run(0.2);
  PreZhiDaoItem* shown = guide->ShownEntry();
  if (!shown) return Fail(o, std::string("the guide did not show its step ") + std::string(ZhiDaoName(step)));
  if (shown->IsTyping()) shown->FinishTyping();
  return true;
}

bool OpenTutorial(ScreenOpening& o) { return OpenTutorialStep(o, enZhiDao::MatchShuoMing); }

bool OpenTutorialAt(ScreenOpening& o) {
  const std::string& a = o.argument;
  const bool number = !a.empty() && a.size() <= 2 && a.find_first_not_of("0123456789") == std::string::npos;
  const int n = number ? std::stoi(a) : 0;
  if (n < 1 || n >= static_cast<int>(enZhiDao::End)) return Fail(o, "tutorial takes a step from 1 to 11");
  return OpenTutorialStep(o, static_cast<enZhiDao>(n));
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
    {"rank", "", "the day's personal ranking over the lobby, fed a made-up reply", OpenRank},
    {"rank:national", "", "the day's national ranking, fed a made-up reply", OpenRankNational},
    {"rank:rewards", "", "the ranking's reward table", OpenRankRewards},
    {"country", "", "the country choice over the ranking, with a country chosen", OpenCountry},
    {"tutorial", "", "the tutorial's first explanation over the lobby, typed out", OpenTutorial},
    {"tutorial", "N", "the tutorial at step N (1 to 11) on the screen where it shows", OpenTutorialAt},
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
    // One name may be listed with and without an argument.
    if (takesArgument != (colon != std::string::npos) || (takesArgument && arg.empty())) continue;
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
