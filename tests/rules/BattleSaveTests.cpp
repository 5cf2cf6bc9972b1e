// The saved trial run (scrambled JSON in the store, read back whole, damaged values set
// aside) and the JSON of the match records shared with the server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "battle/TrialSave.h"
#include "core/SaveKeys.h"
#include "engine/Log.h"
#include "support/TestEnv.h"
#include "BattleFixture.h"

namespace {

// Gives every test a fresh game on a fixed day, the small battle tables and a log sink that
// gathers messages in log_. The fixed day matters because a new run takes its zhanDouId from it,
// as in "2026/03/14".
class TrialSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 23, 0, 0), 3);
    battletest::InstallTables();
    previousSink_ = engine::SetLogSink([this](engine::LogLevel, std::string_view m) { log_ += std::string(m) + "\n"; });
  }
  // The sink installed in SetUp holds a pointer to this fixture, so it must be replaced before the
  // fixture is destroyed.
  void TearDown() override { engine::SetLogSink(previousSink_); }

  std::string log_;
  engine::LogSink previousSink_;

  // A run in the middle of round 7 with every member away from its start value.
  static std::unique_ptr<TrialZhanDouDatas> MidRun() {
    // The argument is the round, so the saved monster hit points appear under the key "7".
    auto z = std::make_unique<TrialZhanDouDatas>(7);
    z->GetMonsterHp(enMonsterType::BigMonster);
    z->maxPlayerHp = 80;
    z->currentPlayerHp(33);
    z->currentLoopId(2);
    z->sumCreateMonsterCount(9);
    z->killMonsterCountInRound(4);
    z->playerCoin(17);
    z->freeRefreshCount(2);
    z->restoreCount = 2;
    // Bought out of id order: 11 first, then 4, then 2.
    z->playerSkills.emplace(11, SkillBase(11));
    // Level and experience are set before the skill goes into the map, because emplace stores a
    // copy of s.
    SkillBase s(4);
    s.skillLevel(3);
    s.skillExp(1);
    z->playerSkills.emplace(4, s);
    z->playerSkills.emplace(2, SkillBase(2));
    z->isPatFight = true;
    z->skillBonus = {{0, 1.25}, {4, 2.5}};
    z->gemAdditionalDamageRate = 0.06;
    z->gameTime = 321.75;
    // The total is larger than 32 bits can hold, as is the 9000000000 in skd below. A save that
    // narrowed either number would not read back equal.
    z->skillDamages = {{4, 123456789012LL}};
    z->addFreeRefreshCount = 1;
    z->roundRefreshCounts = {{2, 1}, {7, 4}};
    z->skd = {{4, {{1, 50}, {3, 9000000000LL}}}};
    z->isFirstRefreshSkill = false;
    return z;
  }

  // Returns the scrambled text as it lies in the store. The result is dereferenced without a
  // check, so call it only after a save has succeeded.
  static std::string Stored() { return *GameDatas::Store().GetString(SaveKeys::TrialZhanDouDatasKey); }
  // Puts text under the run's key without passing through the save code, which lets a test plant
  // values that a save would not write.
  static void StoreRaw(const std::string& text) { GameDatas::Store().SetString(SaveKeys::TrialZhanDouDatasKey, text); }
};

