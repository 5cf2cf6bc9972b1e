// The match screens: the entry check's refusals in order, the stage list per open chapter and
// its scroll, the nickname rules, the opponent search's timing and failures, a reply that
// arrives too late, the energy paid on arrival and added by a video, the presentation's cards
// per equipment type, Start, and where a battle's end leads back to.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "battle/ZhanDouDatas.h"
#include "core/BuildSettings.h"
#include "core/CommonDefine.h"
#include "core/Equipment.h"
#include "engine/net/HttpClient.h"
#include "engine/store/PrefsStore.h"
#include "online/MatchPanel.h"
#include "online/NationalFlags.h"
#include "online/PreMatchItem.h"
#include "online/StartMatchPanel.h"
#include "online/WebController.h"
#include "rules/GameCore.h"
#include "screens/battle/GamePanel.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/PreEquipmentItem.h"
#include "engine/sdl/SdlText.h"
#include "support/ProfileFixtures.h"
#include "support/RefusingStore.h"
#include "GameScreensWorld.h"
#include "TextContrast.h"

namespace {

using engine::ui::Find;

// Indexed by equipment type, so type 2 gives id 200. An index above 3 would read past the end.
constexpr int kPieceIds[] = {0, 100, 200, 300};  // a weapon, a jewel, an armour and shoes

// Builds one piece of the given type at an exact stage. The worn flag is set by hand, so nothing
// here goes through the game's own way of putting equipment on.
EquipmentPtr Piece(int type, int stage, bool worn) {
  auto e = std::make_shared<Equipment>(kPieceIds[type]);
  e->equipmentStage = stage;
  e->isEquip = worn;
  return e;
}

// Wears one piece per stage given, of the types in order.
void Wear(const std::vector<int>& stages) {
  // The list is replaced, not added to, so each call states the whole outfit. The position is the
  // type: {5, 5, 5} wears types 0 to 2 and leaves the shoes out. More than four stages would run
  // past kPieceIds.
  GameDatas::playerEquipmentList.clear();
  for (std::size_t i = 0; i < stages.size(); ++i) GameDatas::playerEquipmentList.push_back(Piece(static_cast<int>(i), stages[i], true));
}

// An opponent at `stage` wearing one piece of each type listed.
PlayerMatchRecord Opponent(int stage, const std::vector<int>& types = {0, 1, 2, 3}) {
  PlayerMatchRecord r;
  r.matchStage = stage;
  r.nickname = "Rival";
  r.cid = -1;
  // Pieces travel in the record as serialized text, which lets a test spoil a single one by
  // overwriting its string.
  for (int t : types) r.eq.push_back(EquipmentToJson(*Piece(t, stage, true)));
  r.fd = {{0, 90, 0, 0}, {12.5, 90, 0, 10}};
  return r;
}

using testenv::RefusingStore;

// A search request held back by the fixture. The test calls onCompetitor itself, so it decides
// when a reply arrives, in what order, or that none does.
struct SentRequest {
  int stage;
  std::function<void(const PlayerMatchRecord&)> onCompetitor;
};

// Builds the lobby, match and presentation panels on one canvas and replaces the opponent request
// with a recorder. The defaults describe a player who passes the entry check, so a test changes
// only the condition it is about.
class MatchTest : public screenstest::GameScreensWorld {
 protected:
  MatchTest() {
    // The navigation openers are shared by the whole program, so they are cleared before each test
    // and again after it; an opener left by another test would hide the "coming soon" answers.
    LobbyNavigation::Reset();
    GameManager::analyticsHook = [this](int type, const std::vector<std::int64_t>&) { analytics.push_back(type); };
    gm->mainPanel = MainPanel::Create(*ui, canvas);
    gm->matchPanel = match = MatchPanel::Create(*ui, canvas);
    gm->startMatchPanel = start = StartMatchPanel::Create(*ui, canvas);
    Localization_Text::InstallCoreTexts();
    // Create may give null, and a fatal assertion cannot be used in a constructor, so the guard
    // lets the test body report it with its own ASSERT_TRUE(match).
    if (match)
      match->requestCompetitor = [this](int stage, std::function<void(const PlayerMatchRecord&)> onCompetitor) {
        // Nothing is sent; the callback is moved into the list and waits there until the test
        // answers. The index in sent is therefore the number of the search, starting at 0.
        sent.push_back({stage, std::move(onCompetitor)});
        return true;
      };
    // A player who may enter stages 1 to 5 with full energy, the refill clock an hour old.
    GameDatas::nickName = "Tester";
    // Any test that counts select boxes relies on this: with -1 the screen would open its country
    // question first.
    GameDatas::playerCountryId = 0;
    GameDatas::matchShengYuCiShu = 3;
    GameDatas::lastRecoveryMatchShengYuCiShuDateTime = GameDatas::GetDateTimeNow().AddSeconds(-3600);
    Wear({5, 5, 5, 5});
  }
  // The analytics hook and the request stub both capture this, so the hook is dropped and the
  // scene destroyed while analytics and sent still exist.
  ~MatchTest() override {
    GameManager::analyticsHook = nullptr;
    engine.scene().DestroyAll();
    LobbyNavigation::Reset();
    WebController::Reset();
  }

