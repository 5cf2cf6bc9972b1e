// Old saves written in their editions' layouts and brought up to date, including a start that
// is killed in the middle of the migration.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "OldSaveWriter.h"
#include "core/GameDatas.h"
#include "core/SaveKeys.h"
#include "engine/store/PrefsStore.h"
#include "engine/store/SqlitePrefsStore.h"
#include "support/TestEnv.h"

namespace {

void AddAchievement(int id, enAchievType type, int condition) {
  AchievData a;
  a.achievId = id;
  a.achievType = type;
  a.achievCondition(condition);
  GameDatas::achievDatas[id] = a;
}

// Achievements, equipment and texts the migration needs, without the shipped tables.
void SetUpGameData() {
  // Achievements 10 and 13 share chapter 0, so finishing it must reach both. Number 12 is a level
  // goal that level 149 would satisfy, which shows that the migration handles chapter goals alone.
  AddAchievement(10, enAchievType::PassChapter, 0);
  AddAchievement(11, enAchievType::PassChapter, 1);
  AddAchievement(12, enAchievType::PassLevel, 5);
  AddAchievement(13, enAchievType::PassChapter, 0);
  GameDatas::equipmentDatas[1] = EquipmentData{1, enEquipmentType::Weapon, "", enEquipmentQuality::JingLiang};
  // Short fixed texts let the joined message be compared whole. The asterisk marks where the
  // number of gems goes, as in GEMS 150 GIVEN.
  GameDatas::coreTexts.GuoJiBanTiShiText = [] { return std::string("CLEARED"); };
  GameDatas::coreTexts.BanBenWuHunZhuanHuanText = [] { return std::string("SOULS"); };
  GameDatas::coreTexts.LaoBanBenZengSongBaoShiText = [] { return std::string("GEMS * GIVEN"); };
}

class MigrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::ResetGame();
    SetUpGameData();
  }
  // The texts outlive a test, so the lambdas are taken out again before other tests run.
  void TearDown() override { GameDatas::coreTexts = gamedatas_detail::CoreTexts{}; }

  // Writes the save into the attached store and then reads it by the call a normal start makes;
  // the result is the migration's message, empty when there is nothing to tell.
  std::string Migrate(const OldSave& save) {
    std::string error;
    EXPECT_TRUE(WriteOldSave(GameDatas::Store(), save, &error)) << error;
    return GameDatas::ReadPlayerDatas();
  }
};

TEST_F(MigrationTest, EditionsAndTheirMessages) {
  struct Case {
    const char* name;
    OldSave save;
    std::string message;
    int souls;
    int gems;
    bool chapter0, chapter1;
  };
  OldSave v3;
  v3.version = 3;
  v3.passGameLevel = 149;
  v3.equipmentSoul = 1234;
  OldSave v2 = v3;
  v2.version = 2;
  OldSave v4 = v3;
  v4.version = 4;
  OldSave empty3;
  empty3.version = 3;
  // Levels count from 0, so a passed level of 149 gives 150 gems, and 1234 souls become 24.
  // Edition 2 puts its own message in front; edition 4 keeps its souls and just gets the new
  // stamp, as does an edition 3 save without progress.
  const Case cases[] = {
      {"edition 3", v3, "SOULS\r\n\r\nGEMS 150 GIVEN", 24, 150, true, false},
      {"edition 2", v2, "CLEARED\r\n\r\nSOULS\r\n\r\nGEMS 150 GIVEN", 24, 150, true, false},
      {"edition 4", v4, "", 1234, 0, false, false},
      {"edition 3, nothing to convert", empty3, "", 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp covers just the first pass; without this, a case would start on the store and the
    // achievements left by the one before.
    testenv::ResetGame();
    SetUpGameData();
    EXPECT_EQ(Migrate(c.save), c.message);
    EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), c.souls);
    EXPECT_EQ(GameDatas::playerGems.count(1) ? GameDatas::playerGems.at(1) : 0, c.gems);
    EXPECT_EQ(GameDatas::playerAchievStatus.count(10) == 1, c.chapter0);
    EXPECT_EQ(GameDatas::playerAchievStatus.count(13) == 1, c.chapter0);
    EXPECT_EQ(GameDatas::playerAchievStatus.count(11) == 1, c.chapter1);
    EXPECT_FALSE(GameDatas::playerAchievStatus.count(12));  // not a chapter achievement
    EXPECT_EQ(GameDatas::Store().GetInt(SaveKeys::LocalPlayerDataVersionKey), 5);
    // What was migrated is saved, and a second start changes nothing more.
    const int souls = GameDatas::roleEnCryptData.equipmentSoul();
    EXPECT_EQ(GameDatas::ReadPlayerDatas(), "");
    EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), souls);
    EXPECT_EQ(GameDatas::playerGems.count(1) ? GameDatas::playerGems.at(1) : 0, c.gems);
  }
}