// Compares two runs member by member, with exact equality even for the fractional numbers, so the
// JSON must keep their full precision. The offer in selectSkillIdList is left to the caller,
// because saving an offer does not change the run in memory. A new member that is saved should be
// added here and given an unusual value in MidRun.
void ExpectSameRun(const TrialZhanDouDatas& a, const TrialZhanDouDatas& b) {
  EXPECT_EQ(a.zhanDouId, b.zhanDouId);
  EXPECT_EQ(a.restoreCount, b.restoreCount);
  EXPECT_EQ(a.monsterHpDatas, b.monsterHpDatas);
  EXPECT_EQ(a.maxPlayerHp, b.maxPlayerHp);
  EXPECT_EQ(a.currentPlayerHp(), b.currentPlayerHp());
  EXPECT_EQ(a.currentRoundId(), b.currentRoundId());
  EXPECT_EQ(a.currentLoopId(), b.currentLoopId());
  EXPECT_EQ(a.sumCreateMonsterCount(), b.sumCreateMonsterCount());
  EXPECT_EQ(a.killMonsterCountInRound(), b.killMonsterCountInRound());
  EXPECT_EQ(a.playerCoin(), b.playerCoin());
  EXPECT_EQ(a.freeRefreshCount(), b.freeRefreshCount());
  // The loop below steps through both collections together, so unequal sizes must stop the
  // comparison before ib runs past the end. The ASSERT leaves only this helper, not the test that
  // called it.
  ASSERT_EQ(a.playerSkills.size(), b.playerSkills.size());
  auto ib = b.playerSkills.begin();
  for (const auto& [id, s] : a.playerSkills) {
    // Same skills in the same (bought) order.
    EXPECT_EQ(ib->first, id);
    EXPECT_EQ(ib->second.skillId, s.skillId);
    EXPECT_EQ(ib->second.skillLevel(), s.skillLevel());
    EXPECT_EQ(ib->second.skillExp(), s.skillExp());
    ++ib;
  }
  EXPECT_EQ(a.isPatFight, b.isPatFight);
  EXPECT_EQ(a.skillBonus, b.skillBonus);
  EXPECT_EQ(a.gemAdditionalDamageRate, b.gemAdditionalDamageRate);
  EXPECT_EQ(a.gameTime, b.gameTime);
  EXPECT_EQ(a.skillDamages, b.skillDamages);
  EXPECT_EQ(a.addFreeRefreshCount, b.addFreeRefreshCount);
  EXPECT_EQ(a.roundRefreshCounts, b.roundRefreshCounts);
  EXPECT_EQ(a.skd, b.skd);
  EXPECT_EQ(a.isFirstRefreshSkill, b.isFirstRefreshSkill);
}

TEST_F(TrialSaveTest, RunIsSavedAndReadBackWhole) {
  auto run = MidRun();
  // The offered skills are passed as an argument and written with the run. The run object itself
  // still has no offer afterwards, while the copy read back does.
  ASSERT_TRUE(run->SaveTrialZhanDouDatas({3, 8, 12}));
  EXPECT_FALSE(run->selectSkillIdList.has_value()) << "the offer is kept only in the save";

  auto back = TrialSave::ReadTrialZhanDouDatas();
  // ASSERT is needed here because the pointer is dereferenced on the next line.
  ASSERT_NE(back, nullptr);
  ExpectSameRun(*run, *back);
  EXPECT_EQ(back->selectSkillIdList, (std::vector<int>{3, 8, 12}));
  EXPECT_TRUE(GameDatas::damagedSaveItems.empty());

  // Saved without an offer, the offer reads as none; the profile's own spelling is the same save.
  ASSERT_TRUE(GameDatas::SaveTrialZhanDouDatas(run.get()));
  EXPECT_FALSE(GameDatas::ReadTrialZhanDouDatas()->selectSkillIdList.has_value());
  // Saving a null run deletes the stored one, so the read that follows finds no run.
  ASSERT_TRUE(GameDatas::SaveTrialZhanDouDatas(nullptr));
  EXPECT_EQ(GameDatas::ReadTrialZhanDouDatas(), nullptr);
}

// Checks the text in the store itself, which a round trip cannot do: a member misnamed in the same
// way by writing and reading would still come back right.
TEST_F(TrialSaveTest, StoredFormIsScrambledJsonOfThePlainProperties) {
  auto run = MidRun();
  ASSERT_TRUE(run->SaveTrialZhanDouDatas({1}));
  const std::string stored = Stored();
  // A readable member name in the stored text would mean that it was written without scrambling.
  EXPECT_EQ(stored.find("zhanDouId"), std::string::npos);
  const auto j = nlohmann::json::parse(CommonDefine::DeCrypt(stored));
  // The members kept behind accessors are written as plain numbers under the accessor's name.
  // Names ending in an underscore belong to the backing text and must not appear.
  EXPECT_EQ(j["currentPlayerHp"], 33);
  EXPECT_EQ(j["playerCoin"], 17);
  EXPECT_EQ(j["zhanDouType"], 2);
  EXPECT_EQ(j["zhanDouId"], "2026/03/14");
  EXPECT_EQ(j["monsterHpDatas"]["7"]["BigBoss"], run->GetMonsterHp(enMonsterType::BigBoss));
  EXPECT_EQ(j["playerSkills"]["4"]["skillLevel"], 3);
  // A skill without items is written with an empty array, not with null.
  EXPECT_EQ(j["playerSkills"]["4"]["skillItemList"], nlohmann::json::array());
  EXPECT_EQ(j["skd"]["4"]["3"], 9000000000LL);
  for (const auto& [name, value] : j.items()) EXPECT_NE(name.back(), '_') << "backing text written: " << name;
  // This save replaces the one above under the same key, so Stored() now returns a run without an
  // offer.
  TrialSave::SaveTrialZhanDouDatas(run.get());
  EXPECT_TRUE(nlohmann::json::parse(CommonDefine::DeCrypt(Stored()))["selectSkillIdList"].is_null());
}

