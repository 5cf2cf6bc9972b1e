// The daily rankings and the country choice: the three tabs built from replies, the own row,
// the reward offered for yesterday's place and its saves, the country screen's order, choice,
// Commit and Cancel, what a failed request leaves, the keys, and the stored pictures. No server
// is installed: replies are handed to the screen as the request task hands them on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "core/SaveKeys.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "online/NationalFlags.h"
#include "online/PreRankItem.h"
#include "online/PreRankRewardItem.h"
#include "online/RankPanel.h"
#include "online/SelectShengFenPanel.h"
#include "online/WebController.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/MainPanel.h"
#include "support/ProfileFixtures.h"
#include "GameScreensWorld.h"
#include "ScreensSceneWorld.h"
#include "TextContrast.h"

namespace {

using engine::ui::Find;

// The rows show names with their spaces turned into no-break spaces, so expected names are joined
// with this. A plain space looks the same in a failure message but compares unequal.
constexpr const char* kNbsp = "\u00A0";

// The id decides whose entry this is: pass Self() as userId for the player's own one. The name has
// no part in that, so a test may give the own entry any name.
PlayerRankResponseItem Player(int cid, int score, std::string userId, std::string name) {
  PlayerRankResponseItem p;
  p.cid = cid;
  p.score = score;
  p.userId = std::move(userId);
  p.name = std::move(name);
  return p;
}

// Builds the ranking and the country screen on one canvas for each test. The tests call the
// screens directly and hand them replies, so the order ShowPanel, then DoGetRankData, then a tab
// press stands for a player's visit.
class RankPanelTest : public screenstest::GameScreensWorld {
 protected:
  // The resets come before the two Create calls because creating the screens fills the navigation
  // and reply hooks; clearing them afterwards would leave the screens cut off from the lobby and
  // from replies.
  RankPanelTest() {
    LobbyNavigation::Reset();
    WebController::Reset();
    panel = RankPanel::Create(*ui, canvas);
    country = SelectShengFenPanel::Create(*ui, canvas);
    gm->rankPanel = panel;
    gm->selectShengFenPanel = country;
    GameDatas::nickName = "Local Me";
    GameDatas::playerCountryId = 7;
  }
  // The screens go first, then the static hooks. The runner from CountSends captures this fixture,
  // so it must not stay installed once the fixture is gone.
  ~RankPanelTest() override {
    engine.scene().DestroyAll();
    LobbyNavigation::Reset();
    WebController::Reset();
  }

  // Asked for at each use and not kept in a field: resetting the game gives a new identity, and an
  // entry made with the old id would then be listed as somebody else's.
  static std::string Self() { return CommonDefine::GetUserId(-1); }
  // A reply with three players, the player second, and two countries with points.
  static RankResponse SmallReply() {
    // The yesterday fields yr and yd stay at their defaults here, so this reply offers no reward;
    // the reward tests set them on their own copy.
    RankResponse r;
    // The second and third players tie at 800, and pRank 2 agrees with the player's position in
    // the list. The own entry carries a wrong name on purpose, to show which copy of the name
    // wins.
    r.pRankList = {Player(0, 900, "0a1b2c3d4e5f60718293a4b5c6d7e8f9", "Top Dog"), Player(7, 800, Self(), "stale copy"),
                   Player(3, 800, "ffeeddccbbaa99887766554433221100", "a=b")};
    // The map key is repeated as the entry's country id, followed by its points: country 0 has 900
    // and country 7 has 800.
    r.cityRankScores[0] = {{}, 0, 900};
    r.cityRankScores[7] = {{}, 7, 800};
    r.pScore = 800;
    r.pRank = 2;
    return r;
  }
  // Sends are counted, not made: the runner drops the request tasks.
  void CountSends() {
    // A dropped task never runs, so no reply arrives by itself and the test decides when one does.
    // The runner only counts, which lets a test tell one send from two.
    WebController::Install(&http, [this](engine::Task) { ++sent; });
  }
  // Swaps the whole store for one in memory that turns down saves under a single key. The key is
  // captured by value because the store keeps the predicate after this call has returned.
  static void RefuseSavesOf(std::string refused) {
    GameDatas::AttachStore(engine::MakeMemoryPrefsStore([refused](std::string_view key) { return key == refused; }));
  }
  // Sets the pet in memory and saves it too, so that a later ReadRolePatData finds the same can
  // count in the store. A failed ASSERT leaves only this helper; the calling test runs on.
  static void GiveAPet(int cans) {
    RolePatData pet;
    pet.patName = "Biscuit";
    pet.guanTouShuLiang(cans);
    GameDatas::rolePatData = pet;
    ASSERT_TRUE(GameDatas::SaveRolePatData());
  }
  // Reads the text on the rows and not the reply, so the word filter, the local nickname and the
  // no-break spaces are all part of what is compared.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (PreRankItem* item : panel->rankItemList) out.push_back(item->nameText->text);
    return out;
  }
  std::vector<std::string> Places() const {
    std::vector<std::string> out;
    for (PreRankItem* item : panel->rankItemList) out.push_back(item->rankText->text);
    return out;
  }
  // The pattern is taken in the language set at the moment of the call, so the expected text has
  // to be built after any change of language.
  static std::string Score(long long n) { return CommonDefine::ReplaceStar(Localization_Text::ScoreText(), CommonDefine::NumberToString(n)); }

  // WebController is given the address of this client, so it has to live as long as the installed
  // runner.
  engine::HttpClient http;
  int sent = 0;
  // Not owned: the objects belong to the scene, which destroys them in the destructor or earlier
  // when a test does so itself.
  RankPanel* panel = nullptr;
  SelectShengFenPanel* country = nullptr;
};

// [SECTION] The lists

