// The tutorial's guide as the player sees it, drawn offscreen at a third of the reference: a new
// player's first explanation over the lobby, the explanation and the first purchase on the
// first skill selection, and the bag step on a well-advanced player's equipment screen, in
// English and Simplified Chinese. RINGFALL_UPDATE_SCREENSHOTS=1 rewrites them; look at each
// before keeping it.
#include <string>

#include "DrawnSceneWorld.h"
#include "core/GameDatas.h"
#include "rules/GameCore.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/PreZhiDaoItem.h"
#include "screens/lobby/ZhiDaoPanel.h"
#include "support/ProfileFixtures.h"

namespace {

using drawnscene::Language;

class ZhiDaoScreenshot : public drawnscene::DrawnSceneWorld {
 protected:
  ZhiDaoPanel& guide() { return *gm().zhiDaoPanel; }
  PreZhiDaoItem* Shown() { return guide().ShownEntry(); }
  // The entry of `step` up, its typing finished as a tap finishes it.
  bool ShowsStep(enZhiDao step) {
    const bool up = RunUntil([&] { return Shown() && Shown()->tempCurrentZhiDao == step; }, 10);
    if (up && Shown()->IsTyping()) guide().zhiDaoButton->Press();
    Seconds(0.5);
    return up;
  }
  void TapGuide() {
    guide().zhiDaoButton->Press();
    Frames(1);
  }
};

TEST_P(ZhiDaoScreenshot, ANewPlayerIsGuidedOverTheLobbyAndTheFirstSelection) {
  ASSERT_TRUE(ShowsStep(enZhiDao::MatchShuoMing));
  ExpectLooksAsStored("tutorial_lobby");
  TapGuide();
  ASSERT_TRUE(ShowsStep(enZhiDao::SelectLevel));
  TapGuide();
  ASSERT_TRUE(ShowsStep(enZhiDao::StartLevel));
  TapGuide();
  ASSERT_TRUE(ShowsStep(enZhiDao::RoundShuoMing));
  ExpectLooksAsStored("tutorial_round");
  TapGuide();
  ASSERT_TRUE(ShowsStep(enZhiDao::SelectSkill));
  ExpectLooksAsStored("tutorial_select_skill");
}

TEST_P(ZhiDaoScreenshot, TheBagStepOnAWellAdvancedPlayersEquipment) {
  // The advanced player with the weapon slot empty again and the guide at the lobby's step.
  TearDownScene();
  testenv::ResetGame();
  GameDatas::settingData.language = GetParam().code;
  testenv::LoadShippedTables();
  testenv::MakeEquippedProfile();
  auto drawing = engine::CreateOffscreenRenderer(360, 640);
  ASSERT_TRUE(drawing);
  BuildScene(std::move(drawing));
  ASSERT_TRUE(scene) << scene.error;
  // The profile is in memory already: the lobby opens on it as start-up opens it.
  gm().mainPanel->ShowPanel();
  for (const EquipmentPtr& e : std::vector<EquipmentPtr>(GameDatas::playerEquipmentList))
    if (e->isEquip && e->GetEquipmentType() == enEquipmentType::Weapon) GameCore::DoTakeOffEquipment(e);
  GameDatas::currentZhiDao = enZhiDao::OpenEquipment;
  gm().mainPanel->RefreshEquipmentXiaoHongDianGo();
  guide().CheckZhiDao();
  ASSERT_TRUE(ShowsStep(enZhiDao::OpenEquipment));
  TapGuide();
  ASSERT_TRUE(ShowsStep(enZhiDao::ClickEquipment));
  Seconds(1);  // the worn cards have turned in
  ExpectLooksAsStored("tutorial_equipment");
}

INSTANTIATE_TEST_SUITE_P(Languages, ZhiDaoScreenshot,
                         ::testing::Values(Language{10, "en"}, Language{40, "zh_hans"}), drawnscene::LanguageName);

}  // namespace