  // The index starts at 0 while stages start at 1, so stage 8 is Entry(7). The list is filled by
  // showing the panel, and at() throws if it holds too few entries.
  PreMatchItem& Entry(int i) { return *engine.scene().Get(match->matchItemList.at(i))->GetComponent<PreMatchItem>(); }
  // Needs at least one prompt shown, since back() on an empty list is undefined.
  const std::string& LastPrompt() { return Dialogs::ShownPrompts().back().text; }
  // Drops rich text tags so that only the visible words are compared: "<b>Level</b> 1" becomes
  // "Level 1". The flag is set before the append and cleared after it, which is why both brackets
  // are left out as well.
  std::string Plain(const std::string& rich) const {
    std::string out;
    bool tag = false;
    for (char c : rich) {
      if (c == '<') tag = true;
      if (!tag) out += c;
      if (c == '>') tag = false;
    }
    return out;
  }
  // Opens the screen and lets the entries slide in.
  void Show() {
    match->ShowPanel();
    // Slightly longer than the half second the entries take to arrive, so positions read
    // afterwards are final.
    Seconds(0.6);
  }
  // Starts a search on `stage` and lets its first second pass.
  void Search(int stage) {
    Entry(stage - 1).OnStartButtonClick();
    // Just past the one second wait before the request goes out, so sent holds the new request
    // when this returns. It does so only if the entry check admits the player.
    Seconds(1.05);
  }

  // Types in the order they were reported; the hook drops the values that come with them.
  std::vector<int> analytics;
  std::vector<SentRequest> sent;
  MatchPanel* match = nullptr;
  StartMatchPanel* start = nullptr;
};

// [SECTION] Showing and the stage list

TEST_F(MatchTest, TheScreenShowsEnergyNicknameAndAsksForACountryFirst) {
  ASSERT_TRUE(match && start);
  // Energy, nickname and country are set back to the state of a player who has not chosen them
  // yet, undoing the fixture's defaults before the screen opens.
  GameDatas::matchShengYuCiShu = 2;
  GameDatas::nickName.clear();
  GameDatas::playerCountryId = -1;
  // The lobby has to be showing first, otherwise finding it hidden after openMatch would prove
  // nothing.
  gm->mainPanel->ShowPanel();
  LobbyNavigation::openMatch();
  Frames(1);
  EXPECT_FALSE(gm->mainPanel->IsShowing());
  EXPECT_TRUE(match->IsShowing());
  EXPECT_EQ(match->shengYuCiShuText->text, Localization_Text::ShengYuCiShuText() + "2/3");
  EXPECT_EQ(match->nickNameText->text, Localization_Text::NoNicknameText());
  // The refill countdown: an hour of the eight has run.
  EXPECT_EQ(match->recoveryCiShuTimeText->text, "07:00:00" + Localization_Text::TiLiHuiFuShiJianText());

  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  // A copy, because the answers below open further dialogs and the same box is answered three
  // times.
  Dialogs::Select box = Dialogs::ShownSelects()[0];
  EXPECT_EQ(box.text, Localization_Text::SelectCountryTiShiText());
  EXPECT_FALSE(box.closeOnBackground);
  // OK opens the country choice, or says it is coming; Exit goes back to the lobby.
  box.onButton(1);
  EXPECT_EQ(LastPrompt(), Localization_Text::ComingSoonText());
  int countries = 0;
  // Until now no country opener was installed, so OK gave the prompt; the same button now calls
  // the opener instead.
  LobbyNavigation::openCountry = [&] { ++countries; };
  box.onButton(1);
  EXPECT_EQ(countries, 1);
  EXPECT_TRUE(match->IsShowing());
  // Exit comes last because it hides the match screen, which the OK answers leave open.
  box.onButton(0);
  EXPECT_FALSE(match->IsShowing());
  EXPECT_TRUE(gm->mainPanel->IsShowing());
}

TEST_F(MatchTest, TheListHoldsTenStagesAChapterSlidesInAndScrollsToTheLowestWornStage) {
  ASSERT_TRUE(match);
  struct Case {
    int passGameLevel;
    std::vector<int> worn;
    std::size_t stages;
    float scroll;
  } cases[] = {
      {-1, {3, 3, 3, 3}, 10, 0},        // stage 3 is on the first screen already
      {-1, {}, 10, 0},                  // nothing worn: the top
      {150, {9, 7, 12, 8}, 20, 1440},   // lowest 7: four entries of 360 down
      {450, {30, 30, 30, 30}, 50, 9720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passGameLevel);
    GameDatas::roleEnCryptData.passGameLevel(c.passGameLevel);
    Wear(c.worn);
    // ShowPanel is called directly, since Show would wait out the slide and the starting position
    // could not be seen.
    match->ShowPanel();
    Frames(1);
    ASSERT_EQ(match->matchItemList.size(), c.stages);
    // Every entry starts at the top and arrives after half a second.
    EXPECT_LT(engine::ui::RectOf(Entry(1).gameObject())->anchoredPosition.y, 320.0f);
    Seconds(0.6);
    // The steps alternate between 320 and 400, so two entries together take 720. That is where the
    // average of 360 per entry comes from.
    const float expected[] = {0, 320, 720, 1040, 1440};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(engine::ui::RectOf(Entry(i).gameObject())->anchoredPosition.y, expected[i]) << i;
    // 720 for each pair of stages: 20 stages need a height of 7200.
    EXPECT_FLOAT_EQ(engine::ui::RectOf(*match->matchContentGo)->sizeDelta.y, 720.0f * static_cast<float>(c.stages) / 2);
    // From stage 3 on the offset is (lowest - 3) * 360: stage 30 gives 27 * 360 = 9720, and stage
    // 3 gives 0.
    EXPECT_FLOAT_EQ(match->matchScroll->scrollOffset().y, c.scroll);
    // Hidden so that the next case opens the panel afresh and gets a list and scroll for its own
    // chapter and outfit.
    match->HidePanel();
  }
}

TEST_F(MatchTest, AnEntryShowsItsStageRewardsScoreAndBand) {
  ASSERT_TRUE(match);
  GameDatas::roleEnCryptData.passGameLevel(150);  // 20 stages: bands of four
  Show();
  // The band number follows (stage - 1) / 4 with 20 stages: stages 1 and 2 fall in band 0, stage
  // 20 in 19 / 4 = 4. Empty reward strings mean that the values are not checked for that row.
  struct Case {
    int stage;
    const char* victory;
    const char* defeat;
    const char* band;
  } cases[] = {{1, "500", "250", "MatchTitleBk/0"}, {2, "600", "300", "MatchTitleBk/0"}, {20, "", "", "MatchTitleBk/4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    PreMatchItem& e = Entry(c.stage - 1);
    // The title carries rich text tags, so it is compared through Plain.
    EXPECT_EQ(Plain(e.saiChangBiaoTiText->text), "Level " + std::to_string(c.stage));
    EXPECT_EQ(e.titleBkImage->texture, c.band);
    if (*c.victory) {
      EXPECT_EQ(e.victoryRewardValueText->text, c.victory);
      EXPECT_EQ(e.failRewardValueText->text, c.defeat);
    }
    // The localized text holds a "*" where the number goes, and that number is the stage plus 9:
    // 10 for stage 1, 29 for stage 20.
    EXPECT_EQ(e.shengLiJiangLiText->text,
              CommonDefine::ReplaceAll(Localization_Text::ShengLiJiangLiText(), "*", std::to_string(c.stage + 9)));
  }
  // Odd and even stages mirror each other.
  EXPECT_NE(engine::ui::RectOf(*Entry(0).startButtonGo)->anchorMin.x, engine::ui::RectOf(*Entry(1).startButtonGo)->anchorMin.x);
}

// [SECTION] The entry check

TEST_F(MatchTest, AStageIsRefusedForEnergyThenPiecesThenTheirStageThenTheNickname) {
  ASSERT_TRUE(match);
  const std::string stage8 = CommonDefine::ReplaceAll(Localization_Text::ZhuangBeiJieJiBuZuText(), "*", "8");
  // Each refused row also breaks the conditions checked later, which is what proves the order.
  // With no energy, the player also lacks a piece, wears stage 1 against stage 8 and has no
  // nickname, yet only the energy box may appear.
  struct Case {
    const char* name;
    int energy;
    std::vector<int> worn;
    const char* nick;
    int stage;
    std::string prompt;  // empty: a box instead, or none
    bool searches;
    bool nickBox;
  } cases[] = {
      {"no energy", 0, {1, 1, 1}, "", 8, "", false, false},
      {"three worn", 3, {20, 20, 20}, "", 1, Localization_Text::ZhuangBeiBuQiQuanText(), false, false},
      {"a piece below the stage", 3, {7, 7, 8, 12}, "", 8, stage8, false, false},
      {"no nickname", 3, {7, 7, 8, 12}, "", 7, Localization_Text::XuYaoSheZhiNiChengText(), false, true},
      {"admitted", 3, {7, 7, 8, 12}, "Tester", 7, "", true, false},
  };
  GameDatas::roleEnCryptData.passGameLevel(150);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Dialogs pile up over the cases, so they are cleared for the counts and the last prompt to
    // belong to this case alone.
    Dialogs::Reset();
    GameDatas::matchShengYuCiShu = c.energy;
    GameDatas::nickName = c.nick;
    Wear(c.worn);
    Show();
    // The outfit {7, 7, 8, 12} is judged by its lowest piece: it is refused at stage 8 and passes
    // at stage 7.
    Entry(c.stage - 1).OnStartButtonClick();
    if (c.prompt.empty()) {
      EXPECT_TRUE(Dialogs::ShownPrompts().empty());
    } else {
      ASSERT_FALSE(Dialogs::ShownPrompts().empty());
      EXPECT_EQ(LastPrompt(), c.prompt);
    }
    // Lack of energy is answered with a box that offers a video, not with a prompt, so it is
    // checked apart.
    if (c.energy == 0) {
      ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
      EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::AddBiSaiCiShuText());
    }
    EXPECT_EQ(match->IsSearching(), c.searches);
    EXPECT_EQ(match->changeNickNamePanelGo->activeSelf(), c.nickBox);
    // Energy is taken only when an opponent arrives, so even the admitted case still has its 3.
    EXPECT_EQ(GameDatas::matchShengYuCiShu, c.energy) << "the check pays nothing";
    match->HidePanel();
  }
}