// Deleting must remove the key itself, not leave an empty value behind. An absent key is the
// normal state of a player without a run and is not recorded as damage.
TEST_F(TrialSaveTest, NullDeletesAndAbsentReadsAsNone) {
  EXPECT_EQ(TrialSave::ReadTrialZhanDouDatas(), nullptr);
  ASSERT_TRUE(TrialSave::SaveTrialZhanDouDatas(MidRun().get()));
  ASSERT_TRUE(TrialSave::SaveTrialZhanDouDatas(nullptr));
  EXPECT_FALSE(GameDatas::Store().HasKey(SaveKeys::TrialZhanDouDatasKey));
  EXPECT_EQ(TrialSave::ReadTrialZhanDouDatas(), nullptr);
  EXPECT_TRUE(TrialSave::SaveTrialZhanDouDatas(nullptr)) << "deleting nothing is not a failure";
  EXPECT_TRUE(GameDatas::damagedSaveItems.empty());
}

TEST_F(TrialSaveTest, MissingMembersKeepTheValuesOfANewRun) {
  // Only the round and the coins are given, and unknownMember must be ignored. Everything else
  // keeps what a new run starts with, such as 50 hit points and the id of the fixed day. A save
  // that lacks a newer member can therefore still be read.
  StoreRaw(CommonDefine::EnCrypt(R"({"currentRoundId":5,"playerCoin":9,"unknownMember":[1]})"));
  auto back = TrialSave::ReadTrialZhanDouDatas();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->currentRoundId(), 5);
  EXPECT_EQ(back->playerCoin(), 9);
  EXPECT_EQ(back->currentPlayerHp(), 50);
  EXPECT_EQ(back->maxPlayerHp, 50);
  EXPECT_TRUE(back->isFirstRefreshSkill);
  EXPECT_EQ(back->zhanDouId, "2026/03/14");
  EXPECT_TRUE(GameDatas::damagedSaveItems.empty());
}