TEST_F(RankPanelTest, EnglishOrdinalsTakeTheirOwnEndingsAndChineseOnlyTheNumber) {
  // The last digit picks the ending, except that 11, 12 and 13 take "th". So 21 gives "21st" and
  // 101 gives "101st", but 111 gives "111th", since its last two digits are 11.
  const struct {
    int n;
    const char* shown;
  } cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},     {11, "11th"},  {12, "12th"},
               {13, "13th"}, {21, "21st"}, {22, "22nd"}, {101, "101st"}, {111, "111th"}, {1000, "1000th"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(RankPanel::FillOrdinal("*th", "*", c.n), c.shown);
    // The "th" written after the placeholder is replaced together with it: for 2, "*1th" becomes
    // "2nd" and not "2ndth". The other placeholder, *2, must survive for the can count that is
    // filled in separately.
    EXPECT_EQ(RankPanel::FillOrdinal("You are the *1th in the ranking, reward *2 cans", "*1", c.n),
              std::string("You are the ") + c.shown + " in the ranking, reward *2 cans");
  }
  // With no "th" after the placeholder there is no ending to choose, so 21 goes in as the bare
  // number.
  EXPECT_EQ(RankPanel::FillOrdinal("第*名", "*", 21), "第21名");
  EXPECT_EQ(RankPanel::FillOrdinal("你在过去24小时的个人排行中位列第*1名，奖励罐头x*2", "*1", 3),
            "你在过去24小时的个人排行中位列第3名，奖励罐头x*2");
}

TEST_F(RankPanelTest, ThePersonalTabNumbersTheListAndShowsTheOwnEntryWithTheLocalNickname) {
  ASSERT_TRUE(panel);
  panel->ShowPanel();
  // Handing over the reply is what takes the loading box away and builds the rows of the current
  // tab.
  panel->DoGetRankData(SmallReply());
  EXPECT_FALSE(panel->loadingBk->activeSelf());
  EXPECT_EQ(Places(), (std::vector<std::string>{"1", "2", "3"}));
  // The server's copy of the player's name gives way to the local one; "=" is a filtered word.
  EXPECT_EQ(Names(), (std::vector<std::string>{std::string("Top") + kNbsp + "Dog", std::string("Local") + kNbsp + "Me", "****"}));
  ASSERT_EQ(panel->rankItemList.size(), 3u);
  const PreRankItem& first = *panel->rankItemList[0];
  // The medal follows the place in the list and the flag follows the entry's country id, here
  // place 1 and country 0.
  EXPECT_EQ(first.rankFlgImage->texture, "RankFlgImages/1");
  EXPECT_EQ(first.flagImage->texture, "NationalFlagImage/0");
  EXPECT_EQ(first.scoreText->text, Score(900));
  // The own row: the reply's place and score, the local name and flag, in the highlight colour.
  const PreRankItem& self = *panel->selfRankItem;
  EXPECT_EQ(self.rankText->text, "2");
  EXPECT_EQ(self.nameText->text, std::string("Local") + kNbsp + "Me");
  EXPECT_EQ(self.flagImage->texture, "NationalFlagImage/7");
  EXPECT_EQ(self.scoreText->text, Score(800));
  EXPECT_EQ(self.rankText->color, RankPanel::kSelfColour);
  EXPECT_EQ(self.nameText->color, RankPanel::kSelfColour);
}