TEST_F(MatchTest, APetOutOfEnergyAsksFirstIgnoreSearchesFeedOpensThePet) {
  ASSERT_TRUE(match);
  int petOpened = 0;
  LobbyNavigation::openPet = [&] { ++petOpened; };
  RolePatData pet;
  // The pet is the one obstacle here; the fixture's player meets the other conditions of stage 1.
  pet.patTiLi(0);
  GameDatas::rolePatData = pet;
  for (int button : {0, 1}) {
    SCOPED_TRACE(button == 0 ? "Ignore" : "Feed");
    Dialogs::Reset();
    // Shown again for each answer. On the second pass this also has to end the search that Ignore
    // started, or the check before the answer would find it still running.
    Show();
    Entry(0).OnStartButtonClick();
    ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
    EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::PatTiLiBuZuTiShiText());
    EXPECT_FALSE(match->IsSearching()) << "nothing before the answer";
    Dialogs::ShownSelects()[0].onButton(button);
    EXPECT_EQ(match->IsSearching(), button == 0);
    EXPECT_EQ(match->IsShowing(), button == 0);
    // petOpened is not reset between passes, so it equals the button only because Ignore (0) runs
    // before Feed (1).
    EXPECT_EQ(petOpened, button);
  }
}

// [SECTION] The nickname