// Each bad value must read as no run, be moved out of its key with its raw text unchanged, and be
// recorded and logged once. The cases range from text that cannot be unscrambled, through broken
// JSON, to sound JSON whose contents break a rule of the run.
TEST_F(TrialSaveTest, DamagedValueReadsAsNoRunAndIsKeptAside) {
  // This is a complete, valid save. It serves the last case, where only its final three characters
  // are missing.
  const std::string good = CommonDefine::EnCrypt(TrialSave::ToJson(*MidRun()));
  const struct {
    const char* what;
    std::string raw;
  } cases[] = {
      {"not scrambled", "hello"},
      {"bad digit groups", "999888"},
      {"not JSON", CommonDefine::EnCrypt("{\"currentRoundId\":")},
      {"not an object", CommonDefine::EnCrypt("[1,2]")},
      {"counter of the wrong type", CommonDefine::EnCrypt(R"({"playerCoin":"many"})")},
      {"not a trial", CommonDefine::EnCrypt(R"({"zhanDouType":0})")},
      {"unknown monster type", CommonDefine::EnCrypt(R"({"monsterHpDatas":{"1":{"Dragon":5}}})")},
      {"round key not a number", CommonDefine::EnCrypt(R"({"roundRefreshCounts":{"x":1}})")},
      {"skill under another id", CommonDefine::EnCrypt(R"({"playerSkills":{"3":{"skillId":4}}})")},
      {"negative round", CommonDefine::EnCrypt(R"({"currentRoundId":-2})")},
      {"cut short", good.substr(0, good.size() - 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset empties the damage list and the store for each case, which the counts of 1 below
    // depend on. It does not touch log_, so that is cleared by hand further down.
    testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 23, 0, 0), 3);
    StoreRaw(c.raw);
    EXPECT_EQ(TrialSave::ReadTrialZhanDouDatas(), nullptr);
    // The size is asserted before element 0 is read, since indexing an empty vector is undefined.
    ASSERT_EQ(GameDatas::damagedSaveItems.size(), 1u);
    EXPECT_EQ(GameDatas::damagedSaveItems[0].key, SaveKeys::TrialZhanDouDatasKey);
    const auto aside = GameDatas::Store().SetAsideItems();
    ASSERT_EQ(aside.size(), 1u);
    // What is set aside is the text exactly as stored, before any unscrambling, so nothing of the
    // player's data is lost.
    EXPECT_EQ(aside[0].rawValue, c.raw);
    EXPECT_FALSE(GameDatas::Store().HasKey(SaveKeys::TrialZhanDouDatasKey));
    EXPECT_NE(log_.find("ReadTrialZhanDouDatas: the value under key " + SaveKeys::TrialZhanDouDatasKey), std::string::npos);
    log_.clear();
    // The next start finds nothing to report.
    EXPECT_EQ(TrialSave::ReadTrialZhanDouDatas(), nullptr);
    // Still 1 after the second read: the key is gone by now, so the read sees an absent run and
    // not a damaged one.
    EXPECT_EQ(GameDatas::damagedSaveItems.size(), 1u);
  }
}

// The key holds a value of the wrong kind, an integer instead of a string. It is treated like
// damaged text and set aside in its decimal form.
TEST_F(TrialSaveTest, NumberInPlaceOfTheTextIsDamage) {
  GameDatas::Store().SetInt(SaveKeys::TrialZhanDouDatasKey, 42);
  EXPECT_EQ(TrialSave::ReadTrialZhanDouDatas(), nullptr);
  ASSERT_EQ(GameDatas::damagedSaveItems.size(), 1u);
  EXPECT_EQ(GameDatas::Store().SetAsideItems().at(0).rawValue, "42");
}

// The new store refuses every write, and the failure must come back to the caller as false instead
// of being lost.
TEST_F(TrialSaveTest, RefusedSaveIsReported) {
  GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));
  EXPECT_FALSE(MidRun()->SaveTrialZhanDouDatas({1, 2}));
}

// [SECTION] Match records

PlayerMatchRecord FullRecord() {
  // Fills the record with values chosen to show a loss: quotes in the nickname that need escaping,
  // a negative hp, and a damage total beyond 32 bits. Several tests compare against a fresh copy
  // of it.
  PlayerMatchRecord r;
  r.requestOrResponseType = 0;
  r.matchId = "abc";
  r.userId = "user-1";
  r.recordDateTime = "2026-03-14T10:00:00";
  r.userIp = "10.0.0.1";
  r.nickname = "Snow \"Fox\"";
  r.cid = 86;
  r.matchStage = 12;
  r.eq = {R"({"equipmentId":3,"isEquip":true})", "{}"};
  // The four numbers are t, hp, rid and km in that order, so {12.34, 99, 1, 5} is 99 hp at t 12.34
  // with rid 1 and km 5.
  r.fd = {{0, 120, 0, 0}, {12.34, 99, 1, 5}, {80.5, -3, 4, 2}};
  r.rc = {{0, 2}, {3, 5}};
  r.isVictory = true;
  r.tl = 7;
  r.mp = 140;
  r.ft = 1773480000;
  r.pl = 30;
  r.ps = 2;
  r.cc = 450;
  r.psk = {1, 9};
  r.skd = {{4, {{1, 10}, {5, 7000000000LL}}}, {11, {{2, 3}}}};
  r.lockString = "lock";
  return r;
}

