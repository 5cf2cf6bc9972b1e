// The profile's reads and saves over a memory store: fresh values, the stored forms that other
// editions and tools rely on, the equipment stamp, and what a damaged value does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/GameDatas.h"
#include "core/SaveKeys.h"
#include "engine/Log.h"
#include "engine/store/PrefsStore.h"
#include "support/TestEnv.h"

namespace {

// Game state lives in static members of GameDatas, so each test starts from ResetGame with a fixed
// time, 14 March 2026 at noon. Log lines are collected in log_, where tests can search them or
// print them on failure.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 12, 0, 0));
    // Two pieces of equipment are enough to read and write equipment lists.
    for (int id : {1, 2}) {
      EquipmentData d;
      d.equipmentId = id;
      d.equipmentType = id == 1 ? enEquipmentType::Weapon : enEquipmentType::Shoes;
      d.equipmentQuality = enEquipmentQuality::YouXiu;
      GameDatas::equipmentDatas[id] = d;
    }
    // The sink captures this fixture. TearDown has to put the previous sink back, or a later log
    // line would write into a destroyed object.
    previousSink_ = engine::SetLogSink([this](engine::LogLevel, std::string_view m) { log_ += std::string(m) + "\n"; });
  }
  void TearDown() override { engine::SetLogSink(previousSink_); }

  // Asks GameDatas on each call instead of keeping a reference, because AttachStore replaces the
  // store during some tests.
  engine::PrefsStore& store() { return GameDatas::Store(); }

  // Builds a piece with one extra bonus. The id should be 1 or 2, the ones SetUp defines.
  EquipmentPtr Piece(int id, int enhance) {
    auto e = std::make_shared<Equipment>(id);
    e->enhanceLevel(enhance);
    e->extraBonusList = {{3, enExtraBonusType::Attack, 0}};
    return e;
  }

  std::string log_;
  engine::LogSink previousSink_;
};

TEST_F(ProfileTest, FreshInstall) {
  // An empty message means there is nothing to report; a store without any values is not an error.
  const std::string message = GameDatas::ReadPlayerDatas();
  EXPECT_EQ(message, "");
  EXPECT_EQ(GameDatas::roleEnCryptData.passGameLevel(), -1);
  EXPECT_EQ(GameDatas::roleEnCryptData.playerTiLi(), 20);
  EXPECT_EQ(GameDatas::roleEnCryptData.freeRecastCount(), 3);
  EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), 0);
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 3);
  EXPECT_EQ(GameDatas::trialMaxRound, -1);
  EXPECT_EQ(GameDatas::playerCountryId, -1);
  EXPECT_FALSE(GameDatas::rolePatData.has_value());
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::MatchShuoMing);
  // With nothing stored, the time of the read is used. The exact comparison works because the test
  // clock stands still until a test advances it.
  EXPECT_EQ(GameDatas::lastRecoveryTiLiDateTime, GameDatas::GetDateTimeNow());
  EXPECT_EQ(GameDatas::lastAdAddFreeRecastDateTime, DateTime::MinValue());
  EXPECT_TRUE(GameDatas::playerEquipmentList.empty());
  EXPECT_TRUE(GameDatas::damagedSaveItems.empty());
  // A new player is stamped with the current version and gets a first-open time.
  EXPECT_EQ(store().GetInt(SaveKeys::LocalPlayerDataVersionKey), 5);
  EXPECT_EQ(GameDatas::firstOpenDateTime, CommonDefine::GetTimeStamp(GameDatas::GetDateTimeNow()));
  // The first-open time is stored as plain decimal text, not encrypted. Comparing the returned
  // optional directly makes an absent key fail the check instead of being dereferenced.
  EXPECT_EQ(store().GetString(SaveKeys::FirstOpenDateTimeKey), std::to_string(GameDatas::firstOpenDateTime));
  EXPECT_TRUE(GameDatas::GetIsFirstOpen());
}