TEST_F(MatchTest, ANicknameIsCheckedStoredWithNoBreakSpacesAndSent) {
  ASSERT_TRUE(match);
  BuildSettings settings = BuildSettings::Get();
  settings.serverBaseUrl = "http://127.0.0.1:9/";
  BuildSettings::Set(settings);
  engine::HttpClient http{engine};
  int requests = 0;
  // The installed runner counts the tasks and drops them unrun, so an accepted name shows up as
  // one request without any network traffic.
  WebController::Install(&http, [&](engine::Task) { ++requests; });
  std::string filtered;
  // Takes a real entry from the loaded filter list. One-byte words and the bare line break are
  // passed over, as they would make a poor match for "x" plus a word.
  for (const std::string& w : GameDatas::pingBiCiList)
    if (w.size() > 1 && w != "\r\n") {
      filtered = w;
      break;
    }
  // Fifteen characters are accepted and sixteen refused. The fifteen Chinese characters take 45
  // bytes in UTF-8, so that row fails if the limit is ever counted in bytes.
  struct Case {
    const char* name;
    std::string typed;
    std::string refusal;  // empty: accepted
    std::string stored;
    bool spaceIsFiltered = false;
  } cases[] = {
      {"empty", "", Localization_Text::NiChengBuNengWeiKongText(), ""},
      {"blanks only", "   ", Localization_Text::NiChengBuNengWeiKongText(), ""},
      {"sixteen", "ABCDEFGHIJKLMNOP", Localization_Text::NiChengChangDuTiShiText(), ""},
      {"equals", "a=b", Localization_Text::NiChengPinBiTiShiText() + "=", ""},
      {"a filtered word", "x" + filtered, Localization_Text::NiChengPinBiTiShiText() + filtered, ""},
      {"a filtered space", "A B", Localization_Text::NiChengPinBiTiShiText() + Localization_Text::KongGeText(), "", true},
      {"fifteen", "ABCDEFGHIJKLMNO", "", "ABCDEFGHIJKLMNO"},
      {"fifteen Chinese", "一二三四五六七八九十一二三四五", "", "一二三四五六七八九十一二三四五"},
      {"a space", "A B", "", "A\u00A0B"},
  };
  ASSERT_FALSE(filtered.empty());
  // A copy of the shared filter list, put back before each case and after the loop, because one
  // case adds a plain space to it.
  const auto words = GameDatas::pingBiCiList;
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameDatas::pingBiCiList = words;
    if (c.spaceIsFiltered) GameDatas::pingBiCiList.push_back(" ");
    // A known old name, so a refusal can be seen to have left it alone.
    GameDatas::nickName = "Before";
    Dialogs::Reset();
    requests = 0;
    match->OnChangeNickNameButtonClick();
    ASSERT_TRUE(match->changeNickNamePanelGo->activeSelf());
    match->nickNameInputField->SetText(c.typed);
    match->OnCommitChangeNickNameButtonClick();
    // Exactly one prompt per commit, for success as well as refusal; isError tells the two apart.
    ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
    EXPECT_EQ(LastPrompt(), c.refusal.empty() ? Localization_Text::XiuGaiNiChengChengGongText() : c.refusal);
    EXPECT_EQ(Dialogs::ShownPrompts().back().isError, !c.refusal.empty());
    EXPECT_EQ(GameDatas::nickName, c.refusal.empty() ? c.stored : "Before");
    // A refusal leaves the box open for another try; success closes it.
    EXPECT_EQ(match->changeNickNamePanelGo->activeSelf(), !c.refusal.empty());
    EXPECT_EQ(requests, c.refusal.empty() ? 1 : 0);
    if (c.refusal.empty()) {
      EXPECT_EQ(match->nickNameText->text, c.stored);
      // The name is wiped from memory and read back, so the match below can only come from what
      // was saved.
      GameDatas::nickName.clear();
      GameDatas::ReadPlayerDatas();
      EXPECT_EQ(GameDatas::nickName, c.stored) << "saved";
    }
    // After a refusal the box is still open, and the next case expects to open it itself.
    match->OnCancleChangeNickNameButtonClick();
  }
  GameDatas::pingBiCiList = words;
  // The box opens on the stored name with its spaces as typed.
  GameDatas::nickName = "A\u00A0B";
  // The stored no-break space is turned back into an ordinary one for editing, the reverse of what
  // a commit does.
  match->OnChangeNickNameButtonClick();
  EXPECT_EQ(match->nickNameInputField->text(), "A B");
}

TEST_F(MatchTest, TheNicknameBoxTakesTypingEnterCommitsEscapeLeaves) {
  ASSERT_TRUE(match);
  Show();
  match->OnChangeNickNameButtonClick();
  Frames(1);
  Key(engine::Key::Enter);  // starts typing in the focused field
  ASSERT_TRUE(match->nickNameInputField->isEditing());
  // Typed but not committed: Escape has to discard it and close the box in a single press, even
  // while the field is being edited.
  FrameWith([](engine::Input& in) { in.OnText("!"); });
  Key(engine::Key::Escape);
  EXPECT_FALSE(match->changeNickNamePanelGo->activeSelf());
  EXPECT_EQ(GameDatas::nickName, "Tester");

  match->OnChangeNickNameButtonClick();
  Frames(1);
  Key(engine::Key::Enter);
  // The field starts with the current name and typing adds to its end, so "Tester" becomes
  // "Testers" once the second Enter commits.
  FrameWith([](engine::Input& in) { in.OnText("s"); });
  Key(engine::Key::Enter);
  EXPECT_FALSE(match->changeNickNamePanelGo->activeSelf());
  EXPECT_EQ(GameDatas::nickName, "Testers");
  // Escape on the search box closes it; on the screen it goes back to the lobby.
  Search(1);
  Key(engine::Key::Escape);
  EXPECT_FALSE(match->IsSearching());
  EXPECT_TRUE(match->IsShowing());
  Key(engine::Key::Escape);
  EXPECT_FALSE(match->IsShowing());
  EXPECT_TRUE(gm->mainPanel->IsShowing());
}