TEST_F(RankPanelTest, NamesIdsAndPlacesTheServerMaySend) {
  ASSERT_TRUE(panel);
  // Each case checks two separate things: name and flag belong to the single listed entry, while
  // place and medal belong to the own row, which follows pRank whatever the list holds.
  const struct {
    const char* what;
    PlayerRankResponseItem item;
    int pRank;
    std::string name, place, medal, flag;
  } cases[] = {
      {"an opaque id is someone else", Player(2, 5, "0123456789abcdef0123456789abcdef", "Mira"), 0, "Mira", "-",
       "RankFlgImages/4", "NationalFlagImage/2"},
      {"a filtered word", Player(2, 5, "0123456789abcdef0123456789abcdef", "x&y"), 3, "****", "3", "RankFlgImages/3",
       "NationalFlagImage/2"},
      {"the own entry under any name", Player(9, 5, Self(), "a=b"), 12, std::string("Local") + kNbsp + "Me", "12",
       "RankFlgImages/4", "NationalFlagImage/9"},
      {"a country this build does not know", Player(999, 5, "0123456789abcdef0123456789abcdef", "Far"), -4, "Far", "-",
       "RankFlgImages/4", NationalFlags::kUnknownFlag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    panel->ShowPanel();
    RankResponse r;
    r.pRankList = {c.item};
    r.pRank = c.pRank;
    panel->DoGetRankData(r);
    ASSERT_EQ(panel->rankItemList.size(), 1u);
    EXPECT_EQ(panel->rankItemList[0]->nameText->text, c.name);
    // The listed flag comes from the reply even for the player's own entry: the third case sends
    // country 9 while the local choice is 7, and 9 is shown. An id outside the known countries
    // gets the unknown flag instead of a missing picture.
    EXPECT_EQ(panel->rankItemList[0]->flagImage->texture, c.flag);
    // The own row's place follows pRank (0 or less: unranked), its medal with it.
    EXPECT_EQ(panel->selfRankItem->rankText->text, c.place);
    // Places 1 to 3 have their own medals; a place beyond them, such as 12, and no place at all
    // both get picture 4.
    EXPECT_EQ(panel->selfRankItem->rankFlgImage->texture, c.medal);
  }
}

TEST_F(RankPanelTest, TheNationalTabListsEveryCountryAndBreaksTiesByName) {
  ASSERT_TRUE(panel);
  RankResponse r;
  // Three countries tie at 50 and one leads with 70, so the first place is fixed by points and the
  // next three only by the tie rule.
  r.cityRankScores[1] = {{}, 1, 50};
  r.cityRankScores[2] = {{}, 2, 50};  // Japan, riben
  r.cityRankScores[5] = {{}, 5, 50};  // Indonesia, yindunixiya
  r.cityRankScores[3] = {{}, 3, 70};
  const struct {
    int language;
    std::vector<int> firstFour;
  } cases[] = {{screenstest::kLanguageEnglish, {3, 5, 2, 1}},             // Indonesia, Japan, United States
               {screenstest::kLanguageSimplifiedChinese, {3, 1, 2, 5}}};  // meiguo, riben, yindunixiya
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // The country names change with the language, and they decide the order among ties, so the
    // tables are loaded again before ranking.
    ReloadTablesInLanguage(c.language);
    const std::vector<CityRankResponseItem> ranking = RankPanel::NationalRanking(r);
    // The ranking is built from the table of names and not from the reply: four countries have
    // points here, yet all known countries are listed.
    ASSERT_EQ(ranking.size(), GameDatas::countryNameDatas.size());
    std::vector<int> first;
    for (int i = 0; i < 4; ++i) first.push_back(ranking[i].cid);
    EXPECT_EQ(first, c.firstFour);
    // The countries without points follow at 0, in name order.
    for (std::size_t i = 5; i < ranking.size(); ++i) {
      EXPECT_EQ(ranking[i].score, 0);
      const bool chinese = c.language != screenstest::kLanguageEnglish;
      // Chinese names are ordered by their romanised form, not by the characters shown. That is
      // why the same tie reads 5, 2, 1 in English and 1, 2, 5 in Chinese.
      auto key = [chinese](int cid) {
        return chinese ? GameDatas::countryNamePinYinDatas.at(cid) : GameDatas::countryNameDatas.at(cid);
      };
      EXPECT_LE(key(ranking[i - 1].cid), key(ranking[i].cid)) << i;
    }
  }

  // On the screen: one entry per country, the own row at the player's country's place.
  ReloadTablesInLanguage(screenstest::kLanguageEnglish);
  // Country 5 shares 50 points with two others but comes first among them by name, behind country
  // 3 with 70, so its place is 2. Ties do not share a place.
  GameDatas::playerCountryId = 5;
  panel->ShowPanel();
  panel->DoGetRankData(r);
  panel->OnYeQianButtonClick(1);
  EXPECT_EQ(panel->rankItemList.size(), GameDatas::countryNameDatas.size());
  EXPECT_EQ(panel->rankItemList[0]->nameText->text, GameDatas::countryNameDatas.at(3));
  EXPECT_EQ(panel->rankItemList[1]->nameText->text, "Indonesia");
  EXPECT_EQ(panel->rankItemList[3]->nameText->text, std::string("United") + kNbsp + "States");
  EXPECT_EQ(panel->selfRankItem->rankText->text, "2");
  EXPECT_EQ(panel->selfRankItem->nameText->text, "Indonesia");
  EXPECT_EQ(panel->selfRankItem->scoreText->text, Score(50));
  // A player with no country is in no place of this list.
  GameDatas::playerCountryId = -1;
  // Pressing the current tab again rebuilds it, so the own row picks up the country that was just
  // cleared.
  panel->OnYeQianButtonClick(1);
  EXPECT_EQ(panel->selfRankItem->rankText->text, "-");
  EXPECT_EQ(panel->selfRankItem->nameText->text, "-");
  EXPECT_EQ(panel->selfRankItem->flagImage->texture, NationalFlags::kUnknownFlag);
  EXPECT_EQ(panel->selfRankItem->scoreText->text, Score(0));
}