TEST_F(ProfileTest, SettingsDefaultToEverythingOnAndTheDeviceLanguage) {
  // Must be set before the read, which picks the language from the environment when no settings
  // are stored: zh_TW gives 41. It is removed right after the read, as other tests share the
  // environment.
  setenv("LANGUAGE", "zh_TW.UTF-8", 1);
  GameDatas::ReadSettingData();
  unsetenv("LANGUAGE");
  EXPECT_TRUE(GameDatas::settingData.isOpenSound);
  EXPECT_TRUE(GameDatas::settingData.isOpenMusic);
  EXPECT_TRUE(GameDatas::settingData.isOpenShangHaiShuZi);
  EXPECT_TRUE(GameDatas::settingData.isOpenShangHaiTeXiao);
  EXPECT_EQ(GameDatas::settingData.language, 41);
}

TEST_F(ProfileTest, KeysAreHashedNames) {
  // This key is hashed from its name with a 2 at the end, while SettingDataKey below uses its
  // plain name. A change to either hashed name would make existing saves impossible to find.
  EXPECT_EQ(SaveKeys::PassGameLevelKey, CommonDefine::MD5Code("PassGameLevelKey2"));
  EXPECT_NE(SaveKeys::PassGameLevelKey, CommonDefine::MD5Code("PassGameLevelKey"));
  EXPECT_EQ(SaveKeys::SettingDataKey, CommonDefine::MD5Code("SettingDataKey"));
  // An MD5 hash written as hexadecimal has 32 digits.
  EXPECT_EQ(SaveKeys::SettingDataKey.size(), 32u);
}