// [SECTION] The search and the opponent

TEST_F(MatchTest, TheSearchAsksAfterOneSecondAndKeepsCountingAfterAFailedRequest) {
  ASSERT_TRUE(match);
  Show();
  Entry(2).OnStartButtonClick();
  ASSERT_TRUE(match->IsSearching());
  // The two waits stand on either side of the one second mark: nothing is sent at 0.5, one request
  // at 1.05.
  Seconds(0.5);
  EXPECT_TRUE(sent.empty());
  EXPECT_NE(match->piPeiDuiShouText->text.find("00:00:00"), std::string::npos);
  Seconds(0.55);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].stage, 3);
  // The request fails: the network box, the search goes on, nothing is paid.
  engine::HttpResult failed;
  failed.error = engine::HttpErrorKind::Refused;
  // The failure goes through the controller's own reply handling with the recorded callback, so
  // this covers the box it shows and also that the callback starts no match.
  WebController::HandleReply(enRequestType::GetMatchCompetitorData, failed, {}, sent[0].onCompetitor);
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::WangLuoYiChangText());
  Seconds(2);
  EXPECT_TRUE(match->IsSearching());
  // 1.05 seconds before the failure and 2 after it make 3.05, shown as 3 whole seconds.
  EXPECT_EQ(match->searchSeconds(), 3);
  EXPECT_NE(match->piPeiDuiShouText->text.find("00:00:03"), std::string::npos);
  EXPECT_EQ(sent.size(), 1u) << "one request a search";
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 3);
  // Closing the box is what ends a search without a reply, and it must not lead to the
  // presentation.
  match->OnCloseMatchCompetitorPanelClick();
  EXPECT_FALSE(match->IsSearching());
  EXPECT_FALSE(start->IsShowing());
}

TEST_F(MatchTest, ALateReplyNeverStartsAStageOrTakesEnergy) {
  ASSERT_TRUE(match);
  Show();
  Search(1);
  // Closing ends the search but not the request: the callback stays in sent and can still be
  // called.
  match->OnCloseMatchCompetitorPanelClick();
  // The first reply arrives after its search was closed.
  sent[0].onCompetitor(Opponent(1));
  EXPECT_FALSE(start->IsShowing());
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 3);

  Search(2);
  // From here sent[0] belongs to the closed search on stage 1 and sent[1] to the open one on stage
  // 2.
  ASSERT_EQ(sent.size(), 2u);
  // ... or while a newer search is open, through either way a reply comes in.
  sent[0].onCompetitor(Opponent(1));
  // Called directly, past the request's callback: the record is for stage 1 while stage 2 is being
  // searched, and the false result tells the caller it was not taken.
  EXPECT_FALSE(match->DoStartMatch(Opponent(1)));
  EXPECT_FALSE(start->IsShowing());
  EXPECT_TRUE(match->IsSearching());
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 3);
  // The same stage asked again: still only the newer search's own reply is taken.
  match->OnCloseMatchCompetitorPanelClick();
  // Both sent[1] and the new sent[2] are for stage 2, so comparing stages cannot tell them apart.
  // Each callback has to know which search it was made for.
  Search(2);
  sent[1].onCompetitor(Opponent(2));
  EXPECT_FALSE(start->IsShowing());

  sent[2].onCompetitor(Opponent(2));
  EXPECT_TRUE(start->IsShowing());
  EXPECT_FALSE(match->IsShowing());
  EXPECT_EQ(start->playerMatchRecord.matchStage, 2);
  // One energy from 3, although four replies were turned away before: only the accepted one pays.
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 2);
}

TEST_F(MatchTest, TheArrivalPaysOneEnergyAndRestartsTheRefillOnlyFromFull) {
  ASSERT_TRUE(match);
  // Kept aside because the first case overwrites the clock, and each case starts from this old
  // value.
  const DateTime old = GameDatas::lastRecoveryMatchShengYuCiShuDateTime;
  struct Case {
    int before;
    bool clockRestarts;
  } cases[] = {{3, true}, {2, false}};
  // At 3 no refill was running, so paying starts the eight hours anew. At 2 one was already under
  // way, and restarting it would cost the player the time already waited.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    GameDatas::matchShengYuCiShu = c.before;
    GameDatas::lastRecoveryMatchShengYuCiShuDateTime = old;
    Show();
    Search(4);
    ASSERT_TRUE(sent.back().onCompetitor);
    // back() is used because sent keeps the requests of earlier cases.
    sent.back().onCompetitor(Opponent(4));
    EXPECT_TRUE(start->IsShowing());
    EXPECT_EQ(GameDatas::matchShengYuCiShu, c.before - 1);
    EXPECT_EQ(GameDatas::lastRecoveryMatchShengYuCiShuDateTime == old, !c.clockRestarts);
    start->HidePanel();
  }
}