TEST_F(RankPanelTest, TheRewardTabLabelsEachRowByThePlacesItCovers) {
  ASSERT_TRUE(panel);
  // The shipped table first, then a small one with every kind of label.
  {
    // A row stands for the places from just after the previous bound up to its own bound. The
    // fourth shipped label, "4 to 5", follows from bounds 3 and 5.
    const std::vector<RankPanel::RewardRow> rows = RankPanel::RewardRows();
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0].label, "1st");
    EXPECT_EQ(rows[1].label, "2nd");
    EXPECT_EQ(rows[2].label, "3rd");
    EXPECT_EQ(rows[3].label, "4 to 5");
    // The last bound is never shown: the label starts one past the bound before it. With bounds 10
    // and 1000000 that gives "11 and later". Stepping back twice from the end needs at least two
    // rows, which the size check above ensures.
    EXPECT_EQ(rows.back().label, std::to_string(std::prev(std::prev(GameDatas::rankRewardDatas.end()))->first + 1) + " and later");
    // Looking up a row's upper bound must give the cans shown on it, so the list promises exactly
    // what a claim at that place pays.
    for (const auto& row : rows) EXPECT_EQ(row.cans, GameCore::GetRankReward(row.bound)) << row.bound;
  }
  GameDatas::rankRewardDatas.clear();
  // The table holds the can counts as encrypted text, so the small table has to be filled the same
  // way for the screen to read it.
  for (const auto& [bound, cans] : std::map<int, int>{{1, 100}, {2, 80}, {3, 60}, {10, 40}, {1000000, 10}})
    GameDatas::rankRewardDatas[bound] = CommonDefine::EnCrypt(std::to_string(cans));
  const struct {
    int language;
    std::vector<std::string> labels;
  } cases[] = {{screenstest::kLanguageEnglish, {"1st", "2nd", "3rd", "4 to 10", "11 and later"}},
               {screenstest::kLanguageSimplifiedChinese, {"第1名", "第2名", "第3名", "第4-10名", "第11名及以后"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // Only the language setting changes; the tables are not loaded again, so the small reward
    // table put in above stays in use.
    GameDatas::settingData.language = c.language;
    std::vector<std::string> labels;
    for (const auto& row : RankPanel::RewardRows()) labels.push_back(row.label);
    EXPECT_EQ(labels, c.labels);
  }
  GameDatas::settingData.language = screenstest::kLanguageEnglish;
  panel->ShowPanel();
  panel->DoGetRankData(SmallReply());
  panel->OnYeQianButtonClick(2);
  ASSERT_EQ(panel->rewardItemList.size(), 5u);
  EXPECT_TRUE(panel->rankItemList.empty());
  const PreRankRewardItem& fourth = *panel->rewardItemList[3];
  // The fourth row covers places 4 to 10 and takes the shared picture 4, while the third still has
  // its own medal.
  EXPECT_EQ(fourth.rankFlgImage->texture, "RankFlgImages/4");
  EXPECT_EQ(panel->rewardItemList[2]->rankFlgImage->texture, "RankFlgImages/3");
  EXPECT_EQ(fourth.guanTouShuLiangText->text, "x40");
  EXPECT_EQ(fourth.rewardTitleText->text, "Reward");
  // One frame lets the layout run; the rectangles compared below are taken after it.
  Frames(1);
  // The can sits just before the count, however wide the count is.
  for (const PreRankRewardItem* item : panel->rewardItemList) {
    const engine::RectF count = item->guanTouShuLiangText->rectTransform().canvasRect();
    const engine::RectF can = item->guanTouImage->rectTransform().canvasRect();
    // The middle of the can is held a fixed gap to the left of the count's left edge. A count with
    // more digits moves that edge, and the can has to move with it.
    EXPECT_NEAR(can.x + can.w / 2, count.x - PreRankRewardItem::kCanIconGap, 0.5f);
  }
  // The own row shows the personal place on this tab.
  EXPECT_EQ(panel->selfRankItem->rankText->text, "2");
  EXPECT_EQ(panel->selfRankItem->nameText->text, std::string("Local") + kNbsp + "Me");
}

// [SECTION] Opening, the loading box and a failed request

TEST_F(RankPanelTest, OpeningAsksAgainForgetsTheOldReplyAndWaitsWithTheLoadingBox) {
  ASSERT_TRUE(panel);
  CountSends();
  panel->ShowPanel();
  panel->DoGetRankData(SmallReply());
  panel->OnYeQianButtonClick(1);
  panel->HidePanel();
  panel->ShowPanel();
  // Each opening sends one request. Changing the tab and hiding the screen send none, so two
  // openings give 2.
  EXPECT_EQ(sent, 2);
  EXPECT_FALSE(panel->rankResponse.has_value());
  // The screen was left on tab 1, so this shows that opening goes back to the personal tab.
  EXPECT_EQ(panel->currentYeQianIndex, 0);
  EXPECT_TRUE(panel->loadingBk->activeSelf());
  EXPECT_EQ(panel->loadingText->text, "Loading\r\n00:00:00");
  // Before a reply the own row is the player's, unranked, on every tab; nothing else is listed.
  for (int tab = 0; tab < RankPanel::kTabCount; ++tab) {
    SCOPED_TRACE(tab);
    panel->OnYeQianButtonClick(tab);
    EXPECT_TRUE(panel->rankItemList.empty());
    EXPECT_TRUE(panel->rewardItemList.empty());
    EXPECT_EQ(panel->selfRankItem->rankText->text, "-");
    // Without a reply the nickname shows only on the personal tab; the other two show the
    // country's name, and country 7 is Thailand in English. Once a reply is in, the reward tab
    // shows the nickname as well.
    EXPECT_EQ(panel->selfRankItem->nameText->text, tab == 0 ? std::string("Local") + kNbsp + "Me" : "Thailand");
    EXPECT_EQ(panel->selfRankItem->flagImage->texture, "NationalFlagImage/7");
  }

  // The request fails: the network box, and the screen keeps counting with no lists.
  Seconds(2.05);
  engine::HttpResult failed;
  failed.status = 500;
  // The failure goes in where a finished request would, so the network box comes from the ordinary
  // reply handling and not from the panel.
  EXPECT_EQ(WebController::HandleReply(enRequestType::GetRankData, failed, {}), WebController::ReplyOutcome::Failed);
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::WangLuoYiChangText());
  Seconds(1.0);
  EXPECT_TRUE(panel->loadingBk->activeSelf());
  EXPECT_EQ(panel->loadingText->text, "Loading\r\n00:00:03");
  EXPECT_TRUE(panel->rankItemList.empty());
  // The earlier good reply did not play this sound either, since it held no reward.
  EXPECT_EQ(Played("Sounds/KillBoss"), 0);
}

TEST_F(RankPanelTest, TheCountdownRunsToTheNextMidnightOfTheGameClock) {
  ASSERT_TRUE(panel);
  // From 22:30:15 there are 1 hour, 29 minutes and 45 seconds left to midnight. The reset starts a
  // new game at that time, so the shipped tables are loaded again after it.
  testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 22, 30, 15));
  testenv::LoadShippedTables();
  panel->ShowPanel();
  Frames(1);
  // The time sits inside a longer sentence, so it is searched for; the whole text is printed when
  // it is not found.
  EXPECT_NE(panel->rankRewardShuoMingText->text.find("01:29:45"), std::string::npos) << panel->rankRewardShuoMingText->text;
  // Only the game clock moves, and the screen stays open. An hour later the next frame has to show
  // one hour less, so the text cannot be fixed at opening.
  testenv::AdvanceSeconds(3600);
  Frames(1);
  EXPECT_NE(panel->rankRewardShuoMingText->text.find("00:29:45"), std::string::npos) << panel->rankRewardShuoMingText->text;
}

// [SECTION] Yesterday's reward