TEST_F(MigrationTest, AnAchievementWithAStateIsLeftAlone) {
  OldSave save;
  save.version = 3;
  save.passGameLevel = 250;
  // A recorded state wins over progress, even NotReached. Achievement 13 has no record, so it
  // alone is set to Reached from the passed level.
  save.achievStates = {{10, static_cast<int>(enAchievStatus::Finish)}, {11, static_cast<int>(enAchievStatus::NotReached)}};
  Migrate(save);
  EXPECT_EQ(GameDatas::playerAchievStatus.at(10), enAchievStatus::Finish);
  EXPECT_EQ(GameDatas::playerAchievStatus.at(11), enAchievStatus::NotReached);
  EXPECT_EQ(GameDatas::playerAchievStatus.at(13), enAchievStatus::Reached);
}

TEST_F(MigrationTest, EarlyEditionsGetAnEstimatedFirstOpenTime) {
  OldSave save;
  save.version = 1;
  save.passGameLevel = 9;
  save.firstOpenTime = 12345;  // ignored: those editions never wrote a true one
  Migrate(save);
  // For level 9 the estimate lies 8000 seconds before now. It must also reach the store, not just
  // memory.
  const long long want = CommonDefine::GetTimeStamp(GameDatas::GetDateTimeNow()) - 8000;
  EXPECT_EQ(GameDatas::firstOpenDateTime, want);
  EXPECT_EQ(GameDatas::Store().GetString(SaveKeys::FirstOpenDateTimeKey), std::to_string(want));

  testenv::ResetGame();
  SetUpGameData();
  OldSave later;
  later.version = 3;
  later.firstOpenTime = 12345;
  Migrate(later);
  EXPECT_EQ(GameDatas::firstOpenDateTime, 12345);
}

TEST_F(MigrationTest, TheOldEquipmentListIsRewrittenWithAStamp) {
  OldSave save;
  save.version = 4;
  Equipment piece(1);
  piece.enhanceLevel(6);
  save.equipmentLines = {EquipmentToJson(piece), EquipmentToJson(Equipment(1))};
  Migrate(save);
  ASSERT_EQ(GameDatas::playerEquipmentList.size(), 2u);
  EXPECT_EQ(GameDatas::playerEquipmentList[0]->enhanceLevel(), 6);
  const std::string stored = *GameDatas::Store().GetString(SaveKeys::PlayerEquipmentKey);
  // The stamp follows the last line break, so the search runs from the end. It is the MD5 of
  // everything before that break with the salt appended, and the break itself is not hashed.
  const std::size_t crlf = stored.rfind("\r\n");
  EXPECT_EQ(stored.substr(crlf + 2), CommonDefine::MD5Code(stored.substr(0, crlf) + GameDatas::SaveDataMd5Key()));
  // The second read takes the stamped form and has to find both pieces again.
  GameDatas::ReadPlayerDatas();
  EXPECT_EQ(GameDatas::playerEquipmentList.size(), 2u);
}