TEST_F(MatchTest, AnOpponentWhosePiecesCannotBeReadShowsTheNetworkBoxAndCostsNothing) {
  ASSERT_TRUE(match);
  Show();
  Search(1);
  PlayerMatchRecord broken = Opponent(1);
  // One bad piece among four is enough: the whole record is turned down, and before the energy is
  // paid.
  broken.eq[2] = "not a piece";
  sent[0].onCompetitor(broken);
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::WangLuoYiChangText());
  EXPECT_FALSE(start->IsShowing());
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 3);
}

// [SECTION] Match energy

TEST_F(MatchTest, AVideoAddsOneEnergyNeverPastTheCap) {
  ASSERT_TRUE(match);
  enum class Answer { Rewarded, NotWatched, NoVideo, FilledMeanwhile };
  struct Case {
    const char* name;
    int before;
    Answer answer;
    int after;
    std::string prompt;  // empty: the no-video box
  } cases[] = {
      {"watched", 1, Answer::Rewarded, 2, Localization_Text::ZengJiaTiaoZhanCiShuChengGongText()},
      {"not watched to the end", 1, Answer::NotWatched, 1, Localization_Text::WeiWanZhengGuanKanAdText()},
      {"no video", 1, Answer::NoVideo, 1, ""},
      {"the refill filled it while it played", 2, Answer::FilledMeanwhile, 3, Localization_Text::ShengYuCiShuYiManText()},
      {"full already", 3, Answer::Rewarded, 3, Localization_Text::ShengYuCiShuYiManText()},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialogs::Reset();
    GameDatas::matchShengYuCiShu = c.before;
    // The refill clock starts now, so no energy can come from elapsed time and spoil the count.
    GameDatas::lastRecoveryMatchShengYuCiShuDateTime = GameDatas::GetDateTimeNow();
    int shown = 0;
    // The shower takes three callbacks and answers at once with exactly one of them, so the
    // outcome is settled when the button call returns.
    InterfaceManager::SetVideoShower([&](auto rewarded, auto notWatched, auto noVideo) {
      ++shown;
      // Acts as the refill. The reward then finds 3 and must not make it 4, so the cap has to be
      // checked again on the reward and not only on the click.
      if (c.answer == Answer::FilledMeanwhile) GameDatas::matchShengYuCiShu = 3;
      if (c.answer == Answer::NotWatched)
        notWatched();
      else if (c.answer == Answer::NoVideo)
        noVideo();
      else
        rewarded();
    });
    match->OnAddCiShuButtonClick();
    // At the cap the click is answered with the prompt and no video is asked for.
    EXPECT_EQ(shown, c.before < 3 ? 1 : 0);
    // The energy text is checked further down, after the panel has had a frame to update it.
    Frames(1);
    EXPECT_EQ(GameDatas::matchShengYuCiShu, c.after);
    if (c.prompt.empty()) {
      ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
      EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::HaveNotAdText());
    } else {
      ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
      EXPECT_EQ(LastPrompt(), c.prompt);
    }
    EXPECT_EQ(match->shengYuCiShuText->text, Localization_Text::ShengYuCiShuText() + std::to_string(c.after) + "/3");
  }
  // The entry check's offer with no energy left leads to the same video.
  GameDatas::matchShengYuCiShu = 0;
  Dialogs::Reset();
  // Takes the place of the loop's shower, which refers to variables that ended with the loop.
  InterfaceManager::SetVideoShower([](auto rewarded, auto, auto) { rewarded(); });
  Entry(0).OnStartButtonClick();
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  // Button 1 accepts the offer. The reward brings the energy to 1 but does not itself start a
  // search.
  Dialogs::ShownSelects()[0].onButton(1);
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 1);
}

TEST_F(MatchTest, ARefusedSaveShowsNoSuccessAndKeepsWhatWasThere) {
  ASSERT_TRUE(match);
  auto store = std::make_shared<RefusingStore>();
  GameDatas::AttachStore(store);
  GameDatas::matchShengYuCiShu = 1;
  Show();
  InterfaceManager::SetVideoShower([](auto rewarded, auto, auto) { rewarded(); });
  // Refusing starts only now, so saves made while the screen was set up went through and the two
  // actions below are the ones that fail.
  store->refuse = true;
  match->OnAddCiShuButtonClick();
  // The reward was given in full, but the save failed, so the added energy has to be taken back in
  // memory too.
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 1);
  match->OnChangeNickNameButtonClick();
  match->nickNameInputField->SetText("Renamed");
  match->OnCommitChangeNickNameButtonClick();
  EXPECT_EQ(GameDatas::nickName, "Tester");
  EXPECT_TRUE(match->changeNickNamePanelGo->activeSelf()) << "the box stays to try again";
  // A frame passes so that texts refreshed on update would show a changed value if one had been
  // left behind.
  Frames(1);
  EXPECT_EQ(match->shengYuCiShuText->text, Localization_Text::ShengYuCiShuText() + "1/3");
  EXPECT_EQ(match->nickNameText->text, "Tester");
  EXPECT_TRUE(Dialogs::ShownPrompts().empty()) << "no success shown";
  store->refuse = false;
}

// [SECTION] The presentation