TEST_F(RankPanelTest, TheRewardIsOfferedOncePerLaterDayWithAPetWhileTheRankingShows) {
  ASSERT_TRUE(panel);
  // Read from the shipped table, so a change to the reward for place 5 does not break the test. It
  // must be above zero, or paying it could not be told from paying nothing.
  const int cansFor5 = GameCore::GetRankReward(5);
  ASSERT_GT(cansFor5, 0);
  const struct {
    const char* what;
    bool pet;
    // stored is the day last claimed, empty for never, and yd is the day the reply speaks of. As
    // plain text "zzzz" sorts after any date, so its case shows that the form of the day is
    // checked before the days are compared.
    std::string stored, yd;
    // The place held yesterday, with 0 for none. It is separate from pRank, which is today's
    // place.
    int yr;
    bool hidden, boxOpen;
    bool offered;
  } cases[] = {
      {"the day already claimed", true, "2026/03/13", "2026/03/13", 5, false, false, false},
      {"no pet", false, "2026/03/12", "2026/03/13", 5, false, false, false},
      {"an older day replayed", true, "2026/03/13", "2026/03/12", 5, false, false, false},
      {"no place yesterday", true, "2026/03/12", "2026/03/13", 0, false, false, false},
      {"a day in no known form", true, "2026/03/12", "zzzz", 5, false, false, false},
      {"the screen was closed", true, "2026/03/12", "2026/03/13", 5, true, false, false},
      {"another box is open", true, "2026/03/12", "2026/03/13", 5, false, true, false},
      {"a later day", true, "2026/03/12", "2026/03/13", 5, false, false, true},
      {"the first claim ever", true, "", "2026/03/13", 5, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new game with no boxes shown, so the pet, the claimed day and the
    // number of boxes cannot carry over from the case before.
    testenv::ResetGame();
    testenv::LoadShippedTables();
    Dialogs::Reset();
    GameDatas::playerCountryId = 7;
    if (c.pet) GiveAPet(10);
    // An empty day is left unsaved, which is the state of a player who has never claimed.
    if (!c.stored.empty()) {
      ASSERT_TRUE(GameDatas::SaveYiLingQuRankRewardDateTime(c.stored));
    }
    panel->ShowPanel();
    Frames(1);
    if (c.hidden) panel->OnCloseButtonClick();
    if (c.boxOpen) {
      // The country screen serves as the other open box: it lies over the ranking when the reply
      // comes in.
      country->ShowPanel();
      Frames(1);
    }
    RankResponse r = SmallReply();
    r.yr = c.yr;
    r.yd = c.yd;
    panel->DoGetRankData(r);
    // A late reply still fills the lists of the hidden screen.
    EXPECT_EQ(panel->rankItemList.size(), 3u);
    ASSERT_EQ(Dialogs::ShownSelects().size(), c.offered ? 1u : 0u);
    if (!c.offered) {
      // A reply that offers nothing must leave the claimed day alone; otherwise the player would
      // lose that day's reward without having seen it.
      EXPECT_EQ(GameDatas::ReadYiLingQuRankRewardDateTime(), c.stored);
      country->HidePanel();
      panel->HidePanel();
      continue;
    }
    Dialogs::Select& box = Dialogs::ShownSelects()[0];
    EXPECT_EQ(box.text, "You are the 5th in the personal ranking in the last 24 hours, reward " + std::to_string(cansFor5) + " cans");
    // With one button and no closing by a tap beside the box, the player cannot dismiss the offer
    // by accident.
    EXPECT_EQ(box.buttons, std::vector<std::string>{"Claim"});
    EXPECT_FALSE(box.closeOnBackground);
    box.onButton(0);
    EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 10 + cansFor5);
    EXPECT_EQ(GameDatas::ReadYiLingQuRankRewardDateTime(), c.yd);
    ASSERT_FALSE(Dialogs::ShownPrompts().empty());
    EXPECT_EQ(Dialogs::ShownPrompts().back().text, "Claim " + std::to_string(cansFor5) + " cans successfully");
    // Pressing the same box again, or the same reply again, pays nothing more.
    box.onButton(0);
    // The claimed day now equals the reply's day, so it no longer counts as later and the second
    // reply opens no box.
    panel->DoGetRankData(r);
    EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 10 + cansFor5);
    EXPECT_EQ(Dialogs::ShownSelects().size(), 1u);
    // Reads the pet back from the store. The total must match there too, or the cans would be gone
    // after a restart.
    GameDatas::ReadRolePatData();
    EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 10 + cansFor5);
    panel->HidePanel();
  }
  // A reply without a reward leaves this sound unplayed, so hearing it here ties it to the reward.
  EXPECT_GT(Played("Sounds/KillBoss"), 0);
}

TEST_F(RankPanelTest, WithoutAPetTheRewardWaitsForOneLaterTheSameDay) {
  ASSERT_TRUE(panel);
  RankResponse r = SmallReply();
  r.yr = 1;
  r.yd = "2026/03/13";
  panel->ShowPanel();
  Frames(1);
  panel->DoGetRankData(r);
  EXPECT_TRUE(Dialogs::ShownSelects().empty());
  // The day stays unclaimed although the reply was seen. Marking it here would make the second
  // opening below offer nothing.
  EXPECT_EQ(GameDatas::ReadYiLingQuRankRewardDateTime(), "");
  // The pet starts with no cans, so after the claim its total is exactly the reward for first
  // place.
  GiveAPet(0);
  panel->HidePanel();
  panel->ShowPanel();
  Frames(1);
  panel->DoGetRankData(r);
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  Dialogs::ShownSelects()[0].onButton(0);
  EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), GameCore::GetRankReward(1));
}