// Every value must survive writing and reading, including the maps with integer keys, which JSON
// can only hold as strings.
TEST(MatchRecordJson, RoundTripsEveryMember) {
  const PlayerMatchRecord r = FullRecord();
  PlayerMatchRecord back;
  std::string error;
  ASSERT_TRUE(PlayerMatchRecordFromJson(PlayerMatchRecordToJson(r), back, &error)) << error;
  EXPECT_EQ(back, r);
}

// Fixes the names and shapes shared with the server, which a round trip alone would not notice
// changing. Member order is checked through ordered_json, because nlohmann::json sorts its members
// by name and would hide the order of the text.
TEST(MatchRecordJson, WireForm) {
  const auto j = nlohmann::json::parse(PlayerMatchRecordToJson(FullRecord()));
  EXPECT_EQ(j["rc"]["3"], 5);
  EXPECT_EQ(j["skd"]["4"]["5"], 7000000000LL);
  EXPECT_TRUE(j["eq"][0].is_string()) << "each piece travels as its own JSON text";
  // Comparing parsed values instead of text leaves spacing and member order out of the check.
  EXPECT_EQ(j["fd"][1], nlohmann::json::parse(R"({"t":12.34,"hp":99,"rid":1,"km":5})"));
  EXPECT_EQ(j["requestOrResponseType"], 0);
  // The server reads the base member first.
  EXPECT_EQ(nlohmann::ordered_json::parse(PlayerMatchRecordToJson(FullRecord())).begin().key(), "requestOrResponseType");

  // The second argument names members to leave out of the text. Those three must be gone while the
  // others, such as matchId, stay.
  const auto upload = nlohmann::json::parse(
      PlayerMatchRecordToJson(FullRecord(), {"recordDateTime", "userIp", "lockString"}));
  for (const char* gone : {"recordDateTime", "userIp", "lockString"}) EXPECT_FALSE(upload.contains(gone)) << gone;
  EXPECT_TRUE(upload.contains("matchId"));
}

TEST(MatchRecordJson, ReadingKeepsDefaultsAndRefusesWrongForms) {
  PlayerMatchRecord r;
  std::string error;
  // The piece of fd lacks rid and km, which become 0. A null eq reads as an empty list, the
  // unknown member is ignored, and the absent recordDateTime keeps its default.
  ASSERT_TRUE(PlayerMatchRecordFromJson(R"({"nickname":"a","fd":[{"t":1.5,"hp":3}],"eq":null,"extra":1})", r, &error));
  EXPECT_EQ(r.nickname, "a");
  EXPECT_EQ(r.fd, (std::vector<FightData>{{1.5, 3, 0, 0}}));
  EXPECT_TRUE(r.eq.empty());
  EXPECT_EQ(r.recordDateTime, "0001-01-01T00:00:00");

  // Types are not converted: "86" is no number, 1 is no boolean and 1.5 is no whole hp. The cid of
  // 3000000000 is a whole number but exceeds 2147483647, the largest 32-bit signed value, so it is
  // refused instead of wrapping round.
  const char* bad[] = {
      "not json",
      "[1]",
      R"({"cid":"86"})",
      R"({"fd":[{"hp":1.5}]})",
      R"({"rc":{"one":1}})",
      R"({"skd":{"4":{"1":"x"}}})",
      R"({"isVictory":1})",
      R"({"cid":3000000000})",
      R"({"psk":{"1":2}})",
  };
  for (const char* text : bad) {
    // The target starts out full, so a reader that changed some members before it met the fault
    // would be caught by the comparison. The error text is cleared so that it must come from this
    // case.
    PlayerMatchRecord kept = FullRecord();
    error.clear();
    EXPECT_FALSE(PlayerMatchRecordFromJson(text, kept, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(kept, FullRecord()) << "a refused read leaves the record alone: " << text;
  }
}

TEST(MatchRecordJson, FightDataAlone) {
  const FightData f{61.25, 12, 3, 8};
  FightData back;
  std::string error;
  ASSERT_TRUE(FightDataFromJson(FightDataToJson(f), back, &error)) << error;
  EXPECT_EQ(back, f);
  // The rid is a string here, so the read fails, and back must still hold the values of the
  // successful read before it.
  EXPECT_FALSE(FightDataFromJson(R"({"rid":"2"})", back, &error));
  EXPECT_EQ(back, f);
}

}  // namespace