// Every item written by its Save and read back by its Read after the fields were reset.
TEST_F(ProfileTest, EveryItemRoundTrips) {
  // Reading the empty store first stamps the profile version, which is then copied to the second
  // store with the other keys.
  GameDatas::ReadPlayerDatas();
  // A reference to the static object, so after the reset and the second read the same r shows the
  // values that were read back.
  auto& r = GameDatas::roleEnCryptData;
  r.equipmentSoul(1234);
  r.passGameLevel(41);
  r.playerGold(77);
  r.playerTalentLevel(9);
  r.playerTiLi(13);
  r.freeRecastCount(0);
  RolePatData pet;
  // The non-breaking space takes two bytes in UTF-8, so the name also checks that text beyond
  // ASCII survives saving.
  pet.patName = "Rex\u00A0Jr";
  pet.patStar(3);
  pet.patLevel(12);
  pet.guanTouShuLiang(250);
  // The repeated 4 checks that the list keeps duplicates and order and is not turned into a set.
  pet.extBonusSkillIdList = {4, 4, 9};
  pet.startTanBaoDateTime = DateTime::FromCivil(2026, 3, 13, 8, 30, 0);
  pet.tanBaoCans = 120;
  GameDatas::rolePatData = pet;
  GameDatas::playerEquipmentList = {Piece(1, 2), Piece(2, 0)};
  GameDatas::playerEquipmentList[0]->inlayGems = {{0, 2}};
  GameDatas::playerGems = {{1, 5}, {2, 3}};
  GameDatas::playerAchievStatus = {{3, enAchievStatus::Reached}, {7, enAchievStatus::Finish}};
  GameDatas::playerTuJian.shouJiTuJianBuWeiIdList = {0, 1, 5};
  GameDatas::playerTuJian.jiHuoTuJianIdList = {0};
  GameDatas::matchShengYuCiShu = 1;
  GameDatas::lastRecoveryTiLiDateTime = DateTime::FromCivil(2026, 3, 14, 11, 0, 0);
  GameDatas::lastRecoveryMatchShengYuCiShuDateTime = DateTime::FromCivil(2026, 3, 14, 10, 0, 0);
  GameDatas::lastAdAddFreeRecastDateTime = DateTime::FromCivil(2026, 3, 14, 9, 0, 0);
  GameDatas::trialMaxRound = 17;
  GameDatas::yiQianDaoDate = "2026/03/14";
  GameDatas::yiLingQuLiBaoIdList = {enLiBaoType::OldPlayer, enLiBaoType::ShenMiLiBao2};
  GameDatas::playerCountryId = 44;
  GameDatas::nickName = "Dragon99";
  GameDatas::currentZhiDao = enZhiDao::OpenEquipment;
  GameDatas::settingData.isOpenMusic = false;
  GameDatas::settingData.language = 41;
  // Setting a field does not write it; each item needs its own Save. The functions share one
  // signature, which lets a braced list of pointers drive the loop, and the first one to return
  // false ends the test.
  for (auto save : {&GameDatas::SaveEquipmentSoul, &GameDatas::SavePassGameLevel, &GameDatas::SavePlayerGold,
                    &GameDatas::SavePlayerTalentLevel, &GameDatas::SavePlayerTiLi, &GameDatas::SaveFreeRecastCount,
                    &GameDatas::SaveRolePatData, &GameDatas::SavePlayerEquipments, &GameDatas::SavePlayerGemsData,
                    &GameDatas::SaveAchievStatus, &GameDatas::SaveTuJianDatas, &GameDatas::SaveMatchShengYuCiShu,
                    &GameDatas::SaveLastRecoveryTiLiDateTime, &GameDatas::SaveLastRecoveryMatchShengYuCiShuDateTime,
                    &GameDatas::SaveLastAdAddFreeRecastDateTime, &GameDatas::SaveTrialMaxRound,
                    &GameDatas::SaveYiQianDaoDate, &GameDatas::SaveYiLingQuLiBaoIdList, &GameDatas::SavePlayerCountry,
                    &GameDatas::SaveNickName, &GameDatas::SaveCurrentZhiDao, &GameDatas::SaveSettingData})
    ASSERT_TRUE(save());

  auto kept = GameDatas::Store().Keys();
  // Reset the fields but keep the store's contents: a second start.
  auto moved = engine::MakeMemoryPrefsStore();
  // Copies the raw values, so nothing is decoded or encrypted again on the way. The kind has to be
  // kept too, because a number stored as text, or the reverse, is read as damage.
  for (const std::string& key : kept) {
    auto v = GameDatas::Store().Get(key);
    if (v->kind == engine::PrefKind::Int) moved->SetInt(key, v->number);
    else moved->SetString(key, v->text);
  }
  // The second start is a day later, so a default of "now" would be noon on 15 March and could not
  // be mistaken for the saved 11:00 on 14 March.
  testenv::ResetGame(DateTime::FromCivil(2026, 3, 15, 12, 0, 0));
  // The definitions must be in place before the equipment list is read. The id alone is enough
  // here.
  for (int id : {1, 2}) {
    EquipmentData d;
    d.equipmentId = id;
    GameDatas::equipmentDatas[id] = d;
  }
  // Hands ownership of the copy to GameDatas. This comes after the reset and before the reads,
  // which take their values from the attached store.
  GameDatas::AttachStore(std::move(moved));
  GameDatas::ReadSettingData();
  EXPECT_EQ(GameDatas::ReadPlayerDatas(), "");
  // Printing the log on failure shows what the reads complained about.
  EXPECT_TRUE(GameDatas::damagedSaveItems.empty()) << log_;

  EXPECT_EQ(r.equipmentSoul(), 1234);
  EXPECT_EQ(r.passGameLevel(), 41);
  EXPECT_EQ(r.playerGold(), 77);
  EXPECT_EQ(r.playerTalentLevel(), 9);
  // The saved 13 comes back unchanged although 25 hours lie between the last recovery time and
  // this start: the read itself adds nothing.
  EXPECT_EQ(r.playerTiLi(), 13);
  // A fresh profile has 3, so a stored 0 must be told apart from an absent value.
  EXPECT_EQ(r.freeRecastCount(), 0);
  // ASSERT, because the lines below dereference the optional.
  ASSERT_TRUE(GameDatas::rolePatData);
  EXPECT_EQ(GameDatas::rolePatData->patName, "Rex\u00A0Jr");
  EXPECT_EQ(GameDatas::rolePatData->patStar(), 3);
  EXPECT_EQ(GameDatas::rolePatData->patLevel(), 12);
  EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 250);
  EXPECT_EQ(GameDatas::rolePatData->extBonusSkillIdList, (std::vector<int>{4, 4, 9}));
  EXPECT_EQ(GameDatas::rolePatData->startTanBaoDateTime, DateTime::FromCivil(2026, 3, 13, 8, 30, 0));
  EXPECT_EQ(GameDatas::rolePatData->tanBaoCans, 120);
  ASSERT_EQ(GameDatas::playerEquipmentList.size(), 2u);
  EXPECT_EQ(GameDatas::playerEquipmentList[0]->enhanceLevel(), 2);
  EXPECT_EQ(GameDatas::playerEquipmentList[0]->inlayGems, (std::map<int, int>{{0, 2}}));
  EXPECT_EQ(GameDatas::playerEquipmentList[1]->equipmentId, 2);
  EXPECT_EQ(GameDatas::playerGems, (std::map<int, int>{{1, 5}, {2, 3}}));
  // Using at makes a lost entry throw, where the index operator would quietly insert a default
  // one.
  EXPECT_EQ(GameDatas::playerAchievStatus.at(7), enAchievStatus::Finish);
  // Of the saved ids 0, 1 and 5, two count toward 0 and one toward 1, so the counts match only if
  // the list comes back whole.
  EXPECT_EQ(GameDatas::playerTuJian.GetShouJiTuJianBuWeiCount(0), 2);
  EXPECT_EQ(GameDatas::playerTuJian.GetShouJiTuJianBuWeiCount(1), 1);
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 1);
  EXPECT_EQ(GameDatas::lastRecoveryTiLiDateTime, DateTime::FromCivil(2026, 3, 14, 11, 0, 0));
  EXPECT_EQ(GameDatas::lastRecoveryMatchShengYuCiShuDateTime, DateTime::FromCivil(2026, 3, 14, 10, 0, 0));
  EXPECT_EQ(GameDatas::lastAdAddFreeRecastDateTime, DateTime::FromCivil(2026, 3, 14, 9, 0, 0));
  EXPECT_EQ(GameDatas::trialMaxRound, 17);
  EXPECT_EQ(GameDatas::yiQianDaoDate, "2026/03/14");
  EXPECT_EQ(GameDatas::yiLingQuLiBaoIdList, (std::vector<enLiBaoType>{enLiBaoType::OldPlayer, enLiBaoType::ShenMiLiBao2}));
  EXPECT_EQ(GameDatas::playerCountryId, 44);
  EXPECT_EQ(GameDatas::nickName, "Dragon99");
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::OpenEquipment);
  EXPECT_FALSE(GameDatas::settingData.isOpenMusic);
  EXPECT_EQ(GameDatas::settingData.language, 41);
}