TEST_F(RankPanelTest, AClaimTheStoreRefusesPutsBothBackAndSaysSo) {
  ASSERT_TRUE(panel);
  // A claim saves both the cans and the claimed day. Each is refused in turn, so whichever is
  // written first, a failure of the other has to undo it: cans without the day could be claimed
  // again, and the day without cans would lose them.
  for (const std::string& refused : {std::string(SaveKeys::RolePatDataKey), std::string(SaveKeys::YiLingQuRankRewardDateTimeKey)}) {
    SCOPED_TRACE(refused);
    testenv::ResetGame();
    testenv::LoadShippedTables();
    Dialogs::Reset();
    // The store takes the pet, then refuses one of the claim's two saves.
    bool refusing = false;
    GameDatas::AttachStore(engine::MakeMemoryPrefsStore([&](std::string_view key) { return refusing && key == refused; }));
    GiveAPet(10);
    refusing = true;
    panel->ShowPanel();
    Frames(1);
    RankResponse r = SmallReply();
    r.yr = 2;
    r.yd = "2026/03/13";
    panel->DoGetRankData(r);
    ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
    // Place 0 earns nothing, so a direct claim for it is turned down. It shows no prompt of its
    // own: the single one counted below comes from the button.
    EXPECT_FALSE(GameCore::DoClaimRankReward(0, "2026/03/13"));
    Dialogs::ShownSelects()[0].onButton(0);
    EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 10);
    EXPECT_EQ(GameDatas::ReadYiLingQuRankRewardDateTime(), "");
    // The checks above looked at the pet in memory; reading it again shows that the stored copy
    // did not keep the paid cans either.
    GameDatas::ReadRolePatData();
    ASSERT_TRUE(GameDatas::rolePatData);
    EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 10);  // the stored pet too
    ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
    EXPECT_TRUE(Dialogs::ShownPrompts()[0].isError);
    EXPECT_EQ(Dialogs::ShownPrompts()[0].text, Localization_Text::LingQuGuanTouShiBaiText());
    // Nothing was kept, so the day can still be claimed.
    EXPECT_TRUE(GameCore::CanClaimRankReward(2, "2026/03/13"));
    panel->HidePanel();
  }
}

// [SECTION] The country choice

TEST_F(RankPanelTest, TheCountriesAreSortedByNameOrRomanisedNameWithChinaFirst) {
  ASSERT_TRUE(country);
  const struct {
    int language;
  } cases[] = {{screenstest::kLanguageEnglish}, {screenstest::kLanguageSimplifiedChinese}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ReloadTablesInLanguage(c.language);
    const bool chinese = c.language != screenstest::kLanguageEnglish;
    country->ShowPanel();
    // This list runs parallel to the dropdown's options: entry i is the country id behind option
    // i. A selected index means nothing without it.
    const auto& ids = country->optionCountryIds;
    ASSERT_EQ(ids.size(), GameDatas::countryNameDatas.size());
    ASSERT_EQ(country->dropdown->options.size(), ids.size());
    if (chinese) {
      // Country 0 is put ahead of the sorted rest in Chinese only; in English it takes its place
      // by name.
      EXPECT_EQ(ids.front(), 0);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(country->dropdown->options[i].text, GameDatas::countryNameDatas.at(ids[i]));
      EXPECT_EQ(country->dropdown->options[i].image, "NationalFlagImage/" + std::to_string(ids[i]));
      // The first entry has nothing before it to compare with. In Chinese the second is skipped
      // too, because its neighbour is the country placed first out of order.
      if (i < 1 || (chinese && i < 2)) continue;
      const std::string& a = chinese ? GameDatas::countryNamePinYinDatas.at(ids[i - 1]) : GameDatas::countryNameDatas.at(ids[i - 1]);
      const std::string& b = chinese ? GameDatas::countryNamePinYinDatas.at(ids[i]) : GameDatas::countryNameDatas.at(ids[i]);
      EXPECT_LE(a, b) << i;
    }
    country->HidePanel();
  }
}

TEST_F(RankPanelTest, TheChosenCountryIsSelectedAndItsFlagShown) {
  ASSERT_TRUE(country);
  GameDatas::playerCountryId = 2;
  country->ShowPanel();
  EXPECT_EQ(country->SelectedCountryId(), 2);
  EXPECT_EQ(country->flagImage->texture, "NationalFlagImage/2");
  // Looks a country up by the name shown in the current language and gives -1 for a name the table
  // lacks, the same value that stands for no country chosen.
  EXPECT_EQ(SelectShengFenPanel::GetCurrentCountryId("Japan"), 2);
  EXPECT_EQ(SelectShengFenPanel::GetCurrentCountryId("Atlantis"), -1);
  // Changing the selection changes the flag, with the button sound.
  const int before = Played("Sounds/ButtonSound");
  // SetValue takes a position in the list and not a country id, so the expected flag is found
  // through optionCountryIds.
  country->dropdown->SetValue(0);
  EXPECT_EQ(country->flagImage->texture, "NationalFlagImage/" + std::to_string(country->optionCountryIds[0]));
  EXPECT_EQ(Played("Sounds/ButtonSound"), before + 1);
  // With no country chosen the list opens on its first entry.
  country->HidePanel();
  GameDatas::playerCountryId = -1;
  country->ShowPanel();
  EXPECT_EQ(country->dropdown->value(), 0);
}

TEST_F(RankPanelTest, CommitSavesSendsClosesTheRankingAndSaysSo) {
  ASSERT_TRUE(panel && country);
  CountSends();
  panel->ShowPanel();
  panel->selfRankItem->OnChangeCityButtonClick();
  ASSERT_TRUE(country->IsShowing());
  // Country 5 is not at position 5 of the sorted list, so its position is looked up first.
  country->dropdown->SetValue(static_cast<int>(std::find(country->optionCountryIds.begin(), country->optionCountryIds.end(), 5) -
                                               country->optionCountryIds.begin()));
  country->OnSaveButtonClick();
  EXPECT_EQ(GameDatas::playerCountryId, 5);
  // The value in memory is spoilt on purpose; getting 5 back shows that the choice reached the
  // store.
  GameDatas::playerCountryId = -1;
  GameDatas::ReadPlayerCountry();
  EXPECT_EQ(GameDatas::playerCountryId, 5);
  EXPECT_EQ(sent, 2);  // the rankings, then the country
  EXPECT_FALSE(country->IsShowing());
  EXPECT_FALSE(panel->IsShowing());
  ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
  EXPECT_EQ(Dialogs::ShownPrompts()[0].text, "Successfully set the country");

  // A country the store refuses stays as it was and is not reported.
  RefuseSavesOf(SaveKeys::PlayerCountryIdKey);
  country->ShowPanel();
  country->dropdown->SetValue(0);
  country->OnSaveButtonClick();
  EXPECT_EQ(GameDatas::playerCountryId, 5);
  // The count has not moved: opening the country screen sends nothing, and a choice that could not
  // be saved is not sent either, so the server never holds a country the game has lost.
  EXPECT_EQ(sent, 2);
  EXPECT_TRUE(country->IsShowing());
  EXPECT_TRUE(Dialogs::ShownPrompts().back().isError);
}