TEST_F(MatchTest, ThePresentationShowsACardPerTypeASideHasAndRevealsThemInPairs) {
  ASSERT_TRUE(start);
  // The player wears no shoes; the opponent has no jewel.
  Wear({5, 5, 5});
  // The types are given out of order, so the cards can only end up in the right rows if they are
  // placed by type and not by position in the record.
  PlayerMatchRecord rival = Opponent(3, {3, 0, 2});
  rival.cid = 9999;
  // Music has to be playing, otherwise the silence checked after ShowPanel would hold anyway.
  SoundController::Instance()->PlayMusic(enSoundType::FreeMusic);
  ASSERT_TRUE(start->ShowPanel(rival));
  EXPECT_EQ(audio.CurrentMusic(), "") << "the lobby's music stops";
  EXPECT_EQ(start->competitorFlagImage->texture, NationalFlags::kUnknownFlag);
  ASSERT_EQ(start->equipmentItemList.size(), 4u);
  // One row per equipment type. A side without that type leaves a null card while the pair itself
  // stays, so there are four pairs for any outfits.
  const struct {
    bool competitor, self;
  } expected[] = {{true, true}, {false, true}, {true, true}, {true, false}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto& pair = start->equipmentItemList[i];
    EXPECT_EQ(pair.competitor != nullptr, expected[i].competitor);
    EXPECT_EQ(pair.self != nullptr, expected[i].self);
    for (PreEquipmentItem* tile : {pair.competitor, pair.self}) {
      if (!tile) continue;
      EXPECT_EQ(static_cast<int>(tile->equipment->GetEquipmentType()), i) << "in its type's row";
      EXPECT_TRUE(tile->IsPreview());
      // The first pair is left out of this check, as its turn comes at the start.
      if (i > 0) {
        EXPECT_FALSE(tile->gameObject().activeSelf()) << "hidden until its pair's turn";
      }
    }
  }
  EXPECT_EQ(start->equipmentItemList[0].competitor->gameObject().parent(), start->competitorEquipmentPositionList[0]->owner());
  Frames(1);
  EXPECT_TRUE(start->equipmentItemList[0].competitor->gameObject().activeSelf());
  // A card appears enlarged and shrinks to its normal size; the checks after three seconds expect
  // exactly 1.
  EXPECT_GT(start->equipmentItemList[0].competitor->gameObject().local().scale.x, 1.0f);
  EXPECT_FALSE(start->equipmentItemList[1].self->gameObject().activeSelf());
  Seconds(3);
  EXPECT_TRUE(start->revealed);
  EXPECT_EQ(audio.CurrentMusic(), DefaultSoundClipList()[static_cast<int>(enSoundType::StartMatchMusic)]);
  // Six cards are revealed but the sound plays once per pair, hence 4.
  EXPECT_EQ(Played(DefaultSoundClipList()[static_cast<int>(enSoundType::MatchEquipment)]), 4) << "a pair with one card still plays";
  for (const auto& pair : start->equipmentItemList)
    for (PreEquipmentItem* tile : {pair.competitor, pair.self}) {
      if (tile) {
        EXPECT_FLOAT_EQ(tile->gameObject().local().scale.x, 1.0f);
      }
    }

  start->OnStartButtonClick();
  EXPECT_FALSE(start->IsShowing());
  ASSERT_TRUE(gm->zhanDouBaseDatas);
  // The battle is held through its base type, and the cast gives null if Start prepared another
  // kind.
  auto* battle = dynamic_cast<MatchZhanDouDatas*>(gm->zhanDouBaseDatas.get());
  ASSERT_TRUE(battle);
  // The stage comes from the opponent's record, not from the player's pieces, which are at 5.
  EXPECT_EQ(battle->matchStage, 3);
}

// [SECTION] Other buttons and the way back

TEST_F(MatchTest, RankingBackAndTheEndOfABattleLeadWhereTheyShould) {
  ASSERT_TRUE(match);
  Show();
  // No ranking opener is installed yet, so the button answers with a prompt; the second press,
  // with the opener set, calls it.
  match->OnCityRankButtonClick();
  EXPECT_EQ(LastPrompt(), Localization_Text::ComingSoonText());
  int rankings = 0;
  LobbyNavigation::openRanking = [&] { ++rankings; };
  match->OnCityRankButtonClick();
  EXPECT_EQ(rankings, 1);
  // Both presses are reported, the one that opened nothing included.
  EXPECT_EQ(std::count(analytics.begin(), analytics.end(), GameManager::AnalyticsType::OpenRankPanel), 2);
  EXPECT_TRUE(match->IsShowing());
  match->OnBackButtonClick();
  EXPECT_FALSE(match->IsShowing());
  EXPECT_TRUE(gm->mainPanel->IsShowing());

  gm->gamePanel = GamePanel::Create(*ui, canvas);
  ASSERT_TRUE(gm->gamePanel);
  int trials = 0;
  // The battle is given as a function because the cases are read as const and a unique_ptr must be
  // moved into the game manager. The openers flag tells whether the match and trial screens can be
  // reached.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ZhanDouBaseDatas>()> battle;
    bool openers;
    bool matchShows, lobbyShows, trialOpened;
  } cases[] = {
      {"match", [] { return std::make_unique<MatchZhanDouDatas>(1, Opponent(1)); }, true, true, false, false},
      {"trial", [] { return std::make_unique<TrialZhanDouDatas>(0); }, true, false, false, true},
      {"level", [] { return std::make_unique<GameLevelZhanDouDatas>(0); }, true, false, true, false},
      {"match, no match screen", [] { return std::make_unique<MatchZhanDouDatas>(1, Opponent(1)); }, false, false, true, false},
      {"trial, no trial screen", [] { return std::make_unique<TrialZhanDouDatas>(0); }, false, false, true, false},
  };
  // Kept aside because cases without openers overwrite the shared one with null.
  const auto openMatch = LobbyNavigation::openMatch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LobbyNavigation::openMatch = c.openers ? openMatch : nullptr;
    LobbyNavigation::openTrial = c.openers ? std::function<void()>([&] { ++trials; }) : nullptr;
    trials = 0;
    // Both screens are hidden first, so whatever is showing afterwards was opened by leaving the
    // battle.
    match->HidePanel();
    gm->mainPanel->HidePanel();
    gm->zhanDouBaseDatas = c.battle();
    gm->gamePanel->DoExitGamePanel();
    EXPECT_EQ(match->IsShowing(), c.matchShows);
    // The lobby is the way back for a level, and also the fallback when a match or trial has no
    // opener to return through.
    EXPECT_EQ(gm->mainPanel->IsShowing(), c.lobbyShows);
    EXPECT_EQ(trials, c.trialOpened ? 1 : 0);
  }
}