TEST_F(ProfileTest, StoredFormsOtherEditionsRead) {
  GameDatas::ReadPlayerDatas();
  GameDatas::playerGems = {{1, 5}, {2, 3}};
  GameDatas::SavePlayerGemsData();
  const std::string gems = *store().GetString(SaveKeys::PlayerGemsKey);
  // Each number is encrypted by itself and joined with plain commas, id before count, in the map's
  // key order: 1, 5, 2, 3. The comparison relies on EnCrypt giving the same text for the same
  // input.
  EXPECT_EQ(gems, CommonDefine::EnCrypt("1") + "," + CommonDefine::EnCrypt("5") + "," + CommonDefine::EnCrypt("2") +
                      "," + CommonDefine::EnCrypt("3"));

  GameDatas::roleEnCryptData.passGameLevel(8);
  GameDatas::SavePassGameLevel();
  // The text held in passGameLevel_ goes to the store as it is, without another round of
  // encryption.
  EXPECT_EQ(*store().GetString(SaveKeys::PassGameLevelKey), GameDatas::roleEnCryptData.passGameLevel_);

  GameDatas::currentZhiDao = enZhiDao::End;
  GameDatas::SaveCurrentZhiDao();
  // Stored by name and unencrypted, so renaming a value of the enum would make saves that hold the
  // old name unreadable.
  EXPECT_EQ(*store().GetString(SaveKeys::CurrentZhiDaoKey), "End");

  GameDatas::playerAchievStatus = {{3, enAchievStatus::Reached}, {4, enAchievStatus::Finish}};
  GameDatas::SaveAchievStatus();
  // Unlike the gems, the whole list is joined first and then encrypted once. Ids 3 and 4 are
  // followed by their status numbers, 0 for Reached and 2 for Finish, so those numbers are part of
  // the save format.
  EXPECT_EQ(CommonDefine::DeCrypt(*store().GetString(SaveKeys::AchievStatusKey)), "3,0,4,2");

  // Empty collections delete their keys.
  for (auto [clear, save, key] : std::vector<std::tuple<std::function<void()>, bool (*)(), std::string>>{
           {[] { GameDatas::playerGems.clear(); }, &GameDatas::SavePlayerGemsData, SaveKeys::PlayerGemsKey},
           {[] { GameDatas::playerAchievStatus.clear(); }, &GameDatas::SaveAchievStatus, SaveKeys::AchievStatusKey},
           {[] { GameDatas::rolePatData.reset(); }, &GameDatas::SaveRolePatData, SaveKeys::RolePatDataKey},
       }) {
    // An absent key reads as a fresh profile, so saving an empty collection has to remove the key
    // rather than leave an empty text behind.
    clear();
    save();
    EXPECT_FALSE(store().HasKey(key)) << key;
  }
}