TEST_F(RankPanelTest, CancelLeavesTheMatchScreenOnlyWhenNoCountryIsChosen) {
  ASSERT_TRUE(country);
  int left = 0;
  // Captures a local counter, so the hook is cleared again before this test ends.
  LobbyNavigation::leaveMatch = [&left] { ++left; };
  const struct {
    int cid;
    int leaves;
  } cases[] = {{-1, 1}, {7, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cid);
    left = 0;
    // The country is set before the screen opens and the dropdown is not touched, so Cancel is
    // tested against the saved choice and not against the option that happens to be selected.
    GameDatas::playerCountryId = c.cid;
    country->ShowPanel();
    country->OnCloseButtonClick();
    EXPECT_FALSE(country->IsShowing());
    EXPECT_EQ(left, c.leaves);
    EXPECT_EQ(GameDatas::playerCountryId, c.cid);
  }
  // Without the match screen's way back it only closes.
  LobbyNavigation::leaveMatch = nullptr;
  // No country is chosen, so this is the case that would leave the match. With the hook empty the
  // screen has to check it before calling, because calling an empty std::function throws.
  GameDatas::playerCountryId = -1;
  country->ShowPanel();
  country->OnCloseButtonClick();
  EXPECT_FALSE(country->IsShowing());
}

// [SECTION] Controls and seams

TEST_F(RankPanelTest, TheSeamsOpenTheScreensAndAreClearedWithThem) {
  ASSERT_TRUE(panel && country);
  // The test has not opened either screen yet, so these were set when the fixture created them.
  ASSERT_TRUE(LobbyNavigation::openRanking && LobbyNavigation::openCountry && WebController::doGetRankDataHook);
  LobbyNavigation::openRanking();
  EXPECT_TRUE(panel->IsShowing());
  WebController::doGetRankDataHook(SmallReply());
  EXPECT_EQ(panel->rankItemList.size(), 3u);
  LobbyNavigation::openCountry();
  EXPECT_TRUE(country->IsShowing());
  // The hooks lead to these two screens. They must be empty once the screens are gone, or the next
  // call from the lobby or a late reply would reach a destroyed object.
  engine.scene().Destroy(panel->owner());
  engine.scene().Destroy(country->owner());
  Frames(1);
  // The game manager's pointers are not cleared by the scene, so the test drops them before
  // anything can follow them.
  gm->rankPanel = nullptr;
  gm->selectShengFenPanel = nullptr;
  EXPECT_FALSE(LobbyNavigation::openRanking);
  EXPECT_FALSE(LobbyNavigation::openCountry);
  EXPECT_FALSE(WebController::doGetRankDataHook);
}

TEST_F(RankPanelTest, TabsByTapShoulderAndKeysAndBackOrAnOutsideTapCloses) {
  ASSERT_TRUE(panel);
  panel->ShowPanel();
  panel->DoGetRankData(SmallReply());
  Frames(1);
  Click(*Find(panel->gameObject(), "Window/Tabs/RankRewardButton"));
  EXPECT_EQ(panel->currentYeQianIndex, 2);
  EXPECT_TRUE(Find(panel->gameObject(), "Window/Tabs/RankRewardButton/Selected")->activeSelf());
  EXPECT_FALSE(Find(panel->gameObject(), "Window/Tabs/GeRenRankButton/Selected")->activeSelf());
  // Press and release go into separate frames, as from a real pad. The shoulder moves one tab to
  // the left, from 2 to 1, and letting go must not move it again.
  FrameWith([](engine::Input& in) { in.OnPad(engine::PadButton::LeftShoulder, true); });
  FrameWith([](engine::Input& in) { in.OnPad(engine::PadButton::LeftShoulder, false); });
  EXPECT_EQ(panel->currentYeQianIndex, 1);
  // The arrows walk down the national list, and it scrolls to keep the focused entry in view.
  for (int i = 0; i < 14; ++i) Key(engine::Key::Down);
  engine::GameObject* focused = engine.scene().Get(ui->focused());
  ASSERT_NE(focused, nullptr);
  EXPECT_NE(focused->GetComponent<PreRankItem>(), nullptr);
  // Both rectangles are in canvas units, so they can be compared directly. The half unit allows
  // for rounding while scrolling.
  const engine::RectF view = Find(panel->gameObject(), "Window/ListBox/Viewport")->GetComponent<engine::ui::RectTransform>()->canvasRect();
  const engine::RectF row = focused->GetComponent<engine::ui::RectTransform>()->canvasRect();
  EXPECT_GT(panel->scrollView->scrollOffset().y, 0);
  EXPECT_GE(row.y, view.y - 0.5f);
  EXPECT_LE(row.y + row.h, view.y + view.h + 0.5f);

  Key(engine::Key::Escape);
  EXPECT_FALSE(panel->IsShowing());
  EXPECT_TRUE(panel->rankItemList.empty());  // hiding destroys the entries
  panel->ShowPanel();
  Frames(1);
  // A tap on the window keeps it; a tap outside closes it.
  Click(*Find(panel->gameObject(), "Window/RankRewardShuoMingText"));
  EXPECT_TRUE(panel->IsShowing());
  // A point on the canvas outside the window, given directly because no object there could serve
  // as the target.
  ClickAt({180, 636});
  EXPECT_FALSE(panel->IsShowing());
}

using RankGameSceneTest = screenstest::ScreensSceneWorld;