// [SECTION] Looks

class MatchScreenshot : public MatchTest {
 protected:
  // A player with a nickname and a country, new or well advanced and fully equipped, in English
  // and Simplified Chinese.
  void ForEachLanguageAndProfile(const std::function<void(const std::string& name)>& draw) {
    // The skip returns from this helper before draw is ever called, so no picture is compared
    // without the font.
    if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    for (const bool advanced : {false, true}) {
      // Each profile starts from a reset game with its tables loaded again, so nothing of the
      // first profile reaches the second.
      testenv::ResetGame();
      testenv::LoadShippedTables();
      if (advanced) {
        testenv::MakeEquippedProfile();
      } else {
        GameDatas::ReadPlayerDatas();
        // One piece of each type at stage 1 is the least that gets a new player into the first
        // stage.
        Wear({1, 1, 1, 1});
      }
      GameDatas::nickName = advanced ? "Ember\u00A0Knight" : "Nova";
      GameDatas::playerCountryId = advanced ? 3 : 0;
      GameDatas::matchShengYuCiShu = advanced ? 1 : 3;
      GameDatas::lastRecoveryMatchShengYuCiShuDateTime = GameDatas::GetDateTimeNow().AddSeconds(-4000);
      for (const auto& [language, suffix] : {std::pair{screenstest::kLanguageEnglish, "en"},
                                             std::pair{screenstest::kLanguageSimplifiedChinese, "zh_hans"}}) {
        SCOPED_TRACE(std::string(suffix) + (advanced ? " advanced" : " new"));
        ReloadTablesInLanguage(language);
        // Called four times, for two profiles in two languages, with names such as "new_en" or
        // "advanced_zh_hans". These end up in the names of the stored pictures, so changing them
        // loses the match. The panel must be hidden again by draw.
        draw(std::string(advanced ? "advanced_" : "new_") + suffix);
      }
    }
  }
  // The picture is compared as a whole, while contrast is measured only for the text under screen.
  // An empty string means that no unreadable text was found.
  void ExpectLooksAsStored(const std::string& name, engine::GameObject& screen) {
    ExpectDrawnAsStored(name, {0, 0, 0, 255});
    EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, screen, {0, 0, 0, 255})), "");
  }
  // Reads the first line of the shipped reference record. The file is opened in binary, so the
  // line is cut at either kind of break; without one, npos keeps the whole text. EXPECT is used
  // because a fatal assertion cannot stand in a function that returns a value.
  static PlayerMatchRecord ReferenceRecord() {
    std::ifstream in(std::string(RINGFALL_SOURCE_ASSETS_DIR) + "/GameDatas/CanKaoMatchRecord.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string line = text.str();
    line = line.substr(0, line.find_first_of("\r\n"));
    PlayerMatchRecord record;
    EXPECT_TRUE(PlayerMatchRecordFromJson(line, record, nullptr));
    return record;
  }
};

TEST_F(MatchScreenshot, TheMatchScreen) {
  ASSERT_TRUE(match);
  ForEachLanguageAndProfile([&](const std::string& name) {
    Show();
    Frames(2);
    ExpectLooksAsStored("match_" + name, match->gameObject());
    match->HidePanel();
  });
}

TEST_F(MatchScreenshot, TheSearchForAnOpponent) {
  ASSERT_TRUE(match);
  ForEachLanguageAndProfile([&](const std::string& name) {
    Show();
    // The box is opened directly, not through an entry's button, so the entry check plays no part
    // in this picture.
    match->OpenSearchBox(1);
    // Stops at 3.2 seconds, well inside the third second, so a small shift in timing does not
    // change the counter in the picture. The request made on the way is only recorded, so no reply
    // closes the box.
    Seconds(3.2);
    // The list under the box is dimmed on purpose: only the box must read.
    ExpectLooksAsStored("match_search_" + name, *match->matchCompetitorPanelGo);
    match->HidePanel();
  });
}

TEST_F(MatchScreenshot, TheNicknameBox) {
  ASSERT_TRUE(match);
  ForEachLanguageAndProfile([&](const std::string& name) {
    Show();
    match->OnChangeNickNameButtonClick();
    Frames(2);
    ExpectLooksAsStored("match_nickname_" + name, *match->changeNickNamePanelGo);
    match->HidePanel();
  });
}

TEST_F(MatchScreenshot, ThePresentationOfTheReferenceOpponent) {
  ASSERT_TRUE(start);
  // Read once before the loop; as a local value it is not touched when the game is reset for each
  // profile.
  const PlayerMatchRecord reference = ReferenceRecord();
  ForEachLanguageAndProfile([&](const std::string& name) {
    ASSERT_TRUE(start->ShowPanel(reference));
    Seconds(3);
    // Makes sure that the cards have finished appearing, since a picture taken halfway would
    // depend on the exact frame.
    ASSERT_TRUE(start->revealed);
    ExpectLooksAsStored("match_start_" + name, start->gameObject());
    start->HidePanel();
  });
}

}  // namespace