TEST_F(ProfileTest, EquipmentStamp) {
  GameDatas::ReadPlayerDatas();
  GameDatas::playerEquipmentList = {Piece(1, 3)};
  GameDatas::SavePlayerEquipments();
  const std::string stored = *store().GetString(SaveKeys::PlayerEquipmentKey);
  // The stamp follows the last CRLF. Searching from the end keeps the split right even if the list
  // itself contains line breaks.
  const std::size_t crlf = stored.rfind("\r\n");
  ASSERT_NE(crlf, std::string::npos);
  // Adding 2 skips the CRLF. The hash covers the text before the break plus the salt, so the break
  // itself is not part of it.
  EXPECT_EQ(stored.substr(crlf + 2), CommonDefine::MD5Code(stored.substr(0, crlf) + "TestSalt9"));

  // One character changed: the list is treated as lost, the text stays, a copy is kept aside.
  std::string tampered = stored;
  // Overwrites the opening quote of the member name. The length and the stamp stay as they were,
  // so the stamp no longer fits the text.
  tampered[tampered.find("\"isLock\":false")] = ' ';
  store().SetString(SaveKeys::PlayerEquipmentKey, tampered);
  GameDatas::ReadPlayerEquipments();
  EXPECT_TRUE(GameDatas::playerEquipmentList.empty());
  // Other damaged items have their fallback saved over them; here the altered text must still be
  // in the store after the read.
  EXPECT_EQ(store().GetString(SaveKeys::PlayerEquipmentKey), tampered);
  const auto aside = store().SetAsideItems();
  ASSERT_EQ(aside.size(), 1u);
  // The copy must match byte for byte, stamp included.
  EXPECT_EQ(aside[0].rawValue, tampered);

  // Selling the last piece deletes the key; reading then gives an empty list without a check.
  GameDatas::playerEquipmentList.clear();
  GameDatas::SavePlayerEquipments();
  EXPECT_FALSE(store().HasKey(SaveKeys::PlayerEquipmentKey));
  GameDatas::ReadPlayerEquipments();
  EXPECT_TRUE(GameDatas::playerEquipmentList.empty());
}

TEST_F(ProfileTest, NowFollowsTheElapsedCounterNotTheDeviceClock) {
  const DateTime start = GameDatas::GetDateTimeNow();
  testenv::AdvanceSeconds(3600);
  // Moving the counter by 3600 seconds moves the game's time by exactly one hour.
  EXPECT_EQ(GameDatas::GetDateTimeNow(), start.AddSeconds(3600));
  // A server time replaces the current time at once, even with a jump of years. It reads back
  // exactly because the counter has not moved since.
  GameDatas::SetServerDateTime(DateTime::FromCivil(2030, 1, 1));
  EXPECT_EQ(GameDatas::GetDateTimeNow(), DateTime::FromCivil(2030, 1, 1));
}