TEST_F(RankGameSceneTest, TheLobbyOpensTheRankingAndItsFlagTheCountryChoiceOverIt) {
  ASSERT_TRUE(scene) << scene.error;
  GameManager& gm = *scene.gameManager;
  ASSERT_TRUE(gm.rankPanel && gm.selectShengFenPanel);
  // Compares the panel that takes input, not just which screens are active: the ranking stays
  // showing underneath while the country choice is on top.
  auto topmost = [this] { return ui->TopmostModalPanel(); };
  gm.mainPanel->ShowPanel();
  Frames(1);
  gm.mainPanel->OnRankButtonClick();
  Frames(1);
  EXPECT_EQ(topmost(), gm.rankPanel->gameObject().GetComponent<engine::ui::UIPanel>());
  Click(gm.rankPanel->selfRankItem->changeCityButton->gameObject());
  EXPECT_EQ(topmost(), gm.selectShengFenPanel->gameObject().GetComponent<engine::ui::UIPanel>());
  // Back closes only the country choice (a country is chosen, so the player stays).
  GameDatas::playerCountryId = 3;
  Key(engine::Key::Escape);
  EXPECT_FALSE(gm.selectShengFenPanel->IsShowing());
  EXPECT_TRUE(gm.rankPanel->IsShowing());
  // The country choice is opened a second time because Save behaves differently from Back: it
  // closes the ranking underneath as well.
  Click(gm.rankPanel->selfRankItem->changeCityButton->gameObject());
  gm.selectShengFenPanel->OnSaveButtonClick();
  EXPECT_FALSE(gm.selectShengFenPanel->IsShowing());
  EXPECT_FALSE(gm.rankPanel->IsShowing());
}

// [SECTION] Pictures

TEST_F(RankPanelTest, LooksAsStored) {
  ASSERT_TRUE(panel && country);
  // A dozen players, the player fifth (null: the player's own entry), one name filtered.
  const char* names[] = {"Lanternfish", "Mira Quell", "Kestrel-09", "Dune Walker", nullptr, "Oaken",
                         "Night Heron", "Bramble",    "Pip",        "Velvet Storm", "Tamsin", "A=Z"};
  // Matched to the names by position. Position 4 is the player's own entry, with country 7 as in
  // the profile set up below.
  const int cids[] = {0, 1, 2, 5, 7, 3, 8, 1, 40, 12, 0, 9};
  // Made after each reset: the player's identity is the new game's.
  auto reply = [&] {
    RankResponse r;
    for (int i = 0; i < 12; ++i) {
      // The position number makes each id different from the others, and none of them is the
      // player's. The null name takes Self() instead, and its "server copy" text must not appear
      // in the picture.
      const std::string id = names[i] ? "77aa" + std::to_string(i) + "00112233445566778899aabbccddeeff" : Self();
      r.pRankList.push_back(Player(cids[i], 1900 - 80 * i, id, names[i] ? names[i] : "server copy"));
    }
    r.cityRankScores[0] = {{}, 0, 9120};
    r.cityRankScores[60] = {{}, 60, 5200};
    // These agree with the list: the fifth entry has index 4, and 1900 - 80 * 4 is 1580.
    r.pRank = 5;
    r.pScore = 1580;
    return r;
  };
  const struct {
    const char* name;
    int language;
    bool advanced;
    int tab;
    bool reply;
  } cases[] = {{"rank_personal_en", screenstest::kLanguageEnglish, true, 0, true},
               {"rank_personal_zh_hans", screenstest::kLanguageSimplifiedChinese, true, 0, true},
               {"rank_national_en", screenstest::kLanguageEnglish, true, 1, true},
               {"rank_rewards_zh_hans", screenstest::kLanguageSimplifiedChinese, true, 2, true},
               {"rank_loading_new_en", screenstest::kLanguageEnglish, false, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::ResetGame();
    ReloadTablesInLanguage(c.language);
    // The loading picture skips this and shows a new game's profile, with no nickname or country
    // set by the test.
    if (c.advanced) {
      testenv::MakeAdvancedProfile();
      GameDatas::nickName = "Ringfall Rookie";
      GameDatas::playerCountryId = 7;
    }
    panel->ShowPanel();
    if (c.reply) panel->DoGetRankData(reply());
    // The screen opens on tab 0, so only the other tabs need a press. It comes after the reply, so
    // their rows are built from it.
    if (c.tab) panel->OnYeQianButtonClick(c.tab);
    Frames(2);
    ExpectDrawnAsStored(c.name);
    // Lists the texts whose contrast is too low to read; the empty string means that none was
    // found.
    EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, screenstest::TopOf(engine, panel->gameObject()))), "");
    panel->HidePanel();
  }
  // The country choice with its country, and with its list of every country open.
  const struct {
    const char* name;
    int language;
    int cid;
    bool open;
  } countries[] = {{"country_en", screenstest::kLanguageEnglish, 7, false},
                   {"country_list_en", screenstest::kLanguageEnglish, 60, true},
                   {"country_list_zh_hans", screenstest::kLanguageSimplifiedChinese, -1, true}};
  for (const auto& c : countries) {
    SCOPED_TRACE(c.name);
    testenv::ResetGame();
    ReloadTablesInLanguage(c.language);
    // Set before opening, because the screen selects the player's country as it opens. With -1 it
    // opens on the first entry, and 60 shows the open list with a chosen country.
    GameDatas::playerCountryId = c.cid;
    country->ShowPanel();
    if (c.open) country->dropdown->Open();
    Frames(2);
    ExpectDrawnAsStored(c.name);
    // Contrast is measured only with the list closed; the open lists are checked by their stored
    // pictures alone.
    if (!c.open) {
      EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, screenstest::TopOf(engine, country->gameObject()))), "");
    }
    // The list is closed before its screen is hidden, so the next case does not start with it
    // open.
    country->dropdown->Close();
    country->HidePanel();
  }
}

}  // namespace