// A current save whose version stamp reads as garbage is no new player's: nothing migrates
// again, and the stamped equipment list is read as it is.
TEST_F(MigrationTest, AnUnreadableVersionStampKeepsACurrentSaveAsItIs) {
  // This save is made with the game's own save calls, so its equipment list already has a stamp.
  // Souls of 1000 and a passed level of 120 would show a repeated migration at once, as fewer
  // souls and a gift of gems.
  GameDatas::roleEnCryptData.equipmentSoul(1000);
  GameDatas::roleEnCryptData.passGameLevel(120);
  GameDatas::playerEquipmentList = {std::make_shared<Equipment>(1)};
  ASSERT_TRUE(GameDatas::SaveEquipmentSoul() && GameDatas::SavePassGameLevel() && GameDatas::SavePlayerEquipments());
  GameDatas::localPlayerDataVersion = 5;
  GameDatas::SavePlayerDataVersion();
  ASSERT_TRUE(GameDatas::Store().SetString(SaveKeys::LocalPlayerDataVersionKey, "five"));

  EXPECT_EQ(GameDatas::ReadPlayerDatas(), "");  // no migration messages
  EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), 1000);
  EXPECT_TRUE(GameDatas::playerGems.empty());
  EXPECT_EQ(GameDatas::playerEquipmentList.size(), 1u);
  EXPECT_EQ(GameDatas::Store().GetInt(SaveKeys::LocalPlayerDataVersionKey), 5);  // stamped again
  GameDatas::ReadPlayerDatas();
  EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), 1000);
  EXPECT_EQ(GameDatas::playerEquipmentList.size(), 1u);
}

TEST_F(MigrationTest, ProgressUnderRetiredKeysIsNotRead) {
  OldSave save;
  save.version = 1;
  save.progressKeysVersion = 1;
  save.passGameLevel = 30;
  save.equipmentSoul = 5000;
  // The progress sits under keys that are no longer read, so the level and the souls fall back to
  // -1 and 0. With nothing to convert, neither the soul nor the gem message joins the first one.
  EXPECT_EQ(Migrate(save), "CLEARED");
  EXPECT_EQ(GameDatas::roleEnCryptData.passGameLevel(), -1);
  EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), 0);
}

// A start killed after the soul step must neither divide the souls again nor give the gems
// twice: the whole migration lands with its stamp or not at all.
TEST_F(MigrationTest, AStartKilledInTheMiddleMigratesOnceLater) {
  // These names must match the ones the migration passes to its hook; with an unknown name the
  // child would run to its end and exit with 4.
  for (const char* killAfter : {"achievements", "souls", "gems"}) {
    SCOPED_TRACE(killAfter);
    testenv::TempDir dir("migration-kill");
    const auto file = dir.path() / "profile.sqlite";
    {
      auto opened = engine::OpenSqlitePrefsStore(file);
      ASSERT_TRUE(opened.store) << opened.error;
      OldSave save;
      save.version = 3;
      save.passGameLevel = 149;
      save.equipmentSoul = 1234;
      std::string error;
      ASSERT_TRUE(WriteOldSave(*opened.store, save, &error)) << error;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto opened = engine::OpenSqlitePrefsStore(file);
      // The child leaves by _exit, so it never runs the parent's exit handlers or the remaining
      // tests, and its code tells a failed open (3) from a hook that did not fire (4).
      if (!opened.store) _exit(3);
      GameDatas::AttachStore(std::move(opened.store));
      // A std::string makes the comparison in the hook go by content; two char pointers would be
      // compared by address.
      const std::string step = killAfter;
      GameDatas::migrationStepHook = [step](const char* done) {
        // SIGKILL cannot be caught, so no destructor or rollback runs in the child, and the next
        // opening has to cope with the file as it was left.
        if (step == done) raise(SIGKILL);
      };
      GameDatas::ReadPlayerDatas();
      _exit(4);  // not reached: the hook kills the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    auto opened = engine::OpenSqlitePrefsStore(file);
    ASSERT_TRUE(opened.store) << opened.error;
    // The old stamp shows that no part of the migration was committed, whichever step had just
    // finished, so the start below does the whole work once: 1234 souls to 24, and 150 gems.
    EXPECT_EQ(opened.store->GetInt(SaveKeys::LocalPlayerDataVersionKey), 3);
    GameDatas::AttachStore(std::move(opened.store));
    EXPECT_EQ(GameDatas::ReadPlayerDatas(), "SOULS\r\n\r\nGEMS 150 GIVEN");
    EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), 24);
    EXPECT_EQ(GameDatas::playerGems.at(1), 150);
    // Lets go of the store before its temporary directory goes out of scope at the end of the
    // pass.
    GameDatas::AttachStore(nullptr);
  }
}

}  // namespace