// A damaged value: the item starts as for a new profile, the raw value is kept aside, the item
// is listed for the one-time notice, and the fallback is saved so the next start is clean.
TEST_F(ProfileTest, DamagedValuesFallBackAndAreKeptAside) {
  // One damaged item: the name expected in damagedSaveItems, the key and raw text to store, and a
  // check of the fallback. The checks read static fields, so they need no captures.
  struct Case {
    const char* item;
    std::string key;
    std::string raw;
    std::function<void()> check;
  };
  // A lenient number parser would stop at the letter and return 12; the expected gold is 0.
  const std::string notDigits = "12a456";
  // The rows break in different ways: encrypted text that is no number, JSON cut short, dates in
  // another format, an enum name that does not exist. Three gem numbers leave id 3 without a
  // count, and "3,0,4" leaves id 4 without a status. In such lists the good entries are dropped
  // along with the bad one.
  const Case cases[] = {
      {"ReadPlayerGold", SaveKeys::PlayerGoldKey, notDigits, [] { EXPECT_EQ(GameDatas::roleEnCryptData.playerGold(), 0); }},
      {"ReadPlayerTiLi", SaveKeys::PlayerTiLiKey, CommonDefine::EnCrypt("x1"),
       [] { EXPECT_EQ(GameDatas::roleEnCryptData.playerTiLi(), 20); }},
      {"ReadPassGameLevel", SaveKeys::PassGameLevelKey, "1234",
       [] { EXPECT_EQ(GameDatas::roleEnCryptData.passGameLevel(), -1); }},
      {"ReadRolePatData", SaveKeys::RolePatDataKey, "{\"patName\":", [] { EXPECT_FALSE(GameDatas::rolePatData); }},
      {"ReadRolePatData", SaveKeys::RolePatDataKey, "{\"patStar_\":\"99\"}", [] { EXPECT_FALSE(GameDatas::rolePatData); }},
      {"ReadLastRecoveryTiLiDateTime", SaveKeys::LastRecoveryTiLiDateTimeKey, "2026-03-14 10:00:00",
       [] { EXPECT_EQ(GameDatas::lastRecoveryTiLiDateTime, GameDatas::GetDateTimeNow()); }},
      {"ReadPlayerGemsData", SaveKeys::PlayerGemsKey, CommonDefine::EnCrypt("1") + "," + CommonDefine::EnCrypt("2") + "," +
                                                          CommonDefine::EnCrypt("3"),
       [] { EXPECT_TRUE(GameDatas::playerGems.empty()); }},
      {"ReadAchievStatus", SaveKeys::AchievStatusKey, CommonDefine::EnCrypt("3,0,4"),
       [] { EXPECT_TRUE(GameDatas::playerAchievStatus.empty()); }},
      {"ReadTuJianDatas", SaveKeys::TuJianDatasKey, CommonDefine::EnCrypt("[1,2]"),
       [] { EXPECT_TRUE(GameDatas::playerTuJian.shouJiTuJianBuWeiIdList.empty()); }},
      {"ReadYiLingQuLiBaoIdList", SaveKeys::YiLingQuLiBaoKey, CommonDefine::EnCrypt("0,7"),
       [] { EXPECT_TRUE(GameDatas::yiLingQuLiBaoIdList.empty()); }},
      {"ReadTrialMaxRound", SaveKeys::TrialMaxRoundKey, "999", [] { EXPECT_EQ(GameDatas::trialMaxRound, -1); }},
      {"ReadCurrentZhiDao", SaveKeys::CurrentZhiDaoKey, "Finished",
       [] { EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::MatchShuoMing); }},
      {"ReadYiQianDaoDate", SaveKeys::QianDaoKey, "14.03.2026", [] { EXPECT_EQ(GameDatas::yiQianDaoDate, ""); }},
      {"ReadPlayerEquipments", SaveKeys::PlayerEquipmentKey, "{\"equipmentId\":1}\r\nnot-a-stamp",
       [] { EXPECT_TRUE(GameDatas::playerEquipmentList.empty()); }},
  };
  for (const Case& c : cases) {
    // Names the row in any failure message, since all rows run through the same lines.
    SCOPED_TRACE(std::string(c.item) + " <- " + c.raw);
    // Each row needs an empty store and empty damage lists, as the counts below expect exactly one
    // entry. The equipment definition is then set again for the row that reads equipment.
    testenv::ResetGame();
    GameDatas::equipmentDatas[1] = EquipmentData{1, enEquipmentType::Weapon, "", enEquipmentQuality::PuTong};
    // The version a new player is stamped with, so the store looks like an existing, current
    // profile and not a first start.
    store().SetInt(SaveKeys::LocalPlayerDataVersionKey, 5);
    store().SetString(c.key, c.raw);
    GameDatas::ReadPlayerDatas();
    c.check();
    const auto aside = store().SetAsideItems();
    // ASSERT, because the next lines index the first entry.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].key, c.key);
    EXPECT_EQ(aside[0].rawValue, c.raw);
    // The equipment text also stays in the store, as EquipmentStamp shows, so the checks for a
    // clean second start below do not fit it.
    if (c.key == SaveKeys::PlayerEquipmentKey) continue;  // a lost stamp is not told to the player
    ASSERT_EQ(GameDatas::damagedSaveItems.size(), 1u);
    EXPECT_EQ(GameDatas::damagedSaveItems[0].item, c.item);
    EXPECT_NE(log_.find(c.key), std::string::npos);
    // The next start finds nothing damaged and keeps nothing aside again.
    GameDatas::ReadPlayerDatas();
    EXPECT_TRUE(GameDatas::damagedSaveItems.empty());
    EXPECT_EQ(store().SetAsideItems().size(), 1u);
  }
}

