// Operations that change several saved items must land whole or not at all: a game killed
// between two of their saves may neither create nor destroy souls, gems or pieces.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "core/GameDatas.h"
#include "engine/store/SqlitePrefsStore.h"
#include "rules/GameCore.h"
#include "support/TestEnv.h"

namespace {

struct Snapshot {
  int souls = 0;
  std::map<int, int> gems;
  std::vector<std::string> pieces;  // JSON of each piece
  bool operator==(const Snapshot&) const = default;
};

void Tables() {
  testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 12, 0, 0), 5);
  GameDatas::localPlayerDataVersion = GameDatas::PlayerDataVersion;
  for (int id : {1, 2, 3}) {
    EquipmentData d;
    d.equipmentId = id;
    d.equipmentType = static_cast<enEquipmentType>(id);
    d.equipmentQuality = enEquipmentQuality::ZhuoYue;  // three holes, two of them filled
    GameDatas::equipmentDatas[id] = d;
  }
}

Snapshot Read() {
  GameDatas::ReadEquipmentSoul();
  GameDatas::ReadPlayerGemsData();
  GameDatas::ReadPlayerEquipments();
  Snapshot s{GameDatas::roleEnCryptData.equipmentSoul(), GameDatas::playerGems, {}};
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList) s.pieces.push_back(EquipmentToJson(*e));
  return s;
}

// The starting profile: 100 souls, gems 1:17 and 2:3, three pieces (one worn) with gems.
void SaveStart() {
  GameDatas::roleEnCryptData.equipmentSoul(100);
  GameDatas::SaveEquipmentSoul();
  GameDatas::playerGems = {{1, 17}, {2, 3}};
  GameDatas::SavePlayerGemsData();
  for (int id : {1, 2, 3}) {
    auto e = std::make_shared<Equipment>(id);
    e->equipmentStage = 3;
    e->enhanceLevel(id);
    e->isEquip = id == 1;
    e->inlayGems = {{0, id}, {1, 2}};
    GameDatas::playerEquipmentList.push_back(e);
  }
  GameDatas::SavePlayerEquipments();
}

struct Case {
  const char* name;
  const char* killAt;
  std::function<void()> op;
};

TEST(EquipmentKillTest, AKilledOperationChangesNothing) {
  const Case cases[] = {
      {"quick retrieve, after the souls", "retrieve souls", [] { GameCore::DoQuikRetrieveButtonClick(); }},
      {"quick retrieve, after the gems", "retrieve gems", [] { GameCore::DoQuikRetrieveButtonClick(); }},
      {"retrieve one", "retrieve gems",
       [] { GameCore::DoRetrieveEquipment(GameDatas::playerEquipmentList.at(1)); }},
      {"merge", "merge", [] { GameCore::DoHeChengGem(1); }},
      {"merge all", "merge all", [] { GameCore::DoYiJianHeChengGem(); }},
      {"inlay", "inlay", [] { GameCore::DoInlayGem(GameDatas::playerEquipmentList.at(0), 2, 1); }},
      {"take out", "take out", [] { GameCore::DoQuChuGem(GameDatas::playerEquipmentList.at(0), 0); }},
      {"enhance", "enhance", [] { GameCore::DoEnhanceEquipment(GameDatas::playerEquipmentList.at(0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::TempDir dir("equipment-kill");
    const auto file = dir.path() / "profile.sqlite";
    Snapshot before;
    {
      Tables();
      auto opened = engine::OpenSqlitePrefsStore(file);
      ASSERT_TRUE(opened.store) << opened.error;
      GameDatas::AttachStore(std::move(opened.store));
      SaveStart();
      before = Read();
      GameDatas::AttachStore(nullptr);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Tables();
      auto opened = engine::OpenSqlitePrefsStore(file);
      if (!opened.store) _exit(3);
      GameDatas::AttachStore(std::move(opened.store));
      Read();
      const std::string step = c.killAt;
      GameCore::saveStepHook = [step](const char* at) {
        if (step == at) raise(SIGKILL);
      };
      c.op();
      _exit(4);  // not reached: the hook kills the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    Tables();
    auto opened = engine::OpenSqlitePrefsStore(file);
    ASSERT_TRUE(opened.store) << opened.error;
    GameDatas::AttachStore(std::move(opened.store));
    EXPECT_EQ(Read(), before);

    // Run to the end, the same operation changes the profile (the kill was the only reason
    // nothing changed).
    c.op();
    EXPECT_NE(Read(), before);
    GameDatas::AttachStore(nullptr);
  }
}

// Quick retrieve run to the end on a real store: the two free pieces are paid once, and
// their gems come back.
TEST(EquipmentKillTest, QuickRetrieveCompletesOnDisk) {
  testenv::TempDir dir("equipment-kill");
  Tables();
  auto opened = engine::OpenSqlitePrefsStore(dir.path() / "profile.sqlite");
  ASSERT_TRUE(opened.store) << opened.error;
  GameDatas::AttachStore(std::move(opened.store));
  SaveStart();
  Read();
  const int paid = GameDatas::playerEquipmentList[1]->GetRetrieveEquipmentSoul() +
                   GameDatas::playerEquipmentList[2]->GetRetrieveEquipmentSoul();
  GameCore::DoQuikRetrieveButtonClick();
  const Snapshot after = Read();
  EXPECT_EQ(after.souls, 100 + paid);
  EXPECT_EQ(after.gems, (std::map<int, int>{{1, 17}, {2, 6}, {3, 1}}));
  EXPECT_EQ(after.pieces.size(), 1u);
  GameDatas::AttachStore(nullptr);
}

}  // namespace