TEST_F(ProfileTest, AValueOfTheWrongKindIsDamage) {
  // The match count is kept as a number and the nickname as text; here both kinds are swapped.
  store().SetString(SaveKeys::MatchShengYuCiShuKey, "3");
  store().SetInt(SaveKeys::NickNameKey, 5);
  GameDatas::ReadPlayerDatas();
  // This 3 is the default of a fresh profile, not the stored text "3" converted: the item is still
  // listed as damaged.
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 3);
  EXPECT_EQ(GameDatas::nickName, "");
  // Both items are listed, so one damaged value does not stop the rest of the profile from being
  // read.
  EXPECT_EQ(GameDatas::damagedSaveItems.size(), 2u);
  // The fallback was written back as a number, which repairs the kind for the next start.
  EXPECT_EQ(store().GetInt(SaveKeys::MatchShengYuCiShuKey), 3);
}

}  // namespace

namespace {

// Works on a real file in a temporary folder, so it does without the ProfileTest fixture and its
// equipment and log sink.
TEST(PlayerStore, OpensInTheDataFolderAndKeepsAnUnreadableFile) {
  testenv::ResetGame();
  testenv::TempDir dir("datadir");
  // Has to be set before OpenPlayerStore, which looks for the folder there. It stays set until the
  // second open is done.
  setenv("RINGFALL_DATA_DIR", dir.path().c_str(), 1);
  std::string error, kept;
  ASSERT_TRUE(GameDatas::OpenPlayerStore(&error, &kept)) << error;
  EXPECT_TRUE(kept.empty());
  GameDatas::ReadPlayerDatas();
  // The file has to be closed before the test overwrites it below.
  GameDatas::AttachStore(nullptr);  // closes the file
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "profile.sqlite"));

  {
    // The inner block closes this stream, so the broken content is fully written before the store
    // is opened again.
    std::ofstream broken(dir.path() / "profile.sqlite", std::ios::binary | std::ios::trunc);
    broken << "this is not a save store, and it must not be overwritten";
  }
  // Opening still succeeds with an unreadable file in place; kept then receives the path under
  // which the old bytes were saved.
  ASSERT_TRUE(GameDatas::OpenPlayerStore(&error, &kept)) << error;
  unsetenv("RINGFALL_DATA_DIR");
  ASSERT_FALSE(kept.empty());
  std::ifstream in(kept, std::ios::binary);
  // The extra parentheses around the first argument keep the line from being parsed as a function
  // declaration.
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "this is not a save store, and it must not be overwritten");
  // Kept for the lobby's one-time notice.
  EXPECT_EQ(GameDatas::keptAsideStoreFile, kept);
  // Lets go of the store while its folder still exists, since dir is destroyed at the end of the
  // test.
  GameDatas::AttachStore(nullptr);
}

}  // namespace
